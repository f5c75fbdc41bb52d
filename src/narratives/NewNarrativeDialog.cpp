/*
 * Builds the narrative form's three text fields and keeps each within its length limit after user
 * edits. Filling from code goes through setValue, which raises _setting so onText leaves the
 * change alone, and which records the text as that field's previous value. User edits reach
 * onText, which defers enforceLimit until the event is over. enforceLimit cuts an overlong edit
 * back, using the remembered previous text so that a stored over-limit text may stay as long as it
 * was. run answers from an installed DialogScript or the modal dialog, and is never true when
 * read-only.
 */
#include "narratives/NewNarrativeDialog.h"

#include "common/DialogScript.h"
#include "common/Utf8.h"

#include <wx/app.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// The parent is the application's top window when an application object exists, otherwise none.
NewNarrativeDialog::NewNarrativeDialog(const std::string& caption, bool readOnly)
    : wxDialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxID_ANY, toWx(caption), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxSTAY_ON_TOP, "dialog"),
      _readOnly(readOnly)
{
    const int flags = wxEXPAND | wxLEFT | wxRIGHT | wxTOP;
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Title:"), 0, flags, 10);
    // The entry keeps its natural height: a fixed smaller one cuts its text off.
    titleText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(250, -1));
    sizer->Add(titleText, 0, flags, 10);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Description:"), 0, flags, 10);
    descriptionText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(250, 75), wxTE_MULTILINE);
    sizer->Add(descriptionText, 0, flags, 10);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Author(s) Contact Information:"), 0, flags, 10);
    authorText = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(250, 75), wxTE_MULTILINE);
    sizer->Add(authorText, 0, flags, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);

    for (wxTextCtrl* control : {titleText, descriptionText, authorText})
    {
        control->Bind(wxEVT_TEXT, &NewNarrativeDialog::onText, this);
        // Read-only disables editing; run still refuses OK on its own, so a script filling the
        // form cannot save it either.
        if (readOnly) control->Disable();
    }
    titleText->SetFocus();
}

void NewNarrativeDialog::setValue(wxTextCtrl* control, const std::string& text)
{
    _setting = true;
    control->ChangeValue(toWx(text));
    _setting = false;
    // Slots 0, 1 and 2 hold title, description and author; any control other than the first two
    // falls into slot 2.
    _previous[control == titleText ? 0 : control == descriptionText ? 1 : 2] = control->GetValue();
}

void NewNarrativeDialog::onText(wxCommandEvent& event)
{
    wxTextCtrl* control = dynamic_cast<wxTextCtrl*>(event.GetEventObject());
    // Changes made while _setting is true come from this class, not the user, and are not limited.
    if (!control || _setting) return;
    // The text buffer is still being changed while it reports the change (changing a multi-line
    // control from here crashes GTK): the cut comes after.
    CallAfter([this, control] { enforceLimit(control); });
}

void NewNarrativeDialog::enforceLimit(wxTextCtrl* control)
{
    const int slot = control == titleText ? 0 : control == descriptionText ? 1 : 2;
    const size_t limit = slot == 0 ? kTitleLimit : slot == 1 ? kDescriptionLimit : kAuthorLimit;
    const wxString value = control->GetValue();
    wxString& previous = _previous[slot];
    // Title limit 30. Stored 35 characters and one typed makes 36, so the 35 are restored.
    // Previous 28 and a paste making 40 keeps the first 30. Deleting from 35 down to 34 passes
    // untouched.
    if (value.length() > limit && value.length() > previous.length())
    {
        // A stored text already longer than the limit may not grow; anything else is cut to fit.
        const wxString kept = previous.length() > limit ? previous : value.Left(limit);
        _setting = true;
        control->ChangeValue(kept);
        control->SetInsertionPointEnd();
        _setting = false;
    }
    // Recorded after every edit, so shortening a long stored text lowers what it may later return
    // to.
    previous = control->GetValue();
}

void NewNarrativeDialog::setTitle(const std::string& text) { setValue(titleText, text); }
void NewNarrativeDialog::setDescription(const std::string& text) { setValue(descriptionText, text); }
void NewNarrativeDialog::setAuthor(const std::string& text) { setValue(authorText, text); }
std::string NewNarrativeDialog::getTitle() const { return fromWx(titleText->GetValue()); }
std::string NewNarrativeDialog::getDescription() const { return fromWx(descriptionText->GetValue()); }
std::string NewNarrativeDialog::getAuthor() const { return fromWx(authorText->GetValue()); }

bool NewNarrativeDialog::run()
{
    if (DialogScript* script = DialogScript::active())
    {
        DialogScript::Question question;
        question.kind = "form";
        question.text = fromWx(GetTitle());
        const DialogScript::Answer answer = script->take(question);
        bool accept = answer.accept;
        if (answer.fill) accept = answer.fill(*this);
        // A script's fill callback, when present, decides acceptance in place of its plain answer.
        return accept && !_readOnly;
    }
    return ShowModal() == wxID_OK && !_readOnly;
}

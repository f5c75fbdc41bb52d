/*
 * Builds and runs the one-line text form. WxTextEditDialog lays out the entry and buttons;
 * TextEditDialog::show puts its text in the entry, then lets an active DialogScript answer for the
 * form or shows it modally. Both ways reduce to 2 for Remove, 1 for accept and 0 otherwise, and
 * only 1 copies the entry back into text.
 */
#include "overlays/TextEditDialog.h"

#include "common/DialogScript.h"
#include "common/Utf8.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

// Above the toolkit's reserved ids, so it matches no standard id.
const int WxTextEditDialog::kRemoveId = wxID_HIGHEST + 31;

// Parented to the application's top window when an application exists, otherwise to none.
WxTextEditDialog::WxTextEditDialog(bool withRemove)
    : wxDialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxID_ANY, "Enter text:", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    // The entry keeps GTK's natural height: 23 pixels cut its text off.
    textControl = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(400, -1), 0);
    sizer->Add(textControl, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    if (withRemove)
    {
        wxButton* remove = new wxButton(this, kRemoveId, "Remove");
        remove->Bind(wxEVT_BUTTON, &WxTextEditDialog::onRemove, this);
        row->Add(remove, 0, wxEXPAND | wxALL, 10);
    }
    // The default button: Return in the entry is OK, as in the program's other forms.
    wxButton* ok = new wxButton(this, wxID_OK);
    ok->SetDefault();
    row->Add(ok, 0, wxEXPAND | wxALL, 10);
    row->Add(new wxButton(this, wxID_CANCEL), 0, wxEXPAND | wxALL, 10);
    sizer->Add(row, 0, 0, 0);
    SetSizer(sizer);
    sizer->SetSizeHints(this);
    Fit();
    textControl->SetFocus();
}

void WxTextEditDialog::onRemove(wxCommandEvent&)
{
    _removeChosen = true;
    // Outside a modal run, as when a script fills the form, only the flag records the choice, and
    // show reads it.
    if (IsModal()) EndModal(kRemoveId);
}

int TextEditDialog::show(bool withRemove)
{
    WxTextEditDialog form(withRemove);
    WxTextEditDialog* dialog = &form;
    dialog->textControl->ChangeValue(toWx(text));
    int result = 0;
    if (DialogScript* script = DialogScript::active())
    {
        const DialogScript::Answer answer = script->take({"form", "Enter text:", withRemove ? 1 : 0});
        bool accept = answer.accept;
        if (answer.fill) accept = answer.fill(*dialog);
        // Remove wins over accept: a script fill that presses Remove yields 2 even when it also
        // accepts.
        result = dialog->removeChosen() ? 2 : accept ? 1 : 0;
    }
    else
    {
        const int id = dialog->ShowModal();
        // Yes counts as OK; any other id, the close box included, is 0.
        result = id == WxTextEditDialog::kRemoveId ? 2 : (id == wxID_OK || id == wxID_YES) ? 1 : 0;
    }
    if (result == 1) text = fromWx(dialog->textControl->GetValue());
    return result;
}

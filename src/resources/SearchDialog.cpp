/*
 * Asks the user for a search text of at most 30 characters in a small form. `ask` builds the form
 * over the application's top window, and `run` either shows it modally or takes an answer from an
 * active dialog script. The text is read back as UTF-8 only when the result is true. When the form
 * is shown, `onOK` keeps it open until the field holds text.
 */
#include "resources/SearchDialog.h"

#include "common/DialogScript.h"
#include "common/MessageDialog.h"
#include "common/Utf8.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Only the OK button is routed to `onOK`; Cancel keeps the dialog's default handling.
wxBEGIN_EVENT_TABLE(SearchDialog, wxDialog)
    EVT_BUTTON(wxID_OK, SearchDialog::onOK)
wxEND_EVENT_TABLE()

SearchDialog::SearchDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Input Search String", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP, "dialog")
{
    wxBoxSizer* box = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Search For:"), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    // GTK entries need their natural height: a fixed 23 pixels clips the text.
    text = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(220, -1), 0, wxDefaultValidator, "text");
    text->SetMaxLength(30);
    row->Add(text, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    box->Add(row, 0, wxEXPAND | wxALL, 10);
    // These standard buttons carry `wxID_OK` and `wxID_CANCEL`, which the event table and the
    // `ShowModal` comparison in `run` rely on.
    box->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(box);
    text->SetFocus();
}

bool SearchDialog::run()
{
    if (DialogScript* script = DialogScript::active())
    {
        DialogScript::Question question;
        question.kind = "form";
        question.text = "Input Search String";
        const DialogScript::Answer answer = script->take(question);
        // A script answer either fills the form itself, and its result decides, or gives its
        // accept flag as the OK. The dialog is never shown in this branch.
        return answer.fill ? answer.fill(*this) : answer.accept;
    }
    return ShowModal() == wxID_OK;
}

bool SearchDialog::ask(std::string& value)
{
    // Without an application object the dialog has no parent.
    SearchDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    if (!dialog.run()) return false;
    // On cancel, `value` keeps whatever it held before.
    value = dialog.getSearchString();
    return true;
}

std::string SearchDialog::getSearchString() const { return fromWx(text->GetValue()); }

void SearchDialog::onOK(wxCommandEvent&)
{
    if (getSearchString().empty())
    {
        MessageDialog().show("Please input search string!", MESSAGE_OK, this);
        return;
    }
    // A dialog that is not modal only gets its return code set and stays open.
    if (IsModal())
        EndModal(wxID_OK);
    else
        SetReturnCode(wxID_OK);
}

/*
 * Asks whether to lock the exported file, offering only Yes and No, with No as the default. Shown
 * modally, ask returns true only for Yes. With an active DialogScript it builds no dialog and
 * returns the script's accept flag instead. The event table turns each button into EndModal with
 * that button's id, and ShowModal hands that id back.
 */
#include "resources/ERExportOptionDialog.h"

#include "common/DialogScript.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>

wxBEGIN_EVENT_TABLE(ERExportOptionDialog, wxDialog)
    EVT_BUTTON(wxID_YES, ERExportOptionDialog::onYes)
    EVT_BUTTON(wxID_NO, ERExportOptionDialog::onNo)
wxEND_EVENT_TABLE()

ERExportOptionDialog::ERExportOptionDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Lock the File?", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP, "dialog")
{
    wxBoxSizer* box = new wxBoxSizer(wxVERTICAL);
    box->Add(CreateStdDialogButtonSizer(wxYES | wxNO | wxNO_DEFAULT), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(box);
}

bool ERExportOptionDialog::ask()
{
    if (DialogScript* script = DialogScript::active())
    {
        DialogScript::Question question;
        question.kind = "form";
        question.text = "Lock the File?";
        return script->take(question).accept;
    }
    ERExportOptionDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    return dialog.ShowModal() == wxID_YES;
}

void ERExportOptionDialog::onYes(wxCommandEvent&) { EndModal(wxID_YES); }

void ERExportOptionDialog::onNo(wxCommandEvent&) { EndModal(wxID_NO); }

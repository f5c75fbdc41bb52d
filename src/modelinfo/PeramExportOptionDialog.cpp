/*
 * Builds and runs the "Export Options" dialog, with two checkboxes for the content locks and an OK
 * button. The constructor lays out the boxes, then ticks and disables each lock passed in as
 * already set. run either shows the dialog modally or, when a DialogScript is active, lets that
 * script's answer fill the dialog instead. Callers read the getters after run returns, and the
 * boxes' states count the same whether OK or the close box ended it.
 */
#include "modelinfo/PeramExportOptionDialog.h"

#include "common/DialogScript.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>

wxBEGIN_EVENT_TABLE(PeramExportOptionDialog, wxDialog)
    EVT_BUTTON(wxID_OK, PeramExportOptionDialog::onOK)
    EVT_CLOSE(PeramExportOptionDialog::onClose)
wxEND_EVENT_TABLE()

PeramExportOptionDialog::PeramExportOptionDialog(wxWindow* parent, bool lockContentCreator, bool restrictToCurrent)
    : wxDialog(parent, wxID_ANY, "Export Options", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxSTAY_ON_TOP)
{
    wxBoxSizer* box = new wxBoxSizer(wxVERTICAL);
    lockContentCreatorCheck = new wxCheckBox(this, wxID_ANY, "Lock content creator settings");
    // The doubled ampersand shows one literal "&" in the label, because a single one marks a
    // mnemonic in wxWidgets.
    restrictToCurrentCheck = new wxCheckBox(this, wxID_ANY, "Restrict to current narratives&&embedded resources");
    box->Add(lockContentCreatorCheck, 0, wxALL, 10);
    box->Add(restrictToCurrentCheck, 0, wxALL, 10);

    wxStdDialogButtonSizer* buttons = new wxStdDialogButtonSizer;
    wxButton* ok = new wxButton(this, wxID_OK);
    ok->SetDefault();
    buttons->AddButton(ok);
    buttons->Realize();
    box->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(box);

    // The box is ticked and disabled after layout, so the user cannot untick a lock the model
    // already has.
    if (lockContentCreator)
    {
        lockContentCreatorCheck->SetValue(true);
        lockContentCreatorCheck->Disable();
    }
    if (restrictToCurrent)
    {
        restrictToCurrentCheck->SetValue(true);
        restrictToCurrentCheck->Disable();
    }
}

void PeramExportOptionDialog::run()
{
    // With a script active no window appears: the answer's fill, when set, sets the boxes
    // directly, and the getters read whatever it left.
    if (DialogScript* script = DialogScript::active())
    {
        DialogScript::Question question;
        question.kind = "form";
        question.text = "Export Options";
        const DialogScript::Answer answer = script->take(question);
        if (answer.fill) answer.fill(*this);
        return;
    }
    ShowModal();
}

bool PeramExportOptionDialog::getLockContentCreator() const { return lockContentCreatorCheck->GetValue(); }

bool PeramExportOptionDialog::getRestrictToCurrent() const { return restrictToCurrentCheck->GetValue(); }

void PeramExportOptionDialog::onOK(wxCommandEvent&) { EndModal(wxID_OK); }

// The close box counts as OK: the boxes' states are taken either way.
void PeramExportOptionDialog::onClose(wxCloseEvent&)
{
    // EndModal only applies to a modal run, so a dialog shown modelessly is just hidden.
    if (IsModal())
        EndModal(wxID_OK);
    else
        Hide();
}

/*
 * Asks whether an exported narrative file should be locked, through a modal Yes/No dialog or, when
 * a dialog script is installed, through the script's prepared answer. Each button is bound to a
 * handler that ends the modal loop with that button's own identifier.
 */
#include "narratives/NarrativeExportOptionDialog.h"

#include "common/DialogScript.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>

NarrativeExportOptionDialog::NarrativeExportOptionDialog()
    : wxDialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxID_ANY, "Lock the File?", wxDefaultPosition,
               wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxSTAY_ON_TOP, "dialog")
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(CreateStdDialogButtonSizer(wxYES | wxNO | wxNO_DEFAULT), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);
    // With a Yes/No row the toolkit ends the dialog only on Yes and lets the close box press
    // the affirmative button: closing must not lock a file.
    SetAffirmativeId(wxID_YES);
    // Escape and the close box end the dialog as No, so askLock returns false for both.
    SetEscapeId(wxID_NO);
    Bind(wxEVT_BUTTON, &NarrativeExportOptionDialog::onYes, this, wxID_YES);
    Bind(wxEVT_BUTTON, &NarrativeExportOptionDialog::onNo, this, wxID_NO);
}

bool NarrativeExportOptionDialog::askLock()
{
    if (DialogScript* script = DialogScript::active())
    {
        DialogScript::Question question;
        question.kind = "form";
        question.text = "Lock the File?";
        const DialogScript::Answer answer = script->take(question);
        // A scripted answer without a fill function decides on its own; with one, a real dialog is
        // built and handed to it, and its return value is the result.
        if (!answer.fill) return answer.accept;
        NarrativeExportOptionDialog dialog;
        return answer.fill(dialog);
    }
    NarrativeExportOptionDialog dialog;
    return dialog.ShowModal() == wxID_YES;
}

void NarrativeExportOptionDialog::onYes(wxCommandEvent&) { EndModal(wxID_YES); }

void NarrativeExportOptionDialog::onNo(wxCommandEvent&) { EndModal(wxID_NO); }

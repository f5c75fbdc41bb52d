/*
 * Asks for the two-bar ratio with a single slider that runs from 0 to 10. ask puts the caller's
 * value on the slider, and run either shows the dialog modally or takes the answer of an active
 * DialogScript. On OK, ask copies the slider value back into the caller's value. A script answer
 * that has a fill function gets the dialog itself, so it can move the slider before ask reads it;
 * without a fill function, the answer's accept flag decides.
 */
#include "resources/AdjustRatioDialog.h"

#include "common/DialogScript.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/slider.h>

wxBEGIN_EVENT_TABLE(AdjustRatioDialog, wxDialog)
    EVT_BUTTON(wxID_OK, AdjustRatioDialog::onOK)
wxEND_EVENT_TABLE()

AdjustRatioDialog::AdjustRatioDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Ajust two bar ratio", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP, "dialog")
{
    wxBoxSizer* box = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    // The starting 6 matters only when the dialog is built directly, because ask overwrites it
    // with the caller's value.
    slider = new wxSlider(this, wxID_ANY, 6, 0, 10, wxDefaultPosition, wxSize(500, -1), wxSL_HORIZONTAL | wxSL_LABELS,
                          wxDefaultValidator, "slider");
    row->Add(slider, 0, wxTOP, 5);
    box->Add(row, 0, wxEXPAND | wxALL, 10);
    box->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(box);
    slider->SetFocus();
}

bool AdjustRatioDialog::run()
{
    if (DialogScript* script = DialogScript::active())
    {
        DialogScript::Question question;
        question.kind = "form";
        question.text = "Ajust two bar ratio";
        const DialogScript::Answer answer = script->take(question);
        return answer.fill ? answer.fill(*this) : answer.accept;
    }
    return ShowModal() == wxID_OK;
}

bool AdjustRatioDialog::ask(int& value)
{
    AdjustRatioDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    dialog.slider->SetValue(value);
    // On Cancel, or when the script refuses, the caller's value is left as it was.
    if (!dialog.run()) return false;
    value = dialog.slider->GetValue();
    return true;
}

void AdjustRatioDialog::onOK(wxCommandEvent&) { EndModal(wxID_OK); }

/*
 * Implements the transition form with a single duration entry. It borrows NumberText from the node
 * form, so durations are written and parsed in the classic locale like pause times.
 * TransitionEditDialog owns the toolkit dialog, releases it with Destroy, and takes an active
 * DialogScript's answer instead of showing the dialog.
 */
#include "narratives/TransitionEditDialog.h"

#include "common/DialogScript.h"
#include "common/Utf8.h"
#include "narratives/NodeEditDialog.h"

#include <wx/app.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

WxTransitionEditDialog::WxTransitionEditDialog()
    : wxDialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxID_ANY, "Transition", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxSTAY_ON_TOP, "dialog")
{
    const int flags = wxEXPAND | wxLEFT | wxRIGHT | wxTOP;
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Duration:"), 0, flags, 10);
    valueText = new wxTextCtrl(this, wxID_ANY);
    row->Add(valueText, 0, flags, 10);
    sizer->Add(row);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);
    valueText->SetFocus();
}

TransitionEditDialog::TransitionEditDialog() : _dialog(new WxTransitionEditDialog) {}

TransitionEditDialog::~TransitionEditDialog() { _dialog->Destroy(); }

void TransitionEditDialog::setValue(float value) { _dialog->valueText->ChangeValue(toWx(NumberText::format(value))); }

bool TransitionEditDialog::getValue(float& value) const
{
    return NumberText::parse(fromWx(_dialog->valueText->GetValue()), value);
}

bool TransitionEditDialog::showModal()
{
    if (DialogScript* script = DialogScript::active())
    {
        const DialogScript::Answer answer = script->take({"form", "Transition", 0});
        // A script's fill callback decides the result when present; otherwise its accept flag
        // does.
        return answer.fill ? answer.fill(*_dialog) : answer.accept;
    }
    const int id = _dialog->ShowModal();
    // Yes counts as acceptance as well as OK.
    return id == wxID_OK || id == wxID_YES;
}

/*
 * Implements the node form. WxNodeEditDialog lays out a pause-time entry and a stay checkbox, and
 * NumberText writes and reads floats in the classic locale. NodeEditDialog owns the toolkit
 * dialog: it fills it, shows it or takes a DialogScript answer, and reads the values back.
 */
#include "narratives/NodeEditDialog.h"

#include "common/DialogScript.h"
#include "common/Utf8.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cmath>
#include <locale>
#include <sstream>

namespace
{
const int kFlags = wxEXPAND | wxLEFT | wxRIGHT | wxTOP;
}

std::string NumberText::format(float value)
{
    std::ostringstream out;
    // The classic locale always writes '.' as the decimal point, so "4.5" reads back alike
    // whatever the user's locale.
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

bool NumberText::parse(const std::string& text, float& value)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    float read = 0.f;
    // An overflowing number sets the fail bit (and the largest float): neither is taken.
    if (!(in >> read) || !std::isfinite(read)) return false;
    value = read;
    return true;
}

WxNodeEditDialog::WxNodeEditDialog()
    : wxDialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxID_ANY, "Node", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxSTAY_ON_TOP, "dialog")
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(this, wxID_ANY, "Pause time:"), 0, kFlags, 10);
    valueText = new wxTextCtrl(this, wxID_ANY);
    row->Add(valueText, 0, kFlags, 10);
    sizer->Add(row);
    stayCheck = new wxCheckBox(this, wxID_ANY, "Stay on node until 'P' key");
    sizer->Add(stayCheck, 0, kFlags, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);
    valueText->SetFocus();
}

NodeEditDialog::NodeEditDialog() : _dialog(new WxNodeEditDialog) {}

// A wx top-level window is released with Destroy, which defers deletion until its pending events
// are handled.
NodeEditDialog::~NodeEditDialog() { _dialog->Destroy(); }

void NodeEditDialog::setValue(float value) { _dialog->valueText->ChangeValue(toWx(NumberText::format(value))); }

bool NodeEditDialog::getValue(float& value) const
{
    return NumberText::parse(fromWx(_dialog->valueText->GetValue()), value);
}

void NodeEditDialog::setStay(bool stay) { _dialog->stayCheck->SetValue(stay); }

bool NodeEditDialog::getStay() const { return _dialog->stayCheck->GetValue(); }

bool NodeEditDialog::showModal()
{
    if (DialogScript* script = DialogScript::active())
    {
        const DialogScript::Answer answer = script->take({"form", "Node", 0});
        // With a fill callback the script's form filling decides the result; otherwise its accept
        // flag does.
        return answer.fill ? answer.fill(*_dialog) : answer.accept;
    }
    const int id = _dialog->ShowModal();
    // Yes counts as acceptance as well as OK.
    return id == wxID_OK || id == wxID_YES;
}

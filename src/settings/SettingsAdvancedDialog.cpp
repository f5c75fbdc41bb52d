/*
 * Builds the Advanced Settings window from labelled rows of sliders, colour pickers and a speed
 * field. OK runs onOK, which closes the window; Cancel and the close box use the dialog's default
 * handling.
 */
#include "settings/SettingsAdvancedDialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/clrpicker.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxBEGIN_EVENT_TABLE(SettingsAdvancedDialog, wxDialog)
    EVT_BUTTON(wxID_OK, SettingsAdvancedDialog::onOK)
wxEND_EVENT_TABLE()

namespace
{
// The label takes the spare width and is centred in it; the control keeps its own size.
void addRow(wxWindow* parent, wxBoxSizer* column, const char* label, wxWindow* control)
{
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL), 1,
             wxALIGN_CENTER_VERTICAL | wxALL, 5);
    row->Add(control, 0, wxALL, 5);
    column->Add(row, 0, wxEXPAND | wxALL, 5);
}

wxSlider* slider(wxWindow* parent, int id = wxID_ANY)
{
    // Each slider runs from 0 to 100, starts at 0, shows its value labels and is 130 pixels wide.
    return new wxSlider(parent, id, 0, 0, 100, wxDefaultPosition, wxSize(130, -1), wxSL_HORIZONTAL | wxSL_LABELS);
}
}

SettingsAdvancedDialog::SettingsAdvancedDialog()
{
    if (!Create(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxID_ANY, "Advanced Settings", wxDefaultPosition,
                wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP))
        return;
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    addRow(this, column, "Aerial Fog: ", slider(this));
    addRow(this, column, "Ambient Light: ", slider(this));
    addRow(this, column, "Ground Color: ", new wxColourPickerCtrl(this, wxID_ANY, wxColour(128, 64, 0)));
    addRow(this, column, "Sky Color: ", new wxColourPickerCtrl(this, wxID_ANY, wxColour(0, 128, 255)));
    // The only control with its own id (7); no entry in the event table uses it.
    addRow(this, column, "Flight Settle Factor: ", slider(this, ID_FLIGHT_SETTLE));
    addRow(this, column, "WASD Panning Factor: ", slider(this));
    wxBoxSizer* speedRow = new wxBoxSizer(wxHORIZONTAL);
    // Unlike the rows addRow makes, the label and the field here share the width equally and have
    // no inner border.
    speedRow->Add(new wxStaticText(this, wxID_ANY, "WASD Speed: "), 1, wxALIGN_CENTER_VERTICAL);
    speedRow->Add(new wxTextCtrl(this, wxID_ANY, wxEmptyString), 1);
    column->Add(speedRow, 0, wxEXPAND | wxALL, 5);
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(column);
}

void SettingsAdvancedDialog::onOK(wxCommandEvent&) { Close(); }

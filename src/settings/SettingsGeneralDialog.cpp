/*
 * Builds the Navigation Settings window of six number fields, a rendering choice and an Advanced
 * Settings button. OK reads the field texts and lets NavigationSettingsChange decide which values
 * pass against the clip planes in use. It then applies them to the shared settings and closes the
 * window. The Advanced button hands over to the holder.
 */
#include "settings/SettingsGeneralDialog.h"

#include "common/Utf8.h"
#include "settings/AdvancedSettingsOpener.h"
#include "settings/GlobalSettings.h"
#include "settings/NavigationSettingsChange.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

wxBEGIN_EVENT_TABLE(SettingsGeneralDialog, wxDialog)
    EVT_BUTTON(SettingsGeneralDialog::ID_ADVANCED, SettingsGeneralDialog::onAdvanced)
    EVT_BUTTON(wxID_OK, SettingsGeneralDialog::onOK)
wxEND_EVENT_TABLE()

namespace
{
// The fields keep their 70-pixel width; GTK entries need more height than 23 pixels to show
// their text, so they take their natural height.
wxTextCtrl* addFieldRow(wxWindow* parent, wxBoxSizer* column, const char* label, int id)
{
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    wxTextCtrl* field = new wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxSize(70, -1));
    row->Add(field, 0, wxALL, 5);
    column->Add(row, 0, wxALIGN_RIGHT | wxALL, 5);
    return field;
}
}

// holder may be null, in which case the Advanced button does nothing.
SettingsGeneralDialog::SettingsGeneralDialog(AdvancedSettingsOpener* h) : holder(h)
{
    if (!Create(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxID_ANY, "Navigation Settings", wxDefaultPosition,
                wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP))
        return;
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    // The fields start empty and are not filled from the current settings. An untouched field
    // therefore reads as 0 and its value is refused, so the setting stays as it is; for the far
    // plane, the old one stays while the near plane lies before it.
    fieldOfViewText = addFieldRow(this, column, "Field of View: ", ID_FIELD_OF_VIEW);
    eyeHeightText = addFieldRow(this, column, "Eye Height: ", ID_EYE_HEIGHT);
    nearClipText = addFieldRow(this, column, "Near Clip: ", ID_NEAR_CLIP);
    farClipText = addFieldRow(this, column, "Far Clip: ", ID_FAR_CLIP);
    lodScaleText = addFieldRow(this, column, "LOD Scale: ", ID_LOD_SCALE);
    flightFactorText = addFieldRow(this, column, "Flight Accel. Factor: ", ID_FLIGHT_FACTOR);

    wxBoxSizer* renderingRow = new wxBoxSizer(wxHORIZONTAL);
    renderingRow->Add(new wxStaticText(this, wxID_ANY, "Rendering: "), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    const wxString modes[] = {"Textured", "Scribed", "Wireframe", "Solid"};
    // Four modes, the first selected; no event handler reads the choice.
    wxChoice* rendering = new wxChoice(this, ID_RENDERING, wxDefaultPosition, wxDefaultSize, 4, modes);
    rendering->SetSelection(0);
    renderingRow->Add(rendering, 0, wxLEFT, 18);
    column->Add(renderingRow, 0, wxALIGN_RIGHT | wxALL, 5);

    column->Add(new wxButton(this, ID_ADVANCED, "Advanced Settings"), 0, wxEXPAND | wxALL, 15);
    // The row is stretched; its buttons sit at the right by the toolkit's own layout (right
    // alignment together with stretching is refused by the toolkit).
    column->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(column);
}

void SettingsGeneralDialog::onAdvanced(wxCommandEvent&)
{
    if (holder) holder->showAdvanced();
}

void SettingsGeneralDialog::onOK(wxCommandEvent&)
{
    GlobalSettings& settings = *GlobalSettings::instance;
    const NavigationSettingsForm typed = NavigationSettingsForm::fromTexts(
        fromWx(fieldOfViewText->GetValue()), fromWx(eyeHeightText->GetValue()), fromWx(lodScaleText->GetValue()),
        fromWx(nearClipText->GetValue()), fromWx(farClipText->GetValue()), fromWx(flightFactorText->GetValue()));
    // Both current planes read 0 without a viewer. Example: with planes at 1 and 1000, a typed
    // near of 0.5 and far of 2000 are both taken, and since 2000 lies beyond 1000 the far plane is
    // set before the near one.
    NavigationSettingsChange::decide(typed, settings.getNearClip(), settings.getFarClip()).applyTo(settings);
    Close();
}

#pragma once
#include <wx/dialog.h>

class AdvancedSettingsOpener;
class wxTextCtrl;

/** The modeless window "Navigation Settings": the field of view, eye height, clip planes,
    level-of-detail scale and flight acceleration as numbers, a "Rendering: " choice that nothing
    reads and the "Advanced Settings" button. OK applies what its rules accept (silently leaving
    the rest) and hides the window; its holder refills the fields before every showing. */
class SettingsGeneralDialog : public wxDialog
{
public:
    static constexpr int ID_FIELD_OF_VIEW = 1;
    static constexpr int ID_EYE_HEIGHT = 2;
    static constexpr int ID_NEAR_CLIP = 3;
    static constexpr int ID_FAR_CLIP = 4;
    static constexpr int ID_LOD_SCALE = 5;
    static constexpr int ID_FLIGHT_FACTOR = 6;
    static constexpr int ID_RENDERING = 7;
    static constexpr int ID_ADVANCED = 8;

    explicit SettingsGeneralDialog(AdvancedSettingsOpener* holder);

    void onAdvanced(wxCommandEvent& event);
    void onOK(wxCommandEvent& event);

    wxTextCtrl* fieldOfViewText = nullptr;
    wxTextCtrl* eyeHeightText = nullptr;
    wxTextCtrl* nearClipText = nullptr;
    wxTextCtrl* farClipText = nullptr;
    wxTextCtrl* lodScaleText = nullptr;
    wxTextCtrl* flightFactorText = nullptr;

private:
    AdvancedSettingsOpener* holder;

    wxDECLARE_EVENT_TABLE();
};

#pragma once
#include <wx/dialog.h>

/** The modal window "Advanced Settings": fog, light, colours and panning values that nothing
    reads. OK, Cancel and the close box end it. */
class SettingsAdvancedDialog : public wxDialog
{
public:
    static constexpr int ID_FLIGHT_SETTLE = 7;

    SettingsAdvancedDialog();

    void onOK(wxCommandEvent& event);

private:
    wxDECLARE_EVENT_TABLE();
};

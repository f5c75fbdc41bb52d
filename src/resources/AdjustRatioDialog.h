#pragma once
#include <wx/dialog.h>

class wxSlider;

/** "Ajust two bar ratio": one slider from 0 to 10 for the local strip's share of the bar. */
class AdjustRatioDialog : public wxDialog
{
public:
    explicit AdjustRatioDialog(wxWindow* parent);

    /** Shows the dialog modally (or takes the installed dialog script's answer); true on OK. */
    bool run();
    /** Builds the dialog at `value`, runs it and reads the slider back into `value` on OK. */
    static bool ask(int& value);

    void onOK(wxCommandEvent& event);

    wxSlider* slider = nullptr;

private:
    wxDECLARE_EVENT_TABLE();
};

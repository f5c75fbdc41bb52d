#pragma once
#include <wx/dialog.h>
#include <wx/slider.h>
#include <wx/stattext.h>

class TimeSwitchManager;

/** The modeless window "Time Slider": the lower bound, the current time and the upper bound
    over a slider between the bounds, and Close. */
class TimeSwitchDialog : public wxDialog
{
public:
    static constexpr int ID_SLIDER = 1;

    explicit TimeSwitchDialog(TimeSwitchManager* manager);
    ~TimeSwitchDialog() override;

    /** Sets the slider's range and position and the labels from the manager. */
    void init();
    /** Writes the bounds and the current time into the labels. */
    void updateLabels();
    /** Every scroll event of the slider: the scene follows the thumb while it is dragged. */
    void onScroll(wxScrollEvent& event);
    void onClose(wxCommandEvent& event);

    /** The manager is going away: the window no longer reports to it. */
    void detachManager() { manager = nullptr; }

    wxSlider* getSlider() const { return slider; }
    wxStaticText* getLowerLabel() const { return lowerLabel; }
    wxStaticText* getCurrentLabel() const { return currentLabel; }
    wxStaticText* getUpperLabel() const { return upperLabel; }

private:
    TimeSwitchManager* manager;
    wxSlider* slider = nullptr;
    wxStaticText* lowerLabel = nullptr;
    wxStaticText* currentLabel = nullptr;
    wxStaticText* upperLabel = nullptr;

    wxDECLARE_EVENT_TABLE();
};

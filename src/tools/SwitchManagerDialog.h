#pragma once
#include <wx/dialog.h>
#include <wx/listbox.h>

class SwitchManager;

/** The modeless window "Switch Manager": the switches of the opened model, the states of the
    selected one, and Close. */
class SwitchManagerDialog : public wxDialog
{
public:
    static constexpr int ID_SWITCH_LIST = 1;
    static constexpr int ID_STATE_LIST = 2;

    explicit SwitchManagerDialog(SwitchManager* manager);
    ~SwitchManagerDialog() override;

    /** Lists the records' names, selects the first one and lists its states. */
    void fillSwitches();
    /** Lists the states of the selected switch and selects its active one, when there is such
        a state. */
    void fillStates();

    void onSwitchSelected(wxCommandEvent& event);
    void onStateSelected(wxCommandEvent& event);
    void onClose(wxCommandEvent& event);

    /** The manager is going away: the window no longer reports to it. */
    void detachManager() { manager = nullptr; }

    wxListBox* getSwitchList() const { return switchList; }
    wxListBox* getStateList() const { return stateList; }

private:
    SwitchManager* manager;
    wxListBox* switchList = nullptr;
    wxListBox* stateList = nullptr;

    wxDECLARE_EVENT_TABLE();
};

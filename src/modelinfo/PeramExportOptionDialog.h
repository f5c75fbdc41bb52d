#pragma once
#include <wx/dialog.h>

class wxCheckBox;

/** "Export Options": the content locks an exported ".peram" model gets. A lock the model
    already has is shown ticked and disabled, so an export can set a lock but never clear
    one. OK and the close box both keep the boxes' states. */
class PeramExportOptionDialog : public wxDialog
{
public:
    PeramExportOptionDialog(wxWindow* parent, bool lockContentCreator, bool restrictToCurrent);

    /** Shows the dialog modally (or takes the installed dialog script's answer). */
    void run();

    bool getLockContentCreator() const;
    bool getRestrictToCurrent() const;

    void onOK(wxCommandEvent& event);
    void onClose(wxCloseEvent& event);

    wxCheckBox* lockContentCreatorCheck = nullptr;
    wxCheckBox* restrictToCurrentCheck = nullptr;

private:
    wxDECLARE_EVENT_TABLE();
};

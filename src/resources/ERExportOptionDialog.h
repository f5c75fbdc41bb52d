#pragma once
#include <wx/dialog.h>

/** "Lock the File?": Yes locks the resource list that is written, No (the default) leaves it. */
class ERExportOptionDialog : public wxDialog
{
public:
    explicit ERExportOptionDialog(wxWindow* parent);

    /** Asks modally (or takes the installed dialog script's answer); true for Yes. */
    static bool ask();

    void onYes(wxCommandEvent& event);
    void onNo(wxCommandEvent& event);

private:
    wxDECLARE_EVENT_TABLE();
};

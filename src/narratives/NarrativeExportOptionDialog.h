#pragma once
#include <wx/dialog.h>

/** "Lock the File?": whether an exported narrative file is locked. Yes and No end the dialog with
    their own identifiers and the close box counts as No. */
class NarrativeExportOptionDialog : public wxDialog
{
public:
    NarrativeExportOptionDialog();

    /** Asks modally (or takes the installed dialog script's answer); true only for Yes. */
    static bool askLock();

    void onYes(wxCommandEvent& event);
    void onNo(wxCommandEvent& event);
};

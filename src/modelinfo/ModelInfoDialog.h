#pragma once
#include <wx/dialog.h>

class ModelInformationManager;

/** A read-only view of the record's seven texts at the moment it was built, with "EDIT", which
    puts this window away and opens the content creator. Modeless; a new one per opening. */
class ModelInfoDialog : public wxDialog
{
public:
    enum
    {
        ID_EDIT = 1
    };

    /** Child of the application's top window; shows `manager`'s current record, which must exist. */
    explicit ModelInfoDialog(ModelInformationManager* manager);

    void onEdit(wxCommandEvent& event);

private:
    ModelInformationManager* informationManager;

    wxDECLARE_EVENT_TABLE();
};

#pragma once
#include "resources/erCategory.h"

#include <wx/dialog.h>

#include <string>

class wxColourPickerCtrl;
class wxTextCtrl;

/** The category form: a name of at most 15 characters and a colour. Titled "Create New Category"
    to make one and "Edit Catergory" to change the current one. */
class NewCategoryDialog : public wxDialog
{
public:
    NewCategoryDialog(wxWindow* parent, const std::string& title);

    /** Shows the form modally (or takes the installed dialog script's answer, an accepting answer
        without a fill pressing OK); true when it ended with OK. */
    bool run();
    /** "Create New Category" with the defaults (yellow); `category` takes the result on OK. */
    static bool askCreate(wxWindow* parent, erCategory& category);
    /** "Edit Catergory" filled from `category`, which takes the result on OK. */
    static bool askEdit(erCategory& category);

    /** Fills the name and the colour (alpha 255) from a category. */
    void fill(const erCategory& value);
    /** The name field's text, UTF-8. */
    std::string getName() const;
    /** Refuses an empty name with "Need a Name!"; otherwise takes name and colour and ends with OK. */
    void onOK(wxCommandEvent& event);

    wxTextCtrl* nameField = nullptr;
    wxColourPickerCtrl* colourPicker = nullptr;
    erCategory category;

private:
    std::string _title;
    wxDECLARE_EVENT_TABLE();
};

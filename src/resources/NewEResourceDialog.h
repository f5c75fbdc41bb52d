#pragma once
#include "resources/EResourceFormValues.h"
#include "resources/erCategory.h"

#include <wx/dialog.h>

#include <string>
#include <vector>

class wxButton;
class wxChoice;
class wxRadioBox;
class wxRadioButton;
class wxSlider;
class wxTextCtrl;

/** The resource form: kind, path or link, title, description, authors, licensing, category,
    activation zone and radius, reposition and launch. Titled "Add a New Resource" or "Edit the
    Resource"; "Add New" creates categories in the form's own copy of the offered ones. */
class NewEResourceDialog : public wxDialog
{
public:
    /** Character limits of the text fields. */
    static constexpr int kTitleLimit = 30;
    static constexpr int kDescriptionLimit = 400;
    static constexpr int kAuthorsLimit = 180;

    NewEResourceDialog(wxWindow* parent, const std::string& title, const std::vector<erCategory>& categories);

    /** Shows the form modally (or takes the installed dialog script's answer, an accepting answer
        without a fill pressing OK); true when it ended with OK. */
    bool run();
    /** Builds the form, fills it from `values` when `fill`, runs it and reads it back on OK. */
    static bool ask(const std::string& title, const std::vector<erCategory>& categories, bool fill,
                    EResourceFormValues& values);

    /** Fills every control from a resource's values, without text events. */
    void fill(const EResourceFormValues& values);
    /** What the controls hold (the category is `chosenCategory`). */
    EResourceFormValues values() const;

    /** 0 file, 1 link, 2 note; -1 when no kind is checked. */
    int getType() const;
    /** Checks the kind's button and enables "Choose" for a file only; other values change nothing. */
    void setType(int kind);
    std::string getTitle() const;
    std::string getPath() const;
    std::string getDescription() const;
    std::string getAuthors() const;
    /** The first offered category of that name; 0 when none. */
    int categoryIndex(const std::string& name) const;
    void setCategory(const erCategory& category);
    std::vector<std::string> categoryNames() const;

    void onFileSelected(wxCommandEvent& event);
    void onUrlSelected(wxCommandEvent& event);
    void onAnnotationSelected(wxCommandEvent& event);
    void onZoneChanged(wxCommandEvent& event);
    void onChoose(wxCommandEvent& event);
    void onAddCategory(wxCommandEvent& event);
    void onOK(wxCommandEvent& event);
    /** Keeps a multi-line field within its limit in characters (GTK does not enforce one). */
    void onLimitedText(wxCommandEvent& event);
    /** Cuts the field to its limit, the caret kept where it was (or at the end of what is left). */
    void enforceLimit(wxTextCtrl* field);

    wxTextCtrl* pathField = nullptr;
    wxTextCtrl* titleField = nullptr;
    wxTextCtrl* descriptionField = nullptr;
    wxTextCtrl* authorsField = nullptr;
    wxChoice* licensingChoice = nullptr;
    wxChoice* categoryChoice = nullptr;
    wxRadioBox* zoneBox = nullptr;
    wxSlider* rangeSlider = nullptr;
    wxRadioBox* repositionBox = nullptr;
    wxRadioBox* launchBox = nullptr;
    wxRadioButton* fileButton = nullptr;
    wxRadioButton* urlButton = nullptr;
    wxRadioButton* annotationButton = nullptr;
    wxButton* chooseButton = nullptr;
    erCategory chosenCategory;
    std::vector<erCategory> offeredCategories;

private:
    std::string _title;
    wxDECLARE_EVENT_TABLE();
};

#pragma once
#include <wx/dialog.h>

#include <string>

class wxTextCtrl;
class wxCommandEvent;

/** The narrative form: title, description and author contact, editable or read-only.

    The toolkit's own length limit asserts on a multi-line control and empties a single-line
    control given a longer value, which would erase a longer stored title on OK: the limits are
    kept here on what the user types or pastes instead, and stored longer texts are shown and kept
    unless the user makes them longer still. */
class NewNarrativeDialog : public wxDialog
{
public:
    static const unsigned int kTitleLimit = 30;
    static const unsigned int kDescriptionLimit = 400;
    static const unsigned int kAuthorLimit = 120;

    NewNarrativeDialog(const std::string& caption, bool readOnly);

    void setTitle(const std::string& text);
    void setDescription(const std::string& text);
    void setAuthor(const std::string& text);
    std::string getTitle() const;
    std::string getDescription() const;
    std::string getAuthor() const;

    /** Shows the form modally (or takes the installed dialog script's answer); true on OK. */
    bool run();

    wxTextCtrl* titleText = nullptr;
    wxTextCtrl* descriptionText = nullptr;
    wxTextCtrl* authorText = nullptr;

private:
    void onText(wxCommandEvent& event);
    void enforceLimit(wxTextCtrl* control);
    void setValue(wxTextCtrl* control, const std::string& text);

    bool _setting = false;
    bool _readOnly;
    wxString _previous[3];
};

#pragma once
#include <wx/dialog.h>

#include <string>

class wxTextCtrl;

/** "Input Search String": one field for the words to search the resources for. */
class SearchDialog : public wxDialog
{
public:
    explicit SearchDialog(wxWindow* parent);

    /** Shows the dialog modally (or takes the installed dialog script's answer); true on OK. */
    bool run();
    /** Builds the dialog, runs it and reads the text back on OK. */
    static bool ask(std::string& text);

    /** The field's text, UTF-8. */
    std::string getSearchString() const;
    /** Refuses an empty text with a message over the dialog; otherwise ends with OK. */
    void onOK(wxCommandEvent& event);

    wxTextCtrl* text = nullptr;

private:
    wxDECLARE_EVENT_TABLE();
};

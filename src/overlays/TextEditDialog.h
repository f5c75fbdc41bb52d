#pragma once
#include <string>

#include <wx/dialog.h>

class wxTextCtrl;

/** The toolkit form "Enter text:": one text line, OK and Cancel, and "Remove" when asked for.
    It exists only while TextEditDialog shows it. */
class WxTextEditDialog : public wxDialog
{
public:
    /** "Remove" ends the form with this id; the toolkit's 5031 is its cut command. */
    static const int kRemoveId;

    explicit WxTextEditDialog(bool withRemove);

    /** Ends the form as "Remove" does (also when it is filled by a dialog script). */
    void onRemove(wxCommandEvent& event);
    bool removeChosen() const { return _removeChosen; }

    wxTextCtrl* textControl = nullptr;

private:
    bool _removeChosen = false;
};

/** Asks for one line of text (UTF-8) for the overlay editors. */
class TextEditDialog
{
public:
    TextEditDialog() = default;
    virtual ~TextEditDialog() = default;

    /** Shows the form with `text` in it: 2 for "Remove" (text unchanged), 1 for OK (text
        replaced by the entry), 0 for Cancel or the close box (text unchanged). */
    int show(bool withRemove);

    std::string getText() const { return text; }

    std::string text;
};

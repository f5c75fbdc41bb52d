#pragma once
#include <string>

#include <wx/dialog.h>

class wxCheckBox;
class wxTextCtrl;

/** The toolkit form "Node": "Pause time:" and "Stay on node until 'P' key". */
class WxNodeEditDialog : public wxDialog
{
public:
    WxNodeEditDialog();

    wxTextCtrl* valueText = nullptr;
    wxCheckBox* stayCheck = nullptr;
};

/** A number in a text control as the narrative forms show and read it: written as a stream writes
    a float (4 shows as "4"), read by a stream in the classic locale up to the first character
    that cannot continue the number. */
class NumberText
{
public:
    static std::string format(float value);
    /** False when the text does not start with a number or the number overflows a float. */
    static bool parse(const std::string& text, float& value);
};

/** Fills, shows and reads back the node form for the editor bar. */
class NodeEditDialog
{
public:
    NodeEditDialog();
    virtual ~NodeEditDialog();
    NodeEditDialog(const NodeEditDialog&) = delete;
    NodeEditDialog& operator=(const NodeEditDialog&) = delete;

    void setValue(float value);
    /** The entered pause; false when the text is no number (the caller keeps its value). */
    bool getValue(float& value) const;
    void setStay(bool stay);
    bool getStay() const;
    /** True when the form ends with OK (or Yes). */
    bool showModal();

    WxNodeEditDialog* dialog() const { return _dialog; }

private:
    WxNodeEditDialog* _dialog;
};

#pragma once
#include "settings/TextStyleForm.h"

#include <wx/arrstr.h>
#include <wx/dialog.h>

class wxCheckBox;
class wxColourPickerCtrl;
class wxComboBox;
class wxNotebook;
class wxSlider;

/** The modeless window "Overlay Font and Color Styles": font, size, colours, opacities and
    shadow of the four overlay text styles on the pages "Text Settings" and "BackGround
    Settings". Its holder fills it from the settings before every showing; OK stores the styles,
    restyles both editing toolbars and hides the window; Cancel and the close box hide it. */
class DisplayDialog : public wxDialog
{
public:
    static constexpr int kStyleCount = 4;

    /** The controls of one style, in the order header 1, header 2, body text, label text. */
    struct StyleControls
    {
        wxComboBox* font = nullptr;
        wxComboBox* size = nullptr;
        wxColourPickerCtrl* textColour = nullptr;
        wxColourPickerCtrl* backgroundColour = nullptr;
        wxSlider* textOpacity = nullptr;
        wxSlider* backgroundOpacity = nullptr;
        wxCheckBox* shadow = nullptr;
    };

    DisplayDialog();

    /** Shows `form` in the controls of style `index` (0 to 3). */
    void setForm(int index, const TextStyleForm& form);
    /** What the controls of style `index` hold. An entry of a combo box counts as selected only
        while it is the box's text: after the text was set, GTK may keep an older selection. */
    TextStyleForm readForm(int index) const;

    void onOK(wxCommandEvent& event);

    const StyleControls& controls(int index) const { return styles[index]; }
    wxNotebook* getNotebook() const { return notebook; }

private:
    wxNotebook* notebook = nullptr;
    StyleControls styles[kStyleCount];
    wxArrayString sizeList;
    wxArrayString fontList;

    wxDECLARE_EVENT_TABLE();
};

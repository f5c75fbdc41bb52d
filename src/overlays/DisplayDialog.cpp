/*
 * Builds a two-page notebook dialog with one group of controls per text style. The first page
 * holds font, size, text colour, opacity and shadow; the second holds background colour and
 * opacity. setForm fills one style's controls from a TextStyleForm and readForm reads them back.
 * onOK reads every style, applies each to the global settings, has the overlay and branding
 * managers restyle, and closes the dialog. The font and size lists come from the settings before
 * any control is made.
 */
#include "overlays/DisplayDialog.h"

#include "common/Utf8.h"
#include "overlays/BrandingManager.h"
#include "overlays/OverlayManager.h"
#include "settings/GlobalSettings.h"
#include "settings/TextStyle.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

wxBEGIN_EVENT_TABLE(DisplayDialog, wxDialog)
    EVT_BUTTON(wxID_OK, DisplayDialog::onOK)
wxEND_EVENT_TABLE()

namespace
{
// Entry i is applied as STYLE_HEAD1 + i in onOK, so this order must match the settings' style
// order.
const char* const kStyleNames[DisplayDialog::kStyleCount] = {"Header 1", "Header 2", "Body Text", "Label Text"};

wxSlider* opacitySlider(wxWindow* parent, int width)
{
    // Opacity in percent, 0 to 100, starting at 100, with the value labels shown.
    return new wxSlider(parent, wxID_ANY, 100, 0, 100, wxDefaultPosition, wxSize(width, -1),
                        wxSL_HORIZONTAL | wxSL_LABELS);
}

void addLabelled(wxWindow* parent, wxBoxSizer* row, const char* label, wxWindow* control)
{
    // The label gets only a left margin and the control a margin all round, so each label sits
    // close to its control.
    row->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 5);
    row->Add(control, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
}

int selectionMatchingText(const wxComboBox& box)
{
    // Gives the selection only when its entry's text is what the box now shows. A typed value
    // differing from the chosen entry gives -1, as does no selection or an index past the list.
    const int selection = box.GetSelection();
    if (selection == wxNOT_FOUND || static_cast<unsigned int>(selection) >= box.GetCount()) return -1;
    return box.GetString(selection) == box.GetValue() ? selection : -1;
}
}

DisplayDialog::DisplayDialog()
{
    GlobalSettings& settings = *GlobalSettings::instance;
    // The choice lists are filled before Create, so each combo box is given them when it is made.
    for (const std::string& size : settings.fontSizes) sizeList.Add(toWx(size));
    for (const std::string& font : settings.fontNames) fontList.Add(toWx(font));
    // If Create fails, the constructor returns without controls; setForm and readForm test the
    // font control before using a style.
    if (!Create(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxID_ANY, "Overlay Font and Color Styles",
                wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE))
        return;

    notebook = new wxNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNB_TOP);
    wxPanel* textPage = new wxPanel(notebook);
    wxPanel* backgroundPage = new wxPanel(notebook);
    wxBoxSizer* textColumn = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* backgroundColumn = new wxBoxSizer(wxVERTICAL);
    for (int i = 0; i < kStyleCount; ++i)
    {
        StyleControls& style = styles[i];

        wxStaticBoxSizer* textBox = new wxStaticBoxSizer(wxVERTICAL, textPage, kStyleNames[i]);
        // Controls are made as children of the static box itself, as wxStaticBoxSizer expects.
        wxWindow* textParent = textBox->GetStaticBox();
        wxBoxSizer* rows = new wxBoxSizer(wxVERTICAL);
        // A drop-down box also accepts typed text that is not in the list; readForm keeps both the
        // text and any matching selection.
        style.font = new wxComboBox(textParent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, fontList,
                                    wxCB_DROPDOWN);
        style.size = new wxComboBox(textParent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, sizeList,
                                    wxCB_DROPDOWN);
        // GTK sizes the box by its longest choice, two digits: a typed 256 would read "25".
        // Room for four digits shows any size a user types whole.
        style.size->SetMinSize(style.size->GetSizeFromTextSize(style.size->GetTextExtent("0000").x));
        style.textColour = new wxColourPickerCtrl(textParent, wxID_ANY);
        style.textOpacity = opacitySlider(textParent, -1);
        style.shadow = new wxCheckBox(textParent, wxID_ANY, wxEmptyString);
        // Five pairs in one column would make the window some 1300 pixels tall at GTK's control
        // heights, taller than the screen the program is made for: they stand in two rows.
        wxBoxSizer* fontRow = new wxBoxSizer(wxHORIZONTAL);
        addLabelled(textParent, fontRow, "Font:", style.font);
        addLabelled(textParent, fontRow, "Size:", style.size);
        wxBoxSizer* colourRow = new wxBoxSizer(wxHORIZONTAL);
        addLabelled(textParent, colourRow, "Color:", style.textColour);
        addLabelled(textParent, colourRow, "Opacity:", style.textOpacity);
        addLabelled(textParent, colourRow, "Shadow:", style.shadow);
        rows->Add(fontRow, 0, wxTOP, 15);
        rows->Add(colourRow, 0, wxTOP, 5);
        textBox->Add(rows, 0, 0, 0);
        textColumn->Add(textBox, 1, wxEXPAND | wxALL, 5);

        wxStaticBoxSizer* backgroundBox = new wxStaticBoxSizer(wxVERTICAL, backgroundPage, kStyleNames[i]);
        wxWindow* backgroundParent = backgroundBox->GetStaticBox();
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        style.backgroundColour = new wxColourPickerCtrl(backgroundParent, wxID_ANY);
        // The background slider gets a fixed width of 160; the text one takes its default width.
        style.backgroundOpacity = opacitySlider(backgroundParent, 160);
        row->Add(new wxStaticText(backgroundParent, wxID_ANY, "BackGround Color:"), 0, wxALL, 20);
        row->Add(style.backgroundColour, 0, wxTOP, 15);
        row->Add(new wxStaticText(backgroundParent, wxID_ANY, "BackGround Opacity:"), 0, wxALL, 20);
        row->Add(style.backgroundOpacity, 0, wxTOP, 5);
        // The slider draws its maximum label centred on its end, past its own width.
        row->AddSpacer(15);
        backgroundBox->Add(row, 0, wxTOP, 15);
        backgroundColumn->Add(backgroundBox, 1, wxEXPAND | wxALL, 5);
    }
    textPage->SetSizer(textColumn);
    backgroundPage->SetSizer(backgroundColumn);
    // The text page is selected when the dialog opens.
    notebook->AddPage(textPage, "Text Settings", true);
    notebook->AddPage(backgroundPage, "BackGround Settings", false);

    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    column->Add(notebook, 1, wxEXPAND | wxALL, 5);
    wxBoxSizer* buttonRow = new wxBoxSizer(wxHORIZONTAL);
    buttonRow->AddStretchSpacer();
    // OK reaches onOK through the event table; Cancel keeps the dialog's default handling.
    buttonRow->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, 0, 0);
    column->Add(buttonRow, 0, wxEXPAND | wxALL, 10);
    // The window is fitted to the sizer's minimum size, so the two-row layout sets its height.
    SetSizerAndFit(column);
}

void DisplayDialog::setForm(int index, const TextStyleForm& form)
{
    // An index out of range, or a style without controls, is ignored.
    if (index < 0 || index >= kStyleCount || !styles[index].font) return;
    StyleControls& style = styles[index];
    style.font->SetValue(toWx(form.fontText));
    style.size->SetValue(toWx(form.sizeText));
    // Colours are set opaque; opacity lives apart, on the sliders.
    style.textColour->SetColour(wxColour(form.textRed, form.textGreen, form.textBlue, wxALPHA_OPAQUE));
    style.backgroundColour->SetColour(
        wxColour(form.backgroundRed, form.backgroundGreen, form.backgroundBlue, wxALPHA_OPAQUE));
    style.textOpacity->SetValue(form.textOpacity);
    style.backgroundOpacity->SetValue(form.backgroundOpacity);
    style.shadow->SetValue(form.shadow);
}

TextStyleForm DisplayDialog::readForm(int index) const
{
    TextStyleForm form;
    // A bad index, or a style without controls, returns a default form.
    if (index < 0 || index >= kStyleCount || !styles[index].font) return form;
    const StyleControls& style = styles[index];
    form.fontSelection = selectionMatchingText(*style.font);
    form.fontText = fromWx(style.font->GetValue());
    form.sizeSelection = selectionMatchingText(*style.size);
    form.sizeText = fromWx(style.size->GetValue());
    const wxColour text = style.textColour->GetColour();
    form.textRed = text.Red();
    form.textGreen = text.Green();
    form.textBlue = text.Blue();
    form.textOpacity = style.textOpacity->GetValue();
    const wxColour background = style.backgroundColour->GetColour();
    form.backgroundRed = background.Red();
    form.backgroundGreen = background.Green();
    form.backgroundBlue = background.Blue();
    form.backgroundOpacity = style.backgroundOpacity->GetValue();
    form.shadow = style.shadow->GetValue();
    return form;
}

void DisplayDialog::onOK(wxCommandEvent&)
{
    // Style i is written to STYLE_HEAD1 + i, so the order of kStyleNames and of the settings'
    // styles must agree.
    for (int i = 0; i < kStyleCount; ++i) readForm(i).applyTo(*GlobalSettings::instance, STYLE_HEAD1 + i);
    // The managers restyle only after all four styles are written.
    if (OverlayManager::instance) OverlayManager::instance->applyStyles();
    if (BrandingManager::instance) BrandingManager::instance->applyStyles();
    // The handler does not skip the event, so the dialog's own OK handling does not run; Close
    // ends the dialog here.
    Close();
}

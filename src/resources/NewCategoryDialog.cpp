/*
 * Builds and runs the category form, a name field of at most 15 characters and a colour picker
 * that starts at yellow, with OK and Cancel. askCreate and askEdit construct a dialog, askEdit
 * filling it first, then call run. run either lets the dialog script answer, pressing OK through
 * onOK, or shows the form modally. onOK alone sets category, and the callers copy it out only
 * after run returns true.
 */
#include "resources/NewCategoryDialog.h"

#include "common/DialogScript.h"
#include "common/MessageDialog.h"
#include "common/Utf8.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/clrpicker.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// Only OK is routed here; Cancel keeps wxDialog's default handling, which ends the dialog with
// wxID_CANCEL.
wxBEGIN_EVENT_TABLE(NewCategoryDialog, wxDialog)
    EVT_BUTTON(wxID_OK, NewCategoryDialog::onOK)
wxEND_EVENT_TABLE()

NewCategoryDialog::NewCategoryDialog(wxWindow* parent, const std::string& title)
    : wxDialog(parent, wxID_ANY, toWx(title), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP,
               "dialog"),
      _title(title)
{
    wxBoxSizer* box = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(new wxStaticText(this, wxID_ANY, "Name:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    nameField = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(150, -1), 0, wxDefaultValidator, "name");
    // The same limit that fill applies when a category is loaded.
    nameField->SetMaxLength(15);
    nameRow->Add(nameField, 1, wxEXPAND);
    box->Add(nameRow, 0, wxEXPAND | wxALL, 10);
    wxBoxSizer* colourRow = new wxBoxSizer(wxHORIZONTAL);
    colourRow->Add(new wxStaticText(this, wxID_ANY, "Select Color:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    colourPicker = new wxColourPickerCtrl(this, wxID_ANY, wxColour(255, 255, 0, 255));
    colourRow->Add(colourPicker, 0);
    box->Add(colourRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    box->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    // Sizes the dialog to the sizer's minimum; the name field has proportion 1 and grows with its
    // row.
    SetSizerAndFit(box);
    nameField->SetFocus();
}

bool NewCategoryDialog::run()
{
    bool accepted = false;
    // Builds an OK button event so the scripted path goes through the same empty-name check as a
    // click.
    const auto pressOK = [this] {
        wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
        onOK(press);
    };
    // When a script handles the form, accepted holds its answer and no modal loop runs.
    if (DialogScript::runScriptedForm(*this, _title, pressOK, accepted)) return accepted;
    // Any end code but wxID_CANCEL counts as accepted; onOK ends with wxID_OK.
    return ShowModal() != wxID_CANCEL;
}

bool NewCategoryDialog::askCreate(wxWindow* parent, erCategory& value)
{
    NewCategoryDialog dialog(parent, "Create New Category");
    if (!dialog.run()) return false;
    value = dialog.category;
    return true;
}

bool NewCategoryDialog::askEdit(erCategory& value)
{
    // No parent is passed in, so the application's top window is used when an application exists.
    NewCategoryDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, "Edit Catergory");
    dialog.fill(value);
    if (!dialog.run()) return false;
    value = dialog.category;
    return true;
}

void NewCategoryDialog::fill(const erCategory& value)
{
    // No text event: a name longer than the limit would come up empty on GTK, so it is cut first.
    wxString name = toWx(value.name);
    // A 20-character name keeps its first 15 characters.
    if (name.length() > 15) name.Truncate(15);
    nameField->ChangeValue(name);
    colourPicker->SetColour(wxColour(value.red, value.green, value.blue, 255));
}

std::string NewCategoryDialog::getName() const { return fromWx(nameField->GetValue()); }

void NewCategoryDialog::onOK(wxCommandEvent&)
{
    const std::string name = getName();
    if (name.empty())
    {
        // The dialog stays open and category is unchanged, so the user can enter a name.
        MessageDialog().show("Need a Name!", MESSAGE_OK, this);
        return;
    }
    const wxColour colour = colourPicker->GetColour();
    // The picker's alpha is dropped; only red, green and blue are stored.
    category = erCategory(name, colour.Red(), colour.Green(), colour.Blue());
    // Outside a modal loop, as in the scripted path, only the return code is set.
    if (IsModal())
        EndModal(wxID_OK);
    else
        SetReturnCode(wxID_OK);
}

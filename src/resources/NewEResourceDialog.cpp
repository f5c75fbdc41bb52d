/*
 * The form that creates or edits a resource. The constructor builds and lays out the controls;
 * ask() fills them from existing values when told to, run() shows the dialog or lets a dialog
 * script answer, and values() reads the controls back. onOK is the only path to an accepted
 * result: it refuses a missing title, a missing path for anything but an annotation, or no
 * category. Only when all three pass does it copy the selected offered category into
 * chosenCategory. Categories added with "Add New" go into the dialog's own offeredCategories and
 * into categoryChoice in the same order, so one index names the same entry in both.
 */
#include "resources/NewEResourceDialog.h"

#include "common/DialogScript.h"
#include "common/GenericFileDialog.h"
#include "common/MessageDialog.h"
#include "common/Utf8.h"
#include "resources/NewCategoryDialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>

namespace
{
// Ids of the controls whose events the table below routes; they start at 1.
enum
{
    ID_CHOOSE = 1,
    ID_ADD_CATEGORY = 2,
    ID_URL = 3,
    ID_FILE = 4,
    ID_ANNOTATION = 5,
    ID_ZONE = 6
};

const char* const kLicences[] = {"Copyrighted Resource", "Fair Use",       "Held by Creator",
                                 "Public Domain",        "Unknown Source", "Used With Permission",
                                 "Web Resource"};

/** Cuts a text to `limit` characters (not bytes). */
wxString cut(const wxString& text, int limit)
{
    // Example: a limit of 30 and a 40-character text keep the first 30 characters; a text of 30 or
    // fewer comes back unchanged.
    return static_cast<int>(text.length()) > limit ? text.Left(static_cast<size_t>(limit)) : text;
}
} // namespace

// The two multi-line fields are not routed here; the constructor binds them to onLimitedText
// instead.
wxBEGIN_EVENT_TABLE(NewEResourceDialog, wxDialog)
    EVT_RADIOBUTTON(ID_FILE, NewEResourceDialog::onFileSelected)
    EVT_RADIOBUTTON(ID_URL, NewEResourceDialog::onUrlSelected)
    EVT_RADIOBUTTON(ID_ANNOTATION, NewEResourceDialog::onAnnotationSelected)
    EVT_RADIOBOX(ID_ZONE, NewEResourceDialog::onZoneChanged)
    EVT_BUTTON(ID_CHOOSE, NewEResourceDialog::onChoose)
    EVT_BUTTON(ID_ADD_CATEGORY, NewEResourceDialog::onAddCategory)
    EVT_BUTTON(wxID_OK, NewEResourceDialog::onOK)
wxEND_EVENT_TABLE()

NewEResourceDialog::NewEResourceDialog(wxWindow* parent, const std::string& title,
                                       const std::vector<erCategory>& categories)
    : wxDialog(parent, wxID_ANY, toWx(title), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP,
               "dialog"),
      offeredCategories(categories), _title(title)
{
    // Widths as designed; heights natural: GTK entries and choices need more than 23 and 30 pixels.
    wxBoxSizer* box = new wxBoxSizer(wxVERTICAL);
    // Stacks a row in the vertical box with a 10-pixel border, by default on the left, right and
    // top, so rows sit 10 pixels apart.
    const auto row = [&](wxSizer* sizer, int flags = wxEXPAND | wxLEFT | wxRIGHT | wxTOP) {
        box->Add(sizer, 0, flags, 10);
    };
    const auto text = [&](const char* label) { return new wxStaticText(this, wxID_ANY, label); };

    wxBoxSizer* kinds = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP on the first button makes all three one exclusive group. FILE starts checked,
    // which matches Choose starting enabled.
    fileButton = new wxRadioButton(this, ID_FILE, "FILE", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    annotationButton = new wxRadioButton(this, ID_ANNOTATION, "ANNOTATION");
    urlButton = new wxRadioButton(this, ID_URL, "URL");
    kinds->Add(fileButton);
    kinds->AddStretchSpacer();
    kinds->Add(annotationButton);
    kinds->AddStretchSpacer();
    kinds->Add(urlButton);
    fileButton->SetValue(true);
    row(kinds);

    wxBoxSizer* pathRow = new wxBoxSizer(wxHORIZONTAL);
    pathField = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(220, -1));
    chooseButton = new wxButton(this, ID_CHOOSE, "Choose", wxDefaultPosition, wxSize(60, -1));
    pathRow->Add(pathField, 0, wxRIGHT, 5);
    pathRow->Add(chooseButton);
    row(pathRow);

    wxBoxSizer* titleRow = new wxBoxSizer(wxHORIZONTAL);
    titleRow->Add(text("Title:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    titleField = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(250, -1));
    // SetMaxLength holds back typing only; fill() cuts its text to the same limit separately.
    titleField->SetMaxLength(kTitleLimit);
    titleRow->Add(titleField, 0);
    row(titleRow);

    wxBoxSizer* descriptionRow = new wxBoxSizer(wxHORIZONTAL);
    descriptionRow->Add(text("Description: "), 0, wxRIGHT, 5);
    descriptionField = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(285, 70), wxTE_MULTILINE);
    descriptionRow->Add(descriptionField, 0);
    row(descriptionRow);

    wxBoxSizer* authorsRow = new wxBoxSizer(wxHORIZONTAL);
    authorsRow->Add(text("Authors/Source:"), 0, wxRIGHT, 5);
    authorsField = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(285, 70), wxTE_MULTILINE);
    authorsRow->Add(authorsField, 0);
    row(authorsRow);
    // A length limit on a multi-line control asserts on GTK and is not kept: the handler keeps it.
    descriptionField->Bind(wxEVT_TEXT, &NewEResourceDialog::onLimitedText, this);
    authorsField->Bind(wxEVT_TEXT, &NewEResourceDialog::onLimitedText, this);

    wxBoxSizer* licensingRow = new wxBoxSizer(wxHORIZONTAL);
    licensingRow->Add(text("Use/Licensing:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    licensingChoice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(200, -1));
    // Appended in kLicences order so each index matches the list; the first entry is the default.
    for (const char* licence : kLicences) licensingChoice->Append(licence);
    licensingChoice->SetSelection(0);
    licensingRow->Add(licensingChoice);
    row(licensingRow);
    box->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);

    wxBoxSizer* categoryRow = new wxBoxSizer(wxHORIZONTAL);
    categoryRow->Add(text("Category: "), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    categoryChoice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(130, -1));
    for (const erCategory& category : offeredCategories) categoryChoice->Append(toWx(category.name));
    // With no offered categories nothing is selected, and onOK refuses until one is added with
    // "Add New".
    if (!offeredCategories.empty()) categoryChoice->SetSelection(0);
    categoryRow->Add(categoryChoice, 0, wxRIGHT, 5);
    categoryRow->Add(new wxButton(this, ID_ADD_CATEGORY, "Add New", wxDefaultPosition, wxSize(80, -1)));
    row(categoryRow);

    wxBoxSizer* zoneRow = new wxBoxSizer(wxHORIZONTAL);
    const wxString zones[] = {"Global", "Local"};
    // Index 0 is Global and 1 is Local; values() stores the index as global.
    zoneBox = new wxRadioBox(this, ID_ZONE, "Activation Zone", wxDefaultPosition, wxDefaultSize, 2, zones, 1,
                             wxRA_SPECIFY_ROWS);
    // Local is index 1, the only zone for which onZoneChanged enables the radius slider.
    zoneBox->SetSelection(1);
    // The radius runs from 1 to 100, starts at 10 and shows its value as a label.
    rangeSlider =
        new wxSlider(this, wxID_ANY, 10, 1, 100, wxDefaultPosition, wxSize(135, -1), wxSL_HORIZONTAL | wxSL_LABELS);
    zoneRow->Add(zoneBox, 0, wxRIGHT, 5);
    zoneRow->Add(rangeSlider, 0, wxALIGN_CENTER_VERTICAL);
    row(zoneRow);

    wxBoxSizer* switchesRow = new wxBoxSizer(wxHORIZONTAL);
    const wxString onOff[] = {"ON", "OFF"};
    repositionBox = new wxRadioBox(this, wxID_ANY, "Automatic Reposition", wxDefaultPosition, wxDefaultSize, 2, onOff,
                                   1, wxRA_SPECIFY_ROWS);
    // Index 0 is ON and 1 is OFF; both switches start OFF.
    repositionBox->SetSelection(1);
    launchBox = new wxRadioBox(this, wxID_ANY, "Automatic Launch", wxDefaultPosition, wxDefaultSize, 2, onOff, 1,
                               wxRA_SPECIFY_ROWS);
    launchBox->SetSelection(1);
    switchesRow->Add(repositionBox, 0, wxRIGHT, 5);
    switchesRow->Add(launchBox);
    row(switchesRow);
    box->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    // The standard OK button carries wxID_OK, so a click reaches onOK through the event table for
    // validation.
    box->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_CENTER | wxALL, 10);
    SetSizerAndFit(box);
    // Focus goes to the path because FILE is the kind checked at the start.
    pathField->SetFocus();
}

bool NewEResourceDialog::run()
{
    bool accepted = false;
    // Runs the same validation a real click runs, so a scripted accept is refused just as a user's
    // would be.
    const auto pressOK = [this] {
        wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
        onOK(press);
    };
    // When the script handles the form, its answer is returned and the dialog is never shown.
    if (DialogScript::runScriptedForm(*this, _title, pressOK, accepted)) return accepted;
    return ShowModal() == wxID_OK;
}

bool NewEResourceDialog::ask(const std::string& title, const std::vector<erCategory>& categories, bool fill,
                             EResourceFormValues& values)
{
    // The parent is the application's top window when an application exists, otherwise none. The
    // dialog lives on the stack and is destroyed when ask returns.
    NewEResourceDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, title, categories);
    if (fill) dialog.fill(values);
    if (!dialog.run()) return false;
    // The caller's values are overwritten only on OK; a cancel leaves them as they were.
    values = dialog.values();
    return true;
}

void NewEResourceDialog::fill(const EResourceFormValues& values)
{
    // ChangeValue sends no wxEVT_TEXT, so onLimitedText never sees these texts and each is cut
    // here.
    titleField->ChangeValue(cut(toWx(values.name), kTitleLimit));
    pathField->ChangeValue(toWx(values.path));
    descriptionField->ChangeValue(cut(toWx(values.description), kDescriptionLimit));
    authorsField->ChangeValue(cut(toWx(values.author), kAuthorsLimit));
    if (values.copyRight >= 0 && values.copyRight < static_cast<int>(licensingChoice->GetCount()))
        licensingChoice->SetSelection(values.copyRight);
    // Any value other than 0 or 1 keeps the selection the constructor set.
    if (values.global == 0 || values.global == 1) zoneBox->SetSelection(values.global);
    if (values.reposition == 0 || values.reposition == 1) repositionBox->SetSelection(values.reposition);
    if (values.autoLaunch == 0 || values.autoLaunch == 1) launchBox->SetSelection(values.autoLaunch);
    // Truncated to an integer, held within the slider's range (a NaN radius shows the minimum).
    const float range = values.localRange;
    // The clamp to -1 through 1000 keeps the float-to-int cast in range before the slider's own
    // clamp. Example: 250.7 becomes 250 and shows 100; -5 becomes -1 and shows 1; infinity is not
    // finite and shows 1.
    const int radius = std::isfinite(range) ? static_cast<int>(std::max(-1.0f, std::min(1000.0f, range))) : 1;
    rangeSlider->SetValue(std::max(rangeSlider->GetMin(), std::min(rangeSlider->GetMax(), radius)));
    setType(values.erType);
    // The whole category is stored even when its name is not offered; in that case the first entry
    // is selected.
    setCategory(values.category);
}

EResourceFormValues NewEResourceDialog::values() const
{
    EResourceFormValues out;
    out.name = getTitle();
    out.path = getPath();
    out.description = getDescription();
    out.author = getAuthors();
    out.copyRight = licensingChoice->GetSelection();
    // onOK overwrites chosenCategory from the selection, so after an OK it matches the choice
    // shown.
    out.category = chosenCategory;
    out.global = zoneBox->GetSelection();
    out.localRange = static_cast<float>(rangeSlider->GetValue());
    out.reposition = repositionBox->GetSelection();
    out.autoLaunch = launchBox->GetSelection();
    out.erType = getType();
    return out;
}

int NewEResourceDialog::getType() const
{
    // The numbers follow file, URL, annotation, not the on-screen order of file, annotation, URL;
    // onOK relies on 2 meaning annotation.
    if (fileButton->GetValue()) return 0;
    if (urlButton->GetValue()) return 1;
    if (annotationButton->GetValue()) return 2;
    return -1;
}

void NewEResourceDialog::setType(int kind)
{
    wxRadioButton* button = kind == 0 ? fileButton : kind == 1 ? urlButton : kind == 2 ? annotationButton : nullptr;
    if (!button) return;
    button->SetValue(true);
    chooseButton->Enable(kind == 0);
}

std::string NewEResourceDialog::getTitle() const { return fromWx(titleField->GetValue()); }
std::string NewEResourceDialog::getPath() const { return fromWx(pathField->GetValue()); }
std::string NewEResourceDialog::getDescription() const { return fromWx(descriptionField->GetValue()); }
std::string NewEResourceDialog::getAuthors() const { return fromWx(authorsField->GetValue()); }

int NewEResourceDialog::categoryIndex(const std::string& name) const
{
    // A linear search in which the first match wins among duplicate names.
    for (std::size_t i = 0; i < offeredCategories.size(); ++i)
        if (offeredCategories[i].name == name) return static_cast<int>(i);
    // An unknown name yields 0, the same as a match on the first entry.
    return 0;
}

void NewEResourceDialog::setCategory(const erCategory& category)
{
    chosenCategory = category;
    // Guarded because selecting index 0 in an empty choice is out of range.
    if (!offeredCategories.empty()) categoryChoice->SetSelection(categoryIndex(category.name));
}

std::vector<std::string> NewEResourceDialog::categoryNames() const
{
    std::vector<std::string> names;
    // Offered order, including categories added with "Add New".
    for (const erCategory& category : offeredCategories) names.push_back(category.name);
    return names;
}

void NewEResourceDialog::onFileSelected(wxCommandEvent&)
{
    fileButton->SetValue(true);
    // Re-enables the path field that choosing an annotation disabled.
    pathField->Enable(true);
    pathField->SetFocus();
    chooseButton->Enable(true);
}

void NewEResourceDialog::onUrlSelected(wxCommandEvent&)
{
    urlButton->SetValue(true);
    pathField->Enable(true);
    pathField->SetFocus();
    chooseButton->Enable(false);
}

void NewEResourceDialog::onAnnotationSelected(wxCommandEvent&)
{
    annotationButton->SetValue(true);
    chooseButton->Enable(false);
    // An annotation needs no path; onOK accepts an empty path only for type 2.
    pathField->Enable(false);
    titleField->SetFocus();
}

// The radius applies only to a Local zone, index 1.
void NewEResourceDialog::onZoneChanged(wxCommandEvent&) { rangeSlider->Enable(zoneBox->GetSelection() == 1); }

void NewEResourceDialog::onChoose(wxCommandEvent&)
{
    GenericFileDialog dialog;
    // "*" rather than "*.*": the GTK chooser matches "*.*" only against names with a dot.
    dialog.create("All files (*)|*", FILE_DIALOG_LOAD);
    // A cancelled chooser leaves the path as it was.
    if (!dialog.show()) return;
    pathField->ChangeValue(toWx(dialog.path));
}

void NewEResourceDialog::onAddCategory(wxCommandEvent&)
{
    erCategory category;
    // A cancelled creation changes nothing.
    if (!NewCategoryDialog::askCreate(this, category)) return;
    // Appending to the list and the choice together keeps the shared indices onOK relies on.
    offeredCategories.push_back(category);
    categoryChoice->Append(toWx(category.name));
    categoryChoice->SetSelection(static_cast<int>(categoryChoice->GetCount()) - 1);
}

void NewEResourceDialog::onOK(wxCommandEvent&)
{
    const char* refusal = nullptr;
    // Checked in this order, and only the first failure is shown.
    if (getTitle().empty())
        refusal = "Need a Title!";
    else if (getPath().empty() && getType() != 2)
        refusal = "Select a File!";
    else if (categoryChoice->GetSelection() == wxNOT_FOUND)
        refusal = "Select a Category!";
    if (refusal)
    {
        MessageDialog().show(refusal, MESSAGE_OK, this);
        return;
    }
    const int selection = categoryChoice->GetSelection();
    // The index is checked against the list before the copy, so a selection with no matching entry
    // leaves chosenCategory as it was.
    if (selection >= 0 && static_cast<std::size_t>(selection) < offeredCategories.size())
        chosenCategory = offeredCategories[selection];
    // Outside a modal loop, as under run()'s script path, only the return code is set and the
    // dialog stays open.
    if (IsModal())
        EndModal(wxID_OK);
    else
        SetReturnCode(wxID_OK);
}

void NewEResourceDialog::onLimitedText(wxCommandEvent& event)
{
    wxTextCtrl* field = dynamic_cast<wxTextCtrl*>(event.GetEventObject());
    // Skip lets the control's own handling of the change go on.
    event.Skip();
    if (!field) return;
    // GTK is still changing the text buffer while it reports the change (changing a multi-line
    // control from here crashes it): the cut comes after.
    CallAfter([this, field] { enforceLimit(field); });
}

void NewEResourceDialog::enforceLimit(wxTextCtrl* field)
{
    // Any field but the description gets the authors limit; only these two fields are bound here.
    const int limit = field == descriptionField ? kDescriptionLimit : kAuthorsLimit;
    const wxString text = field->GetValue();
    // Example: 405 characters in the description are cut to 400, and a caret at 405 moves to 400
    // while a caret at 10 stays. ChangeValue raises no new text event, so the cut does not trigger
    // itself again.
    if (static_cast<int>(text.length()) <= limit) return;
    const long caret = field->GetInsertionPoint();
    field->ChangeValue(text.Left(static_cast<size_t>(limit)));
    field->SetInsertionPoint(std::min<long>(caret, limit));
}

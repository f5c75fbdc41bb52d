/*
 * A stay-on-top dialog for a model's metadata, on/off switches and start settings. setForm() fills
 * the controls from a ContentCreatorForm and getForm() reads them back into one. The collision,
 * branding and narrative-loop switches push their value to the owner's settings target as soon as
 * they change. The bar switches, texts, date and resolution reach the owner only through the form,
 * when OK calls readDialog(). The start view lives in a member rather than a control, and is
 * replaced by the settings target's current view on request.
 */
#include "modelinfo/ContentCreatorDialog.h"

#include "common/MessageDialog.h"
#include "common/Utf8.h"
#include "modelinfo/ModelInformationManager.h"
#include "overlays/BrandingManager.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

// The bar switches use wxID_ANY and so have no handler here; their values travel only through
// getForm().
wxBEGIN_EVENT_TABLE(ContentCreatorDialog, wxDialog)
    EVT_BUTTON(ContentCreatorDialog::ID_EDIT_BRANDING, ContentCreatorDialog::onEditBrandingOverlay)
    EVT_RADIOBOX(ContentCreatorDialog::ID_COLLISION, ContentCreatorDialog::onCollisionDetection)
    EVT_RADIOBOX(ContentCreatorDialog::ID_BRANDING, ContentCreatorDialog::onBrandingOverlay)
    EVT_RADIOBOX(ContentCreatorDialog::ID_LOOP, ContentCreatorDialog::onNarrativeLoop)
    EVT_BUTTON(ContentCreatorDialog::ID_SET_CURRENT_VIEW, ContentCreatorDialog::onSetCurrentView)
    EVT_BUTTON(wxID_OK, ContentCreatorDialog::onOK)
wxEND_EVENT_TABLE()

namespace
{
// GTK's entries are taller than the fixed heights such a form was laid out with: keep the widths.
wxSize widthOnly(int width) { return wxSize(width, -1); }

// GTK's fonts and padding are wider too: a button or choice never gets less than its text needs
// ("1024 x 640" cut to "102..." no longer says which entry is chosen).
void atLeast(wxWindow* control, int width)
{
    // The minimum width is the larger of the asked width and the control's best width; -1 leaves
    // the height to the toolkit.
    control->SetMinSize(wxSize(std::max(width, control->GetBestSize().GetWidth()), -1));
}

wxRadioBox* makeSwitch(wxWindow* parent, int id, const wxString& label)
{
    // Index 0 is OFF and 1 is ON; isOn() and setOn() rely on this order.
    const wxString choices[] = {"OFF", "ON"};
    // One row with wxRA_SPECIFY_ROWS puts the two choices side by side.
    return new wxRadioBox(parent, id, label, wxDefaultPosition, wxDefaultSize, 2, choices, 1, wxRA_SPECIFY_ROWS);
}

bool isOn(const wxRadioBox* box) { return box->GetSelection() == 1; }
void setOn(wxRadioBox* box, bool on) { box->SetSelection(on ? 1 : 0); }
}

// owner may be null: each handler then leaves the settings alone. wxSTAY_ON_TOP keeps the dialog
// above the main window.
ContentCreatorDialog::ContentCreatorDialog(ModelInformationManager* manager)
    : wxDialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxID_ANY, "Content Creator", wxDefaultPosition,
               wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxSTAY_ON_TOP),
      owner(manager)
{
    // The seven labels pair by index with the seven entries of fields below; both loops assume
    // exactly seven.
    const char* const labels[] = {
        "Model Name ",   "Release Date/Version # ", "Project Date ",          "Primary Author(s) ",
        "Contributors ", "Place of Publication ",   "Access Information/URL "};
    wxStaticText* labelTexts[7];
    for (int i = 0; i < 7; ++i) labelTexts[i] = new wxStaticText(this, wxID_ANY, labels[i]);
    modelNameText = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, widthOnly(200));
    releaseDateVersionText = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, widthOnly(200));
    // Starts at today's date; setForm() replaces it only with a valid date.
    projectDatePicker = new wxDatePickerCtrl(this, wxID_ANY, wxDateTime::Today(), wxDefaultPosition, widthOnly(200),
                                             wxDP_DROPDOWN | wxDP_SHOWCENTURY);
    primaryAuthorsText = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, widthOnly(200));
    contributorsText = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, widthOnly(200));
    placeOfPublicationText = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, widthOnly(200));
    accessInformationText = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, widthOnly(200));
    wxWindow* fields[] = {modelNameText,    releaseDateVersionText, projectDatePicker,    primaryAuthorsText,
                          contributorsText, placeOfPublicationText, accessInformationText};

    brandingRadioBox = makeSwitch(this, ID_BRANDING, "Branding Overlay");
    wxButton* editBranding =
        new wxButton(this, ID_EDIT_BRANDING, "Edit Branding Overlay", wxDefaultPosition, wxSize(160, 40));
    collisionRadioBox = makeSwitch(this, ID_COLLISION, "Collision Detection");
    loopRadioBox = makeSwitch(this, ID_LOOP, "Narrative Loop");
    upperBarRadioBox = makeSwitch(this, wxID_ANY, "Upper bar open at launch");
    lowerBarRadioBox = makeSwitch(this, wxID_ANY, "Lower bar open at launch");

    wxStaticText* startViewLabel = new wxStaticText(this, wxID_ANY, "Start View: ");
    wxButton* setView = new wxButton(this, ID_SET_CURRENT_VIEW, " Set to Current View");
    atLeast(setView, 120);
    selectRadio = new wxRadioButton(this, wxID_ANY, "Select", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    wxArrayString entries;
    for (const char* entry : ContentCreatorForm::kResolutions) entries.Add(entry);
    resolutionChoice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, entries);
    atLeast(resolutionChoice, 80);
    // Selects the third entry of kResolutions, which must therefore have at least three entries.
    resolutionChoice->SetSelection(2);
    customRadio = new wxRadioButton(this, wxID_ANY, "Custom");
    widthText = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, widthOnly(40));
    heightText = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, widthOnly(40));
    wxStaticText* times = new wxStaticText(this, wxID_ANY, "X");
    wxStaticText* resolutionLabel = new wxStaticText(this, wxID_ANY, "Start Screen Resolution: ");
    // wxRB_GROUP on "Select" makes it and the next radio button, "Custom", one group, so choosing
    // one clears the other.
    selectRadio->SetValue(true);

    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);

    wxBoxSizer* metadata = new wxBoxSizer(wxVERTICAL);
    for (int i = 0; i < 7; ++i)
    {
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(labelTexts[i], 0, wxALL | wxALIGN_CENTER_VERTICAL, 10);
        row->Add(fields[i], 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
        // Rows are aligned right, so the fields line up in one column whatever their labels'
        // widths.
        metadata->Add(row, 0, wxALIGN_RIGHT | wxALL, 5);
    }
    top->Add(metadata, 0, wxEXPAND);
    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, 5);

    wxBoxSizer* switches = new wxBoxSizer(wxVERTICAL);
    // Each pair becomes one row, left control first.
    const std::pair<wxWindow*, wxWindow*> pairs[] = {
        {brandingRadioBox, editBranding}, {collisionRadioBox, loopRadioBox}, {upperBarRadioBox, lowerBarRadioBox}};
    for (const auto& pair : pairs)
    {
        wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(pair.first, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
        row->Add(pair.second, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
        switches->Add(row, 0, wxEXPAND | wxALL, 5);
    }
    top->Add(switches, 0, wxEXPAND | wxALL, 10);
    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, 5);

    wxBoxSizer* start = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* viewRow = new wxBoxSizer(wxHORIZONTAL);
    viewRow->Add(startViewLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    viewRow->Add(setView, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    start->Add(viewRow);
    start->Add(resolutionLabel, 0, wxALL, 5);
    wxBoxSizer* resolutionRow = new wxBoxSizer(wxHORIZONTAL);
    resolutionRow->Add(selectRadio, 0, wxALIGN_CENTER_VERTICAL);
    resolutionRow->Add(resolutionChoice, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    resolutionRow->Add(customRadio, 0, wxALIGN_CENTER_VERTICAL);
    resolutionRow->Add(widthText, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    resolutionRow->Add(times, 0, wxTOP | wxBOTTOM | wxALIGN_CENTER_VERTICAL, 5);
    resolutionRow->Add(heightText, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    start->Add(resolutionRow);
    top->Add(start, 0, wxEXPAND | wxALL, 5);
    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, 5);

    // The standard sizer orders OK and Cancel as the platform does. Cancel keeps the dialog's
    // default handling, and OK is handled by onOK().
    wxStdDialogButtonSizer* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK));
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->Realize();
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 10);
    // Sizes the window to fit the layout; no size is given to the constructor.
    SetSizerAndFit(top);
}

// ChangeValue() and SetSelection() raise no change events, so filling the form pushes nothing to
// the settings target.
void ContentCreatorDialog::setForm(const ContentCreatorForm& form)
{
    modelNameText->ChangeValue(toWx(form.modelName));
    releaseDateVersionText->ChangeValue(toWx(form.releaseDateVersion));
    // The control asserts on an invalid date: a stored text that is no date leaves it alone.
    if (form.projectDate.IsValid()) projectDatePicker->SetValue(form.projectDate);
    primaryAuthorsText->ChangeValue(toWx(form.primaryAuthors));
    contributorsText->ChangeValue(toWx(form.contributors));
    placeOfPublicationText->ChangeValue(toWx(form.placeOfPublication));
    accessInformationText->ChangeValue(toWx(form.accessInformation));
    startView = form.startView;
    // An index outside the choice's entries keeps the current selection.
    if (form.resolution >= 0 && form.resolution < static_cast<int>(resolutionChoice->GetCount()))
        resolutionChoice->SetSelection(form.resolution);
    setOn(brandingRadioBox, form.branding);
    setOn(loopRadioBox, form.loop);
    setOn(collisionRadioBox, form.collision);
    setOn(upperBarRadioBox, form.upperBar);
    setOn(lowerBarRadioBox, form.lowerBar);
    if (form.custom)
        customRadio->SetValue(true);
    else
        selectRadio->SetValue(true);
    widthText->ChangeValue(toWx(form.widthText));
    heightText->ChangeValue(toWx(form.heightText));
}

ContentCreatorForm ContentCreatorDialog::getForm() const
{
    ContentCreatorForm form;
    form.modelName = fromWx(modelNameText->GetValue());
    form.releaseDateVersion = fromWx(releaseDateVersionText->GetValue());
    form.projectDate = projectDatePicker->GetValue();
    form.primaryAuthors = fromWx(primaryAuthorsText->GetValue());
    form.contributors = fromWx(contributorsText->GetValue());
    form.placeOfPublication = fromWx(placeOfPublicationText->GetValue());
    form.accessInformation = fromWx(accessInformationText->GetValue());
    form.widthText = fromWx(widthText->GetValue());
    form.heightText = fromWx(heightText->GetValue());
    // wxNOT_FOUND (-1) when nothing is selected; setForm() ignores such a value when it comes
    // back.
    form.resolution = resolutionChoice->GetSelection();
    // The value setForm() gave or onSetCurrentView() took, not a control's.
    form.startView = startView;
    form.branding = isOn(brandingRadioBox);
    form.loop = isOn(loopRadioBox);
    form.collision = isOn(collisionRadioBox);
    form.upperBar = isOn(upperBarRadioBox);
    form.lowerBar = isOn(lowerBarRadioBox);
    form.custom = customRadio->GetValue();
    return form;
}

void ContentCreatorDialog::onEditBrandingOverlay(wxCommandEvent&)
{
    // A null instance or no branding canvas means there is nothing to edit yet.
    BrandingManager* branding = BrandingManager::instance;
    if (!branding || !branding->getBrandingCanvas())
    {
        // Over this window, which stays on top of the main one.
        MessageDialog().show("Load a model before editing the Branding Overlay", MESSAGE_OK, this);
        return;
    }
    // Shown again while the editor is up (from the menu or "EDIT"): a second start would be
    // refused anyway; the window only steps aside.
    if (!branding->isEditing()) branding->startEditing();
    // The editor's "Done" brings the window back; an editor that did not start (another one
    // holds the pointer) has no "Done", so the window stays.
    if (branding->isEditing()) Hide();
}

void ContentCreatorDialog::onCollisionDetection(wxCommandEvent&)
{
    // Takes effect at once, without waiting for OK.
    if (owner) owner->getSettingsTarget()->setCollisionEnabled(isOn(collisionRadioBox));
}

void ContentCreatorDialog::onBrandingOverlay(wxCommandEvent&)
{
    if (owner) owner->getSettingsTarget()->setBrandingShown(isOn(brandingRadioBox));
}

void ContentCreatorDialog::onNarrativeLoop(wxCommandEvent&)
{
    if (owner) owner->getSettingsTarget()->setNarrativeLoop(isOn(loopRadioBox));
}

void ContentCreatorDialog::onSetCurrentView(wxCommandEvent&)
{
    // Without an owner the stored view stays as it was, yet the message is still shown.
    if (owner) startView = owner->getSettingsTarget()->getCurrentView();
    MessageDialog().show("Initial Camera View Updated!", MESSAGE_OK, this);
}

void ContentCreatorDialog::onOK(wxCommandEvent&)
{
    // The event is not skipped, so the default OK handling does not run. The dialog is hidden
    // before the owner reads it.
    Hide();
    if (owner) owner->readDialog();
}

/*
 * Builds a read-only window that lists the record's seven metadata texts, each beside its caption
 * and set as literal label text, with OK and EDIT buttons. EDIT closes the window and hands over
 * to the manager's content creator. The values are copied when the window is built, so later
 * changes to the record do not appear here.
 */
#include "modelinfo/ModelInfoDialog.h"

#include "common/TextDecoding.h"
#include "common/Utf8.h"
#include "modelinfo/ModelInformationManager.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <string>

// Only EDIT needs an entry here, because the OK button gets the stock wxID_OK handling of
// wxDialog.
wxBEGIN_EVENT_TABLE(ModelInfoDialog, wxDialog)
    EVT_BUTTON(ModelInfoDialog::ID_EDIT, ModelInfoDialog::onEdit)
wxEND_EVENT_TABLE()

ModelInfoDialog::ModelInfoDialog(ModelInformationManager* manager)
    : wxDialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxID_ANY, "Model Infomation", wxDefaultPosition,
               wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxSTAY_ON_TOP),
      informationManager(manager)
{
    // With no manager or no record, every row shows an empty value, so nothing null is
    // dereferenced.
    const ModelInformation* info = manager ? manager->information.get() : nullptr;
    // The row order is the display order; each value is the raw stored text, and it is decoded
    // only when its label is set.
    const std::pair<const char*, std::string> rows[] = {
        {"Model Name: ", info ? info->getModelName() : std::string()},
        {"Released Date/Version: ", info ? info->getReleaseDateVersion() : std::string()},
        {"Project Date: ", info ? info->getProjectDate() : std::string()},
        {"Primary Authors: ", info ? info->getPrimaryAuthors() : std::string()},
        {"Contributors: ", info ? info->getContributors() : std::string()},
        {"Place of Publication: ", info ? info->getPlaceofPublication() : std::string()},
        {"Access Information/URL: ", info ? info->getAccessInformationURL() : std::string()},
    };

    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    bool first = true;
    for (const auto& row : rows)
    {
        // A separator line goes between rows, with none above the first row.
        if (!first) top->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, 5);
        first = false;
        wxStaticText* label = new wxStaticText(this, wxID_ANY, row.first);
        wxStaticText* value = new wxStaticText(this, wxID_ANY, "");
        // A stored '&' is text ("Smith & Jones", links with queries), not a mnemonic.
        value->SetLabelText(toWx(textdecoding::toUtf8FromStored(row.second)));
        wxBoxSizer* labelBox = new wxBoxSizer(wxHORIZONTAL);
        labelBox->Add(label, 0, wxALL, 10);
        wxBoxSizer* valueBox = new wxBoxSizer(wxHORIZONTAL);
        valueBox->Add(value, 0, wxALL, 10);
        wxBoxSizer* line = new wxBoxSizer(wxHORIZONTAL);
        line->Add(labelBox, 0, wxALL, 5);
        line->Add(valueBox, 0, wxALL, 5);
        top->Add(line, 0, wxEXPAND | wxALL, 5);
    }

    // The standard button sizer puts OK where the platform expects it, and Realize has to run
    // after the button is added.
    wxStdDialogButtonSizer* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK));
    buttons->Realize();
    wxBoxSizer* buttonBox = new wxBoxSizer(wxHORIZONTAL);
    buttonBox->Add(buttons, 0, wxALL, 10);
    wxBoxSizer* editBox = new wxBoxSizer(wxHORIZONTAL);
    editBox->Add(new wxButton(this, ID_EDIT, "EDIT"), 0, wxALL, 10);
    wxBoxSizer* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(buttonBox);
    bottom->Add(editBox);
    top->Add(bottom, 0, wxALIGN_RIGHT | wxALL, 10);
    // Sizes the window to fit its widest row, so a long stored value widens the whole window.
    SetSizerAndFit(top);
}

void ModelInfoDialog::onEdit(wxCommandEvent&)
{
    // This window, not the newest one: several may be open at once.
    Close();
    // The manager may be null, since the constructor accepts that; showContentCreator reuses a
    // content creator that is already open instead of making another.
    if (informationManager) informationManager->showContentCreator();
}

#include "settings/AboutPeramDialog.h"

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <algorithm>

const char* const AboutPeramDialog::kSystemParagraph =
    "\nPeram was designed to facilitate the real-time exploration and "
    "educational use of highly detailed, three-dimensional computer models.\n";
const char* const AboutPeramDialog::kFundingParagraph =
    "\nThis program was built by its own developers without outside funding. It stands on free "
    "software that its authors share with everyone.\n";
const char* const AboutPeramDialog::kCreditsParagraph =
    "\nBuilt by the Peram developers. The 3D view is drawn with OpenSceneGraph and the windows "
    "with wxWidgets; the fonts are free fonts.\n";

namespace
{
// Each paragraph is wrapped to its 350-pixel box; a box never cuts a paragraph off, so one that
// needs more than 120 pixels at 14 points grows. GTK measures a label in its new font only once
// it is on screen, after the window was fitted: the height is measured here in that font.
void addParagraph(wxWindow* parent, wxBoxSizer* column, const char* text, const wxFont& font)
{
    wxStaticText* paragraph = new wxStaticText(parent, wxID_ANY, wxEmptyString);
    paragraph->SetFont(font);
    paragraph->SetLabelText(wxString::FromUTF8(text));
    paragraph->Wrap(350);
    wxMemoryDC measure;
    measure.SetFont(font);
    wxCoord width = 0, height = 0;
    measure.GetMultiLineTextExtent(paragraph->GetLabelText(), &width, &height);
    paragraph->SetMinSize(wxSize(350, std::max({120, height, paragraph->GetBestSize().GetHeight()})));
    column->Add(paragraph, 0, wxALL, 10);
}
}

AboutPeramDialog::AboutPeramDialog()
{
    if (!Create(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxID_ANY, "AboutPeram", wxDefaultPosition, wxDefaultSize,
                wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP))
        return;
    const wxFont font(14, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, wxEmptyString);
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    addParagraph(this, column, kSystemParagraph, font);
    column->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND | wxALL, 10);
    addParagraph(this, column, kFundingParagraph, font);
    column->Add(new wxStaticLine(this, wxID_ANY), 0, wxEXPAND | wxALL, 10);
    addParagraph(this, column, kCreditsParagraph, font);
    column->Add(CreateStdDialogButtonSizer(wxOK), 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(column);
}

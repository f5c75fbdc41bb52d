/*
 * Builds the movie maker window and passes its choices on to the SaveMovieManager. The constructor
 * lays out the resolution and bit-rate choices and the START and STOP buttons. It then sends the
 * initial choices, so the manager starts from what the window shows. Each later change of a choice
 * is forwarded at once. START and STOP swap which button is enabled, then tell the manager. The
 * window and the manager point at each other: dialogDestroyed and detachManager cut the link from
 * either side, and every manager call here is guarded for null.
 */
#include "tools/MovieMakerDialog.h"

#include "tools/MovieRecording.h"
#include "tools/SaveMovieManager.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include <algorithm>

namespace
{
// File-local IDs for the two choices, kept apart from ID_START and ID_STOP (1 and 2) in the same
// event table.
constexpr int ID_RESOLUTION = 3;
constexpr int ID_BIT_RATE = 4;

// GTK's fonts and padding are wider than the widths the window was laid out with: a choice never
// gets less than its longest entry needs ("Full ScreenSize" cut to "Full Scree..." hides which
// size is chosen).
void atLeast(wxWindow* control, int width)
{
    // Without invalidating it first, GetBestSize could return a cached width from before the
    // entries were added.
    control->InvalidateBestSize();
    // A height of -1 leaves the height to the toolkit. A best width of 140 with a floor of 120
    // gives 140.
    control->SetMinSize(wxSize(std::max(width, control->GetBestSize().GetWidth()), -1));
}
} // namespace

wxBEGIN_EVENT_TABLE(MovieMakerDialog, wxDialog)
    EVT_BUTTON(MovieMakerDialog::ID_START, MovieMakerDialog::onStart)
    EVT_BUTTON(MovieMakerDialog::ID_STOP, MovieMakerDialog::onStop)
    EVT_CHOICE(ID_RESOLUTION, MovieMakerDialog::onResolution)
    EVT_CHOICE(ID_BIT_RATE, MovieMakerDialog::onBitRate)
wxEND_EVENT_TABLE()

MovieMakerDialog::MovieMakerDialog(SaveMovieManager* m)
    : wxDialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxID_ANY, "Movie Maker", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP),
      manager(m)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* choices = new wxBoxSizer(wxHORIZONTAL);
    choices->Add(new wxStaticText(this, wxID_ANY, "Resolution"), 0, wxALL | wxEXPAND, 5);
    const wxString resolutions[] = {"Full ScreenSize", "Half ScreenSize", "640x480", "320x240"};
    // GTK choices need about 34 pixels: a fixed 26 would cut them, so the height is the best one.
    resolutionChoice = new wxChoice(this, ID_RESOLUTION, wxDefaultPosition, wxDefaultSize, 4, resolutions);
    atLeast(resolutionChoice, 120);
    // RESOLUTION_FULL is used as an entry index, so the resolution values must follow the order of
    // the entries above.
    resolutionChoice->SetSelection(MovieRecording::RESOLUTION_FULL);
    resolutionChoice->SetToolTip("The highest resolution available is the window resolution");
    choices->Add(resolutionChoice, 0, wxALL | wxEXPAND, 5);
    choices->Add(new wxStaticText(this, wxID_ANY, "BitRate(kb/s)"), 0, wxALL | wxEXPAND, 5);
    bitRateChoice = new wxChoice(this, ID_BIT_RATE, wxDefaultPosition, wxDefaultSize);
    // Entries match bitRates() index for index, which getBitRate relies on; the entry equal to
    // kDefaultBitRate is selected as it is appended.
    for (int rate : MovieRecording::bitRates())
    {
        bitRateChoice->Append(wxString::Format("%d", rate));
        if (rate == MovieRecording::kDefaultBitRate) bitRateChoice->SetSelection(bitRateChoice->GetCount() - 1);
    }
    atLeast(bitRateChoice, 80);
    choices->Add(bitRateChoice, 0, wxALL | wxEXPAND, 5);
    sizer->Add(choices, 0, wxALL | wxEXPAND, 5);
    sizer->Add(new wxStaticLine(this, wxID_ANY), 0, wxALL | wxEXPAND, 5);
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    startButton = new wxButton(this, ID_START, "START", wxDefaultPosition, wxSize(150, 100));
    stopButton = new wxButton(this, ID_STOP, "STOP", wxDefaultPosition, wxSize(150, 100));
    // Nothing is recording when the window is made, so only START is usable.
    stopButton->Disable();
    buttons->Add(startButton, 0, wxALL | wxALIGN_CENTER, 5);
    buttons->Add(stopButton, 0, wxALL | wxALIGN_CENTER, 5);
    sizer->Add(buttons, 0, wxALL | wxALIGN_CENTER, 10);
    SetSizer(sizer);
    sizer->Fit(this);
    if (manager)
    {
        // Sends the defaults at once, so the manager's settings match the window even if no choice
        // is ever changed.
        manager->setResolution(resolutionChoice->GetSelection());
        manager->setBitRate(getBitRate());
    }
}

MovieMakerDialog::~MovieMakerDialog()
{
    // The toolkit destroys the window with the main frame, its parent: the manager must not
    // reach it afterwards.
    if (manager) manager->dialogDestroyed();
}

// The pixel size comes from the manager; with no manager it is 0 by 0.
int MovieMakerDialog::getWidth() const { return manager ? manager->getOutputSize().width : 0; }

int MovieMakerDialog::getHeight() const { return manager ? manager->getOutputSize().height : 0; }

int MovieMakerDialog::getBitRate() const
{
    const int selected = bitRateChoice->GetSelection();
    const std::vector<int>& rates = MovieRecording::bitRates();
    // No selection (-1), or an index past the list, falls back to the default rate.
    return selected >= 0 && static_cast<std::size_t>(selected) < rates.size() ? rates[selected]
                                                                              : MovieRecording::kDefaultBitRate;
}

void MovieMakerDialog::onStart(wxCommandEvent&)
{
    // The buttons switch before the manager is called, so START is already disabled while
    // startRecording runs.
    startButton->Disable();
    stopButton->Enable();
    if (manager) manager->startRecording();
}

void MovieMakerDialog::onStop(wxCommandEvent&)
{
    showStopped();
    if (manager) manager->stopRecording();
}

void MovieMakerDialog::onResolution(wxCommandEvent&)
{
    // The choice's index is passed as it is, so the order of the entries and the resolution values
    // must agree.
    if (manager) manager->setResolution(resolutionChoice->GetSelection());
}

void MovieMakerDialog::onBitRate(wxCommandEvent&)
{
    if (manager) manager->setBitRate(getBitRate());
}

void MovieMakerDialog::showStopped()
{
    startButton->Enable();
    stopButton->Disable();
}

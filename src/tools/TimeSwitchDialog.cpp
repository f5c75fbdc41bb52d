/*
 * Builds the Time Slider window and mirrors its manager. init copies the bounds and the current
 * time into the slider and the three labels, and each scroll moves the manager's time, clamped to
 * the bounds, then rewrites the labels. The methods that read the manager do nothing once it has
 * detached.
 */
#include "tools/TimeSwitchDialog.h"

#include "tools/TimeSwitchManager.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>

wxBEGIN_EVENT_TABLE(TimeSwitchDialog, wxDialog)
    EVT_COMMAND_SCROLL(TimeSwitchDialog::ID_SLIDER, TimeSwitchDialog::onScroll)
    EVT_BUTTON(wxID_CLOSE, TimeSwitchDialog::onClose)
wxEND_EVENT_TABLE()

TimeSwitchDialog::TimeSwitchDialog(TimeSwitchManager* m)
    : wxDialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxID_ANY, "Time Slider", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP),
      manager(m)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* labels = new wxBoxSizer(wxHORIZONTAL);
    lowerLabel = new wxStaticText(this, wxID_ANY, "0", wxDefaultPosition, wxDefaultSize, wxALIGN_LEFT);
    // The centre and right labels keep their width, so they stay in place when their numbers
    // change length.
    currentLabel = new wxStaticText(this, wxID_ANY, "0", wxDefaultPosition, wxDefaultSize,
                                    wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    upperLabel =
        new wxStaticText(this, wxID_ANY, "0", wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
    labels->Add(lowerLabel, 1);
    labels->Add(currentLabel, 1);
    labels->Add(upperLabel, 1);
    sizer->Add(labels, 0, wxEXPAND);
    // Made with range 0..1 and value 0; init sets the real range before the manager shows the
    // window.
    slider = new wxSlider(this, ID_SLIDER, 0, 0, 1, wxDefaultPosition, wxSize(400, -1), wxSL_HORIZONTAL);
    sizer->Add(slider, 1);
    sizer->Add(new wxButton(this, wxID_CLOSE));
    SetSizer(sizer);
    sizer->Fit(this);
}

TimeSwitchDialog::~TimeSwitchDialog()
{
    // The toolkit destroys the window with the main frame, its parent: the manager must not
    // reach it afterwards.
    if (manager) manager->dialogDestroyed();
}

void TimeSwitchDialog::init()
{
    if (!manager) return;
    // With no records the manager's bounds are 0 and 1, so the slider still has two positions.
    slider->SetRange(manager->getLowerBound(), manager->getUpperBound());
    slider->SetValue(manager->getCurrentTime());
    updateLabels();
}

void TimeSwitchDialog::updateLabels()
{
    if (!manager) return;
    lowerLabel->SetLabel(wxString::Format("%d", manager->getLowerBound()));
    currentLabel->SetLabel(wxString::Format("%d", manager->getCurrentTime()));
    upperLabel->SetLabel(wxString::Format("%d", manager->getUpperBound()));
}

void TimeSwitchDialog::onScroll(wxScrollEvent&)
{
    if (!manager) return;
    // With equal bounds the toolkit's slider still spans one step: its far end is no time of
    // the model.
    manager->setTime(manager->clampToBounds(slider->GetValue()));
    // The labels are rewritten from the manager, so they show the clamped time rather than the raw
    // slider value.
    updateLabels();
}

void TimeSwitchDialog::onClose(wxCommandEvent&) { Hide(); }

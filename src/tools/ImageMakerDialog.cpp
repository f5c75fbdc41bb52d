/*
 * Implements the image maker window and its still-image save. Opening records what the view shows,
 * and each checkbox then changes the view at once through the scene interface. Cancel, Escape, the
 * close box and a finished capture all end in restoreAndHide. It puts the branding and node
 * overlay back and restores the bar toggles. Create Image asks for a path, has the scene render a
 * frame and writes it with saveStillImage. Every scene call is guarded for null, because
 * detachScene can clear the pointer while the window lives on.
 */
#include "tools/ImageMakerDialog.h"

#include "common/FileNameHelpers.h"
#include "common/GenericFileDialog.h"
#include "common/ImageFileWriting.h"
#include "common/MessageDialog.h"
#include "tools/ImageMakerScene.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statline.h>

// The checkboxes act on the view as soon as they change; there is no separate apply step.
wxBEGIN_EVENT_TABLE(ImageMakerDialog, wxDialog)
    EVT_CHECKBOX(ImageMakerDialog::ID_SHOW_TOP_BAR, ImageMakerDialog::onShowTopBar)
    EVT_CHECKBOX(ImageMakerDialog::ID_SHOW_BOTTOM_BAR, ImageMakerDialog::onShowBottomBar)
    EVT_CHECKBOX(ImageMakerDialog::ID_SHOW_BRANDING, ImageMakerDialog::onShowBrandingOverlay)
    EVT_CHECKBOX(ImageMakerDialog::ID_SHOW_NARRATIVE_OVERLAY, ImageMakerDialog::onShowNarrativeOverlay)
    EVT_BUTTON(ImageMakerDialog::ID_CREATE_IMAGE, ImageMakerDialog::onCreateImage)
    EVT_BUTTON(ImageMakerDialog::ID_CANCEL, ImageMakerDialog::onCancel)
    // Escape: the toolkit would hide the window without putting the overlays back.
    EVT_BUTTON(wxID_CANCEL, ImageMakerDialog::onCancel)
    EVT_CLOSE(ImageMakerDialog::onClose)
wxEND_EVENT_TABLE()

bool saveStillImage(const osg::Image* image, const std::string& path)
{
    // The preset reason is what the failure message shows when there is no image, because the
    // writer is then never called to replace it.
    std::string reason = "no picture of the view was made";
    // Short-circuit: a null image skips the write and counts as a failure.
    const bool saved = image && writeImageFileAtomically(*image, path, reason);
    if (saved)
        MessageDialog().show("Saved Image to " + path, MESSAGE_OK);
    else
        MessageDialog::showFailure("Error saving file: " + path, reason);
    return saved;
}

ImageMakerDialog::ImageMakerDialog(ImageMakerScene* s)
    : wxDialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, 10, "Image Maker", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP),
      scene(s)
{
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    topBar = new wxCheckBox(this, ID_SHOW_TOP_BAR, "Show Top Bar");
    bottomBar = new wxCheckBox(this, ID_SHOW_BOTTOM_BAR, "Show Bottom Bar");
    branding = new wxCheckBox(this, ID_SHOW_BRANDING, "Show Branding Overlay");
    narrativeOverlay = new wxCheckBox(this, ID_SHOW_NARRATIVE_OVERLAY, "Show Narrative Overlay");
    // All four boxes get the same 10-pixel border, stacked top to bottom in this order.
    for (wxCheckBox* box : {topBar, bottomBar, branding, narrativeOverlay}) sizer->Add(box, 0, wxALL, 10);
    sizer->Add(new wxStaticLine(this, wxID_ANY), 0, wxALL | wxEXPAND, 5);
    // The image always has the window's size: the one choice, selected.
    wxRadioButton* size = new wxRadioButton(this, ID_CURRENT_SCREEN_SIZE, "Current Screen Size");
    size->SetValue(true);
    sizer->Add(size, 0, wxALL, 10);
    sizer->Add(new wxStaticLine(this, wxID_ANY), 0, wxALL | wxEXPAND, 5);
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_CANCEL, "Cancel", wxDefaultPosition, wxSize(50, 30)), 0, wxALL, 5);
    buttons->Add(new wxButton(this, ID_CREATE_IMAGE, "Create Image", wxDefaultPosition, wxSize(100, 30)), 0, wxALL, 5);
    sizer->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 10);
    SetSizer(sizer);
    // Fit sizes the window to its contents once, since no control is added afterwards.
    sizer->Fit(this);
}

bool ImageMakerDialog::open()
{
    if (!IsShown() && scene)
    {
        barsVisible = scene->narrativeBarsShown();
        resourceBarVisible = scene->resourceBarShown();
        brandingVisible = scene->brandingShown();
        overlayShown = scene->nodeOverlayShown();
    }
    if (scene)
    {
        // The boxes say what the view shows now.
        topBar->SetValue(scene->narrativeBarsShown());
        bottomBar->SetValue(scene->resourceBarShown());
        branding->SetValue(scene->brandingShown());
        narrativeOverlay->SetValue(scene->nodeOverlayShown());
    }
    // Show and then Raise also bring a window that is already open to the front; the return value
    // reports whether it ended up shown.
    Show();
    Raise();
    return IsShown();
}

void ImageMakerDialog::restoreAndHide()
{
    if (scene)
    {
        // Called on every way out, so the boxes' changes to the branding and node overlay are
        // undone even when no image was made.
        scene->showBranding(brandingVisible);
        scene->showBarToggles();
        scene->showNodeOverlay(overlayShown);
    }
    Hide();
}

void ImageMakerDialog::createImage()
{
    GenericFileDialog dialog;
    // A cancelled file choice returns before restoreAndHide, so the window stays open with the
    // view as the boxes set it.
    dialog.create("(*.jpg)|*.jpg|(*.png)|*.png", FILE_DIALOG_SAVE_IMAGE);
    if (!dialog.show()) return;
    const std::string path = ensureExtension(dialog.path, "jpg");
    // The still is rendered before restoreAndHide, so it shows the bars and overlays as the boxes
    // chose; with no scene the image is null and is reported as a failure.
    saveStillImage(scene ? scene->renderStill().get() : nullptr, path);
    restoreAndHide();
}

void ImageMakerDialog::onShowTopBar(wxCommandEvent&)
{
    // Each box writes straight to the view, so the view already matches the boxes when a still is
    // rendered.
    if (scene) scene->showNarrativeBars(topBar->GetValue());
}

void ImageMakerDialog::onShowBottomBar(wxCommandEvent&)
{
    if (scene) scene->showResourceBar(bottomBar->GetValue());
}

void ImageMakerDialog::onShowBrandingOverlay(wxCommandEvent&)
{
    if (scene) scene->showBranding(branding->GetValue());
}

void ImageMakerDialog::onShowNarrativeOverlay(wxCommandEvent&)
{
    if (scene) scene->showNodeOverlay(narrativeOverlay->GetValue());
}

void ImageMakerDialog::onCreateImage(wxCommandEvent&) { createImage(); }

void ImageMakerDialog::onCancel(wxCommandEvent&) { restoreAndHide(); }

void ImageMakerDialog::onClose(wxCloseEvent& event)
{
    // Kept for the run: closing only hides it.
    if (event.CanVeto()) event.Veto();
    // Runs whether or not the close could be vetoed, so the overlays are put back in either case.
    restoreAndHide();
}

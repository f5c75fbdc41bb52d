/*
 * Connects the Image Maker window to the scene controller. The window is made on first show with
 * this holder as its scene. Through the overridden queries and setters, the window reads and
 * switches the narrative bars, the resource bar, the branding and the node overlay, and asks for
 * one rendered still. Each of these does nothing, or answers false, while its manager is null. A
 * destroy-event binding clears the window pointer when the toolkit destroys the window, so the
 * destructor reaches only a window that still exists.
 */
#include "scene/ImageMakerDialogHolder.h"

#include "common/CaptureService.h"
#include "narratives/NarrativeEditor.h"
#include "narratives/NarrativeListEditor.h"
#include "narratives/NarrativeManager.h"
#include "overlays/BrandingManager.h"
#include "overlays/OverlayManager.h"
#include "resources/EResourcesManager.h"
#include "scene/SceneManager.h"
#include "tools/ImageMakerDialog.h"

#include <wx/window.h>

ImageMakerDialogHolder::~ImageMakerDialogHolder()
{
    if (!dialog) return;
    // Unbinding first keeps a later destroy event from calling into this holder once it is gone.
    dialog->Unbind(wxEVT_DESTROY, &ImageMakerDialogHolder::onDialogDestroyed, this);
    dialog->detachScene();
}

bool ImageMakerDialogHolder::show()
{
    if (!dialog)
    {
        dialog = new ImageMakerDialog(this);
        // The toolkit destroys the window with the main frame: the holder must not reach it then.
        dialog->Bind(wxEVT_DESTROY, &ImageMakerDialogHolder::onDialogDestroyed, this);
    }
    return dialog->open();
}

void ImageMakerDialogHolder::onDialogDestroyed(wxWindowDestroyEvent& event)
{
    // Only the window this holder made clears the pointer. `Skip` lets other handlers of the event
    // run.
    if (event.GetEventObject() == dialog) dialog = nullptr;
    event.Skip();
}

bool ImageMakerDialogHolder::narrativeBarsShown() const
{
    return sceneManager->narrativeManager && sceneManager->narrativeManager->isBarVisible();
}

bool ImageMakerDialogHolder::resourceBarShown() const
{
    return sceneManager->resourcesManager && sceneManager->resourcesManager->isBarVisible();
}

bool ImageMakerDialogHolder::brandingShown() const
{
    const BrandingManager* branding = sceneManager->brandingManager;
    // Branding counts as shown only when a canvas exists and the manager reports it visible.
    return branding && branding->getBrandingCanvas() && branding->isVisible();
}

bool ImageMakerDialogHolder::nodeOverlayShown() const
{
    // The node overlay counts as shown whenever an overlay canvas exists; no visibility flag is
    // checked.
    return sceneManager->overlayManager && sceneManager->overlayManager->getOverlayCanvas();
}

void ImageMakerDialogHolder::showNarrativeBars(bool show)
{
    if (NarrativeManager* narratives = sceneManager->narrativeManager)
        show ? narratives->showBarsAndToggles() : narratives->hideBarsAndToggles();
}

void ImageMakerDialogHolder::showResourceBar(bool show)
{
    if (EResourcesManager* resources = sceneManager->resourcesManager)
        show ? resources->showBarAndToggles() : resources->hideBarAndToggles();
}

void ImageMakerDialogHolder::showBranding(bool show)
{
    if (sceneManager->brandingManager) sceneManager->brandingManager->setVisible(show);
}

void ImageMakerDialogHolder::showNodeOverlay(bool show)
{
    if (OverlayManager* overlays = sceneManager->overlayManager)
        show ? overlays->showCurrent() : overlays->hideCurrent();
}

// Shows the toggles of each narrative editor and of the resource manager that exists. Nothing here
// hides them.
void ImageMakerDialogHolder::showBarToggles()
{
    if (NarrativeManager* narratives = sceneManager->narrativeManager)
    {
        if (narratives->editor) narratives->editor->showToggle();
        if (narratives->listEditor) narratives->listEditor->showToggle();
    }
    if (sceneManager->resourcesManager) sceneManager->resourcesManager->showToggles();
}

osg::ref_ptr<osg::Image> ImageMakerDialogHolder::renderStill()
{
    BexaViewer* viewer = sceneManager->viewer.get();
    // Gives null without a viewer or before it is realized, so no frame is drawn then.
    if (!viewer || !viewer->isRealized()) return nullptr;
    // One frame, looked at once: the service hands its picture out when the frame returns.
    return CaptureService::instance()->captureNow([viewer] { viewer->frame(); });
}

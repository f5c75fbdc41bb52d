#pragma once
#include "tools/ImageMakerScene.h"

class ImageMakerDialog;
class wxWindowDestroyEvent;
class SceneManager;

/** Keeps the "Image Maker" window (made once, on first use) and answers for it with the scene
    controller's bars, overlays and viewer. Never destroys the window: the toolkit does, with
    the main frame. */
class ImageMakerDialogHolder : public ImageMakerScene
{
public:
    explicit ImageMakerDialogHolder(SceneManager* sceneManager) : sceneManager(sceneManager) {}
    ~ImageMakerDialogHolder() override;
    ImageMakerDialogHolder(const ImageMakerDialogHolder&) = delete;
    ImageMakerDialogHolder& operator=(const ImageMakerDialogHolder&) = delete;

    /** Makes the window on first use, then opens it (`ImageMakerDialog::open`). */
    bool show();
    ImageMakerDialog* getDialog() const { return dialog; }

    bool narrativeBarsShown() const override;
    bool resourceBarShown() const override;
    bool brandingShown() const override;
    bool nodeOverlayShown() const override;
    void showNarrativeBars(bool show) override;
    void showResourceBar(bool show) override;
    void showBranding(bool show) override;
    void showNodeOverlay(bool show) override;
    void showBarToggles() override;
    osg::ref_ptr<osg::Image> renderStill() override;

private:
    void onDialogDestroyed(wxWindowDestroyEvent& event);

    SceneManager* sceneManager;
    ImageMakerDialog* dialog = nullptr;
};

#pragma once
#include <osg/Image>
#include <osg/ref_ptr>

/** What the image maker shows, hides and captures in the view; the scene controller's side
    answers with the real bars and overlays (they live in folders above this one). */
class ImageMakerScene
{
public:
    virtual ~ImageMakerScene() = default;

    /** The narrative bars, the resource bar, the branding overlay (its flag with a canvas held)
        and the current node overlay (an overlay canvas held). */
    virtual bool narrativeBarsShown() const = 0;
    virtual bool resourceBarShown() const = 0;
    virtual bool brandingShown() const = 0;
    virtual bool nodeOverlayShown() const = 0;

    /** The bars with their toggles, shown or hidden. */
    virtual void showNarrativeBars(bool show) = 0;
    virtual void showResourceBar(bool show) = 0;
    /** The branding flag, and the canvas when there is one. */
    virtual void showBranding(bool show) = 0;
    /** The current node overlay on or off the screen, kept either way. */
    virtual void showNodeOverlay(bool show) = 0;
    /** The toggles of both narrative bars and of the resource bar back in place. */
    virtual void showBarToggles() = 0;

    /** Renders one frame now and returns its picture (the window's size), null when none was
        drawn. */
    virtual osg::ref_ptr<osg::Image> renderStill() = 0;
};

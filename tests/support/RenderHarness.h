#pragma once
#include <osg/Group>
#include <osg/Image>
#include <osg/Node>
#include <osg/ref_ptr>
#include <osgViewer/Viewer>

#include <gtest/gtest.h>

#include <string>

/** A viewer that renders into an off-screen GL context on the current X display (a pbuffer, or
    an undecorated window where pbuffers are missing), single-threaded, for render tests under
    Xvfb with software GL. */
class RenderHarness
{
public:
    /** Why nothing can be rendered here ("" when it can): no DISPLAY, or no GL context. */
    static std::string unavailableReason();

    /** `window`: render into an undecorated window instead, whose event queue feeds the
        viewer's pointer events as a real window does. */
    RenderHarness(int width, int height, bool window = false);
    ~RenderHarness();
    RenderHarness(const RenderHarness&) = delete;
    RenderHarness& operator=(const RenderHarness&) = delete;

    bool valid() const { return _viewer.valid() && _viewer->isRealized(); }
    osgViewer::Viewer* viewer() { return _viewer.get(); }
    /** The window, or null when the harness renders into a pbuffer. */
    osgViewer::GraphicsWindow* window();
    int width() const { return _width; }
    int height() const { return _height; }

    /** Shows a fresh head-up display of the harness's size in its view (the animator cleared,
        the widget manager set up on this viewer) and returns the scene root for more. */
    osg::ref_ptr<osg::Group> showDisplay();

    /** Runs one frame at `time` seconds of simulation time. */
    void frame(double time);
    /** Runs one frame and reads the picture back (RGB, bottom row first). */
    osg::ref_ptr<osg::Image> capture(double time);

    /** Share of the pixels of two RGB pictures that differ by more than `threshold` in a channel
        (1 when their sizes differ). */
    static double fractionDifferent(const osg::Image& a, const osg::Image& b, int threshold = 40);
    /** Whether `image` matches tests/baselines/`name`.png: at most `maxFraction` of the pixels
        may differ by more than `threshold` in a channel. A missing or different baseline fails
        and writes the candidate under the build folder (render-candidates/`name`.png) for
        review. */
    static testing::AssertionResult matchesBaseline(const osg::Image& image, const std::string& name,
                                                    int threshold = 40, double maxFraction = 0.01);

private:
    osg::ref_ptr<osgViewer::Viewer> _viewer;
    int _width;
    int _height;
};

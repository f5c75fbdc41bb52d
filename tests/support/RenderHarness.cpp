/*
 * Renders scenes into an off-screen GL context and compares pictures with stored baselines. The
 * constructor tries a pbuffer first, unless a window is asked for, and falls back to an
 * undecorated window. It then realizes a single-threaded viewer with no manipulator that draws to
 * and reads from the front buffer. showDisplay puts the widget manager's head-up camera under a
 * new scene root. frame advances the viewer, and capture also reads the front buffer back as RGB.
 * fractionDifferent and matchesBaseline judge a picture pixel by pixel, and a failed comparison
 * writes a candidate file.
 */
#include "support/RenderHarness.h"

#include "support/OffscreenTraits.h"
#include "support/TestPaths.h"
#include "widgets/WidgetAnimator.h"
#include "widgets/WidgetManager.h"

#include <osgDB/ReadFile>
#include <osgDB/WriteFile>
#include <osgViewer/GraphicsWindow>

#include <cstdlib>
#include <filesystem>
#include <sstream>

// The program draws through its toolkit's canvas; tests without one need the library's own
// X11 windows and pbuffers.
USE_GRAPHICSWINDOW()

namespace
{
osg::ref_ptr<osg::GraphicsContext> makeContext(int width, int height, bool pbuffer)
{
    osg::ref_ptr<osg::GraphicsContext::Traits> traits = makeOffscreenTraits(width, height, pbuffer);
    osg::ref_ptr<osg::GraphicsContext> context = osg::GraphicsContext::createGraphicsContext(traits.get());
    // A context that was created but is not valid counts as none, so the caller falls back to a
    // window or leaves the harness invalid.
    if (context && !context->valid()) context = nullptr;
    return context;
}

int channelDifference(const osg::Image& a, const osg::Image& b, int x, int y)
{
    // Reads the first three bytes at the pixel in each image and returns the largest channel
    // difference, e.g. (10,200,30) against (12,150,30) gives 50.
    const unsigned char* pa = a.data(x, y);
    const unsigned char* pb = b.data(x, y);
    int worst = 0;
    for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int(pa[c]) - int(pb[c])));
    return worst;
}
}

std::string RenderHarness::unavailableReason()
{
    const char* display = std::getenv("DISPLAY");
    // Both an unset and an empty DISPLAY count as unavailable. A context that later fails to open
    // shows up only as valid() being false.
    if (!display || !*display) return "no DISPLAY: render tests need an X server (xvfb-run)";
    return std::string();
}

RenderHarness::RenderHarness(int width, int height, bool window) : _width(width), _height(height)
{
    // With no display no viewer is made, so valid() stays false and frame and capture do nothing.
    if (!unavailableReason().empty()) return;
    osg::ref_ptr<osg::GraphicsContext> context;
    if (!window) context = makeContext(width, height, true);
    // A failed pbuffer falls back to a window, while asking for a window skips the pbuffer
    // attempt.
    if (!context) context = makeContext(width, height, false);
    if (!context) return;
    _viewer = new osgViewer::Viewer;
    _viewer->setThreadingModel(osgViewer::Viewer::SingleThreaded);
    _viewer->getCamera()->setGraphicsContext(context.get());
    _viewer->getCamera()->setViewport(0, 0, width, height);
    // The context is single-buffered, so a finished frame sits in the front buffer, where capture
    // reads it.
    _viewer->getCamera()->setDrawBuffer(GL_FRONT);
    _viewer->getCamera()->setReadBuffer(GL_FRONT);
    _viewer->getCamera()->setClearColor(osg::Vec4(0.2f, 0.2f, 0.4f, 1.0f));
    // The aspect ratio comes from the harness size, e.g. 640 x 400 gives 1.6.
    _viewer->getCamera()->setProjectionMatrixAsPerspective(55.0, double(width) / height, 1.0, 5000.0);
    // With no manipulator the view matrix stays as the test sets it.
    _viewer->setCameraManipulator(nullptr);
    _viewer->realize();
}

RenderHarness::~RenderHarness()
{
    if (_viewer) _viewer->setDone(true);
}

osgViewer::GraphicsWindow* RenderHarness::window()
{
    if (!_viewer) return nullptr;
    // The cast yields null for a context that is not a GraphicsWindow, as for a pbuffer.
    return dynamic_cast<osgViewer::GraphicsWindow*>(_viewer->getCamera()->getGraphicsContext());
}

void RenderHarness::frame(double time)
{
    if (valid()) _viewer->frame(time);
}

osg::ref_ptr<osg::Group> RenderHarness::showDisplay()
{
    // The animator and widget manager are shared singletons. Clearing the animator first keeps
    // animations from an earlier test out of this display.
    osgNewWidget::WidgetAnimator::instance()->clear();
    osgNewWidget::WidgetManager* widgets = osgNewWidget::WidgetManager::instance();
    // Unlike frame, this does not check valid(), so the viewer must exist.
    widgets->setup(_viewer.get(), _width, _height);
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(widgets->getHudCamera());
    _viewer->setSceneData(root.get());
    return root;
}

osg::ref_ptr<osg::Image> RenderHarness::capture(double time)
{
    if (!valid()) return nullptr;
    // The frame is drawn before reading, so the picture shows the scene at `time`.
    _viewer->frame(time);
    osg::GraphicsContext* context = _viewer->getCamera()->getGraphicsContext();
    osg::ref_ptr<osg::Image> image = new osg::Image;
    context->makeCurrent();
    // glFinish waits until all drawing has completed, so readPixels sees the whole frame.
    glFinish();
    glReadBuffer(GL_FRONT);
    // readPixels starts at the bottom-left corner, so row 0 of the image is the bottom row of the
    // window.
    image->readPixels(0, 0, _width, _height, GL_RGB, GL_UNSIGNED_BYTE);
    context->releaseContext();
    return image;
}

double RenderHarness::fractionDifferent(const osg::Image& a, const osg::Image& b, int threshold)
{
    // Pictures of different sizes count as wholly different; their overlap is not compared.
    if (a.s() != b.s() || a.t() != b.t()) return 1.0;
    long different = 0;
    for (int y = 0; y < a.t(); ++y)
        for (int x = 0; x < a.s(); ++x)
            if (channelDifference(a, b, x, y) > threshold) ++different;
    // E.g. 64 x 48 = 3072 pixels with 31 over the threshold gives about 0.0101, just above the
    // default limit of 0.01.
    return double(different) / (double(a.s()) * a.t());
}

testing::AssertionResult RenderHarness::matchesBaseline(const osg::Image& image, const std::string& name, int threshold,
                                                        double maxFraction)
{
    const std::string baseline = testpaths::sourceDir() + "/tests/baselines/" + name + ".png";
    const std::string candidateDir = testpaths::binaryDir() + "/render-candidates";
    const std::string candidate = candidateDir + "/" + name + ".png";
    std::error_code error;
    std::filesystem::create_directories(candidateDir, error);
    // A candidate left from an earlier run is removed first, so one present afterwards comes from
    // this run. Filesystem errors go into `error` instead of throwing.
    std::filesystem::remove(candidate, error);

    osg::ref_ptr<osg::Image> expected;
    // Checking existence first makes a missing baseline simply "no baseline". An unreadable file
    // ends up the same way.
    if (std::filesystem::exists(baseline)) expected = osgDB::readRefImageFile(baseline);
    if (!expected)
    {
        osgDB::writeImageFile(image, candidate);
        return testing::AssertionFailure() << "no baseline " << baseline << "; the candidate is " << candidate;
    }
    // The baseline must match in size and be RGB, because channelDifference reads three bytes per
    // pixel of both images.
    if (expected->s() != image.s() || expected->t() != image.t() || expected->getPixelFormat() != GL_RGB)
    {
        osgDB::writeImageFile(image, candidate);
        return testing::AssertionFailure()
               << "baseline " << baseline << " is " << expected->s() << " x " << expected->t() << ", the picture "
               << image.s() << " x " << image.t() << "; the candidate is " << candidate;
    }
    const double fraction = fractionDifferent(image, *expected, threshold);
    // A fraction equal to maxFraction still passes.
    if (fraction > maxFraction)
    {
        osgDB::writeImageFile(image, candidate);
        return testing::AssertionFailure()
               << fraction * 100 << " % of the pixels differ from " << baseline << " (at most " << maxFraction * 100
               << " % may); the candidate is " << candidate;
    }
    return testing::AssertionSuccess();
}

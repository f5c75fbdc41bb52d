// The capture service on a real GL camera: screenshots by key, a movie-like continuous request
// and a node picture share the one read-back, and none of them ends the others.

#include "common/CaptureService.h"
#include "narratives/NodeThumbnailRequest.h"
#include "overlays/PRCanvas.h"
#include "scene/ScreenshotKeyHandler.h"
#include "widgets/WidgetAnimator.h"
#include "widgets/WidgetManager.h"

#include "support/RenderHarness.h"

#include <gtest/gtest.h>
#include <osgViewer/ViewerEventHandlers>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
class CountingRequest : public CaptureService::Request
{
public:
    void answer(const osg::Image* image, unsigned int) override { image ? ++pictures : ++nones; }
    int pictures = 0;
    int nones = 0;
};

bool fileExists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

/** Runs the test in a fresh working directory, where the screenshot files land. */
class ScratchDirectory
{
public:
    ScratchDirectory()
    {
        char buffer[4096];
        _previous = ::getcwd(buffer, sizeof buffer) ? buffer : "/tmp";
        std::string pattern = testing::TempDir() + "peram-capture-XXXXXX";
        if (::mkdtemp(&pattern[0]) && ::chdir(pattern.c_str()) == 0) _path = pattern;
    }
    ~ScratchDirectory()
    {
        if (::chdir(_previous.c_str()) != 0) {}
    }
    const std::string& path() const { return _path; }

private:
    std::string _previous;
    std::string _path;
};
} // namespace

TEST(CaptureRenderTest, ThumbnailsScreenshotsAndContinuousCaptureShareTheCamera)
{
    const std::string reason = RenderHarness::unavailableReason();
    if (!reason.empty()) GTEST_SKIP() << reason;
    ScratchDirectory scratch;
    ASSERT_FALSE(scratch.path().empty());
    RenderHarness harness(320, 200);
    ASSERT_TRUE(harness.valid()) << "no GL context on this display";
    osg::ref_ptr<osg::Group> root = harness.showDisplay();
    osgNewWidget::WidgetManager* widgets = osgNewWidget::WidgetManager::instance();
    // A white bar over the top half of "uicanvas": it must not reach a node picture.
    osg::ref_ptr<PRCanvas> bar = new PRCanvas(osgNewWidget::WIDGET_BACKGROUND);
    bar->setBgColor(osg::Vec4f(1.f, 1.f, 1.f, 1.f));
    bar->setSize(osg::Vec2f(320.f, 100.f));
    bar->setPosition(osg::Vec2f(0.f, 100.f));
    widgets->getUiCanvas()->addWidget(bar.get());

    osg::ref_ptr<CaptureService> service = new CaptureService;
    service->install(harness.viewer()->getCamera());
    harness.viewer()->addEventHandler(new ScreenshotKeyHandler(service.get()));
    double time = 0.0;
    auto frame = [&] {
        harness.frame(time += 0.02);
        service->deliver();
    };

    frame();
    harness.viewer()->getEventQueue()->keyRelease('c');
    frame();
    frame();
    const std::string shot =
        "screen_shot_" +
        std::to_string(harness.viewer()->getCamera()->getGraphicsContext()->getState()->getContextID()) + "_0.jpg";
    EXPECT_TRUE(fileExists(shot)) << shot;
    EXPECT_FALSE(fileExists("screen_shot_0_1.jpg")) << "one press, one file";

    osg::ref_ptr<CountingRequest> movie = new CountingRequest;
    service->requestContinuous(movie.get());
    frame();
    osg::ref_ptr<NarrativeNode> node = new NarrativeNode(true);
    int arrivals = 0;
    osg::ref_ptr<NodeThumbnailRequest> thumbnail =
        NodeThumbnailRequest::start(service.get(), node.get(), [&](NarrativeNode*) { ++arrivals; });
    frame();
    frame();
    EXPECT_EQ(movie->pictures, 3);
    EXPECT_EQ(movie->nones, 0);
    EXPECT_EQ(arrivals, 1);
    EXPECT_NE(widgets->getUiCanvas()->getNodeMask(), 0u);
    const osg::Image* picture = node->getThumbnail();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->s(), 160);
    EXPECT_EQ(picture->t(), 80);
    EXPECT_FALSE(osg::Image::computeNumComponents(picture->getPixelFormat()) == 4 && picture->data(0, 0)[3] != 255);
    // The top of the picture shows what the bar covers, not the bar.
    const unsigned char* top = picture->data(80, 70);
    const unsigned char* bottom = picture->data(80, 10);
    EXPECT_EQ(top[0], bottom[0]);
    EXPECT_LT(top[0], 250);
    // And the bar is back for the frames after it.
    osg::ref_ptr<osg::Image> after = service->captureNow(frame);
    ASSERT_TRUE(after.valid());
    EXPECT_GE(after->data(160, 150)[0], 250);
    service->stop(movie.get());
    service->uninstall();
}

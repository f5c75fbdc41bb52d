// Stills and movie frames on a real GL camera: a still has the window's size and what it shows,
// a still, a movie frame and a node picture asked for one frame all get it, and nothing is read
// back while nobody asks.

#include "common/CaptureService.h"
#include "common/DialogScript.h"
#include "narratives/NodeThumbnailRequest.h"
#include "tools/SaveMovieManager.h"
#include "widgets/WidgetAnimator.h"
#include "widgets/WidgetManager.h"

#include "support/RenderHarness.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

TEST(StillCaptureRenderTest, StillMovieFrameAndThumbnailShareOneFrame)
{
    const std::string reason = RenderHarness::unavailableReason();
    if (!reason.empty()) GTEST_SKIP() << reason;
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(testpaths::makeTempDir("still-render").c_str()), 0);

    RenderHarness harness(1280, 800);
    ASSERT_TRUE(harness.valid()) << "no GL context on this display";
    harness.showDisplay();
    harness.viewer()->getCamera()->setClearColor(osg::Vec4(0.2f, 0.4f, 0.6f, 1.f));

    osg::ref_ptr<CaptureService> service = new CaptureService;
    service->install(harness.viewer()->getCamera());
    osg::ref_ptr<SaveMovieManager> movie = new SaveMovieManager(service.get());
    movie->setAfterFrame([](std::function<void()>) { ADD_FAILURE() << "a frame could not be written"; });
    harness.viewer()->addEventHandler(movie.get());
    double time = 0.0;
    auto frame = [&] {
        harness.frame(time += 0.02);
        service->deliver();
    };

    // Idle: the callback stays in the camera's chain but reads nothing back.
    frame();
    frame();
    EXPECT_EQ(service->readBackCount(), 0u);

    movie->startRecording();
    frame();
    frame();
    osg::ref_ptr<NarrativeNode> node = new NarrativeNode(true);
    int arrivals = 0;
    osg::ref_ptr<NodeThumbnailRequest> thumbnail =
        NodeThumbnailRequest::start(service.get(), node.get(), [&](NarrativeNode*) { ++arrivals; });
    const unsigned long long readBacks = service->readBackCount();
    osg::ref_ptr<osg::Image> still = service->captureNow(frame);
    EXPECT_EQ(service->readBackCount(), readBacks + 1) << "one read-back for all three";
    ASSERT_TRUE(still.valid());
    EXPECT_EQ(still->s(), 1280);
    EXPECT_EQ(still->t(), 800);
    const unsigned char* pixel = still->data(640, 400);
    EXPECT_NEAR(pixel[0], 51, 2);
    EXPECT_NEAR(pixel[1], 102, 2);
    EXPECT_NEAR(pixel[2], 153, 2);
    EXPECT_EQ(arrivals, 1);
    ASSERT_TRUE(movie->getCaptureImage()->getImage().valid());
    EXPECT_EQ(movie->getCaptureImage()->getImage()->data(640, 400)[2], pixel[2]);
    frame();
    EXPECT_EQ(movie->getFramesWritten(), 3);
    struct stat info;
    EXPECT_EQ(::stat(".TEMP/FRAME_2.jpg", &info), 0);

    // After "STOP" nothing is read back any more.
    DialogScript script;
    script.answer(false);
    movie->stopRecording();
    const unsigned long long stopped = service->readBackCount();
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(service->readBackCount(), stopped);
    EXPECT_NE(::stat(".TEMP", &info), 0);
    service->uninstall();
    ASSERT_EQ(::chdir(previous), 0);
}

// The capture service driven without a display: a fake read-back stands for the GL one, and the
// test calls the draw callback's entry and the after-frame delivery as a frame would.

#include "common/CaptureService.h"
#include "common/ImageScaling.h"

#include <gtest/gtest.h>
#include <osg/GL>

#include <string>
#include <vector>

namespace
{
osg::ref_ptr<osg::Image> solidImage(int width, int height, GLenum format, unsigned char value)
{
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(width, height, 1, format, GL_UNSIGNED_BYTE, 1);
    std::fill(image->data(), image->data() + image->getTotalSizeInBytes(), value);
    return image;
}

/** Writes "name:<first byte>" or "name:none" for each answer into a shared log. */
class LoggingRequest : public CaptureService::Request
{
public:
    LoggingRequest(std::string name, std::vector<std::string>& log) : _name(std::move(name)), _log(log) {}
    void answer(const osg::Image* image, unsigned int) override
    {
        _log.push_back(_name + ":" + (image ? std::to_string(image->data()[0]) : std::string("none")));
        if (onAnswer) onAnswer();
    }
    std::function<void()> onAnswer;

private:
    std::string _name;
    std::vector<std::string>& _log;
};

class CaptureServiceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        _service = new CaptureService;
        _service->setReadBack([this](osg::RenderInfo*) {
            ++_readBacks;
            return solidImage(4, 2, GL_RGB, static_cast<unsigned char>(_readBacks));
        });
    }
    osg::ref_ptr<LoggingRequest> request(const std::string& name) { return new LoggingRequest(name, _log); }
    /** One frame: the draw, then the delivery after it. */
    void frame()
    {
        _service->frameDrawn(nullptr);
        _service->deliver();
    }

    osg::ref_ptr<CaptureService> _service;
    std::vector<std::string> _log;
    int _readBacks = 0;
};
} // namespace

TEST_F(CaptureServiceTest, ReadsBackOnlyForFramesSomebodyAskedFor)
{
    frame();
    frame();
    EXPECT_EQ(_readBacks, 0);
    EXPECT_FALSE(_service->isArmed());
    osg::ref_ptr<LoggingRequest> a = request("a");
    _service->requestOnce(a.get());
    EXPECT_TRUE(_service->isArmed());
    frame();
    frame();
    EXPECT_EQ(_readBacks, 1);
    EXPECT_EQ(_log, (std::vector<std::string>{"a:1"}));
}

TEST_F(CaptureServiceTest, TheCameraCarriesTheCallbackOnlyWhileARequestWaitsAndKeepsItsOwn)
{
    osg::ref_ptr<osg::Camera> camera = new osg::Camera;
    osg::ref_ptr<osg::Camera::DrawCallback> own = new osg::Camera::DrawCallback;
    camera->addFinalDrawCallback(own.get());
    _service->install(camera.get());
    const auto chainLength = [&] {
        int length = 0;
        for (const osg::Callback* c = camera->getFinalDrawCallback(); c; c = c->getNestedCallback()) ++length;
        return length;
    };
    EXPECT_EQ(chainLength(), 1) << "an idle service is in the camera's chain";

    osg::ref_ptr<LoggingRequest> once = request("once");
    _service->requestOnce(once.get());
    EXPECT_TRUE(_service->isInChain());
    EXPECT_EQ(chainLength(), 2);
    frame();
    EXPECT_FALSE(_service->isInChain());
    EXPECT_EQ(camera->getFinalDrawCallback(), own.get());
    EXPECT_EQ(chainLength(), 1);

    // A continuous request keeps it there until it stops; an answer that asks again keeps it too.
    osg::ref_ptr<LoggingRequest> movie = request("movie");
    osg::ref_ptr<LoggingRequest> again = request("again");
    again->onAnswer = [&] {
        if (_log.size() < 4) _service->requestOnce(again.get());
    };
    _service->requestContinuous(movie.get());
    _service->requestOnce(again.get());
    frame();
    frame();
    EXPECT_EQ(chainLength(), 2);
    _service->stop(movie.get());
    frame();
    EXPECT_EQ(chainLength(), 1);
    EXPECT_EQ(_log, (std::vector<std::string>{"once:1", "movie:2", "again:2", "movie:3", "again:3"}));

    // A second camera takes it over; leaving takes it out of every chain.
    osg::ref_ptr<osg::Camera> second = new osg::Camera;
    _service->requestContinuous(movie.get());
    _service->install(second.get());
    EXPECT_EQ(chainLength(), 1);
    EXPECT_NE(second->getFinalDrawCallback(), nullptr);
    _service->uninstall();
    EXPECT_EQ(second->getFinalDrawCallback(), nullptr);
    EXPECT_EQ(_log.back(), "movie:none");
}

TEST_F(CaptureServiceTest, EveryWaitingRequestGetsTheFrameOnceInArrivalOrder)
{
    osg::ref_ptr<LoggingRequest> a = request("a"), b = request("b"), c = request("c");
    _service->requestOnce(a.get());
    _service->requestOnce(b.get());
    _service->requestOnce(c.get());
    // An answer that asks again (a movie re-arming, a thumbnail after a thumbnail) waits for the
    // next frame and replaces nobody.
    b->onAnswer = [&] {
        b->onAnswer = nullptr;
        _service->requestOnce(b.get());
    };
    frame();
    EXPECT_EQ(_log, (std::vector<std::string>{"a:1", "b:1", "c:1"}));
    frame();
    EXPECT_EQ(_log, (std::vector<std::string>{"a:1", "b:1", "c:1", "b:2"}));
    EXPECT_FALSE(_service->isArmed());
}

TEST_F(CaptureServiceTest, AFrameDrawnBeforeARequestDoesNotAnswerIt)
{
    osg::ref_ptr<LoggingRequest> a = request("a"), b = request("b");
    _service->requestOnce(a.get());
    _service->frameDrawn(nullptr);
    _service->requestOnce(b.get());
    _service->deliver();
    EXPECT_EQ(_log, (std::vector<std::string>{"a:1"}));
    frame();
    EXPECT_EQ(_log, (std::vector<std::string>{"a:1", "b:2"}));
}

TEST_F(CaptureServiceTest, ContinuousRequestsHearEveryFrameBesideOneShots)
{
    osg::ref_ptr<LoggingRequest> movie = request("movie"), still = request("still");
    _service->requestContinuous(movie.get());
    frame();
    _service->requestOnce(still.get());
    frame();
    frame();
    _service->stop(movie.get());
    frame();
    EXPECT_EQ(_log, (std::vector<std::string>{"movie:1", "movie:2", "still:2", "movie:3"}));
    EXPECT_EQ(_readBacks, 3);
}

TEST_F(CaptureServiceTest, AFrameWithoutAPictureAnswersNone)
{
    osg::ref_ptr<LoggingRequest> a = request("a"), movie = request("movie");
    _service->requestOnce(a.get());
    _service->requestContinuous(movie.get());
    _service->deliver(); // the viewer's frame drew nothing
    EXPECT_EQ(_log, (std::vector<std::string>{"a:none", "movie:none"}));
    _service->setReadBack([](osg::RenderInfo*) { return osg::ref_ptr<osg::Image>(); }); // a failed read
    frame();
    EXPECT_EQ(_log, (std::vector<std::string>{"a:none", "movie:none", "movie:none"}));
    _service->uninstall();
    EXPECT_EQ(_log.back(), "movie:none");
    EXPECT_FALSE(_service->isArmed());
}

TEST_F(CaptureServiceTest, CaptureNowRendersOneFrameAndReturnsItsPicture)
{
    osg::ref_ptr<LoggingRequest> a = request("a");
    _service->requestOnce(a.get());
    int frames = 0;
    osg::ref_ptr<osg::Image> still = _service->captureNow([&] {
        ++frames;
        _service->frameDrawn(nullptr);
    });
    ASSERT_TRUE(still.valid());
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(still->data()[0], 1);
    EXPECT_EQ(_log, (std::vector<std::string>{"a:1"}));
    // A viewer that delivers inside its frame is not delivered to twice.
    osg::ref_ptr<osg::Image> second = _service->captureNow([&] { frame(); });
    ASSERT_TRUE(second.valid());
    EXPECT_EQ(second->data()[0], 2);
    EXPECT_FALSE(_service->captureNow([] {}).valid());
    EXPECT_FALSE(_service->isArmed());
}

TEST(ImageScalingTest, AveragesTheCoveredAreaAndMakesAlphaOpaque)
{
    // Left half 0, right half 200, with a seam that falls inside target pixels: 1281 x 801 to
    // 160 x 80 averages fractional source pixels.
    osg::ref_ptr<osg::Image> source = solidImage(1281, 801, GL_RGBA, 0);
    for (int y = 0; y < 801; ++y)
        for (int x = 640; x < 1281; ++x)
        {
            unsigned char* p = source->data(x, y);
            p[0] = p[1] = p[2] = 200;
            p[3] = 10;
        }
    osg::ref_ptr<osg::Image> scaled = scaleImageOpaque(*source, 160, 80);
    ASSERT_TRUE(scaled.valid());
    EXPECT_EQ(scaled->s(), 160);
    EXPECT_EQ(scaled->t(), 80);
    EXPECT_EQ(scaled->getPixelFormat(), static_cast<GLenum>(GL_RGBA));
    const unsigned char* left = scaled->data(0, 40);
    const unsigned char* right = scaled->data(159, 79);
    EXPECT_EQ(left[0], 0);
    EXPECT_EQ(right[0], 200);
    EXPECT_EQ(left[3], 255);
    EXPECT_EQ(right[3], 255);
    // Target pixel 79 covers source x 632.5 .. 640.5: half a source pixel of 200 in 8.0 wide.
    EXPECT_NEAR(scaled->data(79, 10)[0], 200.0 * 0.5 / 8.00625, 1.0);
    // Target pixel 80 covers 640.5 .. 648.5: all 200.
    EXPECT_EQ(scaled->data(80, 10)[0], 200);

    // Whole blocks (a 1280 x 800 frame): columns 0..7 of a target pixel, one of them 255.
    osg::ref_ptr<osg::Image> frame = solidImage(1280, 800, GL_RGBA, 0);
    for (int y = 0; y < 800; ++y) frame->data(3, y)[1] = 255;
    osg::ref_ptr<osg::Image> small = scaleImageOpaque(*frame, 160, 80);
    ASSERT_TRUE(small.valid());
    EXPECT_EQ(small->data(0, 0)[1], 32); // 255 / 8, rounded
    EXPECT_EQ(small->data(1, 0)[1], 0);
    EXPECT_EQ(small->data(0, 0)[3], 255);

    osg::ref_ptr<osg::Image> rgb = solidImage(3, 3, GL_RGB, 77);
    osg::ref_ptr<osg::Image> up = scaleImageOpaque(*rgb, 160, 80);
    ASSERT_TRUE(up.valid());
    EXPECT_EQ(up->data(100, 50)[2], 77);
    EXPECT_FALSE(scaleImageOpaque(*rgb, 0, 80).valid());
    osg::ref_ptr<osg::Image> floats = new osg::Image;
    floats->allocateImage(2, 2, 1, GL_RGB, GL_FLOAT);
    EXPECT_FALSE(scaleImageOpaque(*floats, 1, 1).valid());
}

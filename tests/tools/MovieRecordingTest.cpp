// Movie recording without a display: the encoder's arguments, the output sizes, the frame folder
// in a working directory of the test's own, and the frame events on a capture service whose
// read-back is a fake.

#include "tools/MovieFrameFolder.h"
#include "tools/MovieRecording.h"
#include "tools/SaveMovieManager.h"

#include "common/DialogScript.h"
#include "widgets/WidgetManager.h"

#include "MovieTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using movietest::exists;

TEST(MovieRecordingTest, EncoderArgumentsKeepEveryPathOneArgument)
{
    using Arguments = std::vector<std::string>;
    struct Case
    {
        MovieRecording::Size size;
        int bitRate;
        double rate;
        std::string output;
        std::string expectedRate;
        std::string expectedSize;
        std::string expectedOutput;
    };
    const std::vector<Case> cases = {
        {{1280, 800}, 1600, 60.0, "/home/a b/movie.avi", "60", "1280x800", "/home/a b/movie.avi"},
        {{640, 480}, 512, 29.97, "/tmp/100% ünïcode \"q\".avi", "29.97", "640x480", "/tmp/100% ünïcode \"q\".avi"},
        {{320, 240}, 7200, 1.0, "-y.avi", "1", "320x240", "./-y.avi"},
        {{640, 400}, 2400, 120.0, "pipe:1", "120", "640x400", "./pipe:1"},
        {{2, 2}, 1024, 12.5, ".hidden.mp4", "12.5", "2x2", ".hidden.mp4"},
    };
    for (const Case& c : cases)
    {
        const Arguments expected = {"/usr/bin/ffmpeg",
                                    "-nostdin",
                                    "-f",
                                    "image2",
                                    "-framerate",
                                    c.expectedRate,
                                    "-i",
                                    ".TEMP/FRAME_%d.jpg",
                                    "-vcodec",
                                    "mpeg4",
                                    "-s",
                                    c.expectedSize,
                                    "-b:v",
                                    std::to_string(c.bitRate) + "k",
                                    "-y",
                                    c.expectedOutput};
        EXPECT_EQ(MovieRecording::encoderArguments("/usr/bin/ffmpeg", c.size, c.bitRate, c.rate, c.output), expected)
            << c.output;
    }
}

TEST(MovieRecordingTest, OutputSizesAndFrameRates)
{
    struct SizeCase
    {
        int resolution;
        double width, height;
        int expectedWidth, expectedHeight;
    };
    for (const SizeCase& c : std::vector<SizeCase>{{MovieRecording::RESOLUTION_FULL, 1280, 800, 1280, 800},
                                                   {MovieRecording::RESOLUTION_FULL, 1280.7, 800.2, 1280, 800},
                                                   {MovieRecording::RESOLUTION_HALF, 1281, 801, 640, 400},
                                                   {MovieRecording::RESOLUTION_640X480, 320, 200, 640, 480},
                                                   {MovieRecording::RESOLUTION_320X240, 1920, 1080, 320, 240}})
    {
        const MovieRecording::Size size = MovieRecording::outputSize(c.resolution, c.width, c.height);
        EXPECT_EQ(size.width, c.expectedWidth) << c.resolution << " " << c.width;
        EXPECT_EQ(size.height, c.expectedHeight) << c.resolution << " " << c.height;
    }
    // The movie lasts as long as the recording: 120 frames in 2 s play at 60, within 1..120.
    EXPECT_DOUBLE_EQ(MovieRecording::frameRate(120, 2.0), 60.0);
    EXPECT_DOUBLE_EQ(MovieRecording::frameRate(1, 10.0), 1.0);
    EXPECT_DOUBLE_EQ(MovieRecording::frameRate(1000, 1.0), 120.0);
    EXPECT_DOUBLE_EQ(MovieRecording::frameRate(5, 0.0), 1.0);
}

TEST(MovieRecordingTest, FrameFolderRemovesOnlyOurFrames)
{
    movietest::WorkingDirectory cwd("frame-folder");
    ASSERT_TRUE(cwd.entered());

    // Missing: made, and removed again when the frames go.
    ASSERT_TRUE(MovieFrameFolder::prepare());
    movietest::writeText(".TEMP/FRAME_0.jpg", "frame");
    movietest::writeText(".TEMP/FRAME_1.jpg", "frame");
    MovieFrameFolder::removeFrames(2);
    EXPECT_FALSE(exists(".TEMP"));

    // Left by an interrupted run: the stale frames go at the start, the user's files stay, and
    // so does the folder that still holds them.
    ASSERT_EQ(::mkdir(".TEMP", 0777), 0);
    for (const char* name :
         {"FRAME_3.jpg", "FRAME_12.jpg", "FRAME_x.jpg", "FRAME_1.jpg.bak", "frame_2.jpg", "notes.txt"})
        movietest::writeText(std::string(".TEMP/") + name, "kept?");
    ASSERT_EQ(::mkdir(".TEMP/FRAME_4.jpg", 0777), 0);
    ASSERT_TRUE(MovieFrameFolder::prepare());
    EXPECT_FALSE(exists(".TEMP/FRAME_3.jpg"));
    EXPECT_FALSE(exists(".TEMP/FRAME_12.jpg"));
    for (const char* name : {"FRAME_x.jpg", "FRAME_1.jpg.bak", "frame_2.jpg", "notes.txt", "FRAME_4.jpg"})
        EXPECT_TRUE(exists(std::string(".TEMP/") + name)) << name;
    movietest::writeText(".TEMP/FRAME_0.jpg", "frame");
    MovieFrameFolder::removeFrames(1);
    EXPECT_FALSE(exists(".TEMP/FRAME_0.jpg"));
    EXPECT_TRUE(exists(".TEMP/notes.txt"));

    // A file named ".TEMP" is no folder: refused and left alone.
    movietest::WorkingDirectory other("frame-folder-file");
    ASSERT_TRUE(other.entered());
    movietest::writeText(".TEMP", "mine");
    EXPECT_FALSE(MovieFrameFolder::prepare());
    MovieFrameFolder::removeFrames(3);
    EXPECT_EQ(movietest::contents(".TEMP"), "mine");
}

namespace
{
/** The frame events of a recording, on a service of the test's own whose read-back hands out
    a 64 x 48 picture; each step is one frame: its event, its draw and the hand-out after it. */
/** Finds the encoder (or not) without looking at the PATH, and runs nothing. */
class StubLauncher : public ProgramLauncher
{
public:
    std::string findOnPath(const std::string& name) override
    {
        return name == "ffmpeg" && encoder ? "/usr/bin/ffmpeg" : std::string();
    }
    int run(const std::vector<std::string>& arguments, const std::function<void()>&) override
    {
        ran.push_back(arguments);
        return 1;
    }
    bool start(const std::vector<std::string>&) override { return false; }
    bool encoder = true;
    std::vector<std::vector<std::string>> ran;
};

class FakeFrames
{
public:
    FakeFrames()
        : service(new CaptureService), launcher(new StubLauncher),
          movie(new SaveMovieManager(service.get(), launcher.get()))
    {
        service->setReadBack([this](osg::RenderInfo*) {
            ++readBacks;
            return movietest::solidImage(64, 48, GL_RGB, 200, 10, 10);
        });
        movie->setAfterFrame([this](std::function<void()> work) { afterFrame.push_back(std::move(work)); });
    }
    void frame()
    {
        movie->captureFrame();
        service->frameDrawn(nullptr);
        service->deliver();
    }
    void runAfterFrame()
    {
        std::vector<std::function<void()>> work;
        work.swap(afterFrame);
        for (const std::function<void()>& w : work) w();
    }

    osg::ref_ptr<CaptureService> service;
    osg::ref_ptr<StubLauncher> launcher;
    osg::ref_ptr<SaveMovieManager> movie;
    std::vector<std::function<void()>> afterFrame;
    int readBacks = 0;
};
} // namespace

TEST(MovieRecordingTest, FramesAreWrittenOneFrameLateAtTheChosenSize)
{
    movietest::WorkingDirectory cwd("frames");
    ASSERT_TRUE(cwd.entered());
    osgNewWidget::WidgetManager::instance()->setup(nullptr, 640, 400);
    FakeFrames frames;
    frames.movie->setResolution(MovieRecording::RESOLUTION_320X240);
    frames.movie->startRecording();
    frames.frame();
    // Nothing was drawn before the first event: no file yet.
    EXPECT_FALSE(exists(".TEMP/FRAME_0.jpg"));
    frames.frame();
    frames.frame();
    EXPECT_EQ(frames.movie->getFramesWritten(), 2);
    EXPECT_EQ(movietest::jpegSize(".TEMP/FRAME_0.jpg"), std::make_pair(320, 240));
    frames.movie->setResolution(MovieRecording::RESOLUTION_HALF);
    frames.frame();
    EXPECT_EQ(movietest::jpegSize(".TEMP/FRAME_2.jpg"), std::make_pair(320, 200));
    EXPECT_FALSE(exists(".TEMP/FRAME_3.jpg"));

    // "STOP" with the movie's file cancelled: only our frames go, with the folder.
    movietest::writeText("keep.txt", "x");
    DialogScript script;
    script.answer(false);
    frames.movie->stopRecording();
    EXPECT_EQ(script.texts("file"), std::vector<std::string>{"(*.avi)|*.avi"});
    EXPECT_FALSE(exists(".TEMP"));
    EXPECT_TRUE(exists("keep.txt"));
    // Nothing is read back once recording has stopped.
    const int before = frames.readBacks;
    frames.frame();
    frames.frame();
    EXPECT_EQ(frames.readBacks, before);
    EXPECT_EQ(frames.service->pendingCount(), 0u);

    // A new recording starts with its own first frame, not with the last picture of this one.
    frames.movie->startRecording();
    frames.movie->captureFrame();
    EXPECT_FALSE(exists(".TEMP/FRAME_0.jpg"));
    script.answer(false);
    frames.movie->stopRecording();
}

TEST(MovieRecordingTest, AFrameThatCannotBeWrittenStopsRecordingWithOneMessage)
{
    movietest::WorkingDirectory cwd("frames-fail");
    ASSERT_TRUE(cwd.entered());
    osgNewWidget::WidgetManager::instance()->setup(nullptr, 64, 48);
    FakeFrames frames;
    DialogScript script;

    // Two frames written, then the folder is gone (a file in its place).
    frames.movie->startRecording();
    for (int i = 0; i < 3; ++i) frames.frame();
    ASSERT_EQ(frames.movie->getFramesWritten(), 2);
    ASSERT_EQ(::rename(".TEMP", "moved"), 0);
    movietest::writeText(".TEMP", "a file");
    for (int i = 0; i < 5; ++i) frames.frame();
    EXPECT_FALSE(frames.movie->isRecording());
    // Nothing is shown from inside the frames; once after them, then "STOP" with the two frames.
    EXPECT_TRUE(script.questions().empty());
    ASSERT_EQ(frames.afterFrame.size(), 1u);
    script.answer(true);  // the message
    script.answer(false); // the movie's file
    frames.runAfterFrame();
    EXPECT_EQ(script.texts("message"), std::vector<std::string>{"Failed to saved captured frame to Disk!"});
    EXPECT_EQ(script.texts("file").size(), 1u);
    EXPECT_EQ(script.unexpected(), 0);
    EXPECT_EQ(movietest::contents(".TEMP"), "a file");

    // With no frame written at all there is nothing to encode: one message, no file question.
    script.clear();
    frames.movie->startRecording();
    for (int i = 0; i < 4; ++i) frames.frame();
    script.answer(true);
    frames.runAfterFrame();
    EXPECT_EQ(script.texts("message"), std::vector<std::string>{"Failed to saved captured frame to Disk!"});
    EXPECT_TRUE(script.texts("file").empty());
}

TEST(MovieRecordingTest, AManagerThatEndsWhileRecordingRemovesItsFramesAndNothingElse)
{
    movietest::WorkingDirectory cwd("frames-quit");
    ASSERT_TRUE(cwd.entered());
    osgNewWidget::WidgetManager::instance()->setup(nullptr, 64, 48);

    // The user's own file in the frame folder stays, and so does the folder that holds it.
    ASSERT_EQ(::mkdir(".TEMP", 0777), 0);
    movietest::writeText(".TEMP/notes.txt", "mine");
    {
        FakeFrames frames;
        frames.movie->startRecording();
        for (int i = 0; i < 4; ++i) frames.frame();
        ASSERT_EQ(frames.movie->getFramesWritten(), 3);
        ASSERT_TRUE(exists(".TEMP/FRAME_2.jpg"));
        DialogScript script;
        frames.movie = nullptr;
        EXPECT_TRUE(script.questions().empty()) << "nothing is asked on the way out";
    }
    EXPECT_EQ(movietest::countNames(".TEMP", "FRAME_"), 0);
    EXPECT_EQ(movietest::contents(".TEMP/notes.txt"), "mine");

    // Alone in it, the frames take the folder along.
    ASSERT_EQ(::unlink(".TEMP/notes.txt"), 0);
    ASSERT_EQ(::rmdir(".TEMP"), 0);
    FakeFrames frames;
    frames.movie->startRecording();
    for (int i = 0; i < 3; ++i) frames.frame();
    ASSERT_TRUE(exists(".TEMP/FRAME_1.jpg"));
    frames.movie->discardRecording();
    EXPECT_FALSE(exists(".TEMP"));
    EXPECT_FALSE(frames.movie->isRecording());
    EXPECT_EQ(frames.service->pendingCount(), 0u);
}

TEST(MovieRecordingTest, WithoutAnEncoderTheUserIsToldBeforeAnyFileIsAskedFor)
{
    movietest::WorkingDirectory cwd("frames-no-encoder");
    ASSERT_TRUE(cwd.entered());
    osgNewWidget::WidgetManager::instance()->setup(nullptr, 64, 48);
    FakeFrames frames;
    frames.launcher->encoder = false;
    frames.movie->startRecording();
    for (int i = 0; i < 3; ++i) frames.frame();
    DialogScript script;
    script.answer(true);
    frames.movie->stopRecording();
    ASSERT_EQ(script.questions().size(), 1u);
    EXPECT_EQ(script.texts("message"), std::vector<std::string>{SaveMovieManager::kEncoderMissing});
    EXPECT_TRUE(script.texts("file").empty());
    EXPECT_TRUE(frames.launcher->ran.empty());
    EXPECT_FALSE(exists(".TEMP"));
}

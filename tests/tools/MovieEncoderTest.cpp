// The real encoder, without a display: frames in ".TEMP" become an MPEG-4 movie at the asked
// size; a failing run leaves the old file whole; no encoder on the PATH is said so.

#include "common/DialogScript.h"
#include "common/ExternalProgram.h"
#include "common/ImageFileWriting.h"
#include "tools/MovieRecording.h"
#include "tools/SaveMovieManager.h"
#include "widgets/WidgetManager.h"

#include "MovieTestSupport.h"
#include "support/FailingFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

namespace
{
/** Runs programs for real but records what would have been started without waiting (the file
    browser). */
class RecordingLauncher : public ProgramLauncher
{
public:
    std::string findOnPath(const std::string& name) override
    {
        return name == "xdg-open" && !opener ? std::string() : ProgramLauncher::findOnPath(name);
    }
    bool start(const std::vector<std::string>& arguments) override
    {
        started.push_back(arguments);
        return true;
    }
    std::vector<std::vector<std::string>> started;
    bool opener = true;
};

/** Five 64 x 48 frames in ".TEMP", as a recording leaves them. */
void writeFrames(int count)
{
    ASSERT_EQ(::mkdir(".TEMP", 0777), 0);
    for (int i = 0; i < count; ++i)
        ASSERT_TRUE(writeImageFileDirectly(*movietest::solidImage(64, 48, GL_RGB, 40 * i, 80, 120),
                                           MovieRecording::framePath(i)));
}

class PathGuard
{
public:
    PathGuard() : _old(std::getenv("PATH") ? std::getenv("PATH") : "") {}
    ~PathGuard() { ::setenv("PATH", _old.c_str(), 1); }

private:
    std::string _old;
};
} // namespace

class MovieEncoderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (ExternalProgram::findOnPath("ffmpeg").empty() || ExternalProgram::findOnPath("ffprobe").empty())
            GTEST_SKIP() << "ffmpeg and ffprobe are not installed (Debian package ffmpeg)";
        osgNewWidget::WidgetManager::instance()->setup(nullptr, 64, 48);
    }
};

TEST_F(MovieEncoderTest, FramesBecomeAnMpeg4MovieAtTheAskedSize)
{
    movietest::WorkingDirectory cwd("encode");
    ASSERT_TRUE(cwd.entered());
    writeFrames(5);
    const std::string folder = cwd.path() + "/-out 100% ü";
    ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
    const std::string movie = folder + "/-take 1";
    movietest::writeText(movie + ".avi", "an older movie");

    osg::ref_ptr<RecordingLauncher> launcher = new RecordingLauncher;
    osg::ref_ptr<SaveMovieManager> manager = new SaveMovieManager(CaptureService::instance(), launcher.get());
    manager->setResolution(MovieRecording::RESOLUTION_320X240);
    DialogScript script;
    script.answerFile(movie);
    script.answer(true);
    manager->encodeMovie(5, 0.5);

    // The older movie is replaced only after the question.
    const std::string replace = "The file " + movie + ".avi already exists. Do you want to replace it?";
    EXPECT_EQ(script.texts("message"), std::vector<std::string>{replace});
    EXPECT_EQ(movietest::output({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                 "stream=codec_name,width,height,r_frame_rate", "-of", "csv=p=0", movie + ".avi"}),
              "mpeg4,320,240,10/1\n");
    EXPECT_EQ(movietest::countNames(folder, ".saving-"), 0);
    // The browser opens on the movie's folder, one argument.
    ASSERT_EQ(launcher->started.size(), 1u);
    ASSERT_EQ(launcher->started[0].size(), 2u);
    EXPECT_EQ(launcher->started[0][1], folder);

    // Without a file browser the movie is made all the same, and the user is told why no folder opens.
    launcher->opener = false;
    script.clear();
    script.answerFile(movie + ".avi");
    script.answer(true);
    manager->encodeMovie(5, 0.5);
    EXPECT_EQ(script.texts("message"), (std::vector<std::string>{replace, SaveMovieManager::kOpenerMissing}));
    EXPECT_EQ(launcher->started.size(), 1u);
}

TEST_F(MovieEncoderTest, AFailedRunKeepsTheOldFileAndOpensNothing)
{
    movietest::WorkingDirectory cwd("encode-fail");
    ASSERT_TRUE(cwd.entered());
    writeFrames(3);
    const std::string movie = cwd.path() + "/movie.notacontainer";
    movietest::writeText(movie, "an older movie");
    osg::ref_ptr<RecordingLauncher> launcher = new RecordingLauncher;
    osg::ref_ptr<SaveMovieManager> manager = new SaveMovieManager(CaptureService::instance(), launcher.get());
    DialogScript script;
    script.answerFile(movie);
    script.answer(true);
    manager->encodeMovie(3, 1.0);
    EXPECT_EQ(script.texts("message"),
              (std::vector<std::string>{"The file " + movie + " already exists. Do you want to replace it?",
                                        "Error saving file: " + movie + "\nthe encoder failed (exit status 1)"}));
    EXPECT_EQ(movietest::contents(movie), "an older movie");
    EXPECT_EQ(movietest::countNames(cwd.path(), ".saving-"), 0);
    EXPECT_TRUE(launcher->started.empty());

    // The encoder fails on a full device: the device says why.
    support::FailingFolder full(support::FailingFolder::FULL, "movie-full", "movie.avi");
    if (full.unavailable().empty())
    {
        const std::vector<std::string> before = full.entries();
        script.clear();
        script.answerFile(full.path("movie.avi"));
        script.answer(true);
        manager->encodeMovie(3, 1.0);
        EXPECT_EQ(script.texts("message"),
                  (std::vector<std::string>{"The file " + full.path("movie.avi") +
                                                " already exists. Do you want to replace it?",
                                            "Error saving file: " + full.path("movie.avi") + "\n" + full.reason()}));
        EXPECT_EQ(movietest::contents(full.path("movie.avi")), support::FailingFolder::previousContent());
        EXPECT_EQ(full.entries(), before);
    }
    else
        std::cout << "not tried: a full folder: " << full.unavailable() << std::endl;

    // No encoder on the PATH: said at once, before any file is asked for.
    PathGuard path;
    ::setenv("PATH", "", 1);
    script.clear();
    script.answer(true);
    manager->encodeMovie(3, 1.0);
    EXPECT_EQ(script.texts("message"), std::vector<std::string>{"Movie encoder \"ffmpeg\" not found"});
    EXPECT_TRUE(script.texts("file").empty());
}

// Tools > Image Maker and Tools > Movie Maker in the real window: a still of the whole view, and
// a movie at 640 x 480 that leaves no frames behind and shows its folder.
#include "common/ExternalProgram.h"
#include "support/E2EFixtures.h"
#include "support/E2EProcess.h"
#include "support/E2ESession.h"
#include "tools/MovieTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{
void pause(double seconds) { std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000))); }

// A window's width and height, from a picture of it.
std::pair<int, int> windowSize(E2ESession& session, const std::string& window, const std::string& name)
{
    E2EImage shot;
    if (!session.screenshot(window, shot, name)) return {0, 0};
    return {shot.width(), shot.height()};
}

void startOnBlueBox(E2ESession& session, std::string& window,
                    const std::map<std::string, std::string>& environment = {})
{
    const std::string model = session.dir() + "/box.osgt";
    ASSERT_TRUE(e2efixtures::writeColouredBox(model, osg::Vec4(0.1f, 0.1f, 0.9f, 1.0f)));
    ASSERT_TRUE(session.start({model}, environment));
    window = session.waitForWindow(E2ESession::kMainTitle);
    ASSERT_FALSE(window.empty()) << session.stderrText();
    E2EImage canvas;
    ASSERT_TRUE(session.waitForCanvas(
        window, [](const E2EImage& c) { return c.fraction([](const E2EImage::Pixel& p) { return p.b > 180; }) > 0.05; },
        60.0, canvas));
}

/** The test's working directory for the program's ".TEMP". */
class InFolder
{
public:
    explicit InFolder(const std::string& folder)
    {
        char buffer[4096];
        _previous = ::getcwd(buffer, sizeof buffer) ? buffer : "/tmp";
        _ok = ::chdir(folder.c_str()) == 0;
    }
    ~InFolder()
    {
        if (::chdir(_previous.c_str()) != 0) {}
    }
    bool ok() const { return _ok; }

private:
    std::string _previous;
    bool _ok = false;
};
} // namespace

TEST(StillsAndMoviesE2E, CreateImageWritesTheWholeView)
{
    E2E_REQUIRE_DISPLAY();
    E2ESession session("image-maker");
    std::string window;
    startOnBlueBox(session, window);
    if (HasFatalFailure()) return;

    // "&Image Maker" is the Tools menu's first item.
    ASSERT_TRUE(session.chooseMenuItem(window, "Tools", 1));
    const std::string maker = session.waitForWindow("Image Maker", 30.0);
    ASSERT_FALSE(maker.empty()) << "no \"Image Maker\" window";
    const auto [width, height] = windowSize(session, maker, "image-maker");
    ASSERT_GT(width, 100);
    // "Create Image" ends the button row at the bottom right (10 and 5 pixels in, 100 x 30).
    ASSERT_TRUE(session.click(maker, width - 65, height - 30));
    const std::string still = session.dir() + "/still shot";
    ASSERT_TRUE(session.answerFileDialog("Save captured image", still)) << "no \"Save captured image\" dialog";
    const std::string message = session.waitForWindow(E2ESession::kMessageTitle, 30.0);
    ASSERT_FALSE(message.empty()) << "no report";
    EXPECT_EQ(movietest::jpegSize(still + ".jpg"), std::make_pair(1280, 800)) << session.stderrText();
    // The middle of the picture shows the blue box (ImageMagick reads the file).
    const std::string middle =
        movietest::output({"convert", still + ".jpg", "-crop", "1x1+640+400", "-depth", "8", "txt:-"});
    EXPECT_NE(middle.find("#"), std::string::npos) << middle;
    const std::string::size_type hash = middle.find('#', middle.find('\n'));
    if (hash != std::string::npos && hash + 7 <= middle.size())
    {
        const int red = std::stoi(middle.substr(hash + 1, 2), nullptr, 16);
        const int blue = std::stoi(middle.substr(hash + 5, 2), nullptr, 16);
        EXPECT_GT(blue, 150) << middle;
        EXPECT_LT(red, 80) << middle;
    }
    ASSERT_TRUE(session.focus(message));
    ASSERT_TRUE(session.key({"Return"}));
    EXPECT_TRUE(session.waitForWindowGone(E2ESession::kMessageTitle, 30.0));
    EXPECT_TRUE(session.running());
}

TEST(StillsAndMoviesE2E, MovieMakerRecordsAnMpeg4MovieAndCleansUp)
{
    E2E_REQUIRE_DISPLAY();
    if (ExternalProgram::findOnPath("ffmpeg").empty())
        GTEST_SKIP() << "ffmpeg is not installed (Debian package ffmpeg)";
    E2ESession session("movie-maker");
    InFolder here(session.dir());
    ASSERT_TRUE(here.ok());
    // The file browser is a recording stand-in first on the PATH.
    const std::string bin = session.dir() + "/bin";
    ASSERT_EQ(::mkdir(bin.c_str(), 0755), 0);
    movietest::writeText(bin + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/opened.txt\"\n");
    ASSERT_EQ(::chmod((bin + "/xdg-open").c_str(), 0755), 0);
    const char* path = std::getenv("PATH");
    std::string window;
    startOnBlueBox(session, window, {{"PATH", bin + ":" + (path ? path : "/usr/bin:/bin")}});
    if (HasFatalFailure()) return;

    // "&Movie Maker" is the Tools menu's second item; its resolution choice has the focus, and
    // two steps down is "640x480".
    ASSERT_TRUE(session.chooseMenuItem(window, "Tools", 2));
    const std::string maker = session.waitForWindow("Movie Maker", 30.0);
    ASSERT_FALSE(maker.empty()) << "no \"Movie Maker\" window";
    ASSERT_TRUE(session.focus(maker));
    ASSERT_TRUE(session.key({"Down", "Down"}));
    pause(0.3);
    const auto [width, height] = windowSize(session, maker, "movie-maker");
    ASSERT_GT(width, 300);
    // "START" and "STOP" are 150 x 100, side by side in the middle of the bottom row.
    ASSERT_TRUE(session.click(maker, width / 2 - 80, height - 65));
    pause(2.0);
    EXPECT_TRUE(movietest::exists(".TEMP/FRAME_1.jpg")) << "no frames are written";
    ASSERT_TRUE(session.click(maker, width / 2 + 80, height - 65));
    const std::string movie = session.dir() + "/take 1";
    ASSERT_TRUE(session.answerFileDialog("Save recorded video", movie)) << "no \"Save recorded video\" dialog";
    std::string opened;
    for (int i = 0; i < 300 && opened.empty(); ++i, pause(0.1)) opened = movietest::contents(bin + "/opened.txt");
    EXPECT_EQ(opened, session.dir() + "\n") << session.stderrText();
    EXPECT_EQ(movietest::output({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                 "stream=codec_name,width,height", "-of", "csv=p=0", movie + ".avi"}),
              "mpeg4,640,480\n");
    EXPECT_FALSE(movietest::exists(".TEMP"));
    EXPECT_TRUE(session.visibleWindows(E2ESession::kMessageTitle).empty()) << "an error was reported";
    EXPECT_TRUE(session.running());
}

TEST(StillsAndMoviesE2E, QuittingWhileRecordingLeavesNoFramesBehind)
{
    E2E_REQUIRE_DISPLAY();
    E2ESession session("movie-quit");
    InFolder here(session.dir());
    ASSERT_TRUE(here.ok());
    // A file of the user's in the frame folder is not ours to remove.
    ASSERT_EQ(::mkdir(".TEMP", 0777), 0);
    movietest::writeText(".TEMP/notes.txt", "mine");
    std::string window;
    startOnBlueBox(session, window);
    if (HasFatalFailure()) return;

    ASSERT_TRUE(session.chooseMenuItem(window, "Tools", 2));
    const std::string maker = session.waitForWindow("Movie Maker", 30.0);
    ASSERT_FALSE(maker.empty()) << "no \"Movie Maker\" window";
    const auto [width, height] = windowSize(session, maker, "movie-maker-quit");
    ASSERT_GT(width, 300);
    ASSERT_TRUE(session.click(maker, width / 2 - 80, height - 65));
    for (int i = 0; i < 100 && !movietest::exists(".TEMP/FRAME_2.jpg"); ++i) pause(0.1);
    ASSERT_TRUE(movietest::exists(".TEMP/FRAME_2.jpg")) << "no frames are written";

    // The window stays on top wherever it was put: away from the menu bar, which the quit needs.
    ASSERT_EQ(E2EProcess::run({"xdotool", "windowmove", maker, "700", "500"}, 10.0, nullptr, session.dir()), 0);
    pause(0.5);
    // "&Quit" is the File menu's tenth item (separators are skipped).
    ASSERT_TRUE(session.chooseMenuItem(window, "File", 10));
    ASSERT_TRUE(session.waitForExit(30.0)) << "the program did not end";
    EXPECT_EQ(movietest::countNames(".TEMP", "FRAME_"), 0) << "frames were left in .TEMP";
    EXPECT_EQ(movietest::contents(".TEMP/notes.txt"), "mine");
}

// The real program in a real window: start-up, the 3D view, the help run and models that
// cannot be read.
#include "support/E2EFixtures.h"
#include "support/E2ESession.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
bool isClear(const E2EImage::Pixel& p)
{
    return std::abs(p.r - E2ESession::kClearR) <= 3 && std::abs(p.g - E2ESession::kClearG) <= 3 &&
           std::abs(p.b - E2ESession::kClearB) <= 3;
}

/** The 3D view below the narrative bar across its top 120 pixels. */
E2EImage belowBar(const E2EImage& canvas) { return canvas.crop(0, 120, canvas.width(), canvas.height() - 120); }

double clearShare(const E2EImage& canvas) { return belowBar(canvas).fraction(isClear); }
}

TEST(ProgramStart, EmptyViewShowsTheClearColourInTheTitledWindow)
{
    E2E_REQUIRE_DISPLAY();
    E2ESession session("empty-view");
    ASSERT_TRUE(session.start({}));
    const std::string window = session.waitForWindow(E2ESession::kMainTitle);
    ASSERT_FALSE(window.empty()) << "no window titled \"" << E2ESession::kMainTitle << "\"; stderr:\n"
                                 << session.stderrText();

    E2EImage canvas;
    ASSERT_TRUE(session.waitForCanvas(
        window, [](const E2EImage& c) { return clearShare(c) > 0.9; }, 60.0, canvas, "empty-view"))
        << "the view never showed the clear colour; share " << clearShare(canvas);
    EXPECT_EQ(canvas.width(), E2ESession::kCanvasWidth);
    EXPECT_EQ(canvas.height(), E2ESession::kCanvasHeight - E2ESession::kResourceBarHeight);
    for (const auto& [x, y] : {std::pair{2, 122}, std::pair{1277, 122}, std::pair{640, 400}})
        EXPECT_TRUE(canvas.near(x, y, E2ESession::kClearR, E2ESession::kClearG, E2ESession::kClearB, 1))
            << "pixel " << x << "," << y << " is " << canvas.at(x, y).r << "," << canvas.at(x, y).g << ","
            << canvas.at(x, y).b;
    EXPECT_TRUE(session.running());
}

namespace
{
bool isRed(const E2EImage::Pixel& p) { return p.r > 150 && p.g < 80 && p.b < 80; }

// Starts the program on a red box written under `name` and waits until the box shows and
// the view holds nothing but the box and the background (right after start-up the canvas is
// briefly shorter than the window while the menu bar settles).
void expectRedBoxOpens(E2ESession& session, const std::string& name, E2EImage& canvas)
{
    const auto settled = [](const E2EImage& c) {
        return belowBar(c).fraction(isRed) > 0.05 && belowBar(c).fraction(isRed) + clearShare(c) > 0.97;
    };
    const std::string model = session.dir() + "/" + name;
    ASSERT_TRUE(e2efixtures::writeColouredBox(model, osg::Vec4(0.8f, 0.1f, 0.1f, 1.0f)));
    ASSERT_TRUE(session.start({model}));
    const std::string window = session.waitForWindow(E2ESession::kMainTitle);
    ASSERT_FALSE(window.empty()) << session.stderrText();
    EXPECT_TRUE(
        session.waitForCanvas(window, settled, 60.0, canvas, session.dir().substr(session.dir().rfind('/') + 1)))
        << "the box covers " << belowBar(canvas).fraction(isRed) << " and the background " << clearShare(canvas)
        << " of the view; stderr:\n"
        << session.stderrText();
}
}

TEST(ProgramStart, ModelIsDrawnOverTheClearColour)
{
    E2E_REQUIRE_DISPLAY();
    E2ESession session("model-drawn");
    E2EImage canvas;
    // Every pixel is either the box or the background: nothing else is drawn.
    expectRedBoxOpens(session, "red-box.osgt", canvas);
}

TEST(ProgramStart, AModelWhosePathHasNonAsciiCharactersOpens)
{
    // Under the C locale the toolkit's own copy of the arguments loses such characters.
    E2E_REQUIRE_DISPLAY();
    E2ESession session("non-ascii");
    E2EImage canvas;
    expectRedBoxOpens(session, "Café façade.osgt", canvas);
    EXPECT_TRUE(session.visibleWindows(E2ESession::kMessageTitle).empty());
}

// The first frame of a big model takes seconds. From the moment the window maps the view shows
// its clear colour (never the toolkit's white), and that first frame is drawn at the view's final
// size: the menu bar comes after the window is shown and the frame then grows to keep the view
// 1280 x 800, and a frame drawn before would stand with the bottom bar 25 pixels off its place.
TEST(ProgramStart, TheViewShowsItsClearColourUntilTheFirstFrameDrawnAtItsFinalSize)
{
    E2E_REQUIRE_DISPLAY();
    E2ESession session("first-frame");
    const std::string model = session.dir() + "/dense.osgb";
    ASSERT_EQ(E2EProcess::run({testpaths::binaryDir() + "/bin/peram-dense-mesh", model, "1000000"}, 300.0), 0);
    ASSERT_TRUE(session.start({model}));
    std::string window;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    while (window.empty() && session.running() && std::chrono::steady_clock::now() < end)
    {
        const std::vector<std::string> ids = session.visibleWindows(E2ESession::kMainTitle);
        if (!ids.empty()) window = ids.front();
    }
    ASSERT_FALSE(window.empty()) << session.stderrText();

    struct Shot
    {
        int height;
        bool drawn;
        bool barAtBottom;
    };
    std::vector<Shot> shots;
    int drawnShots = 0;
    const auto isWhite = [](const E2EImage::Pixel& p) { return p.r > 230 && p.g > 230 && p.b > 230; };
    while (drawnShots < 2 && session.running() && std::chrono::steady_clock::now() < end)
    {
        E2EImage shot;
        const std::string name = "shot" + std::to_string(shots.size());
        if (!session.screenshot(window, shot, name)) continue;
        // Below the menu bar.
        const E2EImage view = shot.crop(0, 30, shot.width(), shot.height() - 30);
        EXPECT_LT(view.fraction(isWhite), 0.01) << "the view stands white in " << name << ".ppm in " << session.dir();
        // A frame draws the bars, which cover a third of the view.
        const bool drawn = view.fraction(isClear) < 0.9;
        const E2EImage::Pixel bottom = shot.at(shot.width() / 2, shot.height() - 3);
        const bool black = bottom.r < 8 && bottom.g < 8 && bottom.b < 8;
        shots.push_back({shot.height(), drawn, drawn && !black && !isClear(bottom)});
        if (drawn) ++drawnShots;
    }
    ASSERT_EQ(drawnShots, 2) << "the model was not drawn; stderr:\n" << session.stderrText();
    const int finalHeight = shots.back().height;
    for (std::size_t i = 0; i < shots.size(); ++i)
    {
        if (!shots[i].drawn) continue;
        EXPECT_EQ(shots[i].height, finalHeight)
            << "a frame was drawn before the window had its size: shot" << i << ".ppm in " << session.dir();
        EXPECT_TRUE(shots[i].barAtBottom)
            << "the bottom bar stands off the bottom of the view: shot" << i << ".ppm in " << session.dir();
    }
}

TEST(ProgramStart, HelpPrintsTheUsageAndMapsNoWindow)
{
    E2E_REQUIRE_DISPLAY();
    E2ESession session("help");
    ASSERT_TRUE(session.start({"--help"}));
    bool windowSeen = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (session.running() && std::chrono::steady_clock::now() < end)
    {
        windowSeen = windowSeen || !session.visibleWindows(E2ESession::kMainTitle).empty();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(session.waitForExit(1.0)) << "the help run did not end";
    EXPECT_EQ(session.exitStatus(), 1);
    EXPECT_FALSE(windowSeen);
    const std::string out = session.stdoutText();
    EXPECT_NE(out.find("[options] filename ..."), std::string::npos) << out;
    EXPECT_NE(out.find("--login <url> <username> <password>"), std::string::npos) << out;
}

// Over a plain terminal (no display) the command line is still answered, on standard output,
// with the status and text that the run under a display gives.
TEST(ProgramStart, HelpAndUnknownOptionsAreAnsweredWithoutADisplay)
{
    struct Case
    {
        std::vector<std::string> arguments;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {{"--help"}, {"[options] filename ...", "--login <url> <username> <password>"}},
        {{"-h"}, {"Load an image/DEM and render it on a HeightField"}},
        {{"--bogus", "model.osgt"}, {"Unrecognized option --bogus"}},
    };
    for (const Case& c : cases)
    {
        E2ESession session("no-display");
        ASSERT_TRUE(session.start(c.arguments, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}));
        ASSERT_TRUE(session.waitForExit(60.0)) << c.arguments.front() << " did not end";
        EXPECT_EQ(session.exitStatus(), 1) << c.arguments.front() << "\n" << session.stderrText();
        const std::string out = session.stdoutText();
        for (const std::string& text : c.expected) EXPECT_NE(out.find(text), std::string::npos) << out;
        EXPECT_EQ(session.stderrText().find("cannot open display"), std::string::npos) << session.stderrText();
    }
}

struct UnreadableCase
{
    const char* name;
    const char* file;
    bool randomBytes;
};

class UnreadableModel : public testing::TestWithParam<UnreadableCase>
{};

TEST_P(UnreadableModel, ShowsTheMessageBoxAndTheProgramGoesOn)
{
    E2E_REQUIRE_DISPLAY();
    E2ESession session(std::string("unreadable-") + GetParam().name);
    const std::string model = session.dir() + "/" + GetParam().file;
    if (GetParam().randomBytes) { ASSERT_TRUE(e2efixtures::writeRandomBytes(model, 64 * 1024)); }
    ASSERT_TRUE(session.start({model}));

    const std::string dialog = session.waitForWindow(E2ESession::kMessageTitle);
    ASSERT_FALSE(dialog.empty()) << "no \"Peram message\" box; stderr:\n" << session.stderrText();
    E2EImage shot;
    EXPECT_TRUE(session.screenshot(dialog, shot, "message"));
    // Models on the command line load before the main window is shown.
    EXPECT_TRUE(session.visibleWindows(E2ESession::kMainTitle).empty());

    ASSERT_TRUE(session.focus(dialog));
    ASSERT_TRUE(session.key({"Return"}));
    EXPECT_TRUE(session.waitForWindowGone(E2ESession::kMessageTitle));
    const std::string window = session.waitForWindow(E2ESession::kMainTitle);
    ASSERT_FALSE(window.empty()) << "the program did not go on after the message; exit " << session.exitStatus() << "\n"
                                 << session.stderrText();
    E2EImage canvas;
    EXPECT_TRUE(session.waitForCanvas(
        window, [](const E2EImage& c) { return clearShare(c) > 0.9; }, 60.0, canvas, "after-message"));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_TRUE(session.running()) << "exit " << session.exitStatus() << "\n" << session.stderrText();
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableModel,
                         testing::Values(UnreadableCase{"random-peram", "x.peram", true},
                                         UnreadableCase{"missing-osgt", "x.osgt", false}),
                         [](const testing::TestParamInfo<UnreadableCase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

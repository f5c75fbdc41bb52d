// Navigation in the real window: walking into a wall stops in front of it with the wall still
// drawn, flying into a real model keeps the eye outside it, ground mode over empty space lets the
// eye fall, and models far smaller or bigger than a room open on a view that shows them.
#include "navigation/NavigationTestSupport.h"
#include "support/E2EFixtures.h"
#include "support/E2ESession.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <osgDB/ReadFile>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <thread>
#include <unistd.h>

namespace
{
bool isRed(const E2EImage::Pixel& p) { return p.r > 150 && p.g < 80 && p.b < 80; }
/** The 3D view below the narrative bar across its top 120 pixels. */
E2EImage belowBar(const E2EImage& canvas) { return canvas.crop(0, 120, canvas.width(), canvas.height() - 120); }
bool isBlue(const E2EImage::Pixel& p) { return p.b > 150 && p.r < 80 && p.g < 80; }
bool isGreen(const E2EImage::Pixel& p) { return p.g > 150 && p.r < 80 && p.b < 80; }
bool isLightGrey(const E2EImage::Pixel& p) { return p.r > 150 && p.g > 150 && p.b > 150; }

const osg::Vec4 kRed(0.8f, 0.1f, 0.1f, 1.0f);
const osg::Vec4 kBlue(0.1f, 0.1f, 0.8f, 1.0f);
const osg::Vec4 kGreen(0.1f, 0.8f, 0.1f, 1.0f);

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000))); }

bool isClear(const E2EImage::Pixel& p)
{
    return std::abs(p.r - E2ESession::kClearR) < 8 && std::abs(p.g - E2ESession::kClearG) < 8 &&
           std::abs(p.b - E2ESession::kClearB) < 8;
}

/** The camera positions of a path the program recorded ('z'): a time, a position and a rotation
    on each line. */
std::vector<osg::Vec3d> recordedPositions(const std::string& file)
{
    std::vector<osg::Vec3d> positions;
    std::ifstream in(file.c_str());
    double time, x, y, z, qx, qy, qz, qw;
    while (in >> time >> x >> y >> z >> qx >> qy >> qz >> qw) positions.emplace_back(x, y, z);
    return positions;
}

class NavigationE2E : public testing::Test
{
protected:
    // Starts the program on a model and waits until `shown` holds for its first pictures.
    void startWith(const std::string& tag, const std::string& model, bool (*shown)(const E2EImage::Pixel&),
                   double atLeast = 0.03)
    {
        startWith(tag, model, [shown, atLeast](const E2EImage& c) {
            const double f = c.fraction(shown);
            return f > atLeast && f < 0.5;
        });
    }

    // Starts the program on a model and waits until its view is `settled`.
    void startWith(const std::string& tag, const std::string& model,
                   const std::function<bool(const E2EImage&)>& settled)
    {
        ASSERT_TRUE(session->start({model}));
        window = session->waitForWindow(E2ESession::kMainTitle);
        ASSERT_FALSE(window.empty()) << session->stderrText();
        // The first pictures on a loaded machine may come before the view has gone home: wait for
        // the settled view, the model seen from afar.
        E2EImage canvas;
        ASSERT_TRUE(session->waitForCanvas(window, settled, 60.0, canvas, tag + "-loaded"))
            << "the model was never drawn from afar";
        ASSERT_TRUE(session->focus(window));
    }

    // A 4 m cube, red outside and blue inside; the camera starts at the library's home, in front
    // of the face at y = -2, looking at it.
    void startWithBox(const std::string& tag)
    {
        session.reset(new E2ESession(tag));
        const std::string model = session->dir() + "/box.osgt";
        ASSERT_TRUE(e2efixtures::writeTwoSidedBox(model, kRed, kBlue));
        startWith(tag, model, isRed);
    }

    // Walks forward with 'w' held for the given time, then lets go.
    void walk(double seconds)
    {
        ASSERT_TRUE(session->key({"space"}));
        pause(0.5);
        ASSERT_TRUE(session->keyDown("w"));
        pause(seconds);
        ASSERT_TRUE(session->keyUp("w"));
        pause(0.5);
    }

    std::unique_ptr<E2ESession> session;
    std::string window;
};
} // namespace

TEST_F(NavigationE2E, WalkingIntoTheBoxStopsInFrontOfItsFace)
{
    E2E_REQUIRE_DISPLAY();
    startWithBox("walk-into-box");
    // At 4 m/s for 7 s the eye would pass the whole box and look into empty space beyond it;
    // collision holds it half a metre in front of the face, which then fills the view from
    // outside: blue would mean the face was clipped and the view shows the box's inside.
    walk(7.0);

    E2EImage canvas;
    EXPECT_TRUE(session->waitForCanvas(
        window, [](const E2EImage& c) { return belowBar(c).fraction(isRed) > 0.98; }, 10.0, canvas, "at-the-face"))
        << "the face covers only " << belowBar(canvas).fraction(isRed) << " of the view, the inside "
        << belowBar(canvas).fraction(isBlue);

    // Still there a moment later: the view does not drift with the pointer left alone.
    pause(2.0);
    E2EImage later;
    ASSERT_TRUE(session->screenshot(window, later, "later"));
    EXPECT_GT(belowBar(E2ESession::canvasOf(later)).fraction(isRed), 0.98);
    EXPECT_TRUE(session->running());
}

TEST_F(NavigationE2E, FlyingIntoThePublicCowKeepsTheEyeOutsideIt)
{
    E2E_REQUIRE_DISPLAY();
    const std::string model = testpaths::publicModel("osg-data/cow.osgt");
    if (model.empty()) GTEST_SKIP() << "public model osg-data/cow.osgt is absent";
    // The program records its camera's path into its working directory, which is this test's.
    char folder[4096];
    ASSERT_NE(::getcwd(folder, sizeof folder), nullptr);
    const std::string pathFile = std::string(folder) + "/saved_animation.path";
    std::remove(pathFile.c_str());

    session.reset(new E2ESession("fly-into-cow"));
    // The cow drawn from afar: empty space round it, and the cow itself.
    startWith("cow", model, [](const E2EImage& c) {
        const double empty = belowBar(c).fraction(isClear);
        return empty > 0.4 && empty < 0.95;
    });
    if (HasFatalFailure()) return;

    // Fly mode, so that gravity plays no part; the path recorded from before the flight to after it.
    ASSERT_TRUE(session->key({"f"}));
    ASSERT_TRUE(session->key({"z"}));
    pause(0.3);
    // Some 12 units to the cow's flank: ten seconds at 4 units per second would take the eye
    // through the cow and far beyond it.
    walk(10.0);
    // The cow fills the view from close by: not its inside, not empty space with the cow behind.
    // A loaded machine draws a frame or two a second: the view may still be on its way.
    E2EImage last;
    EXPECT_TRUE(session->waitForCanvas(
        window, [](const E2EImage& c) { return belowBar(c).fraction(isClear) < 0.02; }, 30.0, last, "after-the-flight"))
        << "empty space covers " << belowBar(last).fraction(isClear) << " of the view";
    ASSERT_TRUE(session->key({"z"}));
    pause(1.0);
    EXPECT_TRUE(session->running());

    const std::vector<osg::Vec3d> path = recordedPositions(pathFile);
    std::rename(pathFile.c_str(), (session->dir() + "/saved_animation.path").c_str());
    // One position per frame drawn, at most 25 a second.
    ASSERT_GE(path.size(), 5u) << "the program recorded no path";
    osg::ref_ptr<osg::Node> cow = osgDB::readRefNodeFile(model);
    ASSERT_TRUE(cow.valid());
    double nearest = navtest::sideClearance(*cow, path.front());
    for (size_t i = 1; i < path.size(); ++i)
    {
        SCOPED_TRACE("recorded position " + std::to_string(i));
        if (path[i] != path[i - 1])
        {
            ASSERT_EQ(navtest::firstSurface(*cow, path[i - 1], path[i]), std::numeric_limits<double>::infinity())
                << "the eye passed through the cow's surface";
        }
        const double clearance = navtest::sideClearance(*cow, path[i]);
        ASSERT_GE(clearance, 0.45) << "the eye came within the collision radius of the cow";
        nearest = std::min(nearest, clearance);
    }
    EXPECT_LT(nearest, 0.6) << "the eye never came up to the cow";
}

TEST_F(NavigationE2E, AKeyLetGoWhileAnotherWindowHasTheKeyboardStopsTheWalk)
{
    E2E_REQUIRE_DISPLAY();
    // Another program's window, beside the main window so that the pointer never crosses it.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window other = XCreateSimpleWindow(display, DefaultRootWindow(display), 1400, 1000, 100, 100, 0, 0, 0);
    XMapWindow(display, other);
    XSync(display, False);
    startWithBox("walk-elsewhere");
    if (HasFatalFailure())
    {
        XCloseDisplay(display);
        return;
    }

    ASSERT_TRUE(session->key({"space"}));
    pause(0.5);
    ASSERT_TRUE(session->keyDown("w"));
    pause(0.4);
    // The release goes to the window that has the keyboard, not to the view.
    const bool focused = session->focus(std::to_string(other));
    pause(0.5);
    ASSERT_TRUE(session->keyUp("w"));
    pause(0.3);
    session->focus(window);
    XCloseDisplay(display);
    ASSERT_TRUE(focused);

    // Once the speed has run down the eye stands, well before the face it would walk into.
    pause(1.5);
    E2EImage stopped, later;
    ASSERT_TRUE(session->screenshot(window, stopped, "stopped"));
    pause(3.0);
    ASSERT_TRUE(session->screenshot(window, later, "later"));
    const E2EImage first = E2ESession::canvasOf(stopped);
    EXPECT_LT(belowBar(first).fraction(isRed), 0.98) << "the eye walked on to the face";
    EXPECT_LT(E2ESession::canvasOf(later).fractionDifferent(first), 0.01) << "the eye walked on after the key went up";
    EXPECT_TRUE(session->running());
}

TEST_F(NavigationE2E, AKeyLetGoWhileAMenuOfTheMenuBarIsOpenStopsTheWalk)
{
    E2E_REQUIRE_DISPLAY();
    startWithBox("walk-menu");
    ASSERT_TRUE(session->key({"space"}));
    pause(0.5);
    // An open menu takes the keyboard without taking the focus from the view: the release goes
    // to the menu. The first and the last menu of the bar: forward once, then back again.
    for (const auto& [menu, key] : {std::pair<std::string, std::string>{"File", "w"}, {"About", "s"}})
    {
        SCOPED_TRACE(menu + " menu, key " + key);
        ASSERT_TRUE(session->keyDown(key));
        pause(0.2);
        ASSERT_TRUE(session->openMenu(window, menu));
        ASSERT_TRUE(session->keyUp(key));
        pause(0.3);
        ASSERT_TRUE(session->key({"Escape"}));
        // Once the speed has run down the eye stands.
        pause(1.5);
        E2EImage stopped, later;
        ASSERT_TRUE(session->screenshot(window, stopped, "stopped-" + menu));
        pause(2.0);
        ASSERT_TRUE(session->screenshot(window, later, "later-" + menu));
        const E2EImage first = E2ESession::canvasOf(stopped);
        EXPECT_LT(belowBar(first).fraction(isRed), 0.98) << "the eye walked on to the face";
        EXPECT_LT(E2ESession::canvasOf(later).fractionDifferent(first), 0.01)
            << "the eye walked on after the key went up";
    }
    EXPECT_TRUE(session->running());
}

TEST_F(NavigationE2E, TheWallTheEyeRestsAgainstHidesTheWallBehindIt)
{
    E2E_REQUIRE_DISPLAY();
    session.reset(new E2ESession("wall-before-wall"));
    const std::string model = session->dir() + "/walls.osgt";
    ASSERT_TRUE(e2efixtures::writeWallBeforeWall(model, kRed, kGreen, 6.0f));
    startWith("walls", model, isRed);
    // About 20 m to the red wall; 9 s would take the eye well past it.
    walk(9.0);

    E2EImage canvas;
    EXPECT_TRUE(session->waitForCanvas(
        window, [](const E2EImage& c) { return belowBar(c).fraction(isRed) > 0.98; }, 10.0, canvas, "at-the-wall"))
        << "the red wall covers " << belowBar(canvas).fraction(isRed) << " of the view, the green one behind it "
        << belowBar(canvas).fraction(isGreen);
    EXPECT_TRUE(session->running());
}

TEST_F(NavigationE2E, GroundModeOverEmptySpaceFalls)
{
    E2E_REQUIRE_DISPLAY();
    startWithBox("fall");
    // Nothing lies below the start position: in ground mode the eye falls under gravity, even
    // with movement still switched off, and the box rises out of the view.
    ASSERT_TRUE(session->key({"g"}));
    E2EImage canvas;
    EXPECT_TRUE(session->waitForCanvas(
        window, [](const E2EImage& c) { return c.fraction(isRed) < 0.001; }, 20.0, canvas, "fallen"))
        << "the box still covers " << canvas.fraction(isRed) << " of the view";
    EXPECT_TRUE(session->running());
}

TEST_F(NavigationE2E, ModelsFarSmallerOrBiggerThanARoomShowFromTheirHomeView)
{
    E2E_REQUIRE_DISPLAY();
    // Cubes whose bounding spheres have these radii: the small one would lie wholly inside the
    // usual near plane, the big one beyond the usual far plane.
    for (double radius : {0.01, 100000.0})
    {
        const std::string tag = radius < 1.0 ? "tiny-box" : "huge-box";
        session.reset(new E2ESession(tag));
        const std::string model = session->dir() + "/" + tag + ".osgt";
        ASSERT_TRUE(e2efixtures::writeColouredBox(model, kRed, static_cast<float>(2.0 * radius / std::sqrt(3.0))));
        // Collision holds the eye half a metre from the small one, where it covers some 19 by
        // 19 pixels.
        startWith(tag, model, isRed, radius < 1.0 ? 1e-4 : 0.03);
        EXPECT_TRUE(session->running()) << tag;
    }
}

TEST_F(NavigationE2E, ASmallScanStartsWholeInTheMiddleOfTheView)
{
    E2E_REQUIRE_DISPLAY();
    // The bunny scan is some 15 cm tall: its home view would stand within collision's reach.
    const std::string model = testpaths::publicModel("scans/stanford-bunny.osgb");
    if (model.empty()) GTEST_SKIP() << "public model scans/stanford-bunny.osgb is absent";
    session.reset(new E2ESession("small-scan"));
    startWith("small-scan", model, isLightGrey, 0.01);
    // Collision acts on every frame: look again once it has had frames to act.
    pause(1.5);
    E2EImage canvas;
    ASSERT_TRUE(session->waitForCanvas(
        window, [](const E2EImage&) { return true; }, 10.0, canvas, "small-scan-settled"));
    // The view between the narrative bar and the resource bar (the bars' own light texts aside).
    const E2EImage view = belowBar(canvas);
    int top = view.height(), bottom = -1, left = view.width(), right = -1;
    for (int y = 0; y < view.height(); ++y)
        for (int x = 0; x < view.width(); ++x)
            if (isLightGrey(view.at(x, y)))
            {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(bottom, 0) << "the scan is not drawn";
    // Whole, touching no edge (under a bar the scan is dimmed), and near the middle.
    EXPECT_GT(top, 0);
    EXPECT_LT(bottom, view.height() - 1);
    EXPECT_GT(left, 0);
    EXPECT_LT(right, view.width() - 1);
    EXPECT_NEAR((top + bottom) / 2.0, view.height() / 2.0, 0.15 * view.height());
    EXPECT_NEAR((left + right) / 2.0, view.width() / 2.0, 0.15 * view.width());
    EXPECT_TRUE(session->running());
}

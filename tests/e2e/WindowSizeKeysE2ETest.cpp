// The view's window-size keys act on the main window: Shift+F covers the screen and a second
// Shift+F gives the window its size back; '<' makes it smaller.
#include "support/E2ESession.h"
#include "support/TestPaths.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace
{
std::string samplePath() { return testpaths::binaryDir() + "/data/sample.peram"; }

bool screenSize(int& width, int& height)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    width = DisplayWidth(display, DefaultScreen(display));
    height = DisplayHeight(display, DefaultScreen(display));
    XCloseDisplay(display);
    return true;
}

/** Screenshots of the window until its size satisfies `wanted`; the last size in `shot`. */
bool waitForSize(E2ESession& session, const std::string& window, const std::function<bool(int, int)>& wanted,
                 E2EImage& shot, double seconds = 20.0)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    do {
        if (session.screenshot(window, shot) && wanted(shot.width(), shot.height())) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

}

TEST(WindowSizeKeys, ShiftFCoversTheScreenAndASecondGivesTheWindowItsSizeBackAndLessThanShrinksIt)
{
    E2E_REQUIRE_DISPLAY();
    int screenWidth = 0, screenHeight = 0;
    ASSERT_TRUE(screenSize(screenWidth, screenHeight));
    E2ESession session("window-size-keys");
    ASSERT_TRUE(session.start({samplePath()}));
    const std::string window = session.waitForWindow(E2ESession::kMainTitle);
    ASSERT_FALSE(window.empty()) << session.stderrText();

    E2EImage shot;
    // The window has taken its first size once it holds the view's 1280 x 800 and its bars.
    ASSERT_TRUE(waitForSize(
        session, window, [](int w, int h) { return w >= 1280 && h > 800; }, shot));
    const int width = shot.width(), height = shot.height();
    ASSERT_TRUE(width < screenWidth || height < screenHeight) << "the screen is no larger than the window";

    ASSERT_TRUE(session.focus(window));
    ASSERT_TRUE(session.key({"shift+f"}));
    // With no window manager the toolkit lays the frame over the screen itself, a pixel larger
    // each way than the screen where it allows for borders it cannot know.
    EXPECT_TRUE(waitForSize(
        session, window, [&](int w, int h) { return w >= screenWidth && h >= screenHeight; }, shot))
        << "after Shift+F the window is " << shot.width() << " x " << shot.height() << ", the screen " << screenWidth
        << " x " << screenHeight;

    ASSERT_TRUE(session.focus(window));
    ASSERT_TRUE(session.key({"shift+f"}));
    EXPECT_TRUE(waitForSize(
        session, window, [&](int w, int h) { return w == width && h == height; }, shot))
        << "after a second Shift+F the window is " << shot.width() << " x " << shot.height() << ", before " << width
        << " x " << height;

    // '<' steps the view down the library's list of sizes; the frame goes no smaller than its
    // minimum. (The test display's key map gives no '>' that the toolkit sees as such.)
    ASSERT_TRUE(session.focus(window));
    ASSERT_TRUE(session.keyDown("shift"));
    ASSERT_TRUE(session.key({"comma"}));
    ASSERT_TRUE(session.keyUp("shift"));
    EXPECT_TRUE(waitForSize(
        session, window, [&](int, int h) { return h < height; }, shot))
        << "after '<' the window is " << shot.width() << " x " << shot.height();
    EXPECT_GE(shot.width(), 1280) << shot.width() << " x " << shot.height();
    EXPECT_GE(shot.height(), 800) << shot.width() << " x " << shot.height();
    EXPECT_TRUE(session.running()) << session.stderrText();
}

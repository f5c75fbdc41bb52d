// At a desktop scale of 200 % (GTK's GDK_SCALE=2) the window has twice as many pixels each way
// as the toolkit counts: the 3D picture must fill all of them, not the lower-left quarter.
#include "support/E2EFixtures.h"
#include "support/E2EProcess.h"
#include "support/E2ESession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace
{
bool isBlue(const E2EImage::Pixel& p) { return p.b > 150 && p.r < 80 && p.g < 80; }
bool isClear(const E2EImage::Pixel& p)
{
    return std::abs(p.r - E2ESession::kClearR) < 8 && std::abs(p.g - E2ESession::kClearG) < 8 &&
           std::abs(p.b - E2ESession::kClearB) < 8;
}

/** The window's place and size on the screen from `xdotool getwindowgeometry --shell`. */
bool geometry(const std::string& dir, const std::string& window, int& x, int& y, int& width, int& height)
{
    std::string output;
    if (E2EProcess::run({"xdotool", "getwindowgeometry", "--shell", window}, 10.0, &output, dir) != 0) return false;
    std::stringstream lines(output);
    std::string line;
    int found = 0;
    while (std::getline(lines, line))
    {
        const auto take = [&](const char* key, int& value) {
            if (line.rfind(key, 0) != 0) return;
            value = std::stoi(line.substr(std::string(key).size()));
            ++found;
        };
        take("X=", x);
        take("Y=", y);
        take("WIDTH=", width);
        take("HEIGHT=", height);
    }
    return found == 4;
}
} // namespace

TEST(DesktopScaleE2E, ThePictureFillsTheViewAtTwiceTheScale)
{
    E2E_REQUIRE_DISPLAY();
    E2ESession session("desktop-scale");
    const std::string model = session.dir() + "/box.osgt";
    ASSERT_TRUE(e2efixtures::writeColouredBox(model, osg::Vec4(0.1f, 0.1f, 0.8f, 1.0f)));
    ASSERT_TRUE(session.start({model}, {{"GDK_SCALE", "2"}}));
    const std::string window = session.waitForWindow(E2ESession::kMainTitle);
    ASSERT_FALSE(window.empty()) << session.stderrText();

    // The view is 2560 x 1600 of the display's pixels, more than the test display shows: the
    // screen's own picture holds the part on screen, the view's upper part and some of each
    // quadrant. Points of the four quadrants, below the narrative bar along the top
    // and above the screen's lower edge, show the clear colour or the box.
    const int view = 2;
    const int points[4][2] = {{200, 400}, {1280 + 150, 400}, {200, 800 + 200}, {1280 + 150, 800 + 200}};
    E2EImage screen;
    std::string missing;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;)
    {
        int x = 0, y = 0, width = 0, height = 0;
        missing.clear();
        if (geometry(session.dir(), window, x, y, width, height) && height > 800 * view &&
            session.screenshot("root", screen, "screen"))
        {
            const int top = y + height - 800 * view;
            for (const auto& point : points)
            {
                const int sx = x + point[0], sy = top + point[1];
                if (sx >= screen.width() || sy >= screen.height())
                {
                    missing += " (off screen)";
                    continue;
                }
                const E2EImage::Pixel p = screen.at(sx, sy);
                if (!isClear(p) && !isBlue(p))
                    missing += " (" + std::to_string(point[0]) + ", " + std::to_string(point[1]) + ") is " +
                               std::to_string(p.r) + " " + std::to_string(p.g) + " " + std::to_string(p.b) + ";";
            }
            if (missing.empty()) break;
        }
        else
            missing = "no window of 1600 rows yet";
        if (std::chrono::steady_clock::now() > end || !session.running()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    EXPECT_TRUE(missing.empty()) << "the view is not drawn at" << missing << " see screen.ppm in " << session.dir();
    EXPECT_TRUE(session.running());
}

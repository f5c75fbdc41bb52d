// The status messages of the head-up display in the real window: a key that switches a
// navigation setting shows its text in the top right corner, and the text is gone after its
// time.
#include "support/E2EFixtures.h"
#include "support/E2ESession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
bool isRed(const E2EImage::Pixel& p) { return p.r > 150 && p.g < 80 && p.b < 80; }
// The message's text: light grey to white after smoothing; the view and the label's backing are dark.
bool isLight(const E2EImage::Pixel& p) { return p.r > 120 && p.g > 120 && p.b > 120; }

/** The top right corner of the 3D view below the 120-pixel narrative bar, where "Collision Off"
    stands (its label's top edge 10 px below the bar's, its right edge 20 px inside). */
E2EImage topRightCorner(const E2EImage& canvas) { return canvas.crop(canvas.width() - 260, 120, 260, 60); }
} // namespace

TEST(HudMessageE2E, CollisionKeyShowsItsMessageInTheCornerUntilItsTimeHasPassed)
{
    E2E_REQUIRE_DISPLAY();
    E2ESession session("hud-message");
    const std::string model = session.dir() + "/red-box.osgt";
    ASSERT_TRUE(e2efixtures::writeColouredBox(model, osg::Vec4(0.8f, 0.1f, 0.1f, 1.0f)));
    ASSERT_TRUE(session.start({model}));
    const std::string window = session.waitForWindow(E2ESession::kMainTitle);
    ASSERT_FALSE(window.empty()) << session.stderrText();
    E2EImage canvas;
    ASSERT_TRUE(session.waitForCanvas(
        window, [](const E2EImage& c) { return c.fraction(isRed) > 0.03; }, 60.0, canvas, "loaded"));
    ASSERT_LT(topRightCorner(canvas).fraction(isLight), 0.001) << "nothing stands in the corner before the key";

    ASSERT_TRUE(session.focus(window));
    ASSERT_TRUE(session.key({"c"}));
    E2EImage shown;
    EXPECT_TRUE(session.waitForCanvas(
        window, [](const E2EImage& c) { return topRightCorner(c).fraction(isLight) > 0.005; }, 1.4, shown, "message"))
        << "no text in the top right corner";

    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    E2EImage later;
    ASSERT_TRUE(session.screenshot(window, later, "message-gone"));
    EXPECT_LT(topRightCorner(E2ESession::canvasOf(later)).fraction(isLight), 0.001) << "the message is still there";
    EXPECT_TRUE(session.running());
}

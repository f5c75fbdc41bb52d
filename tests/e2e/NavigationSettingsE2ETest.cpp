// Settings > Navigation Settings in the real window: a near plane beyond the box and a far plane
// before it clip the box away, and the collision key refills the window's fields.
#include "support/E2EFixtures.h"
#include "support/E2ESession.h"

#include <gtest/gtest.h>

namespace
{
bool isRed(const E2EImage::Pixel& p) { return p.r > 150 && p.g < 80 && p.b < 80; }
/** The middle of the 3D view, where the box is. */
E2EImage centreOf(const E2EImage& canvas)
{
    return canvas.crop(canvas.width() / 2 - 100, canvas.height() / 2 - 100, 200, 200);
}
} // namespace

TEST(NavigationSettingsE2E, ANearPlaneBeyondTheBoxClipsItAway)
{
    E2E_REQUIRE_DISPLAY();
    E2ESession session("navigation-settings");
    const std::string model = session.dir() + "/box.osgt";
    ASSERT_TRUE(e2efixtures::writeColouredBox(model, osg::Vec4(0.8f, 0.1f, 0.1f, 1.0f)));
    ASSERT_TRUE(session.start({model}));
    const std::string window = session.waitForWindow(E2ESession::kMainTitle);
    ASSERT_FALSE(window.empty()) << session.stderrText();
    E2EImage canvas;
    ASSERT_TRUE(session.waitForCanvas(
        window, [](const E2EImage& c) { return centreOf(c).fraction(isRed) > 0.95; }, 60.0, canvas, "box"))
        << "the box is not in the middle of the view";

    // "&Navigation Settings" is the Settings menu's first item.
    ASSERT_TRUE(session.chooseMenuItem(window, "Settings", 1));
    const std::string settings = session.waitForWindow("Navigation Settings", 30.0);
    ASSERT_FALSE(settings.empty()) << "no \"Navigation Settings\" window";

    // Under collision the scene is drawn with the near plane pulled in to where no wall can
    // reach: the near plane typed here acts with collision off ('c', which also refills the
    // window's fields).
    ASSERT_TRUE(session.focus(window));
    ASSERT_TRUE(session.key({"c"}));

    // The first field has the focus; the near and far fields are the third and fourth, and Return
    // presses OK.
    ASSERT_TRUE(session.focus(settings));
    ASSERT_TRUE(session.key({"Tab", "Tab", "ctrl+a"}));
    ASSERT_TRUE(session.type("6000"));
    ASSERT_TRUE(session.key({"Tab", "ctrl+a"}));
    ASSERT_TRUE(session.type("100"));
    ASSERT_TRUE(session.key({"Return"}));
    EXPECT_TRUE(session.waitForWindowGone("Navigation Settings")) << "OK did not close the window";

    EXPECT_TRUE(session.waitForCanvas(
        window,
        [](const E2EImage& c) {
            return centreOf(c).fractionNear(E2ESession::kClearR, E2ESession::kClearG, E2ESession::kClearB, 4) > 0.95;
        },
        30.0, canvas, "clipped"))
        << "the box is still drawn: " << centreOf(canvas).fraction(isRed) << " of the middle is red";
    EXPECT_TRUE(session.visibleWindows(E2ESession::kMessageTitle).empty()) << "an error was reported";
    EXPECT_TRUE(session.running());
}

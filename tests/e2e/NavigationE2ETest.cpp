// Navigation in the real window: walking into a box stops in front of its face, and ground
// mode over empty space lets the eye fall.
#include "support/E2EFixtures.h"
#include "support/E2ESession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
bool isRed(const E2EImage::Pixel& p) { return p.r > 150 && p.g < 80 && p.b < 80; }

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000))); }

// The program with a red 4 m cube around the origin; the camera starts at the library's home,
// about 12 m in front of the face at y = -2, looking at it.
class NavigationE2E : public testing::Test
{
protected:
    void startWithBox(const std::string& tag)
    {
        session.reset(new E2ESession(tag));
        const std::string model = session->dir() + "/red-box.osgt";
        ASSERT_TRUE(e2efixtures::writeColouredBox(model, osg::Vec4(0.8f, 0.1f, 0.1f, 1.0f)));
        ASSERT_TRUE(session->start({model}));
        window = session->waitForWindow(E2ESession::kMainTitle);
        ASSERT_FALSE(window.empty()) << session->stderrText();
        E2EImage canvas;
        ASSERT_TRUE(session->waitForCanvas(window, [](const E2EImage& c) { return c.fraction(isRed) > 0.03; }, 60.0,
                                           canvas, "loaded"))
            << "the box was never drawn";
        ASSERT_LT(canvas.fraction(isRed), 0.5) << "the start view should show the box from afar";
        ASSERT_TRUE(session->focus(window));
    }

    std::unique_ptr<E2ESession> session;
    std::string window;
};
} // namespace

TEST_F(NavigationE2E, WalkingIntoTheBoxStopsInFrontOfItsFace)
{
    E2E_REQUIRE_DISPLAY();
    startWithBox("walk-into-box");
    ASSERT_TRUE(session->key({"space"}));
    pause(0.5);
    // At 4 m/s for 7 s the eye would pass the whole box and look into empty space beyond it;
    // collision holds it half a metre in front of the face, which then fills the view.
    ASSERT_TRUE(session->keyDown("w"));
    pause(7.0);
    ASSERT_TRUE(session->keyUp("w"));
    pause(0.5);

    E2EImage canvas;
    EXPECT_TRUE(session->waitForCanvas(window, [](const E2EImage& c) { return c.fraction(isRed) > 0.98; }, 10.0,
                                       canvas, "at-the-face"))
        << "the face covers only " << canvas.fraction(isRed) << " of the view";

    // Still there a moment later: the view does not drift with the pointer left alone.
    pause(2.0);
    E2EImage later;
    ASSERT_TRUE(session->screenshot(window, later, "later"));
    EXPECT_GT(E2ESession::canvasOf(later).fraction(isRed), 0.98);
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
    EXPECT_TRUE(session->waitForCanvas(window, [](const E2EImage& c) { return c.fraction(isRed) < 0.001; }, 20.0,
                                       canvas, "fallen"))
        << "the box still covers " << canvas.fraction(isRed) << " of the view";
    EXPECT_TRUE(session->running());
}

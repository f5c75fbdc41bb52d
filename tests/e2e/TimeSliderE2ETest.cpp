// File > Time Slider in the real window: the model opens at its earliest tagged time, and the
// slider's End key moves it to the latest.
#include "support/E2EFixtures.h"
#include "support/E2ESession.h"

#include <gtest/gtest.h>

TEST(TimeSlider, OpensAtTheEarliestTimeAndEndShowsTheLatest)
{
    E2E_REQUIRE_DISPLAY();
    E2ESession session("time-slider");
    const std::string model = session.dir() + "/tagged.osgt";
    ASSERT_TRUE(
        e2efixtures::writeTimeTaggedBoxes(model, osg::Vec4(0.9f, 0.1f, 0.1f, 1.0f), osg::Vec4(0.1f, 0.1f, 0.9f, 1.0f)));
    const auto isRed = [](const E2EImage::Pixel& p) { return p.r > 180 && p.g < 60 && p.b < 60; };
    const auto isBlue = [](const E2EImage::Pixel& p) { return p.b > 180 && p.r < 60 && p.g < 60; };

    ASSERT_TRUE(session.start({model}));
    const std::string window = session.waitForWindow(E2ESession::kMainTitle);
    ASSERT_FALSE(window.empty()) << session.stderrText();
    E2EImage canvas;
    ASSERT_TRUE(session.waitForCanvas(
        window, [&](const E2EImage& c) { return c.fraction(isRed) > 0.05; }, 60.0, canvas, "earliest"))
        << "the box of \"T: 1 5\" is not shown at time 1";
    EXPECT_LT(canvas.fraction(isBlue), 0.001) << "the box of \"T: 3 9\" is shown at time 1";

    // "&Time Slider" is the File menu's ninth item (separators are skipped).
    ASSERT_TRUE(session.chooseMenuItem(window, "File", 9));
    const std::string slider = session.waitForWindow("Time Slider", 30.0);
    ASSERT_FALSE(slider.empty()) << "no \"Time Slider\" window";
    // The slider is the window's first control and takes the focus with it.
    ASSERT_TRUE(session.focus(slider));
    ASSERT_TRUE(session.key({"End"}));

    EXPECT_TRUE(session.waitForCanvas(
        window, [&](const E2EImage& c) { return c.fraction(isBlue) > 0.05; }, 60.0, canvas, "latest"))
        << "the box of \"T: 3 9\" is not shown at time 9";
    EXPECT_LT(canvas.fraction(isRed), 0.001) << "the box of \"T: 1 5\" is shown at time 9";
    EXPECT_TRUE(session.visibleWindows(E2ESession::kMessageTitle).empty()) << "an error was reported";
    EXPECT_TRUE(session.running());
}

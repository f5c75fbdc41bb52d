// File > Open Model in the real window, through the real toolkit file dialog.
#include "support/E2EFixtures.h"
#include "support/E2ESession.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

TEST(OpenModel, FileMenuOpensTheChosenModelInPlaceOfTheCurrentOne)
{
    E2E_REQUIRE_DISPLAY();
    E2ESession session("open-model");
    // The two boxes differ in colour and in file extension, so the colour on screen tells which of
    // the two models is drawn.
    const std::string first = session.dir() + "/blue-box.osgt";
    const std::string second = session.dir() + "/green-box.osgb";
    ASSERT_TRUE(e2efixtures::writeColouredBox(first, osg::Vec4(0.1f, 0.1f, 0.9f, 1.0f)));
    ASSERT_TRUE(e2efixtures::writeColouredBox(second, osg::Vec4(0.1f, 0.8f, 0.1f, 1.0f)));
    // A pixel counts as a box's colour only when that channel is strong and the other two stay
    // under 60, so the background and shaded edges are not counted.
    const auto isBlue = [](const E2EImage::Pixel& p) { return p.b > 180 && p.r < 60 && p.g < 60; };
    const auto isGreen = [](const E2EImage::Pixel& p) { return p.g > 150 && p.r < 60 && p.b < 60; };

    ASSERT_TRUE(session.start({first}));
    const std::string window = session.waitForWindow(E2ESession::kMainTitle);
    ASSERT_FALSE(window.empty()) << session.stderrText();
    E2EImage canvas;
    // The menu is used only once blue covers over 5% of the canvas, so the first model is known to
    // be on screen.
    ASSERT_TRUE(session.waitForCanvas(
        window, [&](const E2EImage& c) { return c.fraction(isBlue) > 0.05; }, 60.0, canvas, "before"));

    // "&Open Model..." is the first item of the File menu.
    ASSERT_TRUE(session.chooseMenuItem(window, "File", 1));
    const std::string dialog = session.waitForWindow("Load file", 30.0);
    ASSERT_FALSE(dialog.empty()) << "no \"Load file\" dialog";
    ASSERT_TRUE(session.focus(dialog));
    // A leading '/' opens the file chooser's location entry with the text typed so far.
    ASSERT_TRUE(session.type(second));
    ASSERT_TRUE(session.key({"Return"}));
    EXPECT_TRUE(session.waitForWindowGone("Load file", 30.0));

    // Green over 5% shows the second model loaded.
    EXPECT_TRUE(session.waitForCanvas(
        window, [&](const E2EImage& c) { return c.fraction(isGreen) > 0.05; }, 60.0, canvas, "after"))
        << "the chosen model is not on screen";
    // The same canvas must keep under 0.1% blue, so the first model was replaced, not drawn beside
    // the second.
    EXPECT_LT(canvas.fraction(isBlue), 0.001) << "the old model is still drawn";
    EXPECT_TRUE(session.visibleWindows(E2ESession::kMessageTitle).empty()) << "an error was reported";
    EXPECT_TRUE(session.running());
}

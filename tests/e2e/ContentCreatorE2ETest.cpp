// The content creator in the real window: a model name and a custom start resolution, OK, and an
// ".osgt" export that carries them with an ISO project date.
#include "support/E2EFixtures.h"
#include "support/E2ESession.h"
#include "support/SceneFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

namespace
{
void pause(double seconds) { std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000))); }

} // namespace

TEST(ContentCreatorE2E, ANameAndACustomResolutionReachTheExportedModel)
{
    E2E_REQUIRE_DISPLAY();
    E2ESession session("content-creator");
    const std::string model = session.dir() + "/box.osgt";
    const std::string exported = session.dir() + "/named.osgt";
    ASSERT_TRUE(e2efixtures::writeColouredBox(model, osg::Vec4(0.1f, 0.1f, 0.9f, 1.0f)));
    ASSERT_TRUE(session.start({model}));
    const std::string window = session.waitForWindow(E2ESession::kMainTitle);
    ASSERT_FALSE(window.empty()) << session.stderrText();
    E2EImage canvas;
    ASSERT_TRUE(session.waitForCanvas(
        window, [](const E2EImage& c) { return c.fraction([](const E2EImage::Pixel& p) { return p.b > 180; }) > 0.05; },
        120.0, canvas, "start"));

    // "&Content Creator" is the second item of the Settings menu.
    ASSERT_TRUE(session.chooseMenuItem(window, "Settings", 2));
    const std::string form = session.waitForWindow("Content Creator", 30.0);
    ASSERT_FALSE(form.empty()) << "no content creator";
    ASSERT_TRUE(session.focus(form));
    pause(0.5);
    E2EImage shot;
    session.screenshot(form, shot, "content-creator");
    // The window's layout: the model name field at (290, 23), "Custom" at (211, 645), the width and
    // height fields at (302, 645) and (362, 645), OK at (335, 706). The size fields hold "0".
    ASSERT_TRUE(session.click(form, 290, 23));
    ASSERT_TRUE(session.type("Tower"));
    ASSERT_TRUE(session.click(form, 211, 645));
    ASSERT_TRUE(session.click(form, 302, 645));
    ASSERT_TRUE(session.key({"ctrl+a"}));
    ASSERT_TRUE(session.type("1920"));
    ASSERT_TRUE(session.click(form, 362, 645));
    ASSERT_TRUE(session.key({"ctrl+a"}));
    ASSERT_TRUE(session.type("1080"));
    pause(0.3);
    session.screenshot(form, shot, "content-creator-typed");
    ASSERT_TRUE(session.click(form, 335, 706));
    ASSERT_TRUE(session.waitForWindowGone("Content Creator", 30.0))
        << "see content-creator-typed.ppm in " << session.dir();

    // "&Export Model..." is the third item of the File menu; an ".osgt" export asks no locks.
    ASSERT_TRUE(session.chooseMenuItem(window, "File", 3));
    ASSERT_TRUE(session.answerFileDialog("Save file", exported)) << "no \"Save file\" dialog";
    std::string text;
    for (int i = 0; i < 100 && text.find("ModelInformation") == std::string::npos; ++i, pause(0.1))
        text = fixtures::readFile(exported);
    EXPECT_TRUE(session.visibleWindows(E2ESession::kMessageTitle).empty()) << "an error was reported";
    EXPECT_NE(text.find("ModelName \"Tower\""), std::string::npos) << text;
    EXPECT_NE(text.find("SRCustomized TRUE"), std::string::npos);
    EXPECT_NE(text.find("CustomizedSRX 1920"), std::string::npos);
    EXPECT_NE(text.find("CustomizedSRY 1080"), std::string::npos);
    EXPECT_TRUE(std::regex_search(text, std::regex("ProjectDate \"[0-9]{4}-[0-9]{2}-[0-9]{2}\"")));
    session.kill();
}

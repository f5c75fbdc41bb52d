// The real program exporting its model into a folder on a full file system: the message box comes
// up, standard error holds its two lines (the file, and why), and nothing is left in the folder.
#include "support/E2EFixtures.h"
#include "support/E2ESession.h"
#include "support/FailingFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

TEST(SaveFailureE2E, AnExportIntoAFullFolderSaysWhy)
{
    E2E_REQUIRE_DISPLAY();
    support::FailingFolder full(support::FailingFolder::FULL, "e2e-full-folder");
    if (!full.unavailable().empty()) GTEST_SKIP() << full.unavailable();
    const std::vector<std::string> before = full.entries();

    E2ESession session("save-failure");
    const std::string model = session.dir() + "/box.osgt";
    ASSERT_TRUE(e2efixtures::writeColouredBox(model, osg::Vec4(0.1f, 0.1f, 0.9f, 1.0f)));
    ASSERT_TRUE(session.start({model}));
    const std::string window = session.waitForWindow(E2ESession::kMainTitle);
    ASSERT_FALSE(window.empty()) << session.stderrText();
    E2EImage canvas;
    ASSERT_TRUE(session.waitForCanvas(
        window, [](const E2EImage& c) { return c.fraction([](const E2EImage::Pixel& p) { return p.b > 180; }) > 0.05; },
        60.0, canvas));

    // "&Export Model..." is the third item of the File menu; the options are taken as they are.
    const std::string target = full.path("tour.peram");
    ASSERT_TRUE(session.chooseMenuItem(window, "File", 3));
    ASSERT_TRUE(session.answerFileDialog("Save file", target)) << "no \"Save file\" dialog";
    ASSERT_TRUE(session.answerWithReturn("Export Options")) << "no \"Export Options\" dialog, or it stayed";
    EXPECT_FALSE(session.waitForWindow(E2ESession::kMessageTitle, 30.0).empty()) << "no message";
    const std::string lines = "Error saving file: " + target + "\nno space left on the device\n";
    for (int i = 0; i < 100 && session.stderrText().find(lines) == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_NE(session.stderrText().find(lines), std::string::npos) << session.stderrText();
    ASSERT_TRUE(session.answerWithReturn(E2ESession::kMessageTitle));
    // The temporary file goes when the save is over, once the message was read.
    for (int i = 0; i < 50 && full.entries() != before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(full.entries(), before) << "a file or a temporary one was left";
    EXPECT_TRUE(session.running());
}

// A note made with "+" in a new category in the real window, exported as a resource file without a
// lock, and imported in a new run: the file holds the note and the bar of the new run shows it. A
// resource file damaged in one byte is refused with a message, and the model's locked resources stay.
#include "resources/EResourcesList.h"
#include "support/E2EFixtures.h"
#include "support/E2ESession.h"
#include "support/SceneFixtures.h"

#include <gtest/gtest.h>
#include <osgDB/ReadFile>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{
void pause(double seconds) { std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000))); }

/** The pixels of the open bar's local strip that wear the new category's yellow. */
double yellowInStrip(E2ESession& session, const std::string& window, const std::string& name)
{
    E2EImage shot;
    EXPECT_TRUE(session.screenshot(window, shot, name));
    const E2EImage view = E2EImage(shot).crop(0, shot.height() - E2ESession::kCanvasHeight, E2ESession::kCanvasWidth,
                                              E2ESession::kCanvasHeight);
    // The strip spans 20 to 140 pixels above the bottom, from x 180.
    const E2EImage strip = view.crop(180, E2ESession::kCanvasHeight - 140, 600, 120);
    return strip.fraction([](const E2EImage::Pixel& p) { return p.r > p.b + 40 && p.g > p.b + 40; });
}

std::string startOnBox(E2ESession& session, const std::string& model)
{
    if (!session.start({model})) return "";
    const std::string window = session.waitForWindow(E2ESession::kMainTitle);
    if (window.empty()) return "";
    E2EImage canvas;
    if (!session.waitForCanvas(
            window,
            [](const E2EImage& c) { return c.fraction([](const E2EImage::Pixel& p) { return p.b > 180; }) > 0.05; },
            120.0, canvas, "start"))
        return "";
    return window;
}

/** The resource file a session's export writes, once it holds the list; what it holds after 10 s. */
std::string exported(const std::string& path)
{
    std::string text;
    for (int i = 0; i < 100 && text.find("EResources") == std::string::npos; ++i, pause(0.1))
        text = fixtures::readFile(path);
    return text;
}
} // namespace

TEST(ResourceAuthoringE2E, ANoteMadeWithPlusTravelsThroughAResourceFile)
{
    E2E_REQUIRE_DISPLAY();
    E2ESession session("resource-authoring");
    const std::string model = session.dir() + "/box.osgt";
    const std::string file = session.dir() + "/signs.ere";
    ASSERT_TRUE(e2efixtures::writeColouredBox(model, osg::Vec4(0.1f, 0.1f, 0.9f, 1.0f)));
    const std::string window = startOnBox(session, model);
    ASSERT_FALSE(window.empty()) << session.stderrText();
    EXPECT_LT(yellowInStrip(session, window, "empty"), 0.01);

    // "+" stands at (25, 70 below the top) of the open bar, 26 pixels square.
    const int barTop = E2ESession::kCanvasHeight - E2ESession::kResourceBarHeight;
    ASSERT_TRUE(session.clickCanvas(window, 38, barTop + 57));
    const std::string form = session.waitForWindow("Add a New Resource", 30.0);
    ASSERT_FALSE(form.empty()) << "no resource form";
    ASSERT_TRUE(session.focus(form));
    // The form's layout: "ANNOTATION" at (162, 20), the title field at (170, 99), "Add New" at (257, 355).
    ASSERT_TRUE(session.click(form, 162, 20));
    ASSERT_TRUE(session.click(form, 170, 99));
    ASSERT_TRUE(session.type("Exit"));
    ASSERT_TRUE(session.click(form, 257, 355));
    const std::string category = session.waitForWindow("Create New Category", 30.0);
    ASSERT_FALSE(category.empty()) << "no category form";
    ASSERT_TRUE(session.focus(category));
    ASSERT_TRUE(session.type("Signs"));
    ASSERT_TRUE(session.key({"Return"}));
    ASSERT_TRUE(session.waitForWindowGone("Create New Category", 30.0));
    ASSERT_TRUE(session.focus(form));
    // Return in the title field is the form's OK.
    ASSERT_TRUE(session.click(form, 170, 99));
    ASSERT_TRUE(session.key({"Return"}));
    ASSERT_TRUE(session.waitForWindowGone("Add a New Resource", 30.0)) << "the form stayed open";
    EXPECT_TRUE(session.visibleWindows(E2ESession::kMessageTitle).empty());
    pause(1.0);
    EXPECT_GT(yellowInStrip(session, window, "added"), 0.05) << "no new item; see added.ppm in " << session.dir();

    // "&Export Embedded Resource..." is the seventh item of the File menu; "Lock the File?" defaults to No.
    ASSERT_TRUE(session.chooseMenuItem(window, "File", 7));
    ASSERT_TRUE(session.answerFileDialog("Save file", session.dir() + "/signs")) << "no \"Save file\" dialog";
    ASSERT_TRUE(session.answerWithReturn("Lock the File?")) << "no \"Lock the File?\" question, or it stayed";
    const std::string text = exported(file);
    EXPECT_NE(text.find("ResourceName \"Exit\""), std::string::npos) << text;
    EXPECT_NE(text.find("CategoryName \"Signs\""), std::string::npos);
    EXPECT_NE(text.find("ErType 2"), std::string::npos);
    EXPECT_EQ(text.find("Lock"), std::string::npos);
    session.kill();

    E2ESession again("resource-authoring-import");
    const std::string second = startOnBox(again, model);
    ASSERT_FALSE(second.empty()) << again.stderrText();
    EXPECT_LT(yellowInStrip(again, second, "before-import"), 0.01);
    ASSERT_TRUE(again.chooseMenuItem(second, "File", 6));
    ASSERT_TRUE(again.answerFileDialog("Load file", file)) << "no \"Load file\" dialog";
    pause(1.5);
    EXPECT_TRUE(again.visibleWindows(E2ESession::kMessageTitle).empty()) << "an error was reported";
    EXPECT_GT(yellowInStrip(again, second, "imported"), 0.05) << "see imported.ppm in " << again.dir();
    again.kill();
}

TEST(ResourceAuthoringE2E, AResourceFileDamagedInOneByteIsRefusedAndTheLockedResourcesStay)
{
    E2E_REQUIRE_DISPLAY();
    E2ESession session("resource-file-damaged");
    // A box model with two resources under a lock, as a save of the program leaves it.
    const std::string box = session.dir() + "/box.osgt";
    ASSERT_TRUE(e2efixtures::writeColouredBox(box, osg::Vec4(0.1f, 0.1f, 0.9f, 1.0f)));
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(osgDB::readRefNodeFile(box).get());
    osg::ref_ptr<EResourcesList> list = new EResourcesList;
    for (const char* name : {"Exit", "Stairs"})
    {
        osg::ref_ptr<EResourcesNode> note = new EResourcesNode;
        note->setResourceName(name);
        note->setResourceType("NOTE");
        note->setErType(EResourcesNode::KIND_NOTE);
        list->push(note.get(), new PRLabel("NOTE", 3));
    }
    list->setLock(true);
    root->addChild(list.get());
    const std::string model = session.dir() + "/locked.peram";
    ASSERT_TRUE(fixtures::writePeram(*root, model));
    const std::string window = startOnBox(session, model);
    ASSERT_FALSE(window.empty()) << session.stderrText();

    // "&Export Embedded Resource..." (the seventh item of the File menu) asks nothing for a locked list.
    ASSERT_TRUE(session.chooseMenuItem(window, "File", 7));
    ASSERT_TRUE(session.answerFileDialog("Save file", session.dir() + "/good.ere")) << "no \"Save file\" dialog";
    std::string text = exported(session.dir() + "/good.ere");
    ASSERT_NE(text.find("Lock TRUE"), std::string::npos) << text;
    // The line end after the list's id becomes another byte.
    const std::string::size_type id = text.find("UniqueID 1 \n");
    ASSERT_NE(id, std::string::npos) << text;
    text[id + 11] = '\xf5';
    const std::string damaged = session.dir() + "/damaged.ere";
    fixtures::writeBytes(damaged, text);

    // "&Import Embedded Resource..." is the sixth item.
    ASSERT_TRUE(session.chooseMenuItem(window, "File", 6));
    ASSERT_TRUE(session.answerFileDialog("Load file", damaged)) << "no \"Load file\" dialog";
    EXPECT_FALSE(session.waitForWindow(E2ESession::kMessageTitle, 30.0).empty()) << "the import was not refused";
    ASSERT_TRUE(session.answerWithReturn(E2ESession::kMessageTitle));
    EXPECT_NE(session.stderrText().find(damaged + ": the text of the file does not match the classes it names"),
              std::string::npos)
        << session.stderrText();

    // The list is still the model's, whole and locked: exported again, it asks nothing and holds both.
    ASSERT_TRUE(session.chooseMenuItem(window, "File", 7));
    ASSERT_TRUE(session.answerFileDialog("Save file", session.dir() + "/after.ere")) << "no \"Save file\" dialog";
    const std::string after = exported(session.dir() + "/after.ere");
    EXPECT_NE(after.find("ResourceName \"Exit\""), std::string::npos) << after;
    EXPECT_NE(after.find("ResourceName \"Stairs\""), std::string::npos) << after;
    EXPECT_NE(after.find("Lock TRUE"), std::string::npos) << after;
    EXPECT_TRUE(session.visibleWindows(E2ESession::kMessageTitle).empty());
    session.kill();
}

// A model whose start view lies in the zone of a resource that opens by itself: the desktop's
// opener (a stand-in on the PATH that logs its arguments) is started once, without a question; an
// executable in that place is refused with a message and nothing is started. A click on an item
// of the open bar slides the resource's information card in at the left edge.
#include "resources/EResourcesList.h"
#include "support/E2EImage.h"
#include "support/E2ESession.h"
#include "support/SceneFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace
{
void pause(double seconds) { std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000))); }

std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/** A box with one local resource around the whole scene that launches by itself. */
std::string zoneModel(const std::string& folder, int kind, const std::string& path, const std::string& type)
{
    osg::ref_ptr<osg::Group> root = fixtures::boxGroup("zone");
    osg::ref_ptr<EResourcesList> list = new EResourcesList;
    osg::ref_ptr<EResourcesNode> resource = new EResourcesNode;
    resource->setResourceName("zone");
    resource->setErType(kind);
    resource->setResourceType(type);
    resource->setResourcePath(path);
    resource->setAutoLaunch(0);
    resource->setLocalRange(1e7f);
    list->push(resource.get(), new PRLabel(type, 0));
    root->addChild(list.get());
    const std::string model = folder + "/zone.peram";
    EXPECT_TRUE(fixtures::writePeram(*root, model));
    return model;
}

/** The stand-in opener: appends each argument to "opened.log" beside it. */
std::map<std::string, std::string> shimEnvironment(const std::string& folder)
{
    const std::string bin = folder + "/bin";
    ::mkdir(bin.c_str(), 0755);
    std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" << folder
                                     << "/opened.log\"; done\nexit 0\n";
    ::chmod((bin + "/xdg-open").c_str(), 0755);
    const char* path = std::getenv("PATH");
    return {{"PATH", bin + ":" + (path ? path : "/usr/bin:/bin")}};
}
} // namespace

TEST(ResourcesE2E, AnAutomaticLinkInTheStartZoneOpensOnceWithoutAQuestion)
{
    E2E_REQUIRE_DISPLAY();
    E2ESession session("resources-autolink");
    const std::string model = zoneModel(session.dir(), EResourcesNode::KIND_LINK, "https://example.org/zone", "URL");
    ASSERT_TRUE(session.start({model}, shimEnvironment(session.dir())));
    ASSERT_FALSE(session.waitForWindow(E2ESession::kMainTitle).empty()) << session.stderrText();
    pause(10.0);
    EXPECT_EQ(readText(session.dir() + "/opened.log"), "https://example.org/zone\n");
    EXPECT_TRUE(session.visibleWindows(E2ESession::kMessageTitle).empty());
    session.kill();
}

TEST(ResourcesE2E, AnExecutableInTheStartZoneIsRefusedWithAMessage)
{
    E2E_REQUIRE_DISPLAY();
    E2ESession session("resources-autoscript");
    const std::string script = session.dir() + "/run.pdf";
    std::ofstream(script) << "#!/bin/sh\ntouch \"" << session.dir() << "/ran\"\n";
    ::chmod(script.c_str(), 0755);
    const std::string model = zoneModel(session.dir(), EResourcesNode::KIND_FILE, script, "pdf");
    ASSERT_TRUE(session.start({model}, shimEnvironment(session.dir())));
    ASSERT_FALSE(session.waitForWindow(E2ESession::kMainTitle).empty()) << session.stderrText();
    EXPECT_FALSE(session.waitForWindow(E2ESession::kMessageTitle, 30.0).empty()) << "no message was shown";
    pause(2.0);
    EXPECT_EQ(readText(session.dir() + "/opened.log"), "");
    struct stat st;
    EXPECT_NE(::stat((session.dir() + "/ran").c_str(), &st), 0);
    session.kill();
}

namespace
{
bool pureRed(const E2EImage::Pixel& p) { return p.r > 120 && p.g < 60 && p.b < 60; }

/** The middle of the pure red pixels in a region of a picture; false when there are none. */
bool redCentre(const E2EImage& image, int x0, int y0, int x1, int y1, int& x, int& y)
{
    long sumX = 0, sumY = 0, n = 0;
    for (int j = y0; j < y1; ++j)
        for (int i = x0; i < x1; ++i)
            if (pureRed(image.at(i, j)))
            {
                sumX += i;
                sumY += j;
                ++n;
            }
    if (n == 0) return false;
    x = static_cast<int>(sumX / n);
    y = static_cast<int>(sumY / n);
    return true;
}
} // namespace

TEST(ResourcesE2E, AClickOnAGlobalItemShowsItsCardAtTheLeftEdge)
{
    E2E_REQUIRE_DISPLAY();
    E2ESession session("resources-card");
    // One global link in a pure red category: its item is the only red in the bar, and the card's
    // category line is the only red at the view's left edge.
    osg::ref_ptr<osg::Group> root = fixtures::boxGroup("card");
    osg::ref_ptr<EResourcesList> list = new EResourcesList;
    osg::ref_ptr<EResourcesNode> resource = new EResourcesNode;
    resource->setResourceName("harbour");
    resource->setErType(EResourcesNode::KIND_LINK);
    resource->setResourceType("URL");
    resource->setResourcePath("https://example.org/harbour");
    resource->setResourceDiscription("The old harbour from the pier.");
    resource->setCategory(erCategory("Places", 255, 0, 0));
    resource->setGlobal(0);
    resource->setAutoLaunch(1);
    list->push(resource.get(), new PRLabel("URL", 0));
    root->addChild(list.get());
    const std::string model = session.dir() + "/card.peram";
    ASSERT_TRUE(fixtures::writePeram(*root, model));

    ASSERT_TRUE(session.start({model}, shimEnvironment(session.dir())));
    const std::string window = session.waitForWindow(E2ESession::kMainTitle);
    ASSERT_FALSE(window.empty()) << session.stderrText();
    // The bar is the bottom of the window; the view above it ends kResourceBarHeight over it.
    // The item is clicked where it stands still: a loaded machine may show the bar while it
    // still slides in.
    int x = -1, y = -1;
    E2EImage shot;
    bool found = false;
    for (int i = 0; i < 120 && !found; ++i, pause(0.5))
    {
        ASSERT_TRUE(session.screenshot(window, shot, "bar"));
        const int top = shot.height() - E2ESession::kResourceBarHeight;
        int cx = 0, cy = 0;
        if (!redCentre(shot, 0, top, shot.width(), shot.height(), cx, cy)) continue;
        found = cx == x && cy == y;
        x = cx;
        y = cy;
    }
    ASSERT_TRUE(found) << "no item standing still in the bar; see bar.ppm in " << session.dir();
    const E2EImage before = E2ESession::canvasOf(shot);
    const E2EImage leftBefore = before.crop(0, 0, 270, before.height());
    EXPECT_EQ(leftBefore.fraction(pureRed), 0.0) << "a card was up before the click";

    ASSERT_TRUE(session.focus(window));
    ASSERT_TRUE(session.click(window, x, y));
    // The card slides in over 0.6 s (longer where frames are slow); then it stands still.
    E2EImage after, left;
    for (int i = 0; i < 40; ++i, pause(0.25))
    {
        ASSERT_TRUE(session.screenshot(window, shot));
        after = E2ESession::canvasOf(shot);
        left = after.crop(0, 0, 270, after.height());
        if (left.fraction(pureRed) > 0.002) break;
    }
    pause(1.0);
    ASSERT_TRUE(session.screenshot(window, shot, "card"));
    after = E2ESession::canvasOf(shot);
    left = after.crop(0, 0, 270, after.height());
    EXPECT_GT(left.fraction(pureRed), 0.002) << "no card's category line; see card.ppm in " << session.dir();
    EXPECT_GT(left.fractionDifferent(leftBefore), 0.02) << "see card.ppm in " << session.dir();
    // Nothing beyond the card's width changed but the bar's item: no view moved, no bar slid. The
    // corners' messages (the item's hint as the pointer passes) come and go with the frames, so the
    // rows they stand in are left out, and a loaded machine's screenshot may catch a frame half drawn.
    const int rows = after.height() - 120;
    const E2EImage right = after.crop(300, 40, after.width() - 300, rows);
    EXPECT_LT(right.fractionDifferent(before.crop(300, 40, before.width() - 300, rows)), 0.1);
    EXPECT_EQ(fixtures::readFile(session.dir() + "/opened.log"), "") << "a click opened the resource";
    EXPECT_TRUE(session.running());
}

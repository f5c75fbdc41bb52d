// A model whose start view lies in the zone of a resource that opens by itself: the desktop's
// opener (a stand-in on the PATH that logs its arguments) is started once, without a question; an
// executable in that place is refused with a message and nothing is started.
#include "resources/EResourcesList.h"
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

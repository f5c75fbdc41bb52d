// Hostile files named on the command line of the real program: a message each time, and the program
// goes on; a script that a model refers to never runs.
#include "support/E2EFixtures.h"
#include "support/E2ESession.h"
#include "support/SceneFixtures.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <osg/ProxyNode>

#include <chrono>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
// One command-line file to try: name labels the session and the generated test, file is the
// model's name inside the session folder, and make creates it at the full path, returning false if
// it could not.
struct HostileCase
{
    const char* name;
    const char* file;
    std::function<bool(const std::string&)> make;
};

class HostileModel : public testing::TestWithParam<HostileCase>
{};

// Lua source that, if it ever runs, creates the marker file; the marker's absence is the only
// evidence that no script ran.
std::string luaWriting(const std::string& marker) { return "io.open(\"" + marker + "\", \"w\"):write(\"ran\")\n"; }
}

// The message box must appear first and be dismissed with Return; only then must the main window
// come up with the process still alive.
TEST_P(HostileModel, ShowsTheMessageBoxAndTheProgramGoesOn)
{
    E2E_REQUIRE_DISPLAY();
    E2ESession session(std::string("hostile-") + GetParam().name);
    const std::string model = session.dir() + "/" + GetParam().file;
    ASSERT_TRUE(GetParam().make(model));
    ASSERT_TRUE(session.start({model}));

    const std::string dialog = session.waitForWindow(E2ESession::kMessageTitle);
    ASSERT_FALSE(dialog.empty()) << "no \"Peram message\" box; stderr:\n" << session.stderrText();
    ASSERT_TRUE(session.focus(dialog));
    ASSERT_TRUE(session.key({"Return"}));
    EXPECT_TRUE(session.waitForWindowGone(E2ESession::kMessageTitle));
    const std::string window = session.waitForWindow(E2ESession::kMainTitle);
    ASSERT_FALSE(window.empty()) << "the program did not go on after the message; exit " << session.exitStatus() << "\n"
                                 << session.stderrText();
    // A crash soon after the main window maps would still pass the window check, so the process is
    // checked again a second later.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_TRUE(session.running()) << "exit " << session.exitStatus() << "\n" << session.stderrText();
    // access returns -1 when the marker is absent; only the script case writes code that could
    // create it.
    EXPECT_EQ(::access((session.dir() + "/script-ran").c_str(), F_OK), -1);
}

// The case names become the test-name suffixes, e.g. "fifo", "device" and "script".
INSTANTIATE_TEST_SUITE_P(
    Files, HostileModel,
    testing::Values(HostileCase{"fifo", "pipe.osgt",
                                [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; }},
                    HostileCase{"device", "zero.peram",
                                [](const std::string& p) { return ::symlink("/dev/zero", p.c_str()) == 0; }},
                    HostileCase{"script", "model.lua",
                                [](const std::string& p) {
                                    // The marker sits in the session folder: the model path up to
                                    // its last '/'.
                                    fixtures::writeBytes(p, luaWriting(p.substr(0, p.rfind('/')) + "/script-ran"));
                                    return true;
                                }}),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

TEST(HostileReference, AProxyNamingAScriptLoadsTheModelAndRunsNothing)
{
    E2E_REQUIRE_DISPLAY();
    E2ESession session("hostile-proxy");
    const std::string marker = session.dir() + "/script-ran";
    fixtures::writeBytes(session.dir() + "/hostile.lua", luaWriting(marker));
    osg::ref_ptr<osg::Group> root = fixtures::boxGroup("model");
    osg::ref_ptr<osg::ProxyNode> proxy = new osg::ProxyNode;
    // The proxy names the script by a bare file name, beside the model in the session folder.
    proxy->setFileName(0, "hostile.lua");
    root->addChild(proxy.get());
    const std::string model = session.dir() + "/model.osgt";
    ASSERT_TRUE(fixtures::writeModel(*root, model));

    ASSERT_TRUE(session.start({model}));
    const std::string window = session.waitForWindow(E2ESession::kMainTitle);
    ASSERT_FALSE(window.empty()) << session.stderrText();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_TRUE(session.running()) << "exit " << session.exitStatus() << "\n" << session.stderrText();
    // The box itself is a valid model, so unlike the parametrised cases no message box should
    // appear.
    EXPECT_TRUE(session.visibleWindows(E2ESession::kMessageTitle).empty()) << "the model itself is good";
    EXPECT_EQ(::access(marker.c_str(), F_OK), -1) << "the script ran";
}

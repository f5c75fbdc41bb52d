// Standard error of an ordinary session: a start on the sample model, a mode key and Space
// leave nothing there but the diagnostics the program names.
#include "support/E2ESession.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <thread>

TEST(QuietStart, AnOrdinarySessionWritesNoDebuggingLines)
{
    E2E_REQUIRE_DISPLAY();
    const std::string sample = testpaths::binaryDir() + "/data/sample.peram";
    struct stat st;
    ASSERT_EQ(::stat(sample.c_str(), &st), 0) << sample << " was not built";

    E2ESession session("quiet-start");
    ASSERT_TRUE(session.start({sample}));
    const std::string window = session.waitForWindow(E2ESession::kMainTitle);
    ASSERT_FALSE(window.empty()) << session.stderrText();
    E2EImage canvas;
    ASSERT_TRUE(session.waitForCanvas(
        window, [](const E2EImage& c) { return c.valid(); }, 60.0, canvas));
    ASSERT_TRUE(session.focus(window));
    // A mode key asks the window for the arrow cursor; Space switches movement.
    ASSERT_TRUE(session.key({"2", "1", "space", "space"}));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ASSERT_TRUE(session.running()) << session.stderrText();
    session.kill();

    // An ordinary session on the sample model gives no diagnostic at all.
    std::istringstream lines(session.stderrText());
    std::string line;
    while (std::getline(lines, line)) { EXPECT_TRUE(line.empty()) << "unexpected on standard error: " << line; }
}

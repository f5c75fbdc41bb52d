// Every start shows the main window: the program started again and again on the sample model,
// each start waited for until its window is mapped, then ended.
#include "support/E2ESession.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <sys/stat.h>

#include <X11/Xlib.h>

TEST(RepeatedStart, EveryStartOnTheSampleModelShowsTheWindow)
{
    E2E_REQUIRE_DISPLAY();
    const std::string sample = testpaths::binaryDir() + "/data/sample.peram";
    struct stat st;
    ASSERT_EQ(::stat(sample.c_str(), &st), 0) << sample << " was not built";

    // A display server resets when its last client leaves, as it would between two starts here,
    // and a start that connects meanwhile finds no display: one connection held for the whole
    // test keeps the server as a desktop session keeps it.
    Display* keeper = XOpenDisplay(nullptr);
    ASSERT_NE(keeper, nullptr) << "cannot open the display";

    const int starts = 200;
    int failures = 0;
    std::string firstFailure;
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < starts; ++i)
    {
        E2ESession session("repeated-start");
        ASSERT_TRUE(session.start({sample}));
        const std::string window = session.waitForWindow(E2ESession::kMainTitle, 60.0);
        if (window.empty())
        {
            session.waitForExit(2.0);
            ++failures;
            if (firstFailure.empty())
                firstFailure = "start " + std::to_string(i + 1) + ": exit status " +
                               std::to_string(session.exitStatus()) + ", stderr:\n" + session.stderrText();
        }
        session.kill();
    }
    XCloseDisplay(keeper);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    RecordProperty("seconds", std::to_string(seconds));
    std::printf("%d starts in %.1f s (%.2f s a start)\n", starts, seconds, seconds / starts);
    EXPECT_EQ(failures, 0) << failures << " of " << starts << " starts showed no window; first: " << firstFailure;
}

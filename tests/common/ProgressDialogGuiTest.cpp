// The real progress window: once `open` returns, its caller works without handling events, so
// what the screen shows then is what the user sees during a long load.
#include "common/ProgressDialog.h"
#include "support/E2EImage.h"
#include "support/E2EProcess.h"
#include "support/E2ESession.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace
{
bool onPath(const char* program)
{
    return E2EProcess::run({"sh", "-c", std::string("command -v ") + program}, 10.0) == 0;
}

/** The first of `windows` that this process owns: other tests show windows of the same title on
    the shared display meanwhile. */
std::string ownWindow(const std::vector<std::string>& windows, const std::string& dir)
{
    for (const std::string& window : windows)
    {
        std::string pid;
        E2EProcess::run({"xdotool", "getwindowpid", window}, 10.0, &pid, dir);
        if (std::atol(pid.c_str()) == static_cast<long>(::getpid())) return window;
    }
    return std::string();
}
}

TEST(ProgressDialogGuiTest, TheWindowIsDrawnBeforeTheWorkStarts)
{
    if (!onPath("xdotool") || !onPath("import")) GTEST_SKIP() << "xdotool or import (ImageMagick) is not installed";
    const std::string dir = testpaths::makeTempDir("progress-drawn");
    ProgressDialog progress;
    progress.open("Loading file. Please wait.");

    // No event is handled from here on, as during the read.
    const std::string window = ownWindow(E2ESession::visibleWindowsOnDisplay("Peram", dir), dir);
    ASSERT_FALSE(window.empty()) << "the progress window is not on the screen";
    const std::string shot = dir + "/progress.ppm";
    ASSERT_EQ(E2EProcess::run({"import", "-window", window, "-depth", "8", shot}, 30.0, nullptr, dir), 0);
    E2EImage image;
    ASSERT_TRUE(image.load(shot));
    progress.close();

    // The message is dark text on the window's light background; a window never drawn is one
    // flat colour (black on this display).
    const double light = image.fraction([](const E2EImage::Pixel& p) { return p.r + p.g + p.b > 600; });
    const double ink = image.fraction([](const E2EImage::Pixel& p) { return p.r + p.g + p.b < 300; });
    EXPECT_GT(light, 0.5) << "the window is not drawn; see " << shot;
    EXPECT_GT(ink, 0.002) << "the window shows no message; see " << shot;
}

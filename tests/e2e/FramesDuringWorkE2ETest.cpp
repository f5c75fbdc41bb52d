// The real program while a file command holds the event loop: from the menu to the written file
// no frame of the view is rendered (on a big model each would keep a dialog from showing, or the
// save waiting, for seconds), and where the dialogs stood the view shows its last picture again.
#include "support/E2EFixtures.h"
#include "support/E2ESession.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>

namespace
{
void pause(double seconds) { std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000))); }

bool fileExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

bool isRed(const E2EImage::Pixel& p) { return p.r > 150 && p.g < 80 && p.b < 80; }
bool isGreen(const E2EImage::Pixel& p) { return p.g > 150 && p.r < 80 && p.b < 80; }
bool isGrey(const E2EImage::Pixel& p)
{
    return std::abs(p.r - 128) <= 6 && std::abs(p.g - 128) <= 6 && std::abs(p.b - 128) <= 6;
}
bool isClear(const E2EImage::Pixel& p)
{
    return std::abs(p.r - E2ESession::kClearR) <= 3 && std::abs(p.g - E2ESession::kClearG) <= 3 &&
           std::abs(p.b - E2ESession::kClearB) <= 3;
}

/** Which cube of the sequence the view shows: 'r', 'g', or '?' where neither or both show (a
    dialog covers it). */
char shownCube(const E2EImage& canvas)
{
    const double red = canvas.fraction(isRed), green = canvas.fraction(isGreen);
    if (red > 0.002 && green == 0.0) return 'r';
    if (green > 0.002 && red == 0.0) return 'g';
    return '?';
}

/** Waits until the view has shown one cube and then the other: frames are running. */
bool cubesTakeTurns(E2ESession& session, const std::string& window, const std::string& name)
{
    bool redSeen = false, greenSeen = false;
    E2EImage canvas;
    return session.waitForCanvas(
        window,
        [&](const E2EImage& c) {
            const char cube = shownCube(c);
            redSeen = redSeen || cube == 'r';
            greenSeen = greenSeen || cube == 'g';
            return redSeen && greenSeen;
        },
        120.0, canvas, name);
}

/** The view between the narrative bar (top 120 pixels) and the resource bar. */
E2EImage betweenBars(const E2EImage& canvas) { return canvas.crop(0, 120, canvas.width(), canvas.height() - 120); }
}

TEST(FramesDuringWorkE2E, AnExportRendersNoFrameFromTheMenuToTheWrittenFile)
{
    E2E_REQUIRE_DISPLAY();
    E2ESession session("export-frames");
    const std::string model = session.dir() + "/blinking.osgt";
    const std::string exported = session.dir() + "/exported.peram";
    ASSERT_TRUE(e2efixtures::writeBlinkingBox(model, osg::Vec4(0.9f, 0.1f, 0.1f, 1.0f),
                                              osg::Vec4(0.1f, 0.9f, 0.1f, 1.0f), 0.1));
    ASSERT_TRUE(session.start({model}));
    const std::string window = session.waitForWindow(E2ESession::kMainTitle);
    ASSERT_FALSE(window.empty()) << session.stderrText();

    ASSERT_TRUE(cubesTakeTurns(session, window, "running")) << "the cubes did not take turns";

    // Everything the view shows from the menu until the file is written: one cube all along.
    std::string shown;
    int shots = 0;
    const auto look = [&](const std::string& name) {
        E2EImage shot;
        if (!session.screenshot(window, shot, name + std::to_string(shots++))) return E2EImage();
        const E2EImage c = E2ESession::canvasOf(shot);
        shown += shownCube(c);
        return c;
    };

    // "&Export Model..." is the third item of the File menu.
    ASSERT_TRUE(session.chooseMenuItem(window, "File", 3));
    const std::string chooser = session.waitForWindow("Save file", 60.0);
    ASSERT_FALSE(chooser.empty()) << "no \"Save file\" dialog";
    look("chooser");
    ASSERT_TRUE(session.focus(chooser));
    ASSERT_TRUE(session.type(exported));
    // The chooser checks the typed folder before it enables "Save".
    pause(1.5);
    look("chooser");
    ASSERT_TRUE(session.key({"Return"}));
    ASSERT_TRUE(session.waitForWindowGone("Save file", 60.0));

    const std::string options = session.waitForWindow("Export Options", 60.0);
    ASSERT_FALSE(options.empty()) << "no \"Export Options\" dialog";
    E2EImage dialog;
    ASSERT_TRUE(session.screenshot(options, dialog, "options-dialog"));
    for (int i = 0; i < 6; ++i)
    {
        const E2EImage c = look("options");
        // Where the chooser stood the view shows its picture again: the cubes and the background,
        // with the options dialog over them.
        const E2EImage view = betweenBars(c);
        const double other = 1.0 - view.fraction([](const E2EImage::Pixel& p) {
            return isClear(p) || isRed(p) || isGreen(p) || isGrey(p);
        });
        const double dialogShare =
            static_cast<double>(dialog.width()) * dialog.height() / (static_cast<double>(view.width()) * view.height());
        EXPECT_LT(other, dialogShare + 0.02)
            << "the view lost its picture under the chooser; see options" << shots - 1 << ".ppm in " << session.dir();
        pause(0.25);
    }
    ASSERT_TRUE(session.focus(options));
    ASSERT_TRUE(session.key({"Return"}));
    ASSERT_TRUE(session.waitForWindowGone("Export Options", 60.0));
    for (int i = 0; i < 300 && !fileExists(exported); ++i) pause(0.1);
    ASSERT_TRUE(fileExists(exported)) << session.stderrText();

    ASSERT_NE(shown.find_first_not_of('?'), std::string::npos) << "the dialogs hid the cubes";
    const char first = shown[shown.find_first_not_of('?')];
    for (char cube : shown)
        EXPECT_TRUE(cube == '?' || cube == first)
            << "frames were rendered while the export ran (cubes shown in turn: " << shown << "); see the shots in "
            << session.dir();
    // Once the export is done, frames run again.
    EXPECT_TRUE(cubesTakeTurns(session, window, "after")) << "frames did not come back after the export";
    EXPECT_TRUE(session.visibleWindows(E2ESession::kMessageTitle).empty()) << "an error was reported";
}

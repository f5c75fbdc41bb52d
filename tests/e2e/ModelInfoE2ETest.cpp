// A ".peram" export with "Lock content creator settings" ticked, reopened in a new run: the
// lock travels with the model and "&Content Creator" comes up disabled.
#include "support/E2EFixtures.h"
#include "support/E2ESession.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
bool fileExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000))); }

int luminance(const E2EImage::Pixel& p) { return (p.r * 30 + p.g * 59 + p.b * 11) / 100; }

// The mapped top-level windows that bypass the window manager: the toolkit's popup menus. The
// popup is read from its own window, since a picture of the whole screen may show the 3D view
// beneath it as it was before or as the background colour, whichever the server has at hand.
std::vector<Window> popupWindows()
{
    std::vector<Window> popups;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return popups;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    {
        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
                attributes.override_redirect && attributes.width > 40 && attributes.height > 40)
                popups.push_back(children[i]);
        }
        if (children) XFree(children);
    }
    XCloseDisplay(display);
    return popups;
}

// Each item of a popup is a band of rows with text, and the darkest pixel of a band tells an
// enabled item (dark text) from a disabled one (grey text).
std::vector<int> menuItemInk(const E2EImage& popup)
{
    // Clear of the popup's border, its background is the colour of its top left corner.
    const int background = luminance(popup.at(3, 3));
    std::vector<int> bands;
    int bandMin = 255;
    bool inBand = false;
    for (int y = 3; y < popup.height() - 3; ++y)
    {
        int rowMin = 255;
        for (int x = 3; x < popup.width() - 3; ++x) rowMin = std::min(rowMin, luminance(popup.at(x, y)));
        const bool text = rowMin < background - 40;
        if (text)
        {
            bandMin = inBand ? std::min(bandMin, rowMin) : rowMin;
            inBand = true;
        }
        else if (inBand)
        {
            bands.push_back(bandMin);
            inBand = false;
        }
    }
    return bands;
}

// The ink of the "&Settings" menu's three items as it opens below its label. The popup takes
// its time to map and draw on a loaded machine: look again until all three items are there.
std::vector<int> settingsMenuInk(E2ESession& session, const std::string& window, const std::string& tag)
{
    const std::vector<Window> earlier = popupWindows();
    if (!session.focus(window) || !session.click(window, 73, 12)) return {};
    std::vector<int> bands;
    for (int attempt = 0; attempt < 25 && bands.size() != 3; ++attempt)
    {
        pause(0.4);
        for (Window popup : popupWindows())
        {
            if (std::find(earlier.begin(), earlier.end(), popup) != earlier.end()) continue;
            E2EImage shot;
            if (session.screenshot(std::to_string(popup), shot, tag + "-menu")) bands = menuItemInk(shot);
        }
    }
    session.key({"Escape"});
    pause(0.3);
    return bands;
}

// Starts the program on a model showing the blue box and waits until the box is drawn.
void startOnBlueBox(E2ESession& session, const std::string& model, std::string& window)
{
    ASSERT_TRUE(session.start({model}));
    window = session.waitForWindow(E2ESession::kMainTitle);
    ASSERT_FALSE(window.empty()) << session.stderrText();
    E2EImage canvas;
    ASSERT_TRUE(session.waitForCanvas(
        window, [](const E2EImage& c) { return c.fraction([](const E2EImage::Pixel& p) { return p.b > 180; }) > 0.05; },
        60.0, canvas));
}

TEST(ModelInfoE2E, AnExportedContentCreatorLockDisablesTheMenuItemWhenReopened)
{
    E2E_REQUIRE_DISPLAY();

    std::string exported;
    {
        E2ESession session("modelinfo-export");
        const std::string model = session.dir() + "/box.osgt";
        exported = session.dir() + "/locked.peram";
        ASSERT_TRUE(e2efixtures::writeColouredBox(model, osg::Vec4(0.1f, 0.1f, 0.9f, 1.0f)));
        std::string window;
        startOnBlueBox(session, model, window);
        if (HasFatalFailure()) return;

        const std::vector<int> unlocked = settingsMenuInk(session, window, "unlocked");
        ASSERT_EQ(unlocked.size(), 3u) << "the Settings menu was not found on screen";
        EXPECT_LT(std::abs(unlocked[1] - unlocked[0]), 30) << "Content Creator differs before any lock";

        // "&Export Model..." is the third item of the File menu.
        ASSERT_TRUE(session.chooseMenuItem(window, "File", 3));
        const std::string save = session.waitForWindow("Save file", 30.0);
        ASSERT_FALSE(save.empty()) << "no \"Save file\" dialog";
        ASSERT_TRUE(session.focus(save));
        ASSERT_TRUE(session.type(exported));
        // The chooser checks the typed folder before it enables "Save".
        pause(1.5);
        E2EImage shot;
        session.screenshot(save, shot, "save-dialog");
        ASSERT_TRUE(session.key({"Return"}));
        ASSERT_TRUE(session.waitForWindowGone("Save file", 30.0)) << "see save-dialog.ppm in " << session.dir();

        const std::string options = session.waitForWindow("Export Options", 30.0);
        ASSERT_FALSE(options.empty()) << "no \"Export Options\" dialog";
        ASSERT_TRUE(session.focus(options));
        // The first box sits 10 pixels in from the dialog's top left corner.
        ASSERT_TRUE(session.click(options, 20, 20));
        pause(0.3);
        ASSERT_TRUE(session.key({"Return"}));
        ASSERT_TRUE(session.waitForWindowGone("Export Options", 30.0));
        for (int i = 0; i < 100 && !fileExists(exported); ++i) pause(0.1);
        ASSERT_TRUE(fileExists(exported)) << session.stderrText();
        EXPECT_TRUE(session.visibleWindows(E2ESession::kMessageTitle).empty()) << "an error was reported";
        session.kill();
    }

    E2ESession session("modelinfo-reopen");
    std::string window;
    startOnBlueBox(session, exported, window);
    if (HasFatalFailure()) return;
    const std::vector<int> locked = settingsMenuInk(session, window, "locked");
    ASSERT_EQ(locked.size(), 3u) << "the Settings menu was not found on screen";
    EXPECT_GT(locked[1], locked[0] + 30) << "\"&Content Creator\" is drawn like an enabled item";
    EXPECT_GT(locked[1], locked[2] + 30) << "\"&Content Creator\" is drawn like an enabled item";
    EXPECT_TRUE(session.running());
}
}

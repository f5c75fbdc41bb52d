// The editor bar in the real window: three nodes added with "+" (each reaching the strip with the
// next frame's picture), the model exported as ".peram" with them, and the narrative shown locked
// on reopening: "LOCK" on its card and "Locked" in the editor bar.
#include "support/E2EFixtures.h"
#include "support/E2ESession.h"
#include "support/SceneFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
void pause(double seconds) { std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000))); }

int count(const std::string& bytes, const std::string& what)
{
    int n = 0;
    for (std::size_t at = bytes.find(what); at != std::string::npos; at = bytes.find(what, at + what.size())) ++n;
    return n;
}

/** Red ink (the lock marks) within a rectangle of the view, from the top left. */
int redPixels(const E2EImage& view, int x0, int y0, int x1, int y1)
{
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const E2EImage::Pixel p = view.at(x, y);
            if (p.r > 80 && p.r > 2 * p.g + 20 && p.r > 2 * p.b + 20) ++n;
        }
    return n;
}

/** The strip's items along a row through the transition squares: node pictures are runs of
    100 pixels and more that differ from the strip's empty end; a square, empty inside, shows as
    two edges of a pixel or two. */
void stripItems(const E2EImage& view, int row, int& nodes, int& squares)
{
    const E2EImage::Pixel empty = view.at(view.width() - 80, row);
    nodes = 0;
    int edges = 0, run = 0;
    // From past the strip's left arrow to before its right one.
    for (int x = 215; x < view.width() - 70; ++x)
    {
        const E2EImage::Pixel p = view.at(x, row);
        const bool differs = std::abs(p.r - empty.r) + std::abs(p.g - empty.g) + std::abs(p.b - empty.b) > 30;
        if (differs)
        {
            ++run;
            continue;
        }
        if (run >= 100) ++nodes;
        if (run > 0 && run <= 3) ++edges;
        run = 0;
    }
    squares = edges / 2;
}

void startOnBox(E2ESession& session, const std::string& model, std::string& window)
{
    ASSERT_TRUE(session.start({model}));
    window = session.waitForWindow(E2ESession::kMainTitle);
    ASSERT_FALSE(window.empty()) << session.stderrText();
    E2EImage canvas;
    ASSERT_TRUE(session.waitForCanvas(
        window, [](const E2EImage& c) { return c.fraction([](const E2EImage::Pixel& p) { return p.b > 180; }) > 0.05; },
        60.0, canvas));
    ASSERT_TRUE(session.focus(window));
}

E2EImage viewShot(E2ESession& session, const std::string& window, const std::string& name)
{
    E2EImage shot;
    EXPECT_TRUE(session.screenshot(window, shot, name));
    return E2ESession::canvasOf(shot);
}
} // namespace

TEST(NarrativeEditorE2E, NodesAddedWithPlusSurviveAPeramRoundTripLocked)
{
    E2E_REQUIRE_DISPLAY();
    std::string exported;
    {
        E2ESession session("narrative-editor");
        const std::string model = session.dir() + "/box.osgt";
        exported = session.dir() + "/tour.peram";
        ASSERT_TRUE(e2efixtures::writeColouredBox(model, osg::Vec4(0.1f, 0.1f, 0.9f, 1.0f)));
        std::string window;
        startOnBox(session, model, window);
        if (HasFatalFailure()) return;

        // The list bar's "+" at (50, 63) and "Open" at (120, 63) of the bar over the top 120 pixels.
        ASSERT_TRUE(session.clickCanvas(window, 63, 44));
        const std::string form = session.waitForWindow("Create a New Narrative", 30.0);
        ASSERT_FALSE(form.empty()) << "no narrative form";
        ASSERT_TRUE(session.focus(form));
        ASSERT_TRUE(session.type("Harbour"));
        ASSERT_TRUE(session.key({"Return"}));
        ASSERT_TRUE(session.waitForWindowGone("Create a New Narrative", 30.0));
        pause(0.5);
        ASSERT_TRUE(session.focus(window));
        ASSERT_TRUE(session.clickCanvas(window, 145, 44));
        pause(1.5);

        // The editor bar's "+" at (60, 63.2).
        for (int i = 0; i < 3; ++i)
        {
            ASSERT_TRUE(session.clickCanvas(window, 73, 44));
            pause(1.0);
        }
        const E2EImage strip = viewShot(session, window, "strip");
        int nodes = 0, squares = 0;
        stripItems(strip, 60, nodes, squares);
        EXPECT_EQ(nodes, 3) << "see strip.ppm in " << session.dir();
        EXPECT_EQ(squares, 2) << "see strip.ppm in " << session.dir();
        EXPECT_EQ(redPixels(strip, 70, 31, 140, 57), 0) << "an unlocked narrative shows no \"Locked\"";

        // "&Export Model..." is the third item of the File menu; the options are taken as they are.
        ASSERT_TRUE(session.chooseMenuItem(window, "File", 3));
        ASSERT_TRUE(session.answerFileDialog("Save file", exported)) << "no \"Save file\" dialog";
        ASSERT_TRUE(session.answerWithReturn("Export Options")) << "no \"Export Options\" dialog, or it stayed";
        std::string bytes;
        for (int i = 0; i < 100 && count(bytes, "NarrativeNode") < 3; ++i, pause(0.1))
            bytes = fixtures::readFile(exported);
        EXPECT_EQ(count(bytes, "NarrativeNode"), 3) << session.stderrText();
        EXPECT_EQ(count(bytes, "overlaycanvas"), 3);
        EXPECT_EQ(count(bytes, "PeramBrandingOverlay"), 1);
        EXPECT_TRUE(session.visibleWindows(E2ESession::kMessageTitle).empty()) << "an error was reported";
        session.kill();
    }

    E2ESession session("narrative-editor-reopen");
    std::string window;
    startOnBox(session, exported, window);
    if (HasFatalFailure()) return;
    // "LOCK" stands at (140, 75) on the first card, near its top right.
    E2EImage list;
    EXPECT_TRUE(session.waitForCanvas(
        window, [](const E2EImage& c) { return redPixels(c, 180, 0, 400, 40) > 0; }, 20.0, list))
        << "no \"LOCK\" on the card; see the last shot in " << session.dir();
    ASSERT_TRUE(session.clickCanvas(window, 145, 44));
    pause(1.5);
    const E2EImage editor = viewShot(session, window, "editor");
    EXPECT_GT(redPixels(editor, 70, 31, 140, 57), 20) << "no \"Locked\"; see editor.ppm in " << session.dir();
    int nodes = 0, squares = 0;
    stripItems(editor, 60, nodes, squares);
    EXPECT_EQ(nodes, 3) << "see editor.ppm in " << session.dir();
    EXPECT_EQ(squares, 2) << "see editor.ppm in " << session.dir();
    EXPECT_TRUE(session.running());
}

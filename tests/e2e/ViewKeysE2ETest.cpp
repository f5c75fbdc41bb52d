// The 3D view takes the keys again after the File menu's roads that show the progress window
// (Open Model, Export Model): Space and 'w' move the view without a click in it first, and once
// a narrative is opened 'p' plays it.
#include "narratives/Narrative.h"
#include "narratives/NarrativeNode.h"
#include "narratives/NarrativeTransition.h"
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
const osg::Vec4 kRed(0.8f, 0.1f, 0.1f, 1.0f);
const osg::Vec4 kBlue(0.1f, 0.1f, 0.8f, 1.0f);

bool isRed(const E2EImage::Pixel& p) { return p.r > 150 && p.g < 80 && p.b < 80; }
bool isBlue(const E2EImage::Pixel& p) { return p.b > 150 && p.r < 80 && p.g < 80; }
/** The 3D view below the narrative bar across its top 120 pixels. */
E2EImage belowBar(const E2EImage& canvas) { return canvas.crop(0, 120, canvas.width(), canvas.height() - 120); }

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000))); }

int difference(const E2EImage::Pixel& a, const E2EImage::Pixel& b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

/** A box red outside and blue inside, with one narrative whose only stop is the box's middle
    looking along +y: playing it fills the view with blue. */
bool writeBoxWithTour(const std::string& dir, const std::string& path)
{
    const std::string box = dir + "/two-sided-box.osgt";
    if (!e2efixtures::writeTwoSidedBox(box, kRed, kBlue)) return false;
    osg::ref_ptr<osg::Node> node = osgDB::readNodeFile(box);
    osg::ref_ptr<osg::Group> root = node.valid() ? node->asGroup() : nullptr;
    if (!root.valid()) return false;
    osg::ref_ptr<Narrative> tour = new Narrative;
    tour->setName("Inside");
    tour->setAuthor("Test");
    osg::ref_ptr<NarrativeNode> stop = new NarrativeNode(false);
    stop->setViewMatrix(
        osg::Matrixd::inverse(osg::Matrixd::lookAt(osg::Vec3d(0, 0, 0), osg::Vec3d(0, 1, 0), osg::Vec3d(0, 0, 1))));
    stop->setStay(true);
    tour->insertNode(-1, stop.get(), new NarrativeTransition);
    root->addChild(tour.get());
    return fixtures::writePeram(*root, path);
}

/** The left edge of the first card along the bar's middle row, -1 when none shows. */
int firstCardLeft(const E2EImage& view)
{
    const int row = 60;
    const E2EImage::Pixel strip = view.at(view.width() - 80, row);
    int start = -1;
    for (int x = 215; x < view.width() - 70; ++x)
    {
        const bool card = difference(view.at(x, row), strip) > 30;
        if (card && start < 0) start = x;
        if (!card && start >= 0)
        {
            if (x - start > 100) return start;
            start = -1;
        }
    }
    return -1;
}

enum class Road
{
    OPEN_MODEL,
    EXPORT_MODEL
};

class ViewKeysE2E : public testing::TestWithParam<Road>
{};
} // namespace

TEST_P(ViewKeysE2E, TheViewTakesKeysAfterTheRoad)
{
    E2E_REQUIRE_DISPLAY();
    const bool open = GetParam() == Road::OPEN_MODEL;
    E2ESession session(open ? "keys-after-open" : "keys-after-export");
    const std::string model = session.dir() + "/tour.peram";
    ASSERT_TRUE(writeBoxWithTour(session.dir(), model));
    ASSERT_TRUE(session.start({model}));
    const std::string window = session.waitForWindow(E2ESession::kMainTitle);
    ASSERT_FALSE(window.empty()) << session.stderrText();
    const auto fromAfar = [](const E2EImage& c) {
        const double f = belowBar(c).fraction(isRed);
        return f > 0.02 && f < 0.5;
    };
    E2EImage canvas;
    ASSERT_TRUE(session.waitForCanvas(window, fromAfar, 60.0, canvas, "loaded"));

    if (open)
    {
        // "&Open Model..." is the first item of the File menu: the same model again.
        ASSERT_TRUE(session.chooseMenuItem(window, "File", 1));
        ASSERT_TRUE(session.answerFileDialog("Load file", model)) << "no \"Load file\" dialog";
    }
    else
    {
        // "&Export Model..." is the third; an ".osgt" export asks nothing more.
        const std::string exported = session.dir() + "/copy.osgt";
        ASSERT_TRUE(session.chooseMenuItem(window, "File", 3));
        ASSERT_TRUE(session.answerFileDialog("Save file", exported)) << "no \"Save file\" dialog";
        for (int i = 0; i < 100 && fixtures::readFile(exported).empty(); ++i) pause(0.1);
        ASSERT_FALSE(fixtures::readFile(exported).empty()) << session.stderrText();
    }
    ASSERT_TRUE(session.waitForWindowGone("Peram", 60.0)) << "the progress window stays";
    ASSERT_TRUE(session.waitForCanvas(window, fromAfar, 60.0, canvas, "after-road"));
    EXPECT_TRUE(session.visibleWindows(E2ESession::kMessageTitle).empty()) << "an error was reported";
    pause(1.0);
    const double atStart = belowBar(canvas).fraction(isRed);

    // The window has the keyboard, as it has after any dialog; nobody clicks into the view.
    ASSERT_TRUE(session.focus(window));
    ASSERT_TRUE(session.key({"space"}));
    pause(0.5);
    ASSERT_TRUE(session.keyDown("w"));
    pause(1.5);
    ASSERT_TRUE(session.keyUp("w"));
    EXPECT_TRUE(session.waitForCanvas(
        window, [&](const E2EImage& c) { return belowBar(c).fraction(isRed) > atStart + 0.05; }, 10.0, canvas,
        "walked"))
        << "Space and 'w' did not move the view: the face covers " << belowBar(canvas).fraction(isRed)
        << " of it, as at the start (" << atStart << ")";

    // A double click on the narrative's card opens it; 'p' then plays it and the view goes inside
    // the box.
    E2EImage shot;
    ASSERT_TRUE(session.screenshot(window, shot));
    const int left = firstCardLeft(E2ESession::canvasOf(shot));
    ASSERT_GE(left, 0) << "no narrative card; see last-shot.ppm in " << session.dir();
    const int menuBar = shot.height() - E2ESession::kCanvasHeight;
    ASSERT_TRUE(session.click(window, left + 80, menuBar + 60));
    ASSERT_TRUE(session.click(window, left + 80, menuBar + 60));
    pause(1.5);
    ASSERT_TRUE(session.key({"p"}));
    EXPECT_TRUE(session.waitForCanvas(
        window, [](const E2EImage& c) { return belowBar(c).fraction(isBlue) > 0.9; }, 15.0, canvas, "played"))
        << "'p' did not play the narrative: blue covers " << belowBar(canvas).fraction(isBlue) << " of the view";
    EXPECT_TRUE(session.running());
}

INSTANTIATE_TEST_SUITE_P(Roads, ViewKeysE2E, testing::Values(Road::OPEN_MODEL, Road::EXPORT_MODEL),
                         [](const testing::TestParamInfo<Road>& info) {
                             return info.param == Road::OPEN_MODEL ? std::string("OpenModel")
                                                                   : std::string("ExportModel");
                         });

// A narrative made with "+", exported without a lock and imported again in the real window: the
// file is a binary scene stream and the list gains a second, highlighted card. A file whose
// author is empty shows "Unknown" on its card.
#include "narratives/Narrative.h"
#include "support/E2EFixtures.h"
#include "support/E2ESession.h"
#include "support/SceneFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
void pause(double seconds) { std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(seconds * 1000))); }

int difference(const E2EImage::Pixel& a, const E2EImage::Pixel& b)
{
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

E2EImage viewShot(E2ESession& session, const std::string& window, const std::string& name)
{
    E2EImage shot;
    EXPECT_TRUE(session.screenshot(window, shot, name));
    return E2ESession::canvasOf(shot);
}

int brightness(const E2EImage::Pixel& p) { return p.r + p.g + p.b; }

/** The cards' left edges along a row through their middle: runs over 100 pixels long that stand
    out from the strip's empty right end. */
std::vector<int> cardEdges(const E2EImage& view, int row)
{
    const E2EImage::Pixel strip = view.at(view.width() - 80, row);
    std::vector<int> edges;
    int start = -1;
    for (int x = 215; x <= view.width() - 70; ++x)
    {
        const bool card = x < view.width() - 70 && difference(view.at(x, row), strip) > 30;
        if (card && start < 0) start = x;
        if (!card && start >= 0)
        {
            if (x - start > 100) edges.push_back(start);
            start = -1;
        }
    }
    return edges;
}

/** Where the black text of a card's author line covers its background: the line's pixels
    darker than 60 % of the card's own colour, which gives the same shape on a plain and a
    highlighted card. */
std::vector<bool> authorInk(const E2EImage& view, int left)
{
    const int background = brightness(view.at(left + 80, 60));
    std::vector<bool> ink;
    for (int y = 82; y < 104; ++y)
        for (int x = left + 3; x < left + 157; ++x) ink.push_back(brightness(view.at(x, y)) * 10 < background * 6);
    return ink;
}

int count(const std::vector<bool>& ink)
{
    int n = 0;
    for (bool b : ink) n += b;
    return n;
}

int mismatch(const std::vector<bool>& a, const std::vector<bool>& b)
{
    int n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
}

osg::ref_ptr<Narrative> narrative(const std::string& title, const std::string& author)
{
    osg::ref_ptr<Narrative> n = new Narrative;
    n->setName(title);
    n->setAuthor(author);
    return n;
}
} // namespace

TEST(NarrativeE2E, ANarrativeMadeWithPlusIsExportedAndImportedAgain)
{
    E2E_REQUIRE_DISPLAY();
    E2ESession session("narrative");
    const std::string model = session.dir() + "/box.osgt";
    const std::string file = session.dir() + "/tour.nar";
    ASSERT_TRUE(e2efixtures::writeColouredBox(model, osg::Vec4(0.1f, 0.1f, 0.9f, 1.0f)));
    ASSERT_TRUE(session.start({model}));
    const std::string window = session.waitForWindow(E2ESession::kMainTitle);
    ASSERT_FALSE(window.empty()) << session.stderrText();
    E2EImage canvas;
    ASSERT_TRUE(session.waitForCanvas(
        window, [](const E2EImage& c) { return c.fraction([](const E2EImage::Pixel& p) { return p.b > 180; }) > 0.05; },
        60.0, canvas));

    // The strip row through the cards' middle.
    const int row = 60;

    // "+" stands at (50, 63) in the bar across the top 120 pixels of the 800-pixel view.
    ASSERT_TRUE(session.focus(window));
    ASSERT_TRUE(session.clickCanvas(window, 63, 800 - 680 - 63 - 13));
    const std::string form = session.waitForWindow("Create a New Narrative", 30.0);
    ASSERT_FALSE(form.empty()) << "no narrative form";
    ASSERT_TRUE(session.focus(form));
    ASSERT_TRUE(session.type("Tour A"));
    ASSERT_TRUE(session.key({"Return"}));
    ASSERT_TRUE(session.waitForWindowGone("Create a New Narrative", 30.0));
    pause(1.0);
    const E2EImage one = viewShot(session, window, "one-card");
    // The card stands out from the strip's empty right end; the arrows lie outside this span.
    const E2EImage::Pixel strip = one.at(one.width() - 80, row);
    int left = -1, right = -1;
    for (int x = 215; x < one.width() - 70; ++x)
        if (difference(one.at(x, row), strip) > 30)
        {
            if (left < 0) left = x;
            right = x;
        }
    ASSERT_GT(right - left, 100) << "no card appeared; see one-card.ppm in " << session.dir();
    const int first = (left + right) / 2;

    // "&Export Narrative..." is the fifth item of the File menu; "Lock the File?" defaults to No.
    ASSERT_TRUE(session.chooseMenuItem(window, "File", 5));
    ASSERT_TRUE(session.answerFileDialog("Save file", session.dir() + "/tour")) << "no \"Save file\" dialog";
    ASSERT_TRUE(session.answerWithReturn("Lock the File?")) << "no \"Lock the File?\" question, or it stayed";
    std::string bytes;
    for (int i = 0; i < 100 && bytes.size() < 8; ++i, pause(0.1)) bytes = fixtures::readFile(file);
    ASSERT_GE(bytes.size(), 8u) << session.stderrText();
    const unsigned int header[2] = {0x6C910EA1u, 0x1AFB4545u};
    EXPECT_EQ(std::memcmp(bytes.data(), header, 8), 0);

    ASSERT_TRUE(session.chooseMenuItem(window, "File", 4));
    ASSERT_TRUE(session.answerFileDialog("Load file", file)) << "no \"Load file\" dialog";
    pause(1.0);
    EXPECT_TRUE(session.visibleWindows(E2ESession::kMessageTitle).empty()) << "an error was reported";

    // A second card 170 pixels on (160 wide, 10 apart) wears the highlight the first one had.
    const E2EImage two = viewShot(session, window, "two-cards");
    EXPECT_LT(difference(two.at(first + 170, row), one.at(first, row)), 20) << "see two-cards.ppm in " << session.dir();
    EXPECT_GT(difference(two.at(first, row), one.at(first, row)), 30) << "the first card kept its highlight";
    EXPECT_TRUE(session.running());
}

TEST(NarrativeE2E, AnImportedNarrativeWithoutAuthorShowsUnknown)
{
    E2E_REQUIRE_DISPLAY();
    E2ESession session("narrative-unknown");
    // Two cards to compare with: one that names "Unknown" itself and one with another author.
    osg::ref_ptr<osg::Group> root = fixtures::boxGroup("cards");
    root->addChild(narrative("Tour A", "Unknown").get());
    root->addChild(narrative("Tour A", "Zed Zed Zed").get());
    const std::string model = session.dir() + "/cards.peram";
    ASSERT_TRUE(fixtures::writePeram(*root, model));
    const std::string file = session.dir() + "/anonymous.nar";
    ASSERT_TRUE(fixtures::writePeram(*narrative("Tour A", ""), file));

    ASSERT_TRUE(session.start({model}));
    const std::string window = session.waitForWindow(E2ESession::kMainTitle);
    ASSERT_FALSE(window.empty()) << session.stderrText();
    E2EImage before;
    ASSERT_TRUE(session.waitForCanvas(
        window, [](const E2EImage& c) { return cardEdges(c, 60).size() == 2; }, 60.0, before, "two-cards"))
        << "the model's two cards did not appear; see two-cards.ppm in " << session.dir();
    ASSERT_TRUE(session.focus(window));
    ASSERT_TRUE(session.chooseMenuItem(window, "File", 4));
    ASSERT_TRUE(session.answerFileDialog("Load file", file)) << "no \"Load file\" dialog";
    E2EImage after;
    ASSERT_TRUE(session.waitForCanvas(
        window, [](const E2EImage& c) { return cardEdges(c, 60).size() == 3; }, 30.0, after, "three-cards"))
        << "no third card; see three-cards.ppm in " << session.dir() << "\n"
        << session.stderrText();
    EXPECT_TRUE(session.visibleWindows(E2ESession::kMessageTitle).empty()) << "an error was reported";

    const std::vector<int> edges = cardEdges(after, 60);
    const std::vector<bool> unknown = authorInk(after, edges[0]);
    const std::vector<bool> other = authorInk(after, edges[1]);
    const std::vector<bool> imported = authorInk(after, edges[2]);
    ASSERT_GT(count(unknown), 40) << "no author text found; see three-cards.ppm in " << session.dir();
    EXPECT_LT(mismatch(imported, unknown), count(unknown) / 5) << "see three-cards.ppm in " << session.dir();
    EXPECT_GT(mismatch(imported, other), 3 * mismatch(imported, unknown) + 20);
    EXPECT_TRUE(session.running());
}

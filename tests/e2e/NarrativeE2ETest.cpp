// A narrative made with "+", exported without a lock and imported again in the real window: the
// file is a binary scene stream and the list gains a second, highlighted card.
#include "support/E2EFixtures.h"
#include "support/E2ESession.h"
#include "support/SceneFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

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

bool answerFileDialog(E2ESession& session, const std::string& title, const std::string& path)
{
    const std::string dialog = session.waitForWindow(title, 30.0);
    if (dialog.empty() || !session.focus(dialog) || !session.type(path)) return false;
    // The chooser checks the typed folder before it enables its button.
    pause(1.5);
    return session.key({"Return"}) && session.waitForWindowGone(title, 30.0);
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
    ASSERT_TRUE(answerFileDialog(session, "Save file", session.dir() + "/tour")) << "no \"Save file\" dialog";
    const std::string lock = session.waitForWindow("Lock the File?", 30.0);
    ASSERT_FALSE(lock.empty()) << "no \"Lock the File?\" question";
    ASSERT_TRUE(session.focus(lock));
    ASSERT_TRUE(session.key({"Return"}));
    ASSERT_TRUE(session.waitForWindowGone("Lock the File?", 30.0));
    std::string bytes;
    for (int i = 0; i < 100 && bytes.size() < 8; ++i, pause(0.1)) bytes = fixtures::readFile(file);
    ASSERT_GE(bytes.size(), 8u) << session.stderrText();
    const unsigned int header[2] = {0x6C910EA1u, 0x1AFB4545u};
    EXPECT_EQ(std::memcmp(bytes.data(), header, 8), 0);

    ASSERT_TRUE(session.chooseMenuItem(window, "File", 4));
    ASSERT_TRUE(answerFileDialog(session, "Load file", file)) << "no \"Load file\" dialog";
    pause(1.0);
    EXPECT_TRUE(session.visibleWindows(E2ESession::kMessageTitle).empty()) << "an error was reported";

    // A second card 170 pixels on (160 wide, 10 apart) wears the highlight the first one had.
    const E2EImage two = viewShot(session, window, "two-cards");
    EXPECT_LT(difference(two.at(first + 170, row), one.at(first, row)), 20) << "see two-cards.ppm in " << session.dir();
    EXPECT_GT(difference(two.at(first, row), one.at(first, row)), 30) << "the first card kept its highlight";
    EXPECT_TRUE(session.running());
}

// The list bar in a 1280 x 800 head-up display, driven by its event handler and by stepping the
// animator as frames do.

#include "common/DialogScript.h"
#include "modelinfo/ProgramSettingsTarget.h"
#include "narratives/NarrativeListEditor.h"
#include "narratives/NarrativeManager.h"
#include "narratives/NarrativePlayer.h"
#include "settings/GlobalSettings.h"
#include "widgets/WidgetAnimator.h"
#include "widgets/WidgetEvent.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>
#include <osg/FrameStamp>
#include <osgGA/TrackballManipulator>
#include <osgViewer/View>

#include <algorithm>

using osgNewWidget::WidgetAnimator;
using osgNewWidget::WidgetManager;

namespace
{
osg::ref_ptr<Narrative> titled(const std::string& title, unsigned int nodes = 0)
{
    osg::ref_ptr<Narrative> narrative = new Narrative;
    narrative->setName(title);
    // Insert positions run one behind the counter, so three nodes are inserted at -1, 0 and 1.
    for (unsigned int i = 0; i < nodes; ++i)
        narrative->insertNode(static_cast<int>(i) - 1, new NarrativeNode(false), new NarrativeTransition);
    return narrative;
}

class NarrativeBarTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The animator is a singleton, so slides left over from an earlier test are cleared here
        // and again in TearDown.
        WidgetAnimator::instance()->clear();
        _view = new osgViewer::View;
        if (!_view->getFrameStamp()) _view->setFrameStamp(new osg::FrameStamp);
        _view->setCameraManipulator(new osgGA::TrackballManipulator, false);
        // All positions checked below are in these 1280 by 800 units; the shown bar sits at y 680
        // because 800 minus its height of 120 is 680.
        WidgetManager::instance()->setup(_view.get(), 1280, 800);
        _manager.init(_view.get());
        // A raw pointer to the manager's editor, valid only as long as _manager is.
        _bar = _manager.listEditor;
    }
    void TearDown() override { WidgetAnimator::instance()->clear(); }

    // Sends the event straight to the bar's handler; type defaults to 1, the value every press in
    // these tests uses.
    void press(osgNewWidget::Widget* widget, int type = 1)
    {
        osgNewWidget::WidgetEvent event;
        event.type = type;
        _bar->handleEvent(widget, event);
    }

    /** Runs the animator for `seconds` in frames of 1/60 s. */
    void run(float seconds)
    {
        // Adding 1/60 at a time, run(0.4f) makes about 24 updates; float rounding can add one
        // more.
        for (float t = 0.f; t < seconds; t += 1.f / 60.f) WidgetAnimator::instance()->update(1.f / 60.f);
    }

    void add(const std::string& title, unsigned int nodes = 0)
    {
        _bar->addReference(new NarrativeReference("", titled(title, nodes).get()));
    }

    osg::ref_ptr<osgViewer::View> _view;
    NarrativeManager _manager;
    NarrativeListEditor* _bar = nullptr;
};
} // namespace

TEST_F(NarrativeBarTest, LaysOutAcrossTheTopOfTheWindow)
{
    ASSERT_TRUE(_bar->isAttached());
    EXPECT_TRUE(_manager.isBarVisible());
    EXPECT_EQ(_bar->getPanel()->getPosition(), osg::Vec2f(0.f, 680.f));
    EXPECT_EQ(_bar->getPanel()->getSize(), osg::Vec2f(1280.f, 120.f));
    EXPECT_EQ(_bar->getToggle()->getPosition(), osg::Vec2f(10.f, 690.f));
    EXPECT_EQ(_bar->getToggle()->getText(), "^");
    // The strip starts at x 180, right of the buttons, and at 1070 wide it ends at x 1250.
    EXPECT_EQ(_bar->getStrip()->getPosition(), osg::Vec2f(180.f, 5.f));
    EXPECT_EQ(_bar->getStrip()->getSize().x(), 1070.f);
    struct Button
    {
        PRLabel* label;
        const char* text;
        osg::Vec2f position;
        osg::Vec2f size;
    };
    // The buttons sit in two rows: play, stop and info at y 23, and new, delete and open at y 63.
    const Button buttons[] = {
        {_bar->getPlayButton(), ">", {50, 23}, {26, 26}},     {_bar->getStopButton(), "||", {85, 23}, {26, 26}},
        {_bar->getNewButton(), "+", {50, 63}, {26, 26}},      {_bar->getDeleteButton(), "-", {85, 63}, {26, 26}},
        {_bar->getOpenButton(), "Open", {120, 63}, {50, 26}}, {_bar->getInfoButton(), "Info", {120, 23}, {50, 26}},
    };
    for (const Button& b : buttons)
    {
        SCOPED_TRACE(b.text);
        EXPECT_EQ(b.label->getText(), b.text);
        EXPECT_EQ(b.label->getPosition(), b.position);
        EXPECT_EQ(b.label->getSize(), b.size);
    }
}

TEST_F(NarrativeBarTest, ToggleSlidesTheBarUpAndDownOncePerPress)
{
    press(_bar->getToggle());
    run(0.1f);
    // A press while the slide runs starts nothing more.
    press(_bar->getToggle());
    _manager.showBars();
    _manager.hideBars();
    EXPECT_TRUE(_manager.isBarVisible());
    run(0.4f);
    // The panel moved up by its full height of 120, to 800; the toggle moved 80, to 770, which is
    // still inside the display.
    EXPECT_EQ(_bar->getPanel()->getPosition().y(), 800.f);
    EXPECT_EQ(_bar->getToggle()->getPosition().y(), 770.f);
    EXPECT_EQ(_bar->getToggle()->getText(), "v");
    EXPECT_FALSE(_manager.isBarVisible());

    press(_bar->getToggle());
    run(0.4f);
    EXPECT_EQ(_bar->getPanel()->getPosition().y(), 680.f);
    EXPECT_EQ(_bar->getToggle()->getPosition().y(), 690.f);
    EXPECT_EQ(_bar->getToggle()->getText(), "^");
    EXPECT_TRUE(_manager.isBarVisible());
    // No animation is left queued, so none of the presses made during the slide started another
    // one.
    EXPECT_TRUE(WidgetAnimator::instance()->getAnimations().empty());
}

TEST_F(NarrativeBarTest, ABarAttachedWhileSlidUpStaysUp)
{
    _manager.hideBars();
    run(0.4f);
    // Detaching and attaching again must keep the slid-up positions and the "v" toggle rather than
    // go back to the shown layout.
    _bar->detachBar();
    _bar->attachBar();
    EXPECT_EQ(_bar->getPanel()->getPosition().y(), 800.f);
    EXPECT_EQ(_bar->getToggle()->getPosition().y(), 770.f);
    EXPECT_EQ(_bar->getToggle()->getText(), "v");
    EXPECT_FALSE(_manager.isBarVisible());
}

TEST_F(NarrativeBarTest, CardTextsWrapToTwoLinesAtMost)
{
    struct Case
    {
        const char* text;
        int maxChars;
        int lines;
        bool cut;
    };
    const Case cases[] = {
        {"", 20, 0, false},
        {"Tour A", 20, 1, false},
        {"The long walk around the old harbour", 20, 2, false},
        {"A narrative title of forty-five characters ok", 20, 2, true},
        {"Ana Author, Museum of Things, ana@example.org, +41 000 000", 25, 2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Starts at -1, so a count that was never set would fail even the empty case, which
        // expects 0.
        int lines = -1;
        const std::string text = NarrativeListEditor::cardText(c.text, c.maxChars, lines);
        EXPECT_EQ(lines, c.lines);
        // n lines hold n - 1 line breaks; max keeps the empty case at 0 rather than -1.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::max(0, c.lines - 1));
        // A cut text ends in three dots; the size check keeps compare from reading before the
        // start of a short text.
        EXPECT_EQ(text.size() >= 3 && text.compare(text.size() - 3, 3, "...") == 0, c.cut);
    }
    // Five characters give way, not five bytes: no letter is left cut in half.
    int lines = 0;
    // Each é is two bytes in UTF-8, 0xC3 then 0xA9, so every 0xC3 must be followed by 0xA9, and
    // the byte just before the dots must not be a lone 0xC3.
    const std::string accented = NarrativeListEditor::cardText(u8"ééééé ééééé ééééé ééééé ééééé ééééé", 12, lines);
    ASSERT_GE(accented.size(), 3u);
    EXPECT_EQ(accented.compare(accented.size() - 3, 3, "..."), 0);
    for (std::size_t i = 0; i + 3 < accented.size(); ++i)
        if (static_cast<unsigned char>(accented[i]) == 0xC3)
        {
            EXPECT_EQ(static_cast<unsigned char>(accented[i + 1]), 0xA9);
        }
    EXPECT_NE(static_cast<unsigned char>(accented[accented.size() - 4]), 0xC3);
}

TEST_F(NarrativeBarTest, CardsShowTheListWithTheCurrentOneHighlighted)
{
    add("One");
    add("Two");
    osg::ref_ptr<Narrative> locked = titled("Three");
    locked->setLock(true);
    _bar->addReference(new NarrativeReference("", locked.get()));
    ASSERT_EQ(_bar->getCards().size(), 3u);
    const osg::Vec4f highlight = GlobalSettings::instance->highlightColor;
    // The test expects the card added last, the locked one, to be current and highlighted.
    EXPECT_EQ(_bar->getCards()[2]->getBgColor(), highlight);
    EXPECT_NE(_bar->getCards()[0]->getBgColor(), highlight);

    // A click on a card's title selects the card.
    osgNewWidget::Widget* title = _bar->getStrip()->getStrip()->getWidgets()[1];
    press(title);
    EXPECT_EQ(_bar->getList().getCurrentIndex(), 0);
    EXPECT_EQ(_bar->getCards()[0]->getBgColor(), highlight);
    EXPECT_NE(_bar->getCards()[2]->getBgColor(), highlight);

    // While a narrative plays a click on a card selects nothing.
    _manager.setBarsEnabled(false);
    // A press on a card while the bars are disabled must leave the current index at 0.
    press(_bar->getCards()[1].get());
    EXPECT_EQ(_bar->getList().getCurrentIndex(), 0);
    _manager.setBarsEnabled(true);

    // Deleting the current last card makes the new last one current.
    _bar->selectIndex(2);
    DialogScript script;
    // The next question is answered yes, and its text is recorded for the check below.
    script.answer(true);
    press(_bar->getDeleteButton());
    EXPECT_EQ(script.texts("message"), (std::vector<std::string>{"Delete narrative?"}));
    EXPECT_EQ(_bar->getList().size(), 2);
    // With the last card of three deleted, two are left, and the new last one at index 1 becomes
    // current.
    EXPECT_EQ(_bar->getList().getCurrentIndex(), 1);
    EXPECT_EQ(_bar->getCards()[1]->getBgColor(), highlight);
}

TEST_F(NarrativeBarTest, ListButtonsWithoutACurrentEntryAskNothing)
{
    DialogScript script;
    for (PRLabel* button :
         {_bar->getDeleteButton(), _bar->getOpenButton(), _bar->getInfoButton(), _bar->getPlayButton()})
        press(button);
    // With an empty list, none of the four buttons asks a question or starts playing.
    EXPECT_TRUE(script.questions().empty());
    EXPECT_FALSE(_manager.isPlaying());
}

TEST_F(NarrativeBarTest, PlayStartsTheCurrentNarrativeFromItsFirstNode)
{
    add("Walk", 3);
    press(_bar->getPlayButton());
    ASSERT_TRUE(_manager.isPlaying());
    EXPECT_EQ(_manager.player->getIndex(), 0);
    EXPECT_EQ(_bar->getPlayButton()->getBgColor(), GlobalSettings::instance->highlightColor);
    // The message stands below the bar.
    EXPECT_EQ(WidgetManager::instance()->getLastMessageText(), "Playing Narrative: Walk");
    osgNewWidget::Widget* message = WidgetManager::instance()->getUiCanvas()->getWidgets().back();
    // 800 - 40 - 120 = 640: the message sits 40 below the top, pushed down by the shown bar's
    // height of 120.
    EXPECT_EQ(message->getPosition().y(), 800.f - 40.f - 120.f);
    press(_bar->getStopButton());
    EXPECT_FALSE(_manager.isPlaying());
    EXPECT_EQ(_bar->getStopButton()->getBgColor(), GlobalSettings::instance->highlightColor);
}

TEST_F(NarrativeBarTest, ModelSettingsHideTheBarsAndSetTheLoop)
{
    // Built from the view alone, without a lock target.
    osg::ref_ptr<ProgramSettingsTarget> target = new ProgramSettingsTarget(_view.get());
    target->setNarrativeBarsShown(false);
    target->setNarrativeLoop(true);
    // Gives the hiding slide time to finish before visibility is checked.
    run(0.4f);
    EXPECT_FALSE(_manager.isBarVisible());
    EXPECT_TRUE(_manager.player->getLoop());
    WidgetManager::instance()->showMessage("Hello", osgNewWidget::CORNER_TOP_RIGHT, false);
    // With the bars hidden the message is at 760, 40 below the top, with no bar height taken off.
    EXPECT_EQ(WidgetManager::instance()->getUiCanvas()->getWidgets().back()->getPosition().y(), 800.f - 40.f);
}

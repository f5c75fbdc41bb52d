// The program's styled widgets and the scrolling strip: their look from the global settings
// and the strip's layout, removal, badges and arrow scrolling.

#include "overlays/PRCanvas.h"
#include "overlays/PRLabel.h"
#include "overlays/PRMulti.h"
#include "overlays/PRWidget.h"
#include "settings/GlobalSettings.h"
#include "widgets/WidgetAnimator.h"

#include <gtest/gtest.h>
#include <osgGA/GUIEventAdapter>

using namespace osgNewWidget;

namespace
{
// This is a plain PRWidget of the given size, used to fill the strip.
osg::ref_ptr<PRWidget> item(float w, float h)
{
    osg::ref_ptr<PRWidget> widget = new PRWidget(3);
    widget->setSize(osg::Vec2f(w, h));
    return widget;
}

void press(PRMulti& strip, Widget* arrow)
{
    // A press on an arrow starts a scroll animation. Advancing the animator by a full second lets
    // the offset be read straight after.
    strip.handleEvent(arrow, WidgetEvent{osgGA::GUIEventAdapter::PUSH, 0, 0});
    WidgetAnimator::instance()->update(1.0f);
}

class PRMultiTest : public testing::Test
{
protected:
    // The animator is a singleton. Clearing it on both sides keeps one test's scroll animations
    // out of the next, which the empty-list check after a release depends on.
    void SetUp() override { WidgetAnimator::instance()->clear(); }
    void TearDown() override { WidgetAnimator::instance()->clear(); }
};
}

TEST(PRWidgets, LabelHasTheProgramLook)
{
    osg::ref_ptr<PRLabel> label = new PRLabel("OK", 3);
    // A label made with "OK" starts as a 26 x 26 box, with colours, text colour and font it did
    // not set here.
    EXPECT_EQ(label->getSize(), osg::Vec2f(26, 26));
    EXPECT_EQ(label->getBgColor(), osg::Vec4f(0, 0, 0, 0.5f));
    EXPECT_EQ(label->getBorderColor(), osg::Vec4f(0.5f, 0.5f, 0.5f, 1.0f));
    osgText::Text* text = label->getTextObject();
    EXPECT_EQ(text->getColor(), osg::Vec4(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(text->getCharacterHeight(), 16.0f);
    ASSERT_NE(text->getFont(), nullptr);
    EXPECT_EQ(text->getFont()->getFileName(), "DroidSans.ttf");
    // Centred: the text's corner sits in the middle of the 26 x 26 box, on whole pixels.
    const osg::Vec2f size = label->getTextSize();
    const osg::Vec3 at = text->getPosition();
    // Centring rounds to the nearest whole pixel with floor(v + 0.5). For a text 10 wide, (26 -
    // 10) / 2 + 0.5 = 8.5, which floors to 8.
    EXPECT_FLOAT_EQ(at.x(), std::floor((26 - size.x()) * 0.5f + 0.5f));
    EXPECT_FLOAT_EQ(at.y(), std::floor((26 - size.y()) * 0.5f + 0.5f));
    EXPECT_STREQ(label->libraryName(), "");
    EXPECT_STREQ(label->className(), "PRLabel");
    // A PRLabel does not count as the same kind as the base Label.
    EXPECT_FALSE(label->isSameKindAs(new Label(0)));
}

TEST(PRWidgets, ColoursAreReadWhenAWidgetIsMade)
{
    GlobalSettings* settings = GlobalSettings::instance;
    const osg::Vec4f saved = settings->backgroundColor;
    settings->backgroundColor.set(0.1f, 0.2f, 0.3f, 0.4f);
    // The background colour is copied from the settings when the widget is built. Restoring the
    // setting right after leaves this canvas with the changed colour, while a widget made later
    // gets the restored one.
    osg::ref_ptr<PRCanvas> canvas = new PRCanvas(1);
    settings->backgroundColor = saved;
    EXPECT_EQ(canvas->getBgColor(), osg::Vec4f(0.1f, 0.2f, 0.3f, 0.4f));
    osg::ref_ptr<PRWidget> later = new PRWidget(1);
    EXPECT_EQ(later->getBgColor(), saved);
    // With flags 0, a PRWidget builds no drawables.
    EXPECT_EQ(osg::ref_ptr<PRWidget>(new PRWidget(0))->getNumDrawables(), 0u);
}

TEST_F(PRMultiTest, LaysOutArrowsAndInnerStripAndFollowsResizes)
{
    osg::ref_ptr<PRMulti> multi = new PRMulti(osg::Vec2f(600, 100));
    // At 600 x 100 the strip leaves 35 pixels at each side, 600 - 70 = 530, and sits at y 1 with
    // height 99.
    EXPECT_EQ(multi->getStrip()->getSize(), osg::Vec2f(530, 99));
    EXPECT_EQ(multi->getStrip()->getPosition(), osg::Vec2f(35, 1));
    EXPECT_EQ(multi->getStrip()->getBorderColor(), GlobalSettings::instance->darkBorderColor);
    EXPECT_EQ(multi->getBgColor(), osg::Vec4f(0, 0, 0, 0));
    EXPECT_EQ(multi->getLeftArrow()->getPosition(), osg::Vec2f(10, 41));
    EXPECT_EQ(multi->getRightArrow()->getPosition(), osg::Vec2f(573, 41));
    EXPECT_EQ(multi->getLeftArrow()->getSize(), osg::Vec2f(15, 15));
    EXPECT_EQ(multi->getLeftArrow()->getText(), "<");

    // Resizing redoes the layout. 200 more width gives the strip 730 and moves the right arrow
    // from 573 to 773. 40 less height lowers both arrows by 20, from y 41 to 21.
    multi->setSize(osg::Vec2f(800, 100));
    EXPECT_EQ(multi->getStrip()->getSize().x(), 730.0f);
    EXPECT_EQ(multi->getRightArrow()->getPosition(), osg::Vec2f(773, 41));
    multi->setSize(osg::Vec2f(800, 60));
    EXPECT_EQ(multi->getLeftArrow()->getPosition(), osg::Vec2f(10, 21));
    EXPECT_EQ(multi->getRightArrow()->getPosition(), osg::Vec2f(773, 21));
}

TEST_F(PRMultiTest, ItemsLineUpAndCloseTheGapWhenRemoved)
{
    osg::ref_ptr<PRMulti> multi = new PRMulti(osg::Vec2f(600, 100));
    osg::ref_ptr<PRWidget> a = item(80, 80), b = item(80, 80), c = item(80, 80);
    multi->addWidget(a.get());
    multi->addWidget(b.get());
    multi->addWidget(c.get());
    // Items start at x 10 with a pitch of 90: width 80 plus a 10-pixel gap. The asserted y of 9
    // for 80-high items and of 39 for the 20-high one both equal (99 - height) / 2 with the half
    // dropped.
    EXPECT_EQ(a->getPosition(), osg::Vec2f(10, 9));
    EXPECT_EQ(b->getPosition(), osg::Vec2f(100, 9));
    EXPECT_EQ(c->getPosition(), osg::Vec2f(190, 9));
    EXPECT_EQ(a->getParentCanvas(), multi->getStrip());

    EXPECT_FALSE(multi->removeWidget(item(1, 1).get()));
    EXPECT_TRUE(multi->removeWidget(a.get()));
    // After the first item the others move to the strip's start at y 0.
    EXPECT_EQ(b->getPosition(), osg::Vec2f(10, 0));
    EXPECT_EQ(c->getPosition(), osg::Vec2f(100, 0));

    osg::ref_ptr<PRWidget> d = item(50, 20);
    multi->addWidget(d.get());
    EXPECT_EQ(d->getPosition(), osg::Vec2f(190, 39));
    EXPECT_TRUE(multi->removeWidget(c.get()));
    // Removing c closes its gap, so d moves from 190 to c's old 100.
    EXPECT_EQ(d->getPosition(), osg::Vec2f(100, 0));

    multi->getStrip()->setScrollOffset(osg::Vec2f(-42, 0));
    // clear empties the strip but leaves its scroll offset as it was.
    multi->clear();
    EXPECT_TRUE(multi->getStrip()->getWidgets().empty());
    EXPECT_EQ(multi->getStrip()->getScrollOffset(), osg::Vec2f(-42, 0));
}

TEST_F(PRMultiTest, BadgeSitsOnTheLastItemAndTheNextItemFollowsIt)
{
    osg::ref_ptr<PRMulti> multi = new PRMulti(osg::Vec2f(600, 100));
    osg::ref_ptr<PRWidget> a = item(80, 80);
    multi->addWidget(a.get());
    osg::ref_ptr<PRWidget> badge = item(10, 10);
    badge->setPosition(osg::Vec2f(65, 65));
    multi->addToLastItem(badge.get());
    // The badge's position is taken relative to the last item: (65, 65) + a's (10, 9) = (75, 74).
    // It sits one z step above a.
    EXPECT_EQ(badge->getPosition(), osg::Vec2f(75, 74));
    EXPECT_EQ(badge->getZOffset(), a->getZOffset() + 1);
    osg::ref_ptr<PRWidget> b = item(80, 80);
    multi->addWidget(b.get());
    // b lands at 100, the same slot it would take with no badge.
    EXPECT_EQ(b->getPosition(), osg::Vec2f(100, 9));
    // The spacer is invisible.
    std::vector<Widget*> items = multi->getStrip()->getWidgets();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[2]->getBgColor().a(), 0.0f);
    EXPECT_EQ(items[2]->getBorderColor().a(), 0.0f);
    // Drawn again, the strip takes the same spacer: a redraw makes no label.
    multi->clear();
    multi->addWidget(a.get());
    multi->addToLastItem(badge.get());
    // The three entries are a, the badge and, at index 2, the same spacer as before.
    ASSERT_EQ(multi->getStrip()->getWidgets().size(), 3u);
    EXPECT_EQ(multi->getStrip()->getWidgets()[2], items[2]);

    // An empty strip has no item to badge.
    osg::ref_ptr<PRMulti> empty = new PRMulti(osg::Vec2f(600, 100));
    // With no item to attach to, the badge is not added either.
    empty->addToLastItem(item(10, 10).get());
    EXPECT_TRUE(empty->getStrip()->getWidgets().empty());
}

TEST_F(PRMultiTest, ArrowsScrollByStepsWhileItemsReachPastTheEdge)
{
    osg::ref_ptr<PRMulti> multi = new PRMulti(osg::Vec2f(600, 100));
    Widget* left = multi->getLeftArrow();
    Widget* right = multi->getRightArrow();
    // The arrows send their events to the strip itself, so press can call its handleEvent
    // directly.
    EXPECT_EQ(left->getEventHandler(), multi.get());
    // Items up to x 990: right = 1000, so ">" scrolls while the scroll x is above -470.
    for (int i = 0; i < 11; ++i) multi->addWidget(item(80, 80).get());
    ASSERT_EQ(multi->getStrip()->getWidgets().back()->getPosition().x() + 80, 990.0f);

    press(*multi, left);
    // Scrolled fully left, a further left press keeps the offset at 0.
    EXPECT_EQ(multi->getStrip()->getScrollOffset().x(), 0.0f);
    std::vector<float> seen;
    // Fourteen right presses use the default step of 42. The eleventh reaches -462, still above
    // -470, so the twelfth goes to -504 and the last two leave it there.
    for (int i = 0; i < 14; ++i)
    {
        press(*multi, right);
        seen.push_back(multi->getStrip()->getScrollOffset().x());
    }
    EXPECT_EQ(seen.front(), -42.0f);
    EXPECT_EQ(seen.back(), -504.0f); // -462 is above -470, so one more step
    EXPECT_EQ(seen[11], -504.0f);
    EXPECT_EQ(seen[10], -462.0f);
    press(*multi, left);
    // A left press steps back by 42, from -504 to -462.
    EXPECT_EQ(multi->getStrip()->getScrollOffset().x(), -462.0f);

    // Only presses scroll.
    multi->handleEvent(left, WidgetEvent{osgGA::GUIEventAdapter::RELEASE, 0, 0});
    EXPECT_TRUE(WidgetAnimator::instance()->getAnimations().empty());
}

TEST_F(PRMultiTest, ArrowsScrollByTheStepSet)
{
    osg::ref_ptr<PRMulti> multi = new PRMulti(osg::Vec2f(600, 100));
    for (int i = 0; i < 11; ++i) multi->addWidget(item(80, 80).get());
    // With a step of 100, two right presses give -200 and one left press returns to -100.
    multi->setScrollStep(100.0f);
    EXPECT_EQ(multi->getScrollStep(), 100.0f);
    press(*multi, multi->getRightArrow());
    press(*multi, multi->getRightArrow());
    EXPECT_EQ(multi->getStrip()->getScrollOffset().x(), -200.0f);
    press(*multi, multi->getLeftArrow());
    EXPECT_EQ(multi->getStrip()->getScrollOffset().x(), -100.0f);
}

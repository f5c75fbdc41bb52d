// The animator's tweens: easing, the wait before the start, ending, removal, and callbacks
// that change the list of tweens while the animator walks it.

#include "widgets/Canvas.h"
#include "widgets/WidgetAnimator.h"

#include <gtest/gtest.h>

#include <functional>

using namespace osgNewWidget;

namespace
{
// Logs every widget whose tween ends, in order. The optional onFinish hook lets a test change the
// animator from inside its own callback.
struct RecordingCallback : IWidgetAnimationCallback
{
    std::function<void(Widget*)> onFinish;
    std::vector<Widget*> finished;
    void animationFinished(Widget* widget) override
    {
        finished.push_back(widget);
        if (onFinish) onFinish(widget);
    }
};

// WidgetAnimator::instance() is shared by the whole process, so it is cleared before and after
// each test to keep tweens from crossing tests.
class WidgetAnimatorTest : public testing::Test
{
protected:
    void SetUp() override { animator->clear(); }
    void TearDown() override { animator->clear(); }

    WidgetAnimator* animator = WidgetAnimator::instance();
};

// A widget with only a background, placed at x so that a tween's start value is known.
osg::ref_ptr<Widget> widgetAt(float x)
{
    osg::ref_ptr<Widget> w = new Widget(WIDGET_BACKGROUND);
    w->setPosition(osg::Vec2f(x, 0));
    return w;
}
}

// Judging by the numbers, the arguments are widget, property, start time, end time, target value
// and callback. At 0.165 s of 0.33 s, t = 0.5 gives 1 - (1 - 0.5)^3 = 0.875 of the way to 100.
// That is 87.5, stored as 87 because position values are floored.
TEST_F(WidgetAnimatorTest, EasesOutAndEndsWithItsCallback)
{
    osg::ref_ptr<Widget> w = widgetAt(0);
    RecordingCallback callback;
    animator->addAnimation(w.get(), PROP_X, 0.0f, 0.33f, 100.0f, &callback);
    animator->update(0.165f);
    // Half-way in time is 87.5 % of the way, floored to a whole pixel.
    EXPECT_EQ(w->getPosition().x(), 87.0f);
    EXPECT_TRUE(callback.finished.empty());
    // The total 0.365 s passes the end time 0.33 s, so the value lands exactly on 100, the
    // callback fires once and the record is dropped.
    animator->update(0.2f);
    EXPECT_EQ(w->getPosition().x(), 100.0f);
    EXPECT_EQ(callback.finished, std::vector<Widget*>{w.get()});
    EXPECT_TRUE(animator->getAnimations().empty());
}

TEST_F(WidgetAnimatorTest, WaitsUntilItsStartAndStartsFromTheValueWhenAdded)
{
    osg::ref_ptr<Widget> w = widgetAt(0);
    w->setAlpha(1.0f);
    animator->addAnimation(w.get(), PROP_ALPHA, 1.5f, 2.0f, 0.0f, nullptr);
    w->setAlpha(0.7f); // someone else writes meanwhile
    // Fourteen steps of 0.1 s make 1.4 s, still before the 1.5 s start, so the animator does not
    // touch the alpha yet.
    for (int i = 0; i < 14; ++i) animator->update(0.1f);
    EXPECT_FLOAT_EQ(w->getAlpha(), 0.7f);
    // 1.75 s is half of the span from 1.5 to 2.0; the eased share 0.875 of the way from 1 to 0
    // leaves 0.125.
    animator->update(0.35f); // 1.75 s: half-way from 1 (the value when added) to 0
    EXPECT_NEAR(w->getAlpha(), 0.125f, 1e-5);
    animator->update(0.25f);
    EXPECT_FLOAT_EQ(w->getAlpha(), 0.0f);
    EXPECT_TRUE(animator->getAnimations().empty());
}

// Tween a starts and ends at 0.5 s, and tween b ends at 0.33 s.
TEST_F(WidgetAnimatorTest, ZeroLengthAndOverlongStepsJumpToTheEnd)
{
    osg::ref_ptr<Widget> a = widgetAt(0);
    osg::ref_ptr<Widget> b = widgetAt(0);
    RecordingCallback callback;
    animator->addAnimation(a.get(), PROP_Y, 0.5f, 0.5f, 40.0f, &callback);
    animator->addAnimation(b.get(), PROP_WIDTH, 0.0f, 0.33f, 250.0f, &callback);
    // After 0.4 s, b has passed its end and finished, while a has not reached its start and is
    // left at 0.
    animator->update(0.4f);
    EXPECT_EQ(a->getPosition().y(), 0.0f);
    EXPECT_EQ(b->getSize().x(), 250.0f);
    animator->update(10.0f);
    EXPECT_EQ(a->getPosition().y(), 40.0f);
    // The callbacks arrive in the order the tweens end, b before a, not in the order they were
    // added.
    EXPECT_EQ(callback.finished, (std::vector<Widget*>{b.get(), a.get()}));
    EXPECT_TRUE(animator->getAnimations().empty());
}

// removeAnimation drops only the first record for the widget, here the X tween, and does not call
// its callback.
TEST_F(WidgetAnimatorTest, RemovesOnlyTheOldestRecordWithoutItsCallback)
{
    osg::ref_ptr<Widget> w = widgetAt(0);
    RecordingCallback callback;
    animator->addAnimation(w.get(), PROP_X, 0.0f, 1.0f, 100.0f, &callback);
    animator->addAnimation(w.get(), PROP_Y, 0.0f, 1.0f, 50.0f, &callback);
    animator->removeAnimation(w.get());
    ASSERT_EQ(animator->getAnimations().size(), 1u);
    EXPECT_EQ(animator->getAnimations()[0].property, PROP_Y);
    // A widget with no record is passed to show that removal then changes nothing.
    animator->removeAnimation(widgetAt(0).get()); // not animated: nothing happens
    animator->update(2.0f);
    EXPECT_EQ(w->getPosition(), osg::Vec2f(0, 50));
    EXPECT_EQ(callback.finished.size(), 1u);
}

// Two tweens on one property reach their end in the same update; the one added later is applied
// last, so -84 is what remains.
TEST_F(WidgetAnimatorTest, LastRecordOnAPropertyWinsTheFrame)
{
    osg::ref_ptr<Canvas> strip = new Canvas(0);
    animator->addAnimation(strip.get(), PROP_SCROLL_X, 0.0f, 1.0f, -42.0f, nullptr);
    animator->addAnimation(strip.get(), PROP_SCROLL_X, 0.0f, 1.0f, -84.0f, nullptr);
    animator->update(1.0f);
    EXPECT_EQ(strip->getScrollOffset().x(), -84.0f);
}

// The first tween's callback removes the second tween before the walk reaches it and adds a
// zero-length tween. The walk must cope with the list changing under it.
TEST_F(WidgetAnimatorTest, CallbacksMayAddAndRemoveRecordsWhileTheListIsWalked)
{
    osg::ref_ptr<Widget> first = widgetAt(0);
    osg::ref_ptr<Widget> second = widgetAt(0);
    osg::ref_ptr<Widget> third = widgetAt(0);
    osg::ref_ptr<Widget> added = widgetAt(0);
    RecordingCallback callback;
    callback.onFinish = [&](Widget* widget) {
        if (widget != first.get()) return;
        // Ends the second tween early and starts a new one, as a message that replaces
        // another does.
        animator->removeAnimation(second.get());
        animator->addAnimation(added.get(), PROP_X, 0.0f, 0.0f, 30.0f, &callback);
    };
    animator->addAnimation(first.get(), PROP_X, 0.0f, 0.1f, 10.0f, &callback);
    animator->addAnimation(second.get(), PROP_X, 0.0f, 0.1f, 20.0f, &callback);
    animator->addAnimation(third.get(), PROP_X, 0.0f, 0.1f, 40.0f, &callback);
    animator->update(0.2f);
    // The second was removed before its turn; the third still ended in this update; the
    // added one waits for the next.
    EXPECT_EQ(callback.finished, (std::vector<Widget*>{first.get(), third.get()}));
    ASSERT_EQ(animator->getAnimations().size(), 1u);
    EXPECT_EQ(added->getPosition().x(), 0.0f);
    // The added tween runs from 0 to 0, so it ends in the first update that reaches it and lands
    // on 30.
    animator->update(0.01f);
    EXPECT_EQ(added->getPosition().x(), 30.0f);
    EXPECT_TRUE(animator->getAnimations().empty());
}

// The animator holds a reference to each animated widget: the widget outlives its scope until its
// tween ends, then it is freed.
TEST_F(WidgetAnimatorTest, KeepsItsWidgetAliveUntilTheEnd)
{
    osg::observer_ptr<Widget> watch;
    {
        osg::ref_ptr<Widget> w = widgetAt(0);
        watch = w.get();
        animator->addAnimation(w.get(), PROP_X, 0.0f, 0.5f, 10.0f, nullptr);
    }
    EXPECT_TRUE(watch.valid());
    animator->update(1.0f);
    EXPECT_FALSE(watch.valid());
}

/*
 * Checks FramePacer's pacing from a start tick. decide() returns microseconds to sleep while the
 * frame budget, about 8333 µs, has not passed, and returns 0 once it has. A 0 also records the
 * deciding tick as the new frame start that lastFrameTick() reports and the next budget counts
 * from.
 */
#include "app/FramePacer.h"

#include <gtest/gtest.h>

namespace
{
// Converts microseconds to ticks: with 1e-6 seconds per tick, 3000 µs becomes 3000 ticks.
osg::Timer_t afterMicros(osg::Timer_t start, double micros)
{
    return start + static_cast<osg::Timer_t>(micros / osg::Timer::instance()->getSecondsPerTick() / 1e6);
}
}

TEST(FramePacerTest, AnIdleEventInsideTheBudgetSleepsTheRemainderAndRendersNothing)
{
    const osg::Timer_t start = osg::Timer::instance()->tick();
    FramePacer pacer(start);
    // 3000 µs into a budget of about 8333 µs leaves 5333 µs to sleep.
    const unsigned int sleep = pacer.decide(afterMicros(start, 3000.0));
    EXPECT_NEAR(sleep, 5333.0, 2.0);
    EXPECT_EQ(pacer.lastFrameTick(), start);
}

TEST(FramePacerTest, AFrameStartsOnlyOnceTheBudgetHasPassedAndRecordsItsStart)
{
    const osg::Timer_t start = osg::Timer::instance()->tick();
    FramePacer pacer(start);
    EXPECT_GT(pacer.decide(afterMicros(start, 8330.0)), 0u);
    const osg::Timer_t due = afterMicros(start, 8334.0);
    // 8334 µs is past the budget, so decide() returns 0 and moves the frame start to due; 1000 µs
    // later 7333 µs remain.
    EXPECT_EQ(pacer.decide(due), 0u);
    EXPECT_EQ(pacer.lastFrameTick(), due);
    // The next budget counts from the start of that frame.
    EXPECT_NEAR(pacer.decide(afterMicros(due, 1000.0)), 7333.0, 2.0);
}

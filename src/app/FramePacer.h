#pragma once
#include <osg/Timer>

/** The frame cap of the render loop: at most one frame per 1/120 s, measured from the start
    of one rendered frame to the start of the next. */
class FramePacer
{
public:
    static constexpr double kFrameBudgetMicros = 1000000.0 / 120.0;

    explicit FramePacer(osg::Timer_t start) : _lastFrameTick(start) {}

    /** Whole microseconds to sleep before a frame may start at `now`; 0 means render now
        (and the tick is recorded as the start of that frame). */
    unsigned int decide(osg::Timer_t now);

    osg::Timer_t lastFrameTick() const { return _lastFrameTick; }

private:
    osg::Timer_t _lastFrameTick;
};

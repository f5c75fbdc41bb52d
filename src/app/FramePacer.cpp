/*
 * Caps frames at 120 per second from the last recorded frame start.
 */
#include "app/FramePacer.h"

unsigned int FramePacer::decide(osg::Timer_t now)
{
    const double elapsed = osg::Timer::instance()->delta_u(_lastFrameTick, now);
    if (elapsed < kFrameBudgetMicros)
    {
        const unsigned int remainder = static_cast<unsigned int>(kFrameBudgetMicros - elapsed);
        // A remainder cut to 0 still waits 1 µs.
        return remainder > 0 ? remainder : 1;
    }
    _lastFrameTick = now;
    return 0;
}

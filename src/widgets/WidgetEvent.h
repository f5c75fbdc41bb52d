#pragma once

#include <cstdint>

namespace osgNewWidget
{

/** One pointer event handed to a widget's owner. */
struct WidgetEvent
{
    /** The scene-graph event type: PUSH 1, RELEASE 2, DOUBLECLICK 4, DRAG 8 or MOVE 16. */
    int32_t type = 0;
    /** Pointer position in window pixels, origin bottom left, y upwards. */
    float x = 0.0f;
    float y = 0.0f;
};

} // namespace osgNewWidget

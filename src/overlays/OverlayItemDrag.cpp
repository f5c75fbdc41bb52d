/*
 * Remembers which item a press grabbed, moving or resizing, and turns pointer positions into
 * per-step deltas; each press first drops any earlier grab.
 */
#include "overlays/OverlayItemDrag.h"

#include "overlays/OverlayItemEditing.h"
#include "widgets/Widget.h"

void OverlayItemDrag::press(osgNewWidget::Widget* item, const osg::Vec2f& pointer)
{
    release();
    _lastPointer = pointer;
    if (isInResizeCorner(item, pointer))
        _resizing = item;
    else
        _moving = item;
}

void OverlayItemDrag::release()
{
    _moving = nullptr;
    _resizing = nullptr;
}

osg::Vec2f OverlayItemDrag::step(const osg::Vec2f& pointer)
{
    // For example, a press at (100, 200) followed by a step at (110, 195) gives (10, -5).
    const osg::Vec2f delta = pointer - _lastPointer;
    _lastPointer = pointer;
    return delta;
}

#pragma once
#include <osg/Vec2f>
#include <osg/observer_ptr>

namespace osgNewWidget
{
class Widget;
}

/**
 * An overlay editor's hold on the item being pressed: a press in the item's bottom-right resize
 * corner resizes it, anywhere else in it moves it, until the release. Each drag step is the
 * pointer's movement since the press or the step before.
 */
class OverlayItemDrag
{
public:
    /** `item` pressed at `pointer` (window pixels): resized from its corner, otherwise moved. */
    void press(osgNewWidget::Widget* item, const osg::Vec2f& pointer);
    /** Lets go of the item. */
    void release();
    /** The pointer's movement since the last press or step; the pointer is kept for the next. */
    osg::Vec2f step(const osg::Vec2f& pointer);

    osgNewWidget::Widget* getMovingItem() const { return _moving.get(); }
    osgNewWidget::Widget* getResizingItem() const { return _resizing.get(); }

private:
    osg::Vec2f _lastPointer;
    osg::observer_ptr<osgNewWidget::Widget> _moving;
    osg::observer_ptr<osgNewWidget::Widget> _resizing;
};

#pragma once

namespace osgNewWidget
{

class Widget;

/** Told when one of the animator's tweens has reached its end. */
class IWidgetAnimationCallback
{
public:
    /** The tween on `widget` has written its final value and is about to be dropped. */
    virtual void animationFinished(Widget* widget) = 0;
};

} // namespace osgNewWidget

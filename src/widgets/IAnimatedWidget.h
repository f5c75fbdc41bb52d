#pragma once

namespace osgNewWidget
{

/** What the animator needs of a widget: read and write one numbered property
    (see Widget::AnimatedProperty). */
class IAnimatedWidget
{
public:
    /** The current value of a property; 0 for numbers the widget does not know. */
    virtual float getAnimatedValue(int property) = 0;
    /** Writes a property; numbers the widget does not know are ignored. */
    virtual void setAnimatedValue(int property, float value) = 0;

protected:
    ~IAnimatedWidget() = default;
};

} // namespace osgNewWidget

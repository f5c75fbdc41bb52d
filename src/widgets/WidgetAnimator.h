#pragma once

#include "widgets/IWidgetAnimationCallback.h"
#include "widgets/Widget.h"

#include <osg/ref_ptr>

#include <cstdint>
#include <vector>

namespace osgNewWidget
{

/**
 * Runs every movement and fade of the head-up display: eased tweens of numbered widget
 * properties, stepped once per frame by the widget manager with the time since the previous
 * frame.
 *
 * The one animator lives until the process ends (a raw pointer, never a static ref_ptr: the
 * widgets it holds own GL objects).
 */
class WidgetAnimator
{
public:
    /** One tween of one property. */
    struct WidgetAnimation
    {
        osg::ref_ptr<Widget> widget; ///< kept alive until the tween ends
        int32_t property = 0;        ///< an AnimatedProperty number
        float start = 0.0f;          ///< seconds after adding at which the value starts to move
        float end = 0.0f;            ///< seconds after adding at which it reaches `to`
        float from = 0.0f;           ///< the value when the tween was added
        float to = 0.0f;
        float elapsed = 0.0f;                         ///< never more than `end`
        IWidgetAnimationCallback* callback = nullptr; ///< not owned; told when the tween ends
        uint64_t id = 0;                              ///< identifies the record while callbacks change the list
    };

    /** The one animator. */
    static WidgetAnimator* instance();

    virtual ~WidgetAnimator() = default;

    /** Appends a tween from the property's current value to `to`; nothing else is removed, so
        a widget may have several, even on the same property. */
    void addAnimation(Widget* widget, int property, float start, float end, float to,
                      IWidgetAnimationCallback* callback);
    /** Removes the oldest tween of `widget`, if any, without calling its callback. */
    void removeAnimation(Widget* widget);
    /** Removes every tween of `widget`, without calling their callbacks. */
    void removeAnimations(Widget* widget);
    /** Steps every tween by `dt` seconds (> 0) and ends those that reached their end. */
    void update(float dt);

    /** The tweens in the order they were added. */
    const std::vector<WidgetAnimation>& getAnimations() const { return _animations; }
    /** Drops every tween (tests start from an empty animator). */
    void clear() { _animations.clear(); }

protected:
    WidgetAnimator() = default;

private:
    static void step(WidgetAnimation& animation, float dt);

    std::vector<WidgetAnimation> _animations;
    /** Reused by update, so that a frame allocates nothing. */
    std::vector<uint64_t> _ended;
    uint64_t _nextId = 1;
};

} // namespace osgNewWidget

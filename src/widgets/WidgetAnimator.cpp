#include "widgets/WidgetAnimator.h"

#include <algorithm>

namespace osgNewWidget
{

WidgetAnimator* WidgetAnimator::instance()
{
    static WidgetAnimator* s_instance = new WidgetAnimator;
    return s_instance;
}

void WidgetAnimator::addAnimation(Widget* widget, int property, float start, float end, float to,
                                  IWidgetAnimationCallback* callback)
{
    if (!widget) return;
    WidgetAnimation animation;
    animation.widget = widget;
    animation.property = property;
    animation.start = start;
    animation.end = end;
    animation.from = widget->getAnimatedValue(property);
    animation.to = to;
    animation.callback = callback;
    animation.id = _nextId++;
    _animations.push_back(animation);
}

void WidgetAnimator::removeAnimation(Widget* widget)
{
    auto found = std::find_if(_animations.begin(), _animations.end(),
                              [widget](const WidgetAnimation& a) { return a.widget.get() == widget; });
    if (found != _animations.end()) _animations.erase(found);
}

void WidgetAnimator::removeAnimations(Widget* widget)
{
    _animations.erase(std::remove_if(_animations.begin(), _animations.end(),
                                     [widget](const WidgetAnimation& a) { return a.widget.get() == widget; }),
                      _animations.end());
}

void WidgetAnimator::step(WidgetAnimation& animation, float dt)
{
    animation.elapsed += dt;
    if (animation.elapsed >= animation.end) animation.elapsed = animation.end;
    if (animation.elapsed < animation.start) return;
    const float t = animation.end == animation.start
                        ? 1.0f
                        : (animation.elapsed - animation.start) / (animation.end - animation.start);
    // Ease out, cubic: fast at first, slowing to a stop.
    const float u = 1.0f - t;
    const float e = 1.0f - u * u * u;
    animation.widget->setAnimatedValue(animation.property, (1.0f - e) * animation.from + e * animation.to);
}

void WidgetAnimator::update(float dt)
{
    // Index loops: a widget's setter never touches the list, but be safe about references.
    const size_t count = _animations.size();
    for (size_t i = 0; i < count && i < _animations.size(); ++i) step(_animations[i], dt);

    // Callbacks may add and remove tweens while they run. Take the ended ones first, then
    // end each that is still there: tweens added meanwhile are stepped from the next update.
    std::vector<uint64_t> ended;
    ended.swap(_ended);
    ended.clear();
    for (const WidgetAnimation& a : _animations)
        if (a.elapsed == a.end) ended.push_back(a.id);
    for (uint64_t id : ended)
    {
        auto byId = [id](const WidgetAnimation& a) { return a.id == id; };
        auto found = std::find_if(_animations.begin(), _animations.end(), byId);
        if (found == _animations.end()) continue;
        if (found->callback)
        {
            // The record stays in the list while its callback runs; keep the widget alive too.
            osg::ref_ptr<Widget> widget = found->widget;
            IWidgetAnimationCallback* callback = found->callback;
            callback->animationFinished(widget.get());
            found = std::find_if(_animations.begin(), _animations.end(), byId);
            if (found == _animations.end()) continue;
        }
        _animations.erase(found);
    }
    _ended.swap(ended);
}

} // namespace osgNewWidget

/*
 * Lays out, clips and stacks the child widgets of a canvas. Each canvas owns a child group that
 * carries a scissor, and addWidget puts each child widget into that group, plus the own group of
 * any child canvas, so nested groups form the clip hierarchy. Changes of position, size and scroll
 * flow downward: updateChildOffsets gives every child the canvas's absolute origin plus its
 * scroll, and updateClip fits the scissor into the parent's clip and recurses into child canvases.
 * When a text batch is on, traverse hands the cull visitor to it after the widget's own traversal.
 */
#include "widgets/Canvas.h"

#include "common/NodeMasks.h"

#include <osgUtil/CullVisitor>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace osgNewWidget
{

namespace
{

// A clip this large means there is no parent clip, so for ordinary sizes the right and top shifts
// in updateClip never trigger.
const osg::Vec2f kUnboundedClip(FLT_MAX, FLT_MAX);

osg::ref_ptr<osg::Group> makeChildGroup()
{
    osg::ref_ptr<osg::Group> group = new osg::Group;
    // The scissor starts empty. Its real rectangle is set by updateClip, which setPosition,
    // setSize and addWidget (for a child canvas) call.
    group->getOrCreateStateSet()->setAttributeAndModes(new osg::Scissor(0, 0, 0, 0), osg::StateAttribute::ON);
    // The same mask that show() sets; hide() sets it to 0.
    group->setNodeMask(nodemasks::OVERLAY);
    return group;
}

} // namespace

Canvas::Canvas(int flags) : Widget(flags), _group(makeChildGroup()), _clipSize(kUnboundedClip) {}

// The copy starts unclipped, with its clip origin and scroll at their defaults.
Canvas::Canvas(const Canvas& other, const osg::CopyOp& copyop)
    : Widget(other, copyop), _group(new osg::Group(*other._group, copyop)), _clipSize(kUnboundedClip)
{
}

std::vector<Widget*> Canvas::getWidgets() const
{
    std::vector<Widget*> widgets;
    if (!_group) return widgets;
    widgets.reserve(_group->getNumChildren());
    for (unsigned int i = 0; i < _group->getNumChildren(); ++i)
        if (Widget* w = dynamic_cast<Widget*>(_group->getChild(i))) widgets.push_back(w);
    return widgets;
}

// Only direct children of the group count; a widget inside a nested canvas does not.
bool Canvas::hasWidget(const Widget* child) const { return child && _group && _group->containsNode(child); }

osg::Scissor* Canvas::getScissor()
{
    osg::StateSet* stateSet = _group ? _group->getStateSet() : nullptr;
    if (!stateSet) return nullptr;
    // Null when the group has no scissor, for instance a group given through setGroup.
    return dynamic_cast<osg::Scissor*>(stateSet->getAttribute(osg::StateAttribute::SCISSOR));
}

void Canvas::setPosition(const osg::Vec2f& position)
{
    Widget::setPosition(position);
    updateChildOffsets();
    updateClip();
}

void Canvas::setSize(const osg::Vec2f& size)
{
    Widget::setSize(size);
    const float width = size.x();
    const float height = size.y();
    // Example: a canvas 200 wide has a child at x 20, 50 wide, anchored R, with right margin 130.
    // Resizing the canvas to 300 moves the child to x = 300 - 50 - 130 = 120. Under LR the child
    // instead keeps x 20 and its width becomes 300 - 20 - 130 = 150.
    forEachWidget([&](Widget* child) {
        const osg::Vec2f& margin = child->getAnchorValue();
        switch (child->getAnchorHEdge())
        {
        case ANCHOR_LR:
            child->setSize(osg::Vec2f(width - child->getPosition().x() - margin.x(), child->getSize().y()));
            break;
        case ANCHOR_R:
            child->setPosition(osg::Vec2f(width - child->getSize().x() - margin.x(), child->getPosition().y()));
            break;
        case ANCHOR_L: break;
        }
        // Same rule on the vertical axis, using the top margin that setAnchorV captured.
        switch (child->getAnchorVEdge())
        {
        case ANCHOR_BT:
            child->setSize(osg::Vec2f(child->getSize().x(), height - child->getPosition().y() - margin.y()));
            break;
        case ANCHOR_T:
            child->setPosition(osg::Vec2f(child->getPosition().x(), height - child->getSize().y() - margin.y()));
            break;
        case ANCHOR_B: break;
        }
    });
    // Runs after the children have moved, so the clips of child canvases are overwritten with this
    // canvas's new scissor.
    updateClip();
}

void Canvas::setAlpha(float alpha)
{
    Widget::setAlpha(alpha);
    forEachWidget([&](Widget* child) { child->setAlpha(alpha); });
}

void Canvas::setZOffset(int zOffset)
{
    // Our own background and border move too, and the old depth is taken before the children
    // are moved, so that every child keeps its distance in front of this canvas.
    const int oldZOffset = _zOffset;
    Widget::setZOffset(zOffset);
    // Example: the canvas is at depth 2 and a child at 3; moving the canvas to 10 puts the child
    // at 10 + 3 - 2 = 11.
    forEachWidget([&](Widget* child) { child->setZOffset(zOffset + child->getZOffset() - oldZOffset); });
}

void Canvas::show()
{
    Widget::show();
    if (_group) _group->setNodeMask(nodemasks::OVERLAY);
}

void Canvas::hide()
{
    Widget::hide();
    // The children's group is a separate node from this widget, so it is masked off on its own to
    // hide the children too.
    if (_group) _group->setNodeMask(0u);
}

void Canvas::addWidget(Widget* child)
{
    if (!child || !_group) return;
    // The child is placed relative to the scrolled origin and drawn one depth step in front of
    // this canvas.
    child->setParentOffset(_parentOffset + _position + _scrollOffset);
    child->setZOffset(_zOffset + 1);
    _group->addChild(child);
    if (Canvas* canvas = dynamic_cast<Canvas*>(child))
    {
        // A child canvas is clipped to this canvas's unclipped rectangle here; the recursion in
        // this canvas's own updateClip narrows it later.
        canvas->_clipOrigin = _parentOffset + _position;
        canvas->_clipSize = _size;
        canvas->updateClip();
        // The child canvas's group becomes a sibling of its geode, so its background falls under
        // this scissor and its children under its own.
        if (canvas->_group) _group->addChild(canvas->_group.get());
    }
    child->setParentCanvas(this);
}

bool Canvas::removeWidget(Widget* child)
{
    if (!child || !_group) return false;
    // The child is reset to the origin and, if it is a canvas, made unclipped, before it is
    // detached.
    child->setParentOffset(osg::Vec2f(0.0f, 0.0f));
    child->setParentCanvas(nullptr);
    if (Canvas* canvas = dynamic_cast<Canvas*>(child))
    {
        canvas->_clipOrigin.set(0.0f, 0.0f);
        canvas->_clipSize = kUnboundedClip;
        canvas->updateClip();
        if (canvas->_group) _group->removeChild(canvas->_group.get());
    }
    // The result reflects only the widget's own removal.
    return _group->removeChild(child);
}

void Canvas::setScrollOffset(const osg::Vec2f& offset)
{
    _scrollOffset = offset;
    // Scrolling moves the children but not the clip.
    updateChildOffsets();
}

void Canvas::setAnchorH(Widget* child, AnchorHEdge edge)
{
    if (!hasWidget(child)) return;
    child->setAnchorHEdge(edge);
    osg::Vec2f margin = child->getAnchorValue();
    // Example: in a canvas 300 wide, a child at x 200 that is 60 wide gets a right margin of 300 -
    // 200 - 60 = 40.
    margin.x() = _size.x() - child->getPosition().x() - child->getSize().x();
    child->setAnchorValue(margin);
}

void Canvas::setAnchorV(Widget* child, AnchorVEdge edge)
{
    if (!hasWidget(child)) return;
    child->setAnchorVEdge(edge);
    osg::Vec2f margin = child->getAnchorValue();
    margin.y() = _size.y() - child->getPosition().y() - child->getSize().y();
    child->setAnchorValue(margin);
}

void Canvas::updateClip()
{
    // A canvas sized below zero (a strip squeezed to nothing) clips everything: the GL rejects a
    // negative scissor and would keep the previous one, drawing its items over their neighbours.
    const float w = std::max(0.0f, _size.x());
    const float h = std::max(0.0f, _size.y());
    // The scissor starts at whichever is further in: this canvas's absolute corner or the parent
    // clip's corner.
    float x = std::max(_parentOffset.x() + _position.x(), _clipOrigin.x());
    float y = std::max(_parentOffset.y() + _position.y(), _clipOrigin.y());
    // The scissor keeps the canvas's own size: a canvas larger than its clip starts before it.
    if (x + w > _clipOrigin.x() + _clipSize.x()) x = _clipOrigin.x() + _clipSize.x() - w;
    if (y + h > _clipOrigin.y() + _clipSize.y()) y = _clipOrigin.y() + _clipSize.y() - h;
    if (osg::Scissor* scissor = getScissor())
        scissor->setScissor(static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
    // Each child canvas takes this scissor as its clip and recurses.
    forEachWidget([&](Widget* child) {
        if (Canvas* canvas = dynamic_cast<Canvas*>(child))
        {
            canvas->_clipOrigin.set(x, y);
            canvas->_clipSize.set(w, h);
            canvas->updateClip();
        }
    });
}

void Canvas::updateChildOffsets()
{
    // The scroll is included here, which is why setScrollOffset only needs this call.
    const osg::Vec2f offset = _parentOffset + _position + _scrollOffset;
    forEachWidget([&](Widget* child) { child->setParentOffset(offset); });
}

void Canvas::setBatchLabelTexts(bool on)
{
    // Does nothing when the batch is already in the requested state; turning it off drops the
    // batch and its geometries.
    if (on == _textBatch.valid()) return;
    _textBatch = on ? new TextBatch : nullptr;
}

void Canvas::traverse(osg::NodeVisitor& nv)
{
    Widget::traverse(nv);
    // The children's group comes after this geode in the parent, so the labels learn here,
    // before their own cull, that the batch draws their texts.
    if (!_textBatch) return;
    // Only cull traversals use the batch.
    if (osgUtil::CullVisitor* cv = nv.asCullVisitor()) _textBatch->cull(*this, *cv);
}

void Canvas::resizeGLObjectBuffers(unsigned int maxSize)
{
    Widget::resizeGLObjectBuffers(maxSize);
    // The batch's geometries are not children of the node, so their GL buffers are resized here.
    if (_textBatch) _textBatch->resizeGLObjectBuffers(maxSize);
}

void Canvas::releaseGLObjects(osg::State* state) const
{
    Widget::releaseGLObjects(state);
    // Likewise the batch's GL objects are released alongside the widget's own.
    if (_textBatch) _textBatch->releaseGLObjects(state);
}

float Canvas::getAnimatedValue(int property)
{
    switch (property)
    {
    case PROP_SCROLL_X: return _scrollOffset.x();
    case PROP_SCROLL_Y: return _scrollOffset.y();
    // All other numbers, including unknown ones, are left to Widget.
    default: return Widget::getAnimatedValue(property);
    }
}

void Canvas::setAnimatedValue(int property, float value)
{
    switch (property)
    {
    // The scroll snaps down to whole pixels: 12.7 becomes 12 and -0.5 becomes -1.
    case PROP_SCROLL_X: setScrollOffset(osg::Vec2f(std::floor(value), _scrollOffset.y())); break;
    case PROP_SCROLL_Y: setScrollOffset(osg::Vec2f(_scrollOffset.x(), std::floor(value))); break;
    // Goes through Canvas::setAlpha so the children fade as well.
    case PROP_ALPHA: setAlpha(value); break;
    default: Widget::setAnimatedValue(property, value); break;
    }
}

} // namespace osgNewWidget

/*
 * Lays out a scrollable row: a transparent outer canvas holds two arrow labels and an inner
 * bordered strip canvas that holds the items. addWidget, addToLastItem and nextItemX position new
 * items from the strip group's last widget child, so the order of adding is the layout order.
 * Presses on either arrow reach handleEvent, which animates the strip's horizontal scroll offset.
 * Spacer labels live in _spacers and are reused after clear resets the in-use count.
 */
#include "overlays/PRMulti.h"

#include "settings/GlobalSettings.h"
#include "widgets/WidgetAnimator.h"

#include <osgGA/GUIEventAdapter>

#include <cmath>

using osgNewWidget::Widget;

PRMulti::PRMulti(const osg::Vec2f& size) : PRCanvas(osgNewWidget::WIDGET_BACKGROUND)
{
    const float w = size.x();
    const float h = size.y();
    // The arrows do not exist yet: lay out as a plain canvas.
    Canvas::setSize(size);
    // Only the strip's background shows: the outer canvas asked for a background but is made fully
    // transparent.
    setBgColor(osg::Vec4f(0.0f, 0.0f, 0.0f, 0.0f));

    _strip = new PRCanvas(osgNewWidget::WIDGET_BACKGROUND | osgNewWidget::WIDGET_BORDER);
    _strip->setBorderColor(GlobalSettings::instance->darkBorderColor);
    // The strip leaves 35 pixels on each side for the arrows: a 300 x 40 strip gets a 230 x 39
    // inner canvas at (35, 1).
    _strip->setSize(osg::Vec2f(w - 70.0f, h - 1.0f));
    _strip->setPosition(osg::Vec2f(35.0f, 1.0f));
    // A strip shows many labels side by side: their texts are drawn together.
    _strip->setBatchLabelTexts(true);
    Canvas::addWidget(_strip.get());

    // For h 40, arrowY is floor(23 / 2) = 11.
    const float arrowY = std::floor((h - 17.0f) / 2.0f);
    _leftArrow = new PRLabel("<", osgNewWidget::WIDGET_BACKGROUND | osgNewWidget::WIDGET_BORDER);
    _leftArrow->setSize(osg::Vec2f(15.0f, 15.0f));
    _leftArrow->setEventHandler(this);
    _leftArrow->setPosition(osg::Vec2f(10.0f, arrowY));
    Canvas::addWidget(_leftArrow.get());

    _rightArrow = new PRLabel(">", osgNewWidget::WIDGET_BACKGROUND | osgNewWidget::WIDGET_BORDER);
    _rightArrow->setSize(osg::Vec2f(15.0f, 15.0f));
    _rightArrow->setEventHandler(this);
    // For w 300 this is x 273, so the arrow ends 12 pixels short of the right edge.
    _rightArrow->setPosition(osg::Vec2f(w - 27.0f, arrowY));
    Canvas::addWidget(_rightArrow.get());

    // Canvas::setSize moves and widens these by their anchors; centreArrows only handles the
    // vertical.
    setAnchorH(_rightArrow.get(), osgNewWidget::ANCHOR_R);
    setAnchorH(_strip.get(), osgNewWidget::ANCHOR_LR);
}

void PRMulti::centreArrows()
{
    const float arrowY = std::floor((_size.y() - 17.0f) / 2.0f);
    if (_leftArrow) _leftArrow->setPosition(osg::Vec2f(10.0f, arrowY));
    // The x set by the right anchor is kept.
    if (_rightArrow) _rightArrow->setPosition(osg::Vec2f(_rightArrow->getPosition().x(), arrowY));
}

void PRMulti::setSize(const osg::Vec2f& size)
{
    Canvas::setSize(size);
    centreArrows();
}

Widget* PRMulti::lastItem() const
{
    if (!_strip) return nullptr;
    const osg::Group* group = _strip->getGroup();
    // Walks back over the group's children and skips any that are not widgets; after addToLastItem
    // the last one found is its spacer.
    for (unsigned int i = group->getNumChildren(); i > 0; --i)
        if (Widget* w = dynamic_cast<Widget*>(const_cast<osg::Node*>(group->getChild(i - 1)))) return w;
    return nullptr;
}

float PRMulti::nextItemX() const
{
    const Widget* last = lastItem();
    if (!last) return _spacing;
    // Example: last item at x 10 and 50 wide, gap 10, gives 70.
    return last->getPosition().x() + last->getSize().x() + _spacing;
}

void PRMulti::addWidget(Widget* item)
{
    if (!item || !_strip) return;
    // The item's own x is kept as an offset into the next slot; an item placed at x 0 lands
    // exactly in it.
    const float x = item->getPosition().x() + nextItemX();
    // Example: strip 39 high and item 26 high give y floor(13 / 2) = 6.
    const float y = std::floor((_strip->getSize().y() - item->getSize().y()) / 2.0f);
    item->setPosition(osg::Vec2f(x, y));
    _strip->addWidget(item);
}

bool PRMulti::removeWidget(Widget* item)
{
    if (!item || !_strip || !_strip->hasWidget(item)) return false;
    // The loop below stops because hasWidget has confirmed the item is in this list.
    const std::vector<Widget*> items = _strip->getWidgets();
    size_t index = 0;
    while (items[index] != item) ++index;
    // Every later item moves left to close the gap; the first of them takes the place right
    // after the item before the removed one (or the strip's start, at y 0).
    float x = _spacing;
    float y = 0.0f;
    if (index > 0)
    {
        const Widget* previous = items[index - 1];
        x = previous->getPosition().x() + previous->getSize().x() + _spacing;
        y = previous->getPosition().y();
    }
    // Example: removing the second of three 50-wide items at 10, 70 and 130 moves the third to 70.
    for (size_t i = index + 1; i < items.size(); ++i)
    {
        items[i]->setPosition(osg::Vec2f(x, y));
        x += items[i]->getSize().x() + _spacing;
    }
    return _strip->removeWidget(item);
}

void PRMulti::clear()
{
    if (!_strip) return;
    osg::Group* group = _strip->getGroup();
    // Badges and spacers go too; the spacers stay owned by _spacers and all become free again.
    group->removeChildren(0, group->getNumChildren());
    _spacersInUse = 0;
}

void PRMulti::addToLastItem(Widget* badge)
{
    Widget* last = lastItem();
    if (!badge || !last) return;
    // Holds a reference to the last item for the rest of the call while the strip's children
    // change.
    osg::ref_ptr<Widget> keepLast = last;
    badge->setPosition(badge->getPosition() + last->getPosition());
    _strip->addWidget(badge);
    badge->setZOffset(last->getZOffset() + 1);

    // A new spacer is made only when every stored one already stands in the strip.
    if (_spacersInUse == _spacers.size())
    {
        osg::ref_ptr<PRLabel> made = new PRLabel("", osgNewWidget::WIDGET_BACKGROUND | osgNewWidget::WIDGET_BORDER);
        made->setBgColor(osg::Vec4f(1.0f, 1.0f, 1.0f, 0.0f));
        made->setBorderColor(osg::Vec4f(1.0f, 1.0f, 1.0f, 0.0f));
        _spacers.push_back(made);
    }
    PRLabel* spacer = _spacers[_spacersInUse++].get();
    // The spacer becomes the strip's last widget with the badged item's extent, so nextItemX
    // measures from the item's right edge.
    spacer->setSize(last->getSize());
    spacer->setPosition(last->getPosition());
    _strip->addWidget(spacer);
}

void PRMulti::handleEvent(Widget* widget, const osgNewWidget::WidgetEvent& event)
{
    // Only presses scroll.
    if (event.type != osgGA::GUIEventAdapter::PUSH || !_strip) return;
    const float scrollX = _strip->getScrollOffset().x();
    float target = 0.0f;
    if (widget == _leftArrow.get())
    {
        // Left scrolls back only while the strip is scrolled left, raising the offset by one step.
        if (!(scrollX < 0.0f)) return;
        target = scrollX + _scrollStep;
    }
    else if (widget == _rightArrow.get())
    {
        // Scroll on only while the items reach past the visible width.
        if (!(scrollX > _strip->getSize().x() - nextItemX())) return;
        // Example: strip 230 wide and items ending at 400: the right arrow works while scrollX is
        // above -170.
        target = scrollX - _scrollStep;
    }
    else { return; }
    // A press during a slide reads the offset reached so far, so steps are counted from there.
    osgNewWidget::WidgetAnimator::instance()->addAnimation(_strip.get(), osgNewWidget::PROP_SCROLL_X, 0.0f,
                                                           kScrollDuration, target, nullptr);
}

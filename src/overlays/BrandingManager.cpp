/*
 * Runs the branding overlay. attach finds or creates the canvas under the model root, and show and
 * hide move it into and out of the root canvas. The slide methods animate top- or bottom-anchored
 * items as the bars change and track the bars as two offsets. While editing, handleEvent routes
 * presses to the toolbar or to item drags, and drag events to onDrag, which moves or resizes an
 * item and re-anchors it by window half. beginWrite and endWrite bracket a model write: items
 * stand at their rest place (position minus offset) and are restored afterwards.
 */
#include "overlays/BrandingManager.h"

#include "overlays/OverlayItemEditing.h"
#include "overlays/PRWidget.h"
#include "overlays/TextEditDialog.h"
#include "settings/GlobalSettings.h"
#include "widgets/WidgetAnimator.h"
#include "widgets/WidgetEvent.h"
#include "widgets/WidgetManager.h"

#include <osg/Group>

#include <algorithm>
#include <cmath>

using osgNewWidget::Widget;
using osgNewWidget::WidgetAnimator;

BrandingManager* BrandingManager::instance = nullptr;

namespace
{
osgNewWidget::Canvas* rootCanvas() { return osgNewWidget::WidgetManager::instance()->getRootCanvas(); }

float rootHeight()
{
    osgNewWidget::Canvas* root = rootCanvas();
    // Without a root canvas the window height is taken as 800.
    return root ? root->getSize().y() : 800.f;
}

// onPress relies on this order: indices 0 to 3 are text styles 1 to 4, 4 is Image and 5 is Done.
const std::vector<OverlayEditorToolbar::Button> kButtons = {{"Head1", 210.f}, {"Head2", 180.f}, {"Body", 150.f},
                                                            {"Label", 120.f}, {"Image", 90.f},  {"Done", 10.f}};

bool isSlidAnchor(const Widget* item)
{
    // Only items anchored at the top or the bottom follow a bar's slide; any other vertical anchor
    // has offset 0.
    return item->getAnchorVEdge() == osgNewWidget::ANCHOR_T || item->getAnchorVEdge() == osgNewWidget::ANCHOR_B;
}
}

BrandingManager::BrandingManager() { instance = this; }

BrandingManager::~BrandingManager()
{
    // Slides still running would call back into a manager that is gone.
    WidgetAnimator* animator = WidgetAnimator::instance();
    for (Widget* item : getItems()) animator->removeAnimations(item);
    // An open toolbar is closed as finishEditing would, but the finished hook is not called.
    if (_editing) _toolbar.close(this);
    // The static is cleared only while it still points here, so a newer manager stays set.
    if (instance == this) instance = nullptr;
}

void BrandingManager::buildToolbar() { _toolbar.build(250.f, kButtons, this); }

void BrandingManager::applyStyles() { _toolbar.applyStyles(); }

PRLabel* BrandingManager::getButton(const std::string& text) const { return _toolbar.getButton(text); }

std::vector<Widget*> BrandingManager::getItems() const
{
    std::vector<Widget*> items;
    // Without a canvas, for example after attach met a root that is no group, the list is empty.
    if (!_brandingCanvas.valid()) return items;
    for (Widget* widget : _brandingCanvas->getWidgets())
        if (widget->getName() == kItemName) items.push_back(widget);
    return items;
}

void BrandingManager::attach(osg::Node* modelRoot)
{
    // The old canvas leaves the root canvas before the pointer is dropped, so it no longer draws
    // over the new model.
    if (_brandingCanvas.valid() && rootCanvas()) rootCanvas()->removeWidget(_brandingCanvas.get());
    _brandingCanvas = nullptr;
    // A pointer kept from the old model would move an item that may be gone.
    _drag.release();
    // A geode is a group to the library, but only drawables belong under it.
    osg::Group* root = modelRoot && !modelRoot->asGeode() ? modelRoot->asGroup() : nullptr;
    if (!root) return;
    // Only the first matching direct child is taken; the loop stops as soon as one is found.
    for (unsigned int i = 0; i < root->getNumChildren() && !_brandingCanvas.valid(); ++i)
    {
        PRCanvas* canvas = dynamic_cast<PRCanvas*>(root->getChild(i));
        if (canvas && canvas->getName() == kCanvasName) _brandingCanvas = canvas;
    }
    if (!_brandingCanvas.valid())
    {
        // A new canvas has no items, so there are no offsets to apply. As a child of the root it
        // is written with the model, and it is not shown until show is called.
        _brandingCanvas = new PRCanvas(0);
        _brandingCanvas->setName(kCanvasName);
        root->addChild(_brandingCanvas.get());
        return;
    }
    // Handlers and parents are not stored; a stored item stands at its rest place. Its margin is
    // captured again where it now stands, or the next layout (show) would put it back where the
    // stored margin says, which files written before margins were stored at rest have slid.
    for (Widget* widget : _brandingCanvas->getWidgets())
    {
        widget->setParentCanvas(_brandingCanvas.get());
        widget->setEventHandler(this);
        if (widget->getName() != kItemName || !isSlidAnchor(widget)) continue;
        // The stored position is the rest place; adding the current offset puts the item where the
        // bars now place it. A rest y of 700 with a top offset of 40 stands at 740.
        widget->setPosition(widget->getPosition() + osg::Vec2f(0.f, offsetOf(widget)));
        // Anchoring again at the new position captures the margin from where the item now stands.
        _brandingCanvas->setAnchorV(widget, widget->getAnchorVEdge());
    }
}

void BrandingManager::show()
{
    osgNewWidget::Canvas* root = rootCanvas();
    if (!_brandingCanvas.valid() || !root) return;
    root->removeWidget(_brandingCanvas.get());
    _brandingCanvas->setSize(root->getSize());
    _brandingCanvas->setPosition(osg::Vec2f(0.f, 0.f));
    root->addWidget(_brandingCanvas.get());
    // Sized to the whole root and anchored to all four edges, so it follows the window.
    root->setAnchorH(_brandingCanvas.get(), osgNewWidget::ANCHOR_LR);
    root->setAnchorV(_brandingCanvas.get(), osgNewWidget::ANCHOR_BT);
}

void BrandingManager::hide()
{
    if (_brandingCanvas.valid() && rootCanvas()) rootCanvas()->removeWidget(_brandingCanvas.get());
}

void BrandingManager::setVisible(bool visible)
{
    // The flag is kept even without a canvas; attach does not act on it, since attach never shows.
    _visible = visible;
    if (!_brandingCanvas.valid()) return;
    visible ? show() : hide();
}

void BrandingManager::startEditing()
{
    // When open fails, for example while another editor holds the listener slot, editing stays
    // off.
    if (_editing || !_toolbar.open(380.f, this)) return;
    // A drag begun before editing is dropped.
    _drag.release();
    _editing = true;
}

void BrandingManager::finishEditing()
{
    _toolbar.close(this);
    _drag.release();
    _editing = false;
    if (_finishedHook) _finishedHook();
}

float BrandingManager::offsetOf(const Widget* item) const
{
    // Items with any other vertical anchor have no offset.
    if (item->getAnchorVEdge() == osgNewWidget::ANCHOR_T) return _topOffset;
    if (item->getAnchorVEdge() == osgNewWidget::ANCHOR_B) return _bottomOffset;
    return 0.f;
}

float BrandingManager::settledY(Widget* item) const
{
    float y = item->getPosition().y();
    // The last Y animation found for the item gives the result; with none, its current y does.
    for (const auto& animation : WidgetAnimator::instance()->getAnimations())
        if (animation.widget.get() == item && animation.property == osgNewWidget::PROP_Y) y = animation.to;
    return y;
}

void BrandingManager::slideItems(int anchor, float delta)
{
    if (!_brandingCanvas.valid()) return;
    WidgetAnimator* animator = WidgetAnimator::instance();
    for (Widget* item : getItems())
    {
        if (item->getAnchorVEdge() != anchor) continue;
        // rest + offset, from where the running slide was heading, so that slides never add up
        // to a drift.
        const float target = settledY(item) + delta;
        // The running slide is removed so that only one Y animation drives the item, starting from
        // where it stands now.
        animator->removeAnimations(item);
        animator->addAnimation(item, osgNewWidget::PROP_Y, 0.f, kSlideSeconds, target, this);
    }
}

void BrandingManager::slideTopItemsUp(float d)
{
    // The offsets change even while no canvas is attached, so a later attach still applies them.
    // Hiding the bar by 40 takes the offset from 0 to 40, and an item resting at 700 slides to
    // 740.
    _topOffset += d;
    slideItems(osgNewWidget::ANCHOR_T, d);
}

void BrandingManager::slideTopItemsDown(float d)
{
    _topOffset -= d;
    slideItems(osgNewWidget::ANCHOR_T, -d);
}

void BrandingManager::slideBottomItemsDown(float d)
{
    _bottomOffset -= d;
    slideItems(osgNewWidget::ANCHOR_B, -d);
}

void BrandingManager::slideBottomItemsUp(float d)
{
    _bottomOffset += d;
    slideItems(osgNewWidget::ANCHOR_B, d);
}

void BrandingManager::animationFinished(Widget* item)
{
    osgNewWidget::Canvas* canvas = item ? item->getParentCanvas() : nullptr;
    // Only items still on this manager's canvas are re-anchored, so a slide that ends on an item
    // of a replaced canvas changes nothing.
    if (!canvas || canvas != _brandingCanvas.get()) return;
    // Anchoring again at the slid place captures the margin, so the next layout keeps the item
    // where the slide left it.
    if (item->getAnchorVEdge() == osgNewWidget::ANCHOR_T)
        canvas->setAnchorV(item, osgNewWidget::ANCHOR_T);
    else if (item->getAnchorVEdge() == osgNewWidget::ANCHOR_B)
        canvas->setAnchorV(item, osgNewWidget::ANCHOR_B);
}

void BrandingManager::beginWrite()
{
    _heldPlaces.clear();
    for (Widget* item : getItems())
    {
        if (!isSlidAnchor(item)) continue;
        // The current position and margin are kept for endWrite, even in the middle of a slide.
        _heldPlaces.push_back(HeldPlace{item, item->getPosition(), item->getAnchorValue()});
        // The written y is where the running slide will end minus the bar's offset, which is the
        // rest place: heading to 740 with offset 40 writes 700.
        item->setPosition(osg::Vec2f(item->getPosition().x(), settledY(item) - offsetOf(item)));
        // The margin is stored too, and a layout places a top item by it: at rest as well.
        _brandingCanvas->setAnchorV(item, item->getAnchorVEdge());
    }
}

void BrandingManager::endWrite()
{
    for (const HeldPlace& held : _heldPlaces)
    {
        // Position and margin return exactly as they stood before the write.
        held.item->setPosition(held.position);
        held.item->setAnchorValue(held.margin);
    }
    _heldPlaces.clear();
}

void BrandingManager::handleEvent(Widget* widget, const osgNewWidget::WidgetEvent& event)
{
    switch (event.type)
    {
    case 1: onPress(widget, event); break;
    // Type 2 drops any drag; types other than 1, 2 and 8 are ignored.
    case 2: _drag.release(); break;
    case 8:
        // The listener's call alone moves: the item's own call of the same event would move it twice.
        if (!widget) onDrag(event);
        break;
    default: break;
    }
}

void BrandingManager::onPress(Widget* widget, const osgNewWidget::WidgetEvent& event)
{
    if (!widget) return;
    // Toolbar buttons are checked before canvas items.
    if (const int button = _toolbar.indexOf(widget); button >= 0)
    {
        if (button == 5)
            finishEditing();
        else if (button == 4)
            addImageItem();
        else
        {
            // Buttons 0 to 3 give styles 1 to 4, the index addTextItem looks up in the settings.
            _currentStyle = button + 1;
            addTextItem();
        }
        return;
    }
    // Only items of the attached canvas can be dragged; other widgets and names are ignored.
    if (widget->getName() != kItemName || widget->getParentCanvas() != _brandingCanvas.get()) return;
    _drag.press(widget, osg::Vec2f(event.x, event.y));
}

void BrandingManager::anchorByHalf(Widget* item, float windowHeight)
{
    osgNewWidget::Canvas* canvas = item->getParentCanvas();
    if (!canvas) return;
    // Compares the item's middle with the window's. y 500 and height 100 in an 800 window give 550
    // > 400: the upper half.
    const bool upper = item->getPosition().y() + item->getSize().y() / 2.f > windowHeight / 2.f;
    canvas->setAnchorV(item, upper ? osgNewWidget::ANCHOR_T : osgNewWidget::ANCHOR_B);
    // The upper half also takes the right edge, the lower half the left edge.
    canvas->setAnchorH(item, upper ? osgNewWidget::ANCHOR_R : osgNewWidget::ANCHOR_L);
}

void BrandingManager::onDrag(const osgNewWidget::WidgetEvent& event)
{
    const float H = rootHeight();
    const osg::Vec2f pointer(event.x, event.y);
    if (Widget* item = _drag.getMovingItem())
    {
        item->setPosition(item->getPosition() + _drag.step(pointer));
        anchorByHalf(item, H);
    }
    else if (Widget* item = _drag.getResizingItem())
    {
        const osg::Vec2f delta = _drag.step(pointer);
        const osg::Vec2f size = item->getSize();
        // The top edge is held. For a 100×50 item and a step of (10, -5), the size becomes 110×55
        // and y drops by 5 so that the top stays put. Both sides have a floor of 12.
        const float top = item->getPosition().y() + size.y();
        const osg::Vec2f resized(std::max(12.f, size.x() + delta.x()), std::max(12.f, size.y() - delta.y()));
        item->setSize(resized);
        item->setPosition(osg::Vec2f(item->getPosition().x(), top - resized.y()));
        anchorByHalf(item, H);
    }
}

void BrandingManager::addTextItem()
{
    if (!_brandingCanvas.valid()) return;
    osg::ref_ptr<PRLabel> item = new PRLabel("", osgNewWidget::WIDGET_BACKGROUND | osgNewWidget::WIDGET_BORDER);
    if (const TextStyle* style = GlobalSettings::instance ? GlobalSettings::instance->getStyle(_currentStyle) : nullptr)
        styleTextItem(item.get(), *style);
    item->setSize(osg::Vec2f(100.f, 50.f));
    item->setPosition(centredItemBox(_brandingCanvas.get()));
    item->setName(kItemName);
    item->setEventHandler(this);
    // This local reference keeps the canvas alive during the dialog, even if _brandingCanvas is
    // replaced meanwhile.
    osg::ref_ptr<PRCanvas> canvas = _brandingCanvas;
    canvas->addWidget(item.get());
    TextEditDialog dialog;
    const int result = dialog.show(false);
    // An empty box could never be removed in this editor: Cancel and an empty text add nothing.
    if (result != 1 || dialog.getText().empty())
    {
        canvas->removeWidget(item.get());
        return;
    }
    item->setText(dialog.getText());
    // The width fits the text plus 20; the height stays 50.
    item->setSize(osg::Vec2f(item->getTextSize().x() + 20.f, 50.f));
}

void BrandingManager::addImageItem()
{
    if (!_brandingCanvas.valid()) return;
    osg::ref_ptr<PRWidget> item = new PRWidget(osgNewWidget::WIDGET_BACKGROUND);
    item->setBgColor(osg::Vec4f(1.f, 1.f, 1.f, 1.f));
    item->setPosition(centredItemBox(_brandingCanvas.get()));
    item->setName(kItemName);
    item->setEventHandler(this);
    _brandingCanvas->addWidget(item.get());
    // The item is already placed on the canvas and has its handler set before chooseImageFile gets
    // it.
    chooseImageFile(item.get());
}

/*
 * Holds one overlay canvas at a time, taken from the current narrative node, and lays it full size
 * under the root canvas, fading it in and out with the widget animator. show and hide swap or drop
 * the held canvas. animationFinished completes a fade-out only while that canvas is still held.
 * While editing, the toolbar makes this manager the widget manager's listener, and handleEvent
 * routes events to press, release, text editing and drag handling. A press selects an item and
 * starts an OverlayItemDrag, whose steps move or resize it; items are recognised by name, and only
 * children of the held canvas are touched.
 */
#include "overlays/OverlayManager.h"

#include "common/MessageDialog.h"
#include "overlays/OverlayItemEditing.h"
#include "overlays/PRWidget.h"
#include "overlays/TextEditDialog.h"
#include "overlays/TextWrapping.h"
#include "settings/GlobalSettings.h"
#include "widgets/Label.h"
#include "widgets/WidgetAnimator.h"
#include "widgets/WidgetEvent.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cmath>

using osgNewWidget::Label;
using osgNewWidget::Widget;
using osgNewWidget::WidgetAnimator;

OverlayManager* OverlayManager::instance = nullptr;

namespace
{
osgNewWidget::Canvas* rootCanvas() { return osgNewWidget::WidgetManager::instance()->getRootCanvas(); }

// The index in this list is the index indexOf returns, because buildToolbar passes this same list.
// The first four entries are the style buttons, in the order applyStyles expects.
const std::vector<OverlayEditorToolbar::Button> kButtons = {{"Head1", 240.f}, {"Head2", 210.f}, {"Body", 180.f},
                                                            {"Label", 150.f}, {"Image", 120.f}, {"Done", 10.f},
                                                            {"Edit", 80.f},   {"Delete", 50.f}};
// The border stays on every item; only its alpha marks the selection.
const osg::Vec4f kSelectedBorder(1.f, 1.f, 1.f, 1.f);
const osg::Vec4f kUnselectedBorder(1.f, 1.f, 1.f, 0.f);

/** Wraps `text` (its old line breaks undone, so that it flows again) to `chars` a line. */
std::string rewrapped(const std::string& text, int chars)
{
    std::string flat = text;
    // Old breaks become spaces so that the text reflows; for example "a\nb" becomes "a b" before
    // wrapping.
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    std::string out;
    int lines = 0;
    bool truncated = false;
    // The line count and the truncation flag are discarded.
    wrapText(flat, out, lines, chars, 200, truncated, 1);
    return out;
}

int charsFor(float width, const Label* label)
{
    const float average = label->getAverageCharWidth();
    // An average that is zero, negative or NaN gives 10 characters.
    if (!(average > 0.f)) return 10;
    const float chars = width / average;
    // For example, a width of 500 and an average of 8 give 62 characters (62.5 truncated). Results
    // below 10 become 10, and the upper cap keeps the cast to int in range.
    return chars >= 10.f ? static_cast<int>(std::min(chars, 1.0e6f)) : 10;
}
}

bool OverlayManager::isTextItem(const Widget* widget)
{
    // The dynamic_cast is what makes the static_cast to Label in the event handlers valid.
    return widget && widget->getName() == kTextItemName && dynamic_cast<const Label*>(widget);
}

bool OverlayManager::isImageItem(const Widget* widget) { return widget && widget->getName() == kImageItemName; }

OverlayManager::OverlayManager() { instance = this; }

OverlayManager::~OverlayManager()
{
    // The toolbar is closed only if editing, and the instance is cleared only while it still
    // points here.
    dropCanvas();
    if (_editing) _toolbar.close(this);
    if (instance == this) instance = nullptr;
}

void OverlayManager::buildToolbar() { _toolbar.build(280.f, kButtons, this); }

void OverlayManager::applyStyles() { _toolbar.applyStyles(); }

PRLabel* OverlayManager::getButton(const std::string& text) const { return _toolbar.getButton(text); }

void OverlayManager::dropCanvas()
{
    if (!_overlayCanvas.valid()) return;
    // Every tween of the old canvas goes: a fade-out left running would end on the next overlay.
    WidgetAnimator::instance()->removeAnimations(_overlayCanvas.get());
    if (rootCanvas()) rootCanvas()->removeWidget(_overlayCanvas.get());
    // The fade-out tween was just removed, so no animationFinished will arrive to clear the flag.
    _fading = false;
}

void OverlayManager::putCanvasOnScreen()
{
    osgNewWidget::Canvas* root = rootCanvas();
    if (!root || !_overlayCanvas.valid()) return;
    // Removing first keeps the canvas from becoming a child of the root twice.
    root->removeWidget(_overlayCanvas.get());
    root->addWidget(_overlayCanvas.get());
    _overlayCanvas->setPosition(osg::Vec2f(0.f, 0.f));
    // The canvas takes the full root size, and the anchors on all four sides keep it that size on
    // window resizes.
    _overlayCanvas->setSize(root->getSize());
    root->setAnchorV(_overlayCanvas.get(), osgNewWidget::ANCHOR_BT);
    root->setAnchorH(_overlayCanvas.get(), osgNewWidget::ANCHOR_LR);
}

void OverlayManager::show(osg::Group* node, bool fadeIn)
{
    // Only a change of node drops the selection and the drag; showing the same node again keeps
    // them.
    if (node != _currentNode.get())
    {
        if (Widget* selected = _selectedItem.get()) selected->setBorderColor(kUnselectedBorder);
        _selectedItem = nullptr;
        _drag.release();
    }
    // The old canvas always goes, so a node without an overlay canvas leaves nothing shown.
    dropCanvas();
    _overlayCanvas = nullptr;
    _currentNode = nullptr;
    PRCanvas* canvas = findOverlayCanvas(node);
    if (!canvas) return;
    _currentNode = node;
    _overlayCanvas = canvas;
    putCanvasOnScreen();
    if (fadeIn)
    {
        canvas->setAlpha(0.f);
        // No callback is passed, so the end of a fade-in never reaches animationFinished.
        WidgetAnimator::instance()->addAnimation(canvas, osgNewWidget::PROP_ALPHA, 0.f, kFadeSeconds, 1.f, nullptr);
    }
}

void OverlayManager::hide(bool fade)
{
    if (!_overlayCanvas.valid()) return;
    if (!fade)
    {
        dropCanvas();
        _overlayCanvas = nullptr;
        _currentNode = nullptr;
        return;
    }
    // An immediate hide above works even while editing; a faded hide does not start while a fade
    // is already running or while editing.
    if (_fading || _editing) return;
    _fading = true;
    // Passing this as the callback lets animationFinished remove the canvas at the end of the
    // fade.
    WidgetAnimator::instance()->addAnimation(_overlayCanvas.get(), osgNewWidget::PROP_ALPHA, 0.f, kFadeSeconds, 0.f,
                                             this);
}

void OverlayManager::animationFinished(Widget* widget)
{
    // Only the fade-out of the canvas still held ends it.
    if (!_fading || !widget || widget != _overlayCanvas.get()) return;
    _fading = false;
    if (rootCanvas()) rootCanvas()->removeWidget(_overlayCanvas.get());
    _overlayCanvas = nullptr;
    _currentNode = nullptr;
}

void OverlayManager::hideCurrent()
{
    // The canvas and the node stay held, so showCurrent can put the same canvas back.
    if (_overlayCanvas.valid() && rootCanvas()) rootCanvas()->removeWidget(_overlayCanvas.get());
}

void OverlayManager::showCurrent() { putCanvasOnScreen(); }

void OverlayManager::startEditing()
{
    // If another editor holds the listener slot, open fails and _editing stays false.
    if (_editing || !_toolbar.open(420.f, this)) return;
    _drag.release();
    _editing = true;
}

void OverlayManager::finishEditing()
{
    _toolbar.close(this);
    _drag.release();
    // The toolbar is closed in every case, but the hook runs only after a real editing session.
    const bool wasEditing = _editing;
    _editing = false;
    if (wasEditing && _finishedHook) _finishedHook();
}

bool OverlayManager::isHeldItem(const Widget* widget) const
{
    // The hasWidget check rejects items of other canvases, such as one left from an earlier node.
    return widget && _overlayCanvas.valid() && _overlayCanvas->hasWidget(widget) &&
           (isTextItem(widget) || isImageItem(widget));
}

void OverlayManager::handleEvent(Widget* widget, const osgNewWidget::WidgetEvent& event)
{
    // Type 1 goes to onPress and type 2 ends the drag. Type 4 opens the text editor for a held
    // text item, type 8 feeds onDrag, and any other type is ignored.
    switch (event.type)
    {
    case 1: onPress(widget, event); break;
    case 2: _drag.release(); break;
    case 4:
        if (isTextItem(widget) && isHeldItem(widget)) editTextItem(static_cast<Label*>(widget));
        break;
    case 8: onDrag(event); break;
    default: break;
    }
}

void OverlayManager::onPress(Widget* widget, const osgNewWidget::WidgetEvent& event)
{
    // Presses count only while editing; presses on the toolbar and on items are both ignored
    // otherwise.
    if (!_editing || !widget) return;
    if (const int i = _toolbar.indexOf(widget); i >= 0)
    {
        const std::string text = kButtons[i].text;
        if (text == "Done")
        {
            finishEditing();
            // The border is cleared, but _selectedItem stays set.
            if (Widget* selected = _selectedItem.get()) selected->setBorderColor(kUnselectedBorder);
        }
        else if (text == "Edit")
        {
            Widget* selected = _selectedItem.get();
            if (isTextItem(selected) && isHeldItem(selected)) editTextItem(static_cast<Label*>(selected));
        }
        else if (text == "Delete")
            deleteSelectedItem();
        else if (text == "Image")
            addImageItem();
        else
        {
            // Here i is 0 to 3, so the style is 1 to 4; for example "Body" at index 2 picks style
            // 3.
            _currentStyle = i + 1;
            addTextItem();
        }
        return;
    }
    if (!isHeldItem(widget)) return;
    // press decides between move and resize from the corner test, and it clears the previous grab.
    _drag.press(widget, osg::Vec2f(event.x, event.y));
    if (Widget* previous = _selectedItem.get()) previous->setBorderColor(kUnselectedBorder);
    _selectedItem = widget;
    widget->setBorderColor(kSelectedBorder);
}

void OverlayManager::onDrag(const osgNewWidget::WidgetEvent& event)
{
    const osg::Vec2f pointer(event.x, event.y);
    // At most one of the two is set, because press clears both before setting one.
    if (Widget* item = _drag.getMovingItem())
        item->setPosition(item->getPosition() + _drag.step(pointer));
    else if (Widget* item = _drag.getResizingItem())
        resizeItem(item, _drag.step(pointer));
}

void OverlayManager::resizeItem(Widget* item, const osg::Vec2f& delta)
{
    if (!item) return;
    const osg::Vec2f size = item->getSize();
    const osg::Vec2f position = item->getPosition();
    // Width follows dx and height follows -dy, each at least 20. For example, a 100 x 50 item with
    // a delta of (10, -5) becomes 110 x 55.
    const float width = std::max(20.f, size.x() + delta.x());
    float height = std::max(20.f, size.y() - delta.y());
    // An image keeps its aspect (an empty one has none to keep).
    if (isImageItem(item) && size.x() > 0.f) height = width * size.y() / size.x();
    item->setSize(osg::Vec2f(width, height));
    // Raising y by the old height minus the new one keeps y + height fixed; in the example, y
    // drops by 5.
    item->setPosition(osg::Vec2f(position.x(), position.y() + size.y() - height));
    if (isTextItem(item))
    {
        Label* label = static_cast<Label*>(item);
        // The text is rewrapped to the new width less 20 pixels of padding, at no fewer than 10
        // characters a line.
        label->setText(rewrapped(label->getText(), std::max(10, charsFor(width - 20.f, label))));
    }
}

void OverlayManager::wrapTextItem(Label* label)
{
    if (!label) return;
    label->setText(rewrapped(label->getText(), charsFor(500.f, label)));
    // The label's width is the 500 wrapped pixels plus 20.
    label->setSize(osg::Vec2f(520.f, label->getTextSize().y() + 30.f));
}

void OverlayManager::addTextItem()
{
    if (!_overlayCanvas.valid()) return;
    // The local reference keeps the canvas alive through the dialog, and the comparison below
    // detects a swap.
    osg::ref_ptr<PRCanvas> canvas = _overlayCanvas;
    // Until the dialog returns OK, the item is on no canvas; on Cancel it is freed when this
    // reference goes.
    osg::ref_ptr<PRLabel> item = new PRLabel("", osgNewWidget::WIDGET_BACKGROUND | osgNewWidget::WIDGET_BORDER);
    // Without settings or a style for _currentStyle, the item keeps the label's default look.
    if (const TextStyle* style = GlobalSettings::instance ? GlobalSettings::instance->getStyle(_currentStyle) : nullptr)
        styleTextItem(item.get(), *style);
    item->setSize(osg::Vec2f(100.f, 50.f));
    item->setPosition(centredItemBox(_overlayCanvas.get()));
    item->setName(kTextItemName);
    TextEditDialog dialog;
    // The overlay may have gone while the form was open (a new model in its event loop).
    if (dialog.show(false) == 0 || _overlayCanvas != canvas) return;
    item->setEventHandler(this);
    canvas->addWidget(item.get());
    item->setText(dialog.getText());
    // The item starts at the 100 x 50 centred position and then grows to 520 wide from there.
    wrapTextItem(item.get());
}

void OverlayManager::addImageItem()
{
    if (!_overlayCanvas.valid()) return;
    osg::ref_ptr<PRWidget> item = new PRWidget(osgNewWidget::WIDGET_BACKGROUND | osgNewWidget::WIDGET_BORDER);
    item->setPosition(centredItemBox(_overlayCanvas.get()));
    item->setName(kImageItemName);
    item->setEventHandler(this);
    item->setBgColor(osg::Vec4f(1.f, 1.f, 1.f, 1.f));
    _overlayCanvas->addWidget(item.get());
    // The item is on the canvas before the file is chosen, so a Cancel or a failed load leaves it
    // there as a plain white box.
    chooseImageFile(item.get());
}

void OverlayManager::editTextItem(Label* label)
{
    // The references keep the label and the canvas alive through the dialog's event loop;
    // hasWidget then confirms the label is still on that canvas.
    osg::ref_ptr<Label> held = label;
    osg::ref_ptr<PRCanvas> canvas = _overlayCanvas;
    if (!held.valid() || !canvas.valid()) return;
    TextEditDialog dialog;
    dialog.text = held->getText();
    const int result = dialog.show(true);
    if (!canvas->hasWidget(held.get())) return;
    // Result 2 removes the item and result 1 replaces its text; any other result leaves it
    // unchanged.
    if (result == 2)
    {
        canvas->removeWidget(held.get());
        if (_selectedItem.get() == held.get()) _selectedItem = nullptr;
    }
    else if (result == 1)
    {
        held->setText(dialog.getText());
        wrapTextItem(held.get());
    }
}

void OverlayManager::deleteSelectedItem()
{
    osg::ref_ptr<Widget> selected = _selectedItem.get();
    if (!isHeldItem(selected.get())) return;
    if (!MessageDialog().show("Delete this Text/Image?", MESSAGE_YES_NO)) return;
    // The check is repeated after the yes/no dialog, because the overlay may have changed while
    // the dialog was open.
    if (!_overlayCanvas.valid() || !_overlayCanvas->hasWidget(selected.get())) return;
    _overlayCanvas->removeWidget(selected.get());
    _selectedItem = nullptr;
}

#pragma once
#include "overlays/OverlayEditorToolbar.h"
#include "overlays/OverlayItemDrag.h"
#include "overlays/PRCanvas.h"
#include "overlays/PRLabel.h"
#include "widgets/IWidgetAnimationCallback.h"
#include "widgets/IWidgetEventHandler.h"

#include <osg/Group>
#include <osg/observer_ptr>
#include <osg/ref_ptr>

#include <functional>
#include <string>
#include <vector>

namespace osgNewWidget
{
class Label;
}

/**
 * Shows the overlay of the current narrative stop (its "overlaycanvas" of texts and images) over
 * the 3D view, fades it in and out for playback and navigation, and edits it in place: a toolbar
 * adds styled texts and images, a press selects an item (white border), a drag moves it or, from
 * its bottom-right corner, resizes it, a double click edits a text, "Delete" removes an item.
 *
 * Text items are labels named "overlay_Label", image items widgets named "overlay_Image"; any
 * other child of an overlay canvas is left alone.
 */
class OverlayManager : public osgNewWidget::IWidgetEventHandler, public osgNewWidget::IWidgetAnimationCallback
{
public:
    static constexpr const char* kCanvasName = "overlaycanvas";
    static constexpr const char* kTextItemName = "overlay_Label";
    static constexpr const char* kImageItemName = "overlay_Image";
    static constexpr float kFadeSeconds = 0.75f;

    /** The one manager, set by the constructor (playback, navigation and the editor bar reach it). */
    static OverlayManager* instance;

    /** The first child of `node` named "overlaycanvas" when it is a canvas of ours; null otherwise.
        Defined here: the stored narrative nodes find their canvas without the manager's code. */
    static PRCanvas* findOverlayCanvas(const osg::Group* node)
    {
        if (!node) return nullptr;
        for (unsigned int i = 0; i < node->getNumChildren(); ++i)
        {
            osg::Node* child = const_cast<osg::Node*>(node->getChild(i));
            if (child && child->getName() == kCanvasName) return dynamic_cast<PRCanvas*>(child);
        }
        return nullptr;
    }
    /** Whether `widget` is an item: a label named "overlay_Label" or a widget named "overlay_Image". */
    static bool isTextItem(const osgNewWidget::Widget* widget);
    static bool isImageItem(const osgNewWidget::Widget* widget);

    OverlayManager();
    virtual ~OverlayManager();
    OverlayManager(const OverlayManager&) = delete;
    OverlayManager& operator=(const OverlayManager&) = delete;

    /** Builds the toolbar once: "Head1", "Head2", "Body", "Label", "Image", "Edit", "Delete", "Done". */
    void buildToolbar();
    /** The four style buttons take their styles' fonts and colours; items keep theirs. */
    void applyStyles();

    /** Shows the overlay of `node` (fading in over 0.75 s when asked), in place of the one shown;
        a node without an overlay canvas shows none. */
    void show(osg::Group* node, bool fadeIn);
    /** Takes the overlay away at once, or fades it out (one fade at a time; none while editing,
        so that moving the camera does not take the edited overlay away). */
    void hide(bool fade);
    /** Takes the shown overlay off the screen and keeps it (stills), and puts it back. */
    void hideCurrent();
    void showCurrent();

    /** Opens the toolbar and takes every pointer event as the widget manager's listener;
        nothing while this or another editor holds the listener slot. */
    void startEditing();
    /** "Done": the toolbar goes and the listener slot is freed; then the finished hook (a new
        picture of the stop). */
    void finishEditing();
    void setFinishedEditingHook(std::function<void()> hook) { _finishedHook = std::move(hook); }

    void handleEvent(osgNewWidget::Widget* widget, const osgNewWidget::WidgetEvent& event) override;
    void animationFinished(osgNewWidget::Widget* widget) override;

    /** Wraps a text item to 500 pixels of its average character and sizes it 520 x (text + 30). */
    void wrapTextItem(osgNewWidget::Label* label);
    /** The resize of one drag step, from the item's size and the pointer movement (dx, dy). */
    void resizeItem(osgNewWidget::Widget* item, const osg::Vec2f& delta);

    bool isEditing() const { return _editing; }
    bool isFading() const { return _fading; }
    osg::Group* getCurrentNode() const { return _currentNode.get(); }
    PRCanvas* getOverlayCanvas() const { return _overlayCanvas.get(); }
    PRCanvas* getToolbar() const { return _toolbar.getCanvas(); }
    PRLabel* getButton(const std::string& text) const;
    osgNewWidget::Widget* getSelectedItem() const { return _selectedItem.get(); }
    osgNewWidget::Widget* getMovingItem() const { return _drag.getMovingItem(); }
    osgNewWidget::Widget* getResizingItem() const { return _drag.getResizingItem(); }
    int getCurrentStyle() const { return _currentStyle; }

private:
    void onPress(osgNewWidget::Widget* widget, const osgNewWidget::WidgetEvent& event);
    void onDrag(const osgNewWidget::WidgetEvent& event);
    void addTextItem();
    void addImageItem();
    void editTextItem(osgNewWidget::Label* label);
    void deleteSelectedItem();
    /** Whether `widget` is a child of the held overlay canvas. */
    bool isHeldItem(const osgNewWidget::Widget* widget) const;
    /** Takes the held canvas off the screen and stops its fades, without their end. */
    void dropCanvas();
    void putCanvasOnScreen();

    osg::ref_ptr<osg::Group> _currentNode;
    OverlayEditorToolbar _toolbar;
    OverlayItemDrag _drag;
    osg::observer_ptr<osgNewWidget::Widget> _selectedItem;
    osg::ref_ptr<PRCanvas> _overlayCanvas;
    bool _editing = false;
    bool _fading = false;
    int _currentStyle = 1;
    std::function<void()> _finishedHook;
};

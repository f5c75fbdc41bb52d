#pragma once
#include "overlays/OverlayEditorToolbar.h"
#include "overlays/OverlayItemDrag.h"
#include "overlays/PRCanvas.h"
#include "overlays/PRLabel.h"
#include "widgets/IWidgetAnimationCallback.h"
#include "widgets/IWidgetEventHandler.h"

#include <osg/Node>
#include <osg/observer_ptr>
#include <osg/ref_ptr>

#include <functional>
#include <string>
#include <vector>

/**
 * The model's branding overlay: one full-window canvas "PeramBrandingOverlay", a direct child of
 * the model root (so written with the model), shown in "rootcanvas" while switched on, with texts
 * and images that keep out of the way of the narrative and resource bars, and its editing toolbar.
 *
 * The bars' slides are kept as two offsets (top items for the narrative bar, bottom items for
 * the resource bar) from each item's rest place: a slide goes to rest + offset, a newly attached
 * canvas takes the current offsets at once, and a write stores the rest places, so a file
 * always holds the layout of its author's screen with the bars in their starting state.
 */
class BrandingManager : public osgNewWidget::IWidgetEventHandler, public osgNewWidget::IWidgetAnimationCallback
{
public:
    static constexpr const char* kCanvasName = "PeramBrandingOverlay";
    static constexpr const char* kItemName = "overlay";
    static constexpr float kSlideSeconds = 0.33f;

    /** The one manager, set by the constructor (the bars and the settings reach it here). */
    static BrandingManager* instance;

    BrandingManager();
    virtual ~BrandingManager();
    BrandingManager(const BrandingManager&) = delete;
    BrandingManager& operator=(const BrandingManager&) = delete;

    /** Builds the toolbar once ("Head1", "Head2", "Body", "Label", "Image", "Done"). */
    void buildToolbar();
    /** The four style buttons take their styles' fonts and colours. */
    void applyStyles();

    /** After a load: finds the root's first "PeramBrandingOverlay" canvas or appends one, links
        its items to this manager and gives them the bars' current offsets. Does not show it. A
        root that is not a group gets no canvas. */
    void attach(osg::Node* modelRoot);
    /** Puts the canvas into "rootcanvas", covering the window. */
    void show();
    void hide();
    /** Switches the overlay on or off (the model's settings, the content creator, stills). */
    void setVisible(bool visible);
    bool isVisible() const { return _visible; }

    /** Opens the toolbar and takes every pointer event as the widget manager's listener;
        nothing while this or another editor holds the listener slot. */
    void startEditing();
    /** "Done": the toolbar goes, the listener slot is freed, the content creator comes back. */
    void finishEditing();
    bool isEditing() const { return _editing; }
    /** Called by finishEditing (the content creator shows itself again). */
    void setFinishedEditingHook(std::function<void()> hook) { _finishedHook = std::move(hook); }

    /** The narrative bar was hidden (items anchored at the top move up by d) or shown. */
    void slideTopItemsUp(float d);
    void slideTopItemsDown(float d);
    /** The resource bar was closed (items anchored at the bottom move down by d) or opened. */
    void slideBottomItemsDown(float d);
    void slideBottomItemsUp(float d);
    float getTopOffset() const { return _topOffset; }
    float getBottomOffset() const { return _bottomOffset; }

    /** Around a write of the model: the items stand at their rest places and the canvas's
        world-view guard is taken off; `endWrite` puts both back. */
    void beginWrite();
    void endWrite();

    void handleEvent(osgNewWidget::Widget* widget, const osgNewWidget::WidgetEvent& event) override;
    void animationFinished(osgNewWidget::Widget* widget) override;

    PRCanvas* getBrandingCanvas() const { return _brandingCanvas.get(); }
    PRCanvas* getToolbar() const { return _toolbar.getCanvas(); }
    /** The toolbar button with that text, null when none. */
    PRLabel* getButton(const std::string& text) const;
    /** The items of the branding canvas (its widgets named "overlay"). */
    std::vector<osgNewWidget::Widget*> getItems() const;
    osgNewWidget::Widget* getMovingItem() const { return _drag.getMovingItem(); }
    osgNewWidget::Widget* getResizingItem() const { return _drag.getResizingItem(); }
    int getCurrentStyle() const { return _currentStyle; }

private:
    void onPress(osgNewWidget::Widget* widget, const osgNewWidget::WidgetEvent& event);
    void onDrag(const osgNewWidget::WidgetEvent& event);
    void addTextItem();
    void addImageItem();
    /** Moves every item with that vertical anchor by the change of its bar's offset. */
    void slideItems(int anchor, float delta);
    /** Where an item would stand once its running slide ends. */
    float settledY(osgNewWidget::Widget* item) const;
    float offsetOf(const osgNewWidget::Widget* item) const;
    /** Chooses both anchors by which half of the window the item's middle is in. */
    void anchorByHalf(osgNewWidget::Widget* item, float windowHeight);

    OverlayEditorToolbar _toolbar;
    OverlayItemDrag _drag;
    osg::ref_ptr<PRCanvas> _brandingCanvas;
    bool _editing = false;
    bool _visible = true;
    int _currentStyle = 1;
    float _topOffset = 0.f;
    float _bottomOffset = 0.f;
    std::function<void()> _finishedHook;
    /** The places and margins of the items while a write stands them at rest. */
    struct HeldPlace
    {
        osg::ref_ptr<osgNewWidget::Widget> item;
        osg::Vec2f position;
        osg::Vec2f margin;
    };
    std::vector<HeldPlace> _heldPlaces;
    osg::ref_ptr<osg::Callback> _heldCullCallback;
};

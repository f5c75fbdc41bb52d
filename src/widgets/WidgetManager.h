#pragma once

#include "widgets/Canvas.h"
#include "widgets/IWidgetAnimationCallback.h"
#include "widgets/IWidgetEventHandler.h"
#include "widgets/Label.h"

#include <osg/Camera>
#include <osg/ref_ptr>
#include <osgGA/GUIEventHandler>
#include <osgViewer/View>

#include <functional>
#include <string>

namespace osgNewWidget
{

/** Where a status message appears in the window. Any other number puts it at the origin (a
    fixed underlying type keeps such a number well-defined). */
enum MessageCorner : int
{
    CORNER_TOP_LEFT = 0,
    CORNER_TOP_RIGHT = 1,
    CORNER_BOTTOM_LEFT = 2,
    CORNER_BOTTOM_RIGHT = 3
};

/**
 * Puts the widget kit on the screen: the head-up-display camera that draws every widget over
 * the 3D view, the two full-window canvases into which bars, cards, overlays and toolbars go,
 * pointer picking with dispatch to the picked widget's owner, the animator's clock, and short
 * fading status messages.
 *
 * It is an event handler of the view, called once per window event and once per frame. It
 * never marks an event handled, so every event goes on to the other handlers and the camera
 * manipulator.
 *
 * The one manager (instance()) is a raw pointer that lives until the process ends: the view
 * holds the manager and the manager holds the view.
 */
class WidgetManager : public osgGA::GUIEventHandler, public IWidgetAnimationCallback
{
public:
    /** The program's manager, created empty on first use. */
    static WidgetManager* instance();

    /** An empty manager; the program uses instance(), tests make their own. */
    WidgetManager();

    /** Builds the head-up display for a window of `width` x `height` pixels and becomes an
        event handler of `view`. The caller puts getHudCamera() into the scene, as the scene
        root's first child. */
    void setup(osgViewer::View* view, int width, int height);

    osg::Camera* getHudCamera() { return _hudCamera.get(); }
    /** The full-window canvas under the camera: branding, narrative overlays, edit toolbars. */
    Canvas* getRootCanvas() { return _rootCanvas.get(); }
    /** The full-window child of the root canvas: bars, panels, cards and messages. */
    Canvas* getUiCanvas() { return _uiCanvas.get(); }
    osgViewer::View* getView() { return _view.get(); }

    /** Receives every pointer event (with a null widget) after the picked widget's own
        handler; null clears. Not owned. */
    void setListener(IWidgetEventHandler* listener) { _listener = listener; }
    IWidgetEventHandler* getListener() const { return _listener; }

    /** Whether the narrative bar is shown (top messages move below it). Until the narrative
        manager tells, there is no bar. */
    void setNarrativeBarQuery(std::function<bool()> query) { _narrativeBarShown = std::move(query); }
    /** The resource bar's current height (bottom messages stand above it); 0 until told. */
    void setResourceBarHeightQuery(std::function<float()> query) { _resourceBarHeight = std::move(query); }

    /** Makes the label that shows a message's text (UTF-8), with background and border; the
        kit itself has no look of its own, so the code that builds the scene hands in the
        program's styled label. Until then a plain kit label is used. */
    using MessageLabelFactory = std::function<osg::ref_ptr<Label>(const std::string& text)>;
    void setMessageLabelFactory(MessageLabelFactory factory) { _makeMessageLabel = std::move(factory); }

    using osgGA::GUIEventHandler::handle;
    /** Pointer events to picking, frames to the animator, resizes to the canvases. True (the
        event is handled, the navigation modes leave it) for a press that an open editor's
        toolbar or item takes, and for the drags and the release of that press. */
    bool handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& actions) override;

    /** Shows `text` (UTF-8) in a corner, fully visible for 1.5 s and faded out by 2.0 s; a sticky
        message stays (1000 s) until the next one replaces it. */
    void showMessage(const std::string& text, MessageCorner corner, bool sticky);
    /** The text of the last message shown, "" before any (lets tests see what the user was told). */
    const std::string& getLastMessageText() const { return _lastMessageText; }
    MessageCorner getLastMessageCorner() const { return _lastMessageCorner; }
    bool getLastMessageSticky() const { return _lastMessageSticky; }
    /** The label of the current (or last) message; null before the first. */
    Widget* getMessageLabel() { return _messageLabel.get(); }

    /** A finished message fade: the message label leaves the screen. */
    void animationFinished(Widget* widget) override;

    /** The widget that a pointer at window pixel (x, y) (origin bottom left) picks: the nearest
        widget under it whose canvas contains the point; null when none. */
    Widget* pick(float x, float y);

    /** Seconds of a message at full strength, and until it has faded out. */
    static constexpr float kMessageFadeStart = 1.5f;
    static constexpr float kMessageFadeEnd = 2.0f;
    static constexpr float kStickyMessageTime = 1000.0f;

protected:
    ~WidgetManager() override = default;

    /** True when the event is an editor's (see handle). */
    bool handlePointer(const osgGA::GUIEventAdapter& event);
    void handleFrame(const osgGA::GUIEventAdapter& event);
    void handleResize(int width, int height);

private:
    osg::ref_ptr<osg::Camera> _hudCamera;
    osg::ref_ptr<osgViewer::View> _view;
    osg::ref_ptr<Canvas> _rootCanvas;
    osg::ref_ptr<Canvas> _uiCanvas;
    osg::ref_ptr<const osgGA::GUIEventAdapter> _lastFrameEvent;
    osg::ref_ptr<const osgGA::GUIEventAdapter> _previousFrameEvent;
    osg::ref_ptr<Widget> _messageLabel;
    IWidgetEventHandler* _listener = nullptr;
    /** The last press went to the listening editor and its release has not come yet. */
    bool _pressTaken = false;

    std::function<bool()> _narrativeBarShown;
    std::function<float()> _resourceBarHeight;
    MessageLabelFactory _makeMessageLabel;

    std::string _lastMessageText;
    MessageCorner _lastMessageCorner = CORNER_BOTTOM_LEFT;
    bool _lastMessageSticky = false;
};

} // namespace osgNewWidget

#pragma once
#include "navigation/HeldKeys.h"

#include <osg/Timer>
#include <osg/Vec4>
#include <osg/ref_ptr>
#include <wx/glcanvas.h>

#include <functional>
#include <vector>

class GraphicsWindowWX;

/** The OpenGL view: owns the context, turns the toolkit's size, paint, key and mouse events
    into scene-graph events, and hides or shows the pointer. */
class OSGCanvas : public wxGLCanvas
{
public:
    OSGCanvas(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style, const wxString& name,
              const int* attributes);
    ~OSGCanvas() override;

    /** The OpenGL attribute list: double-buffered RGBA, 8-bit depth and stencil, and 4 samples
        when the display offers them. */
    static std::vector<int> attributeList(bool multisample);

    void setGraphicsWindow(GraphicsWindowWX* window);
    GraphicsWindowWX* getGraphicsWindow() const;

    /** Makes the canvas's own context current; false when it could not. */
    bool makeCurrent();
    /** Whether the canvas has an X window to draw into and is shown. */
    bool isDrawable() const;

    /** The size in the display's own pixels of a size in the toolkit's (logical) pixels: at a
        desktop scale of 200 % the drawable has twice as many pixels each way. The viewports,
        the event queue and so the head-up display (its clipping rectangles are window pixels)
        count the display's pixels. */
    wxSize physicalSize(const wxSize& logical) const;

    /** Whether the view has the size it was made with (the first paint asks the frame for it):
        frames wait until it has, or until the frame has not answered for
        `kLongestWaitForSize` milliseconds. */
    bool hasSettledSize() const;
    static constexpr double kLongestWaitForSize = 3000.0;

    /** Gives the canvas's window a background of the colour (the view's clear colour): the display
        fills the view with it from the moment the window maps, before anything was drawn into it,
        where it would show black or the toolkit's white. Once the window exists (after the frame
        was shown). */
    void setWindowBackground(const osg::Vec4& colour);

    /** What a paint of the canvas runs to show the view's picture again (the main frame's
        redraw); none by default. */
    void setRedraw(std::function<void()> redraw) { _redraw = std::move(redraw); }

    /** Shows the saved cursor, or saves the current one and hides the pointer. */
    void useCursor(bool on);

    void onSize(wxSizeEvent& event);
    void onPaint(wxPaintEvent& event);
    void onEraseBackground(wxEraseEvent&) {}
    void onKeyDown(wxKeyEvent& event);
    void onKeyUp(wxKeyEvent& event);
    void onKillFocus(wxFocusEvent& event);
    /** A menu of the main window (its menu bar, or a pop-up) opens: it takes the keyboard without
        taking the focus from the view, so a key let go meanwhile never comes here. The held keys
        go up now. */
    void onMenuOpen(wxMenuEvent& event);
    void onMouseEnter(wxMouseEvent&) {}
    void onMouseDown(wxMouseEvent& event);
    void onMouseDoubleClick(wxMouseEvent& event);
    void onMouseUp(wxMouseEvent& event);
    void onMouseMotion(wxMouseEvent& event);
    void onMouseWheel(wxMouseEvent& event);

    /** The key that a toolkit key event puts into the event queue. */
    static int translateKey(int keyCode, bool shift);
    /** Scroll motions of one wheel event: +1 up, -1 down, 0 none (less than a notch, or a
        horizontal wheel). */
    static int wheelDirection(int rotation, int delta, int linesPerAction, bool horizontal);

private:
    /** Queues a release for every held key unless the canvas has the keyboard (again): a key
        that goes up while a menu, a dialog or another program has the keyboard never comes
        here, and a mode would walk on it. */
    void releaseHeldKeysUnlessFocused();
    /** A pointer coordinate of the toolkit in the display's pixels. */
    float physical(int logical) const;

    osg::ref_ptr<GraphicsWindowWX> _graphicsWindow;
    wxCursor _savedCursor;
    bool _firstPaint = true;
    bool _sizeSettled = false;
    osg::Timer_t _sizeAskedTick = 0;
    int _initialWidth;
    int _initialHeight;
    wxGLContext* _context = nullptr;
    HeldKeys _heldKeys;
    std::function<void()> _redraw;
    bool _focusCheckPending = false;

    wxDECLARE_EVENT_TABLE();
};

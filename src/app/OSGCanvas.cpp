#include "app/OSGCanvas.h"

#include "app/GraphicsWindowWX.h"

#include <osg/Timer>
#include <wx/dcclient.h>
#include <wx/utils.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <wx/image.h>

wxBEGIN_EVENT_TABLE(OSGCanvas, wxGLCanvas)
    EVT_SIZE(OSGCanvas::onSize)
    EVT_PAINT(OSGCanvas::onPaint)
    EVT_ERASE_BACKGROUND(OSGCanvas::onEraseBackground)
    EVT_KEY_DOWN(OSGCanvas::onKeyDown)
    EVT_KEY_UP(OSGCanvas::onKeyUp)
    EVT_KILL_FOCUS(OSGCanvas::onKillFocus)
    EVT_MENU_OPEN(OSGCanvas::onMenuOpen)
    EVT_ENTER_WINDOW(OSGCanvas::onMouseEnter)
    EVT_LEFT_DOWN(OSGCanvas::onMouseDown)
    EVT_MIDDLE_DOWN(OSGCanvas::onMouseDown)
    EVT_RIGHT_DOWN(OSGCanvas::onMouseDown)
    EVT_LEFT_DCLICK(OSGCanvas::onMouseDoubleClick)
    EVT_LEFT_UP(OSGCanvas::onMouseUp)
    EVT_MIDDLE_UP(OSGCanvas::onMouseUp)
    EVT_RIGHT_UP(OSGCanvas::onMouseUp)
    EVT_MOTION(OSGCanvas::onMouseMotion)
    EVT_MOUSEWHEEL(OSGCanvas::onMouseWheel)
wxEND_EVENT_TABLE()

std::vector<int> OSGCanvas::attributeList(bool multisample)
{
    std::vector<int> list = {WX_GL_DOUBLEBUFFER, WX_GL_RGBA, WX_GL_DEPTH_SIZE, 8, WX_GL_STENCIL_SIZE, 8};
    if (multisample)
    {
        list.push_back(WX_GL_SAMPLE_BUFFERS);
        list.push_back(1);
        list.push_back(WX_GL_SAMPLES);
        list.push_back(4);
    }
    list.push_back(0);
    return list;
}

OSGCanvas::OSGCanvas(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                     const wxString& name, const int* attributes)
    : wxGLCanvas(parent, id, attributes, pos, size, style | wxFULL_REPAINT_ON_RESIZE, name),
      _savedCursor(wxCURSOR_ARROW), _initialWidth(size.GetWidth()), _initialHeight(size.GetHeight())
{
    // The toolkit on this platform has no canvas constructor that makes its own context.
    _context = new wxGLContext(this);
    // The menu bar's menus tell the frame that they open, not the view.
    if (wxWindow* top = wxGetTopLevelParent(parent)) top->Bind(wxEVT_MENU_OPEN, &OSGCanvas::onMenuOpen, this);
}

OSGCanvas::~OSGCanvas()
{
    if (_graphicsWindow.valid()) _graphicsWindow->detachCanvas();
    _graphicsWindow = nullptr;
    delete _context;
}

void OSGCanvas::setGraphicsWindow(GraphicsWindowWX* window) { _graphicsWindow = window; }

GraphicsWindowWX* OSGCanvas::getGraphicsWindow() const { return _graphicsWindow.get(); }

bool OSGCanvas::makeCurrent()
{
    if (!_context || !isDrawable()) return false;
    return SetCurrent(*_context);
}

bool OSGCanvas::isDrawable() const { return IsShownOnScreen() && GetXWindow() != 0; }

wxSize OSGCanvas::physicalSize(const wxSize& logical) const
{
    const double scale = GetContentScaleFactor();
    return wxSize(static_cast<int>(logical.GetWidth() * scale + 0.5),
                  static_cast<int>(logical.GetHeight() * scale + 0.5));
}

float OSGCanvas::physical(int logical) const { return static_cast<float>(logical * GetContentScaleFactor()); }

void OSGCanvas::useCursor(bool on)
{
    if (on)
    {
        SetCursor(_savedCursor);
        return;
    }
    _savedCursor = GetCursor();
    if (!_savedCursor.IsOk()) _savedCursor = wxCursor(wxCURSOR_ARROW);
    wxImage image(1, 1);
    image.SetRGB(0, 0, 0, 0, 0);
    image.SetMaskColour(0, 0, 0);
    SetCursor(wxCursor(image));
}

void OSGCanvas::onSize(wxSizeEvent& event)
{
    event.Skip();
    if (!_sizeSettled && !_firstPaint) _sizeSettled = true;
    if (!_graphicsWindow.valid()) return;
    // The viewports take the drawable's pixels, so that the picture fills the view at any desktop
    // scale; pointer positions are mapped to them.
    const wxSize drawable = physicalSize(GetClientSize());
    _graphicsWindow->getEventQueue()->windowResize(0, 0, drawable.GetWidth(), drawable.GetHeight());
    _graphicsWindow->resized(0, 0, drawable.GetWidth(), drawable.GetHeight());
}

void OSGCanvas::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    if (_firstPaint)
    {
        _firstPaint = false;
        // Make the frame's client area exactly the view's size, whatever the borders and the
        // menu bar take (the menu bar comes after the frame is shown). Frames wait for that size:
        // one drawn before it came would stand at the old size, with the bars off their place,
        // until the next (seconds on a big model).
        const wxSize wanted(_initialWidth, _initialHeight);
        _sizeSettled = !GetParent() || GetClientSize() == wanted;
        _sizeAskedTick = osg::Timer::instance()->tick();
        if (GetParent()) GetParent()->SetClientSize(wanted);
    }
    // A window that went away from over the view (a file chooser, a menu) leaves its picture
    // there until the view is drawn again, which the render loop does only when idle: while a
    // long load or save runs, the paint alone can show the view again.
    if (_redraw) _redraw();
}

void OSGCanvas::setWindowBackground(const osg::Vec4& colour)
{
    Display* display = wxGetX11Display();
    const Window window = static_cast<Window>(GetXWindow());
    XWindowAttributes attributes;
    if (!display || !window || !XGetWindowAttributes(display, window, &attributes)) return;
    XColor pixel;
    const auto channel = [](float c) {
        return static_cast<unsigned short>(std::clamp(c, 0.0f, 1.0f) * 65535.0f + 0.5f);
    };
    pixel.red = channel(colour.r());
    pixel.green = channel(colour.g());
    pixel.blue = channel(colour.b());
    pixel.flags = DoRed | DoGreen | DoBlue;
    if (!XAllocColor(display, attributes.colormap, &pixel)) return;
    XSetWindowBackground(display, window, pixel.pixel);
    // Fills the window now, should it be mapped already.
    XClearWindow(display, window);
    XFlush(display);
}

bool OSGCanvas::hasSettledSize() const
{
    if (_sizeSettled) return true;
    // A frame that cannot take the size (a screen too small, a window manager that refuses)
    // never answers: the view is drawn at the size it has after a short wait.
    return !_firstPaint &&
           osg::Timer::instance()->delta_m(_sizeAskedTick, osg::Timer::instance()->tick()) > kLongestWaitForSize;
}

int OSGCanvas::translateKey(int keyCode, bool shift)
{
    switch (keyCode)
    {
    case WXK_SHIFT: return osgGA::GUIEventAdapter::KEY_Shift_L;
    case WXK_ALT: return osgGA::GUIEventAdapter::KEY_Alt_L;
    case WXK_CONTROL: return osgGA::GUIEventAdapter::KEY_Control_L;
    default: break;
    }
    if (keyCode >= 'A' && keyCode <= 'Z') return shift ? keyCode : keyCode + 32;
    return keyCode;
}

namespace
{
// The key to queue for a toolkit key event. Punctuation arrives as its unshifted key code
// ('=' for '+'), so printable non-letter keys are taken from the event's character.
int queuedKey(const wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    if (code >= 'A' && code <= 'Z') return OSGCanvas::translateKey(code, event.ShiftDown());
    const wxChar unicode = event.GetUnicodeKey();
    if (unicode != WXK_NONE && unicode > 32 && unicode < 127 && !(unicode >= 'A' && unicode <= 'Z') &&
        !(unicode >= 'a' && unicode <= 'z'))
        return static_cast<int>(unicode);
    return OSGCanvas::translateKey(code, event.ShiftDown());
}

}

void OSGCanvas::onKeyDown(wxKeyEvent& event)
{
    if (!_graphicsWindow.valid()) return;
    const int key = queuedKey(event);
    // The release must carry the key that the press queued, even if Shift went up first.
    _heldKeys.press(event.GetKeyCode(), key);
    _graphicsWindow->getEventQueue()->keyPress(key);
}

void OSGCanvas::onKeyUp(wxKeyEvent& event)
{
    if (!_graphicsWindow.valid()) return;
    _graphicsWindow->getEventQueue()->keyRelease(_heldKeys.release(event.GetKeyCode(), queuedKey(event)));
}

void OSGCanvas::onKillFocus(wxFocusEvent& event)
{
    event.Skip();
    if (_heldKeys.empty() || _focusCheckPending) return;
    // The toolkit also reports a loss when the keyboard only passes through: a focus request
    // for the frame that already has it is a loss and a gain in one go, and keys keep coming
    // here. Only a loss that still holds once the pending events are handled sends the keys up.
    _focusCheckPending = true;
    CallAfter(&OSGCanvas::releaseHeldKeysUnlessFocused);
}

void OSGCanvas::onMenuOpen(wxMenuEvent& event)
{
    event.Skip();
    if (_graphicsWindow.valid()) _heldKeys.releaseAll(*_graphicsWindow->getEventQueue());
}

void OSGCanvas::releaseHeldKeysUnlessFocused()
{
    _focusCheckPending = false;
    if (wxWindow::FindFocus() == this || !_graphicsWindow.valid()) return;
    _heldKeys.releaseAll(*_graphicsWindow->getEventQueue());
}

void OSGCanvas::onMouseDown(wxMouseEvent& event)
{
    // A click in the view gives it the keyboard, as it does in any other window.
    if (FindFocus() != this) SetFocus();
    if (!_graphicsWindow.valid()) return;
    _graphicsWindow->getEventQueue()->mouseButtonPress(physical(event.GetX()), physical(event.GetY()),
                                                       event.GetButton());
}

void OSGCanvas::onMouseDoubleClick(wxMouseEvent& event)
{
    if (!_graphicsWindow.valid()) return;
    // The toolkit sends its own release after the double click, so none is added here.
    _graphicsWindow->getEventQueue()->mouseDoubleButtonPress(physical(event.GetX()), physical(event.GetY()),
                                                             event.GetButton());
}

void OSGCanvas::onMouseUp(wxMouseEvent& event)
{
    if (!_graphicsWindow.valid()) return;
    _graphicsWindow->getEventQueue()->mouseButtonRelease(physical(event.GetX()), physical(event.GetY()),
                                                         event.GetButton());
}

void OSGCanvas::onMouseMotion(wxMouseEvent& event)
{
    if (!_graphicsWindow.valid()) return;
    _graphicsWindow->getEventQueue()->mouseMotion(physical(event.GetX()), physical(event.GetY()));
}

int OSGCanvas::wheelDirection(int rotation, int delta, int linesPerAction, bool horizontal)
{
    if (horizontal || delta == 0) return 0;
    const int n = (rotation / delta) * linesPerAction;
    if (n > 0) return 1;
    if (n < 0) return -1;
    return 0;
}

void OSGCanvas::onMouseWheel(wxMouseEvent& event)
{
    if (!_graphicsWindow.valid()) return;
    const int direction = wheelDirection(event.GetWheelRotation(), event.GetWheelDelta(), event.GetLinesPerAction(),
                                         event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL);
    if (direction > 0)
        _graphicsWindow->getEventQueue()->mouseScroll(osgGA::GUIEventAdapter::SCROLL_UP);
    else if (direction < 0)
        _graphicsWindow->getEventQueue()->mouseScroll(osgGA::GUIEventAdapter::SCROLL_DOWN);
}

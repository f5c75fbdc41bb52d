#include "app/GraphicsWindowWX.h"

#include "app/OSGCanvas.h"

#include <osg/GraphicsContext>
#include <osg/State>
#include <wx/toplevel.h>

GraphicsWindowWX::GraphicsWindowWX(OSGCanvas* canvas) : _canvas(canvas)
{
    _traits = new osg::GraphicsContext::Traits;
    const wxPoint position = canvas->GetPosition();
    const wxSize size = canvas->physicalSize(canvas->GetSize());
    _traits->x = position.x;
    _traits->y = position.y;
    _traits->width = size.GetWidth();
    _traits->height = size.GetHeight();
    // The windowing system interface answers the screen's size for the display the traits name.
    _traits->readDISPLAY();
    _traits->setUndefinedScreenDetailsToDefaultScreen();

    setState(new osg::State);
    getState()->setGraphicsContext(this);
    if (_traits.valid() && _traits->sharedContext.valid() && _traits->sharedContext->getState())
    {
        getState()->setContextID(_traits->sharedContext->getState()->getContextID());
        incrementContextIDUsageCount(getState()->getContextID());
    }
    else
        getState()->setContextID(osg::GraphicsContext::createNewContextID());

    // Without this the queue maps pointer positions from -1..1 until the first resize.
    getEventQueue()->syncWindowRectangleWithGraphicsContext();
}

GraphicsWindowWX::~GraphicsWindowWX() = default;

bool GraphicsWindowWX::isRealizedImplementation() const { return _canvas && _canvas->isDrawable(); }

bool GraphicsWindowWX::makeCurrentImplementation() { return _canvas && _canvas->makeCurrent(); }

void GraphicsWindowWX::swapBuffersImplementation()
{
    if (_canvas) _canvas->SwapBuffers();
}

void GraphicsWindowWX::grabFocus()
{
    if (_canvas) _canvas->SetFocus();
}

void GraphicsWindowWX::grabFocusIfPointerInWindow()
{
    if (!_canvas) return;
    wxPoint pointer;
    if (wxFindWindowAtPointer(pointer) == _canvas) _canvas->SetFocus();
}

void GraphicsWindowWX::useCursor(bool cursorOn)
{
    if (_canvas) _canvas->useCursor(cursorOn);
}

void GraphicsWindowWX::setCursor(MouseCursor cursor)
{
    // Without this the library's own answer ("not implemented") reaches standard error each
    // time a navigation mode asks for the arrow.
    if (_canvas) _canvas->useCursor(cursor != NoCursor);
}

void GraphicsWindowWX::requestWarpPointer(float x, float y)
{
    if (!_canvas) return;
    // The queue counts the drawable's pixels, the toolkit its own.
    const double scale = _canvas->GetContentScaleFactor();
    _canvas->WarpPointer(static_cast<int>(x / scale), static_cast<int>(y / scale));
    getEventQueue()->mouseWarped(x, y);
}

namespace
{
wxTopLevelWindow* frameOf(wxWindow* canvas)
{
    return canvas ? dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(canvas)) : nullptr;
}

}

bool GraphicsWindowWX::screenResolution(unsigned int& width, unsigned int& height) const
{
    width = height = 0;
    osg::GraphicsContext::WindowingSystemInterface* wsi = osg::GraphicsContext::getWindowingSystemInterface();
    if (!wsi || !_traits.valid()) return false;
    wsi->getScreenResolution(*_traits, width, height);
    return width > 0 && height > 0;
}

bool GraphicsWindowWX::setWindowRectangleImplementation(int x, int y, int width, int height)
{
    wxTopLevelWindow* frame = frameOf(_canvas);
    unsigned int screenWidth = 0, screenHeight = 0;
    if (!frame || width <= 0 || height <= 0 || !screenResolution(screenWidth, screenHeight)) return false;
    if (x == 0 && y == 0 && width == static_cast<int>(screenWidth) && height == static_cast<int>(screenHeight))
        frame->ShowFullScreen(true);
    else if (frame->IsFullScreen())
        frame->ShowFullScreen(false);
    else
    {
        // The handler counts the display's pixels, the toolkit its own; the frame's bars and
        // borders come on top of the view's size.
        const double scale = _canvas->GetContentScaleFactor();
        const wxSize view(static_cast<int>(width / scale), static_cast<int>(height / scale));
        wxSize size = frame->GetSize() - _canvas->GetSize() + view;
        size.IncTo(frame->GetMinSize());
        frame->SetSize(size);
        // The handler centres the size it asks for; the frame is centred as it really is, so
        // that one held at its minimum size stays on the screen.
        frame->CentreOnScreen();
    }
    // The canvas's size events report the rectangle the frame really takes; the library's own
    // resize to the one asked would leave the viewport wrong wherever the two differ.
    return false;
}

bool GraphicsWindowWX::setWindowDecorationImplementation(bool) { return frameOf(_canvas) != nullptr; }

void GraphicsWindowWX::getWindowRectangle(int& x, int& y, int& width, int& height)
{
    wxTopLevelWindow* frame = frameOf(_canvas);
    unsigned int screenWidth = 0, screenHeight = 0;
    if (frame && frame->IsFullScreen() && screenResolution(screenWidth, screenHeight))
    {
        x = y = 0;
        width = static_cast<int>(screenWidth);
        height = static_cast<int>(screenHeight);
        return;
    }
    osgViewer::GraphicsWindow::getWindowRectangle(x, y, width, height);
}

#include "app/GraphicsWindowWX.h"

#include "app/OSGCanvas.h"

#include <osg/GraphicsContext>
#include <osg/State>

GraphicsWindowWX::GraphicsWindowWX(OSGCanvas* canvas) : _canvas(canvas)
{
    _traits = new osg::GraphicsContext::Traits;
    const wxPoint position = canvas->GetPosition();
    const wxSize size = canvas->physicalSize(canvas->GetSize());
    _traits->x = position.x;
    _traits->y = position.y;
    _traits->width = size.GetWidth();
    _traits->height = size.GetHeight();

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

#include "app/CanvasFocusRestorer.h"

#include <wx/toplevel.h>

CanvasFocusRestorer::CanvasFocusRestorer(wxWindow* canvas) : _canvas(canvas) { wxEvtHandler::AddFilter(this); }

CanvasFocusRestorer::~CanvasFocusRestorer() { wxEvtHandler::RemoveFilter(this); }

int CanvasFocusRestorer::FilterEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_SHOW)
    {
        const auto& show = static_cast<const wxShowEvent&>(event);
        wxWindow* window = wxDynamicCast(event.GetEventObject(), wxWindow);
        if (!show.IsShown() && window && window->IsTopLevel() && _canvas && window != wxGetTopLevelParent(_canvas))
            _pending = true;
    }
    // The window that closed may still hold the main frame disabled until it is deleted, which
    // the toolkit does when idle: look again at every idle time until the frame is free.
    else if (_pending && type == wxEVT_IDLE)
        _pending = !restore();
    return Event_Skip;
}

bool CanvasFocusRestorer::restore()
{
    wxWindow* canvas = _canvas.get();
    if (!canvas) return true;
    wxWindow* frame = wxGetTopLevelParent(canvas);
    if (!frame || !frame->IsEnabled() || !canvas->IsEnabled()) return false;
    if (!canvas->IsShownOnScreen()) return true;
    // While another window of the program is still open (a form whose question closed, a
    // modeless window) the keyboard stays where the user left it; a click gives it to the view.
    for (wxWindow* window : wxTopLevelWindows)
        if (window != frame && window->IsShown()) return true;
    wxWindow* focus = wxWindow::FindFocus();
    if (focus && wxGetTopLevelParent(focus) != frame) return true;
    // Even when the toolkit still names the view: its widget lost the keyboard while disabled.
    canvas->SetFocus();
    return true;
}

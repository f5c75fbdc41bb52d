#pragma once
#include <wx/event.h>
#include <wx/weakref.h>
#include <wx/window.h>

/** Gives the 3D view the keyboard again once a window of the program other than the main frame
    has closed (a modal dialog, a form, the progress window). An application-modal window disables
    the main frame while it is open, and a disabled view loses the keyboard for good: nothing
    gives it back, and the view does not take it on a click either unless told to. Watching every
    window's hiding from one event filter keeps this out of each dialog. */
class CanvasFocusRestorer : public wxEventFilter
{
public:
    /** Watches the application's events for the canvas (the main frame's view) until destroyed. */
    explicit CanvasFocusRestorer(wxWindow* canvas);
    ~CanvasFocusRestorer() override;
    CanvasFocusRestorer(const CanvasFocusRestorer&) = delete;
    CanvasFocusRestorer& operator=(const CanvasFocusRestorer&) = delete;

    int FilterEvent(wxEvent& event) override;

    /** Whether a window closed and the view still waits for the keyboard. */
    bool pending() const { return _pending; }

private:
    /** Gives the canvas the keyboard when nothing stands in the way; false while a modal window
        still disables the main frame. */
    bool restore();

    wxWeakRef<wxWindow> _canvas;
    bool _pending = false;
};

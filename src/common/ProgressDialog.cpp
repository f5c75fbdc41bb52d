#include "common/ProgressDialog.h"

#include "common/DialogScript.h"
#include "common/Utf8.h"

#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/intl.h>
#include <wx/progdlg.h>
#include <wx/utils.h>

#include <memory>

ProgressDialog::~ProgressDialog()
{
    if (_dialog) _dialog->Destroy();
}

void ProgressDialog::open(const std::string& message)
{
    if (DialogScript* script = DialogScript::active())
    {
        script->record({"progress", message, 0});
        _scripted = true;
        return;
    }
    if (!wxTheApp) return;
    _dialog = new wxProgressDialog(wxGetTranslation(wxString("Peram")), wxGetTranslation(toWx(message)), 100, nullptr,
                                   wxPD_APP_MODAL | wxPD_AUTO_HIDE);
    drawBeforeTheWork();
}

void ProgressDialog::drawBeforeTheWork()
{
    // The caller works without handling events once this returns: the window, and whatever a
    // file chooser just uncovered, must be drawn now or the user sees a blank window over the
    // chooser's picture until the work ends. Only the display's own events are handled here
    // (drawing, mapping, sizes): no input, no timers and no idle time, so that no key or click
    // reaches the program and no frame of the view starts while the caller waits.
    bool painted = false;
    const auto onPaint = [&painted](wxPaintEvent& event) {
        painted = true;
        event.Skip();
    };
    _dialog->Bind(wxEVT_PAINT, onPaint);
    _dialog->Show();
    _dialog->Raise();
    std::unique_ptr<wxEventLoopBase> temporary;
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (loop && loop->IsYielding())
        loop = nullptr;
    else if (!loop)
    {
        // Start-up loads the command line's models before the event loop runs.
        if (wxAppTraits* traits = wxTheApp->GetTraits()) temporary.reset(traits->CreateEventLoop());
        loop = temporary.get();
    }
    // The window is drawn once the display has mapped it, a few milliseconds after it was shown;
    // a display that never answers costs at most this long.
    const wxLongLong end = wxGetLocalTimeMillis() + kLongestWaitForDrawing;
    for (;;)
    {
        if (loop) loop->YieldFor(wxEVT_CATEGORY_UI);
        if (painted || wxGetLocalTimeMillis() > end) break;
        wxMilliSleep(5);
    }
    // Once more: the drawing asked for by the paint itself, and its children's.
    if (loop) loop->YieldFor(wxEVT_CATEGORY_UI);
    _dialog->Unbind(wxEVT_PAINT, onPaint);
}

void ProgressDialog::close()
{
    if (_scripted)
    {
        if (DialogScript* script = DialogScript::active()) script->record({"progress-close", "", 0});
        _scripted = false;
    }
    if (!_dialog) return;
    _dialog->Hide();
    _dialog->Destroy();
    _dialog = nullptr;
}

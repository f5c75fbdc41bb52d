#include "app/MainFrameLockTarget.h"

#include "app/MainFrame.h"

#include <wx/frame.h>
#include <wx/menu.h>

MainFrameLockTarget::MainFrameLockTarget(wxFrame* frame) : _frame(frame) {}

wxFrame* MainFrameLockTarget::frame() const { return _frame ? _frame : MainFrame::instance; }

wxMenuBar* MainFrameLockTarget::menuBar() const
{
    wxFrame* f = frame();
    return f ? f->GetMenuBar() : nullptr;
}

void MainFrameLockTarget::enableItem(const wxString& menuLabel, size_t position, bool enabled)
{
    wxMenuBar* bar = menuBar();
    if (!bar) return;
    const int index = bar->FindMenu(menuLabel);
    if (index == wxNOT_FOUND) return;
    wxMenu* menu = bar->GetMenu(index);
    if (!menu || position >= menu->GetMenuItemCount()) return;
    if (wxMenuItem* item = menu->FindItemByPosition(position)) item->Enable(enabled);
}

void MainFrameLockTarget::setContentCreatorEnabled(bool enabled) { enableItem("&Settings", 1, enabled); }

void MainFrameLockTarget::setImportEnabled(bool enabled)
{
    enableItem("&File", 3, enabled);
    enableItem("&File", 5, enabled);
}

// On GTK a frame style without the resize border still lets the window manager resize the
// window: equal minimum and maximum size hints are what holds the size.
void MainFrameLockTarget::setFrameResizable(bool resizable)
{
    wxFrame* f = frame();
    if (!f) return;
    if (resizable)
    {
        f->SetWindowStyleFlag(wxDEFAULT_FRAME_STYLE);
        if (_locked) f->SetSizeHints(_unlockedMinSize, _unlockedMaxSize);
        _locked = false;
        return;
    }
    if (!_locked)
    {
        _unlockedMinSize = f->GetMinSize();
        _unlockedMaxSize = f->GetMaxSize();
        _lockedClientSize = f->GetClientSize();
    }
    else
    {
        // Locked again, e.g. once the menu bar has been set after a model named on the command
        // line was loaded: the bar must not take its height from the 3D view.
        f->SetSizeHints(_unlockedMinSize, _unlockedMaxSize);
        f->SetClientSize(_lockedClientSize);
    }
    _locked = true;
    f->SetWindowStyleFlag(wxDEFAULT_FRAME_STYLE & ~(wxRESIZE_BORDER | wxMAXIMIZE_BOX));
    if (f->IsMaximized()) f->Maximize(false);
    const wxSize size = f->GetSize();
    f->SetSizeHints(size, size);
}

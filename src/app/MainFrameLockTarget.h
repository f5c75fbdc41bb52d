#pragma once
#include "modelinfo/ModelLockTarget.h"

#include <wx/gdicmn.h>

class wxFrame;
class wxMenuBar;

/** The content locks on the main frame (MainFrame::instance) and its menu bar. Does nothing
    while there is no main frame; menu entries are changed only once the menu bar exists. */
class MainFrameLockTarget : public ModelLockTarget
{
public:
    /** Acts on `frame`; null means MainFrame::instance at each call. */
    explicit MainFrameLockTarget(wxFrame* frame = nullptr);

    void setContentCreatorEnabled(bool enabled) override;
    void setImportEnabled(bool enabled) override;
    void setFrameResizable(bool resizable) override;

private:
    wxFrame* frame() const;
    wxMenuBar* menuBar() const;
    void enableItem(const wxString& menuLabel, size_t position, bool enabled);

    wxFrame* _frame;
    /** The frame's size limits before the first lock, restored when a lock is released. */
    bool _locked = false;
    wxSize _unlockedMinSize;
    wxSize _unlockedMaxSize;
    /** The client area the lock holds. */
    wxSize _lockedClientSize;
};

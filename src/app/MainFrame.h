#pragma once
#include "app/FramePacer.h"
#include "scene/BexaViewer.h"

#include <osg/ref_ptr>
#include <wx/frame.h>

class SceneManager;

/** The main window: menu bar, the OpenGL view, and the idle-driven render loop. */
class MainFrame : public wxFrame
{
public:
    MainFrame(wxFrame* parent, const wxString& title, const wxPoint& pos, const wxSize& size,
              long style = wxDEFAULT_FRAME_STYLE);
    ~MainFrame() override;

    /** The one main frame. */
    static MainFrame* instance;

    void setViewer(BexaViewer* viewer);
    BexaViewer* getViewer() const { return viewer.get(); }
    void setSceneManager(SceneManager* manager) { sceneManager = manager; }

    void onIdle(wxIdleEvent& event);
    void onClose(wxCloseEvent& event);
    void onQuit(wxCommandEvent& event);
    void onMenuCommand(wxCommandEvent& event);

    /** A scene controller operation that a menu command calls. */
    using MenuForwarder = void (SceneManager::*)();
    /** The operation the command `id` calls; null for an id that is no menu command. */
    static MenuForwarder forwarderFor(int id);

    /** Runs one render-loop step as an idle event would; true when more idle events are wanted. */
    bool renderStep();
    /** What a paint of the view does. While the render loop runs, nothing: its next frame draws
        the whole view anyway, and rendering for the paint as well would cost a frame (seconds
        on a big model). Only while work holds the event loop (a long load or save handling the
        display's events), draws the view's last picture again (no events, no updates: nothing
        moves), unless a frame is running or none has been drawn yet. */
    void redrawView();
    /** Frames rendered so far. */
    unsigned long framesRendered() const { return _framesRendered; }
    /** Times a paint rendered the view outside a frame. */
    unsigned long paintRedraws() const { return _paintRedraws; }
    /** Switches the frame cap off (benchmarks compare the cost per frame with and without it). */
    void setFrameCap(bool on) { _frameCap = on; }

private:
    osg::ref_ptr<BexaViewer> viewer;
    SceneManager* sceneManager = nullptr;
    FramePacer pacer;
    bool _inFrame = false;
    bool _closing = false;
    bool _frameCap = true;
    unsigned long _framesRendered = 0;
    unsigned long _paintRedraws = 0;

    wxDECLARE_EVENT_TABLE();
};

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
    /** What a paint of the view does. Before the first frame, shows the clear colour. While the
        render loop runs, nothing: its next frame draws the whole view anyway, and rendering for
        the paint as well would cost a frame (seconds on a big model). While frames are held (a
        file command runs, or work yields to the display's events), shows the last picture again
        without rendering: no frame starts then. Nothing while a frame is running. */
    void redrawView();
    /** Whether the menu command `id` holds frames for its whole run: the file commands (open,
        add, export, import), whose dialogs and work hold the event loop. Frames rendered there,
        in the dialogs' idle time or for their paints, would keep a dialog from showing and the
        work waiting for seconds on a big model. */
    static bool holdsFrames(int id);
    /** Whether no frame will start now: a file command runs, or work yields to the display. */
    bool framesHeld() const;
    /** Frames rendered so far. */
    unsigned long framesRendered() const { return _framesRendered; }
    /** Times a paint showed the last picture again while frames were held. */
    unsigned long paintRedraws() const { return _paintRedraws; }
    /** Switches the frame cap off (benchmarks compare the cost per frame with and without it). */
    void setFrameCap(bool on) { _frameCap = on; }

private:
    osg::ref_ptr<BexaViewer> viewer;
    SceneManager* sceneManager = nullptr;
    FramePacer pacer;
    /** Whether the view has the size it was made with, or waited long enough for it. */
    bool viewHasSettledSize() const;

    bool _inFrame = false;
    unsigned int _workRunning = 0;
    bool _closing = false;
    bool _frameCap = true;
    unsigned long _framesRendered = 0;
    unsigned long _paintRedraws = 0;

    wxDECLARE_EVENT_TABLE();
};

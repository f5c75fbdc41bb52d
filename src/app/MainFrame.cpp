#include "app/MainFrame.h"

#include "app/GraphicsWindowWX.h"
#include "app/Menu.h"
#include "app/OSGCanvas.h"
#include "scene/SceneManager.h"

#include <OpenThreads/Thread>
#include <osg/GL>
#include <wx/app.h>
#include <wx/evtloop.h>

MainFrame* MainFrame::instance = nullptr;

wxBEGIN_EVENT_TABLE(MainFrame, wxFrame)
    EVT_IDLE(MainFrame::onIdle)
    EVT_MENU(ID_OPEN_MODEL, MainFrame::onMenuCommand)
    EVT_MENU(ID_ADD_MODEL, MainFrame::onMenuCommand)
    EVT_MENU(ID_EXPORT_MODEL, MainFrame::onMenuCommand)
    EVT_MENU(ID_SWITCH_MANAGER, MainFrame::onMenuCommand)
    EVT_MENU(ID_TIME_SLIDER, MainFrame::onMenuCommand)
    EVT_MENU(ID_EXPORT_NARRATIVE, MainFrame::onMenuCommand)
    EVT_MENU(ID_IMPORT_NARRATIVE, MainFrame::onMenuCommand)
    EVT_MENU(ID_EXPORT_RESOURCES, MainFrame::onMenuCommand)
    EVT_MENU(ID_IMPORT_RESOURCES, MainFrame::onMenuCommand)
    EVT_MENU(ID_NAVIGATION_SETTINGS, MainFrame::onMenuCommand)
    EVT_MENU(ID_FONTS_AND_COLORS, MainFrame::onMenuCommand)
    EVT_MENU(ID_CONTENT_CREATOR, MainFrame::onMenuCommand)
    EVT_MENU(ID_IMAGE_MAKER, MainFrame::onMenuCommand)
    EVT_MENU(ID_MOVIE_MAKER, MainFrame::onMenuCommand)
    EVT_MENU(ID_ABOUT, MainFrame::onMenuCommand)
    EVT_MENU(ID_CURRENT_COORDINATE, MainFrame::onMenuCommand)
    EVT_MENU(ID_MODEL_INFORMATION, MainFrame::onMenuCommand)
    EVT_MENU(wxID_EXIT, MainFrame::onQuit)
    EVT_CLOSE(MainFrame::onClose)
wxEND_EVENT_TABLE()

MainFrame::MainFrame(wxFrame* parent, const wxString& title, const wxPoint& pos, const wxSize& size, long style)
    : wxFrame(parent, wxID_ANY, title, pos, size, style, "frame"), pacer(osg::Timer::instance()->tick())
{
}

MainFrame::~MainFrame()
{
    viewer = nullptr;
    if (instance == this) instance = nullptr;
}

void MainFrame::setViewer(BexaViewer* v)
{
    if (viewer.get() == v) return;
    viewer = v;
}

bool MainFrame::renderStep()
{
    // No viewer yet (a command-line model's message box runs before the viewer is handed
    // over), or nothing to draw into: wait for the next event instead of spinning.
    if (_closing || !viewer.valid() || !viewer->isRealized()) return false;
    // A modal dialog opened from inside a frame runs a nested event loop: never start a
    // frame inside a frame, but keep the loop alive.
    if (_inFrame) return true;
    // A file command holds the loop for its whole run (its dialogs and its work): no frame starts,
    // the view keeps its last picture, and the loop comes back here once the command returns.
    if (_workRunning > 0) return false;
    if (!viewHasSettledSize())
    {
        OpenThreads::Thread::microSleep(1000);
        return true;
    }

    const osg::Timer_t now = osg::Timer::instance()->tick();
    const unsigned int sleep = _frameCap ? pacer.decide(now) : 0;
    if (sleep > 0)
    {
        OpenThreads::Thread::microSleep(sleep);
        return true;
    }
    _inFrame = true;
    viewer->frame();
    _inFrame = false;
    ++_framesRendered;
    return true;
}

bool MainFrame::viewHasSettledSize() const
{
    const GraphicsWindowWX* window = dynamic_cast<const GraphicsWindowWX*>(viewer->getCamera()->getGraphicsContext());
    return !window || !window->getCanvas() || window->getCanvas()->hasSettledSize();
}

bool MainFrame::framesHeld() const
{
    if (_workRunning > 0) return true;
    // Work that keeps the loop from idling lets only the display's events through, by yielding.
    const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    return loop && loop->IsYielding();
}

void MainFrame::redrawView()
{
    if (_closing || !viewer.valid() || !viewer->isRealized() || _inFrame) return;
    osg::GraphicsContext* context = viewer->getCamera()->getGraphicsContext();
    if (!context) return;
    if (_framesRendered == 0)
    {
        // The first frame of a big model takes seconds: until it comes the view shows its clear
        // colour, not whatever the window held.
        if (!context->makeCurrent()) return;
        const osg::Vec4& colour = viewer->getCamera()->getClearColor();
        glClearColor(colour.r(), colour.g(), colour.b(), colour.a());
        glClear(GL_COLOR_BUFFER_BIT);
        context->swapBuffers();
        return;
    }
    if (!framesHeld()) return;
    // The back buffer still holds the last frame (nothing has been drawn since): bringing it to
    // the front again costs next to nothing, where rendering the scene again cost a frame.
    context->swapBuffers();
    ++_paintRedraws;
}

void MainFrame::onIdle(wxIdleEvent& event)
{
    if (renderStep()) event.RequestMore();
}

MainFrame::MenuForwarder MainFrame::forwarderFor(int id)
{
    switch (id)
    {
    case ID_OPEN_MODEL: return &SceneManager::openModel;
    case ID_ADD_MODEL: return &SceneManager::addModel;
    case ID_EXPORT_MODEL: return &SceneManager::exportModel;
    case ID_SWITCH_MANAGER: return &SceneManager::showSwitchManager;
    case ID_TIME_SLIDER: return &SceneManager::showTimeSlider;
    case ID_EXPORT_NARRATIVE: return &SceneManager::exportNarrative;
    case ID_IMPORT_NARRATIVE: return &SceneManager::importNarrative;
    case ID_EXPORT_RESOURCES: return &SceneManager::exportEmbeddedResources;
    case ID_IMPORT_RESOURCES: return &SceneManager::importEmbeddedResources;
    case ID_NAVIGATION_SETTINGS: return &SceneManager::showNavigationSettings;
    case ID_CONTENT_CREATOR: return &SceneManager::showContentCreator;
    case ID_FONTS_AND_COLORS: return &SceneManager::showFontsAndColors;
    case ID_IMAGE_MAKER: return &SceneManager::showImageMaker;
    case ID_MOVIE_MAKER: return &SceneManager::showMovieMaker;
    case ID_ABOUT: return &SceneManager::showAbout;
    case ID_CURRENT_COORDINATE: return &SceneManager::showCurrentCoordinate;
    case ID_MODEL_INFORMATION: return &SceneManager::showModelInformation;
    default: return nullptr;
    }
}

void MainFrame::onMenuCommand(wxCommandEvent& event)
{
    const MenuForwarder forwarder = forwarderFor(event.GetId());
    if (!sceneManager || !forwarder) return;
    const bool work = holdsFrames(event.GetId());
    if (work) ++_workRunning;
    (sceneManager->*forwarder)();
    if (work) --_workRunning;
}

bool MainFrame::holdsFrames(int id)
{
    switch (id)
    {
    case ID_OPEN_MODEL:
    case ID_ADD_MODEL:
    case ID_EXPORT_MODEL:
    case ID_EXPORT_NARRATIVE:
    case ID_IMPORT_NARRATIVE:
    case ID_EXPORT_RESOURCES:
    case ID_IMPORT_RESOURCES: return true;
    default: return false;
    }
}

void MainFrame::onQuit(wxCommandEvent&) { Close(true); }

void MainFrame::onClose(wxCloseEvent& event)
{
    if (sceneManager) sceneManager->closeSwitchManager();
    // The toolkit deletes a closed window, and only then ends the program, when the event loop
    // next has nothing else to do; a stream of events (paints, timers, the first frames of a big
    // model) can hold that off for seconds, and the close seemed lost. So it is acted on now: no
    // frame starts any more, the window goes, and the loop ends once this event returns.
    _closing = true;
    Hide();
    if (wxTheApp) wxTheApp->ExitMainLoop();
    event.Skip();
}

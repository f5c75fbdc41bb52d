#include "app/GraphicsWindowWX.h"
#include "app/MainFrame.h"
#include "app/Menu.h"
#include "app/OSGCanvas.h"
#include "common/PeramBuild.h"
#include "scene/SceneManager.h"
#include "tools/SwitchManager.h"
#include "tools/SwitchManagerDialog.h"
#include "tools/TimeSwitchManager.h"
#include "tools/TimeSwitchDialog.h"

#include <functional>
#include <gtest/gtest.h>
#include <osg/Geode>
#include <osg/ShapeDrawable>
#include <wx/evtloop.h>
#include <wx/timer.h>

TEST(MainFrameGuiTest, TheRenderLoopWaitsWithoutAViewerOrAWindowToDrawInto)
{
    MainFrame* frame = new MainFrame(nullptr, PERAM_TITLE, wxDefaultPosition, wxSize(1280, 800));
    EXPECT_FALSE(frame->renderStep());
    int argc = 1;
    char name[] = "peram";
    char* argv[] = {name, nullptr};
    osg::ArgumentParser arguments(&argc, argv);
    osg::ref_ptr<BexaViewer> viewer = new BexaViewer(arguments);
    frame->setViewer(viewer.get());
    // The viewer has no graphics window yet, so it is not realized.
    EXPECT_FALSE(frame->renderStep());
    EXPECT_EQ(frame->framesRendered(), 0u);
    frame->Destroy();
}

namespace
{
// Calls the render loop again from inside a frame, as a modal dialog's nested event loop would.
class NestedRenderStep : public osgGA::GUIEventHandler
{
public:
    explicit NestedRenderStep(MainFrame* frame) : _frame(frame) {}
    bool handle(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter&) override
    {
        if (ea.getEventType() != osgGA::GUIEventAdapter::FRAME) return false;
        framesSeenInside = _frame->framesRendered();
        wantedMore = _frame->renderStep();
        framesAfterNested = _frame->framesRendered();
        ++calls;
        return false;
    }
    int calls = 0;
    bool wantedMore = false;
    unsigned long framesSeenInside = 0;
    unsigned long framesAfterNested = 0;

private:
    MainFrame* _frame;
};
}

namespace
{
// A small main frame with its view and a viewer that draws into it, as the program builds them.
struct FrameWithView
{
    FrameWithView()
    {
        frame = new MainFrame(nullptr, PERAM_TITLE, wxDefaultPosition, wxSize(320, 200));
        std::vector<int> attributes = OSGCanvas::attributeList(false);
        canvas = new OSGCanvas(frame, wxID_ANY, wxDefaultPosition, wxSize(320, 200), wxBORDER_NONE, "osgviewerWX",
                               attributes.data());
        window = new GraphicsWindowWX(canvas);
        canvas->setGraphicsWindow(window.get());
        osg::ArgumentParser arguments(&argc, argv);
        viewer = new BexaViewer(arguments);
        viewer->getCamera()->setGraphicsContext(window.get());
        viewer->getCamera()->setViewport(0, 0, 320, 200);
        viewer->setThreadingModel(osgViewer::Viewer::SingleThreaded);
    }
    ~FrameWithView()
    {
        viewer->getCamera()->setGraphicsContext(nullptr);
        frame->setViewer(nullptr);
        frame->Destroy();
    }
    /** Shows the frame and, once its first paint gave the view its size, hands the viewer to
        it; true once the viewer is realized. */
    bool show()
    {
        frame->Show();
        for (int i = 0; i < 100 && !(canvas->isDrawable() && canvas->hasSettledSize()); ++i)
        {
            wxYield();
            wxMilliSleep(20);
        }
        frame->setViewer(viewer.get());
        return viewer->isRealized() && canvas->hasSettledSize();
    }

    int argc = 1;
    char name[6] = "peram";
    char* argv[2] = {name, nullptr};
    MainFrame* frame = nullptr;
    OSGCanvas* canvas = nullptr;
    osg::ref_ptr<GraphicsWindowWX> window;
    osg::ref_ptr<BexaViewer> viewer;
};
}

TEST(MainFrameGuiTest, AFrameNeverStartsInsideAFrame)
{
    FrameWithView view;
    MainFrame* frame = view.frame;
    view.viewer->setSceneData(new osg::Group);
    osg::ref_ptr<NestedRenderStep> nested = new NestedRenderStep(frame);
    view.viewer->addEventHandler(nested.get());
    frame->setFrameCap(false);
    ASSERT_TRUE(view.show());

    EXPECT_TRUE(frame->renderStep());
    EXPECT_EQ(nested->calls, 1);
    // Inside the frame the nested step asked to be called again and rendered nothing.
    EXPECT_TRUE(nested->wantedMore);
    EXPECT_EQ(nested->framesAfterNested, nested->framesSeenInside);
    EXPECT_EQ(frame->framesRendered(), 1u);
}

TEST(MainFrameGuiTest, TheToolWindowsCloseAndGoWithTheMainFrame)
{
    SceneManager manager;
    MainFrame* frame = new MainFrame(nullptr, PERAM_TITLE, wxDefaultPosition, wxSize(320, 200));
    frame->setSceneManager(&manager);
    wxTheApp->SetTopWindow(frame);
    frame->Show();
    // The two menu commands reach the windows.
    for (int id : {ID_SWITCH_MANAGER, ID_TIME_SLIDER})
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
    }
    SwitchManagerDialog* switches = manager.switchManager->getDialog();
    ASSERT_TRUE(switches);
    ASSERT_TRUE(manager.timeSwitchManager->getDialog());
    EXPECT_EQ(switches->GetParent(), frame);
    EXPECT_TRUE(switches->IsShown());
    EXPECT_TRUE(manager.timeSwitchManager->getDialog()->IsShown());

    frame->Close(true);
    EXPECT_FALSE(switches->IsShown());
    // The toolkit destroys the windows with their parent; the managers forget them, so neither a
    // later collect nor the scene controller's end reaches a destroyed window.
    wxTheApp->ProcessIdle();
    EXPECT_EQ(manager.switchManager->getDialog(), nullptr);
    EXPECT_EQ(manager.timeSwitchManager->getDialog(), nullptr);
    manager.switchManager->collectSwitches(osg::ref_ptr<osg::Group>(new osg::Group).get());
    manager.timeSwitchManager->collectTimeSwitches(osg::ref_ptr<osg::Group>(new osg::Group).get());
    wxTheApp->SetTopWindow(nullptr);
}

namespace
{
// Counts the times the scene is drawn.
class CountingDraw : public osg::Drawable::DrawCallback
{
public:
    void drawImplementation(osg::RenderInfo& info, const osg::Drawable* drawable) const override
    {
        ++draws;
        drawable->drawImplementation(info);
    }
    mutable int draws = 0;
};
}

TEST(MainFrameGuiTest, APaintNeverDrawsTheScene)
{
    FrameWithView view;
    MainFrame* frame = view.frame;
    OSGCanvas* canvas = view.canvas;
    canvas->setRedraw([frame] { frame->redrawView(); });
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    osg::ref_ptr<osg::ShapeDrawable> shape = new osg::ShapeDrawable(new osg::Box(osg::Vec3(), 1.0f));
    osg::ref_ptr<CountingDraw> counter = new CountingDraw;
    shape->setDrawCallback(counter.get());
    // A display list would draw without the callback after the first time.
    shape->setUseDisplayList(false);
    // Culling would leave a frame whose camera misses the box undrawn.
    shape->setCullingActive(false);
    geode->setCullingActive(false);
    geode->addDrawable(shape.get());
    view.viewer->setSceneData(geode.get());
    view.viewer->getCamera()->setViewMatrixAsLookAt(osg::Vec3d(0, -5, 0), osg::Vec3d(), osg::Vec3d(0, 0, 1));
    ASSERT_TRUE(view.show());
    ASSERT_TRUE(frame->renderStep());
    ASSERT_EQ(frame->framesRendered(), 1u);

    // The event loop running as it does between frames: paints come, and so do the frames of
    // the render loop; the scene is drawn once a frame and never for a paint.
    {
        wxGUIEventLoop loop;
        wxTimer stop;
        stop.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
        wxTimer repaint;
        repaint.Bind(wxEVT_TIMER, [canvas](wxTimerEvent&) { canvas->Refresh(); });
        repaint.Start(50);
        stop.StartOnce(600);
        loop.Run();
        repaint.Stop();
    }
    EXPECT_EQ(frame->paintRedraws(), 0u);
    EXPECT_EQ(counter->draws, static_cast<int>(frame->framesRendered())) << "paints drew the scene again";

    // Work holding the loop lets the display's events through by yielding: no frame will come,
    // and the paint shows the last picture again without drawing the scene.
    const int before = counter->draws;
    const unsigned long frames = frame->framesRendered();
    canvas->Refresh();
    wxGUIEventLoop held;
    wxEventLoopActivator active(&held);
    for (int i = 0; i < 50 && frame->paintRedraws() == 0; ++i)
    {
        held.YieldFor(wxEVT_CATEGORY_UI);
        wxMilliSleep(20);
    }
    EXPECT_EQ(frame->framesRendered(), frames);
    EXPECT_EQ(frame->paintRedraws(), 1u);
    EXPECT_EQ(counter->draws, before);
}

// A close (File > Quit, or the close box, which calls Close) ends the program at once, also
// while a stream of events keeps the event loop from ever going idle, as the first frames of a
// big model or a burst of paints do at start.
TEST(MainFrameGuiTest, ACloseEndsTheEventLoopEvenWhenItNeverGoesIdle)
{
    const std::vector<std::pair<const char*, std::function<void(MainFrame*)>>> closes = {
        {"File > Quit",
         [](MainFrame* frame) {
             wxCommandEvent quit(wxEVT_MENU, wxID_EXIT);
             quit.SetEventObject(frame);
             frame->GetEventHandler()->ProcessEvent(quit);
         }},
        {"close box", [](MainFrame* frame) { frame->Close(); }},
    };
    for (const auto& close : closes)
    {
        SCOPED_TRACE(close.first);
        MainFrame* frame = new MainFrame(nullptr, PERAM_TITLE, wxDefaultPosition, wxSize(320, 200));
        frame->Show();
        // Always due again before it returns: the loop handles it over and over and never idles.
        wxTimer busy;
        busy.Bind(wxEVT_TIMER, [](wxTimerEvent&) { wxMilliSleep(2); });
        wxTimer closer;
        closer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { close.second(frame); });
        bool gaveUp = false;
        wxTimer giveUp;
        giveUp.Bind(wxEVT_TIMER, [&gaveUp](wxTimerEvent&) {
            gaveUp = true;
            wxTheApp->ExitMainLoop();
        });
        busy.Start(1);
        closer.StartOnce(200);
        giveUp.StartOnce(4000);
        wxTheApp->OnRun();
        busy.Stop();
        giveUp.Stop();
        EXPECT_FALSE(gaveUp) << "the close waited for idle time";
        EXPECT_FALSE(frame->IsShown());
        EXPECT_FALSE(frame->renderStep());
        wxTheApp->ProcessIdle();
    }
}

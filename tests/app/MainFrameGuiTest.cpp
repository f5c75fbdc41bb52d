#include "app/GraphicsWindowWX.h"
#include "app/MainFrame.h"
#include "app/OSGCanvas.h"
#include "common/PeramBuild.h"

#include <gtest/gtest.h>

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

TEST(MainFrameGuiTest, AFrameNeverStartsInsideAFrame)
{
    MainFrame* frame = new MainFrame(nullptr, PERAM_TITLE, wxDefaultPosition, wxSize(320, 200));
    std::vector<int> attributes = OSGCanvas::attributeList(false);
    OSGCanvas* canvas = new OSGCanvas(frame, wxID_ANY, wxDefaultPosition, wxSize(320, 200), wxBORDER_NONE,
                                      "osgviewerWX", attributes.data());
    osg::ref_ptr<GraphicsWindowWX> window = new GraphicsWindowWX(canvas);
    canvas->setGraphicsWindow(window.get());

    int argc = 1;
    char name[] = "peram";
    char* argv[] = {name, nullptr};
    osg::ArgumentParser arguments(&argc, argv);
    osg::ref_ptr<BexaViewer> viewer = new BexaViewer(arguments);
    viewer->getCamera()->setGraphicsContext(window.get());
    viewer->getCamera()->setViewport(0, 0, 320, 200);
    viewer->setThreadingModel(osgViewer::Viewer::SingleThreaded);
    viewer->setSceneData(new osg::Group);
    osg::ref_ptr<NestedRenderStep> nested = new NestedRenderStep(frame);
    viewer->addEventHandler(nested.get());
    frame->setViewer(viewer.get());
    frame->setFrameCap(false);

    frame->Show();
    for (int i = 0; i < 100 && !viewer->isRealized(); ++i)
    {
        wxYield();
        wxMilliSleep(20);
    }
    ASSERT_TRUE(viewer->isRealized());

    EXPECT_TRUE(frame->renderStep());
    EXPECT_EQ(nested->calls, 1);
    // Inside the frame the nested step asked to be called again and rendered nothing.
    EXPECT_TRUE(nested->wantedMore);
    EXPECT_EQ(nested->framesAfterNested, nested->framesSeenInside);
    EXPECT_EQ(frame->framesRendered(), 1u);

    viewer->getCamera()->setGraphicsContext(nullptr);
    frame->setViewer(nullptr);
    frame->Destroy();
}

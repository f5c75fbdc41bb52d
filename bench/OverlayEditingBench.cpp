// Costs of the overlay editing and capture paths on the GUI thread:
// - a node picture's work once the frame is read back (scale 1280 x 800 to 160 x 80, opaque);
// - the editor bar's strip rebuilt for 200 nodes with pictures (after every picture and deletion);
// - one drag step resizing a text item of 2,000 characters (re-wrap and new text layout);
// - a 1280 x 800 frame under Xvfb with software GL: without the capture service, with it
//   installed and idle, and with a read-back every frame (skipped without a display).
#include "common/FrameMemory.h"
#include "common/CaptureService.h"
#include "common/ImageScaling.h"
#include "narratives/NarrativeEditor.h"
#include "narratives/NarrativeListEditor.h"
#include "narratives/NarrativeManager.h"
#include "narratives/NodeThumbnailRequest.h"
#include "overlays/OverlayManager.h"
#include "overlays/PRLabel.h"
#include "widgets/WidgetManager.h"

#include <benchmark/benchmark.h>
#include <osg/FrameStamp>
#include <osg/GL>
#include <osg/ShapeDrawable>
#include <osgGA/TrackballManipulator>
#include <osgViewer/Viewer>

#include <cstdlib>

// The allocator keeps freed blocks for the next frame, as the program sets it at start.
const bool kFrameMemory = (framememory::keepFreedBlocks(), true);

namespace
{
osg::ref_ptr<osg::Image> frameImage(int width, int height)
{
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(width, height, 1, GL_RGB, GL_UNSIGNED_BYTE, 1);
    unsigned char* p = image->data();
    for (unsigned int i = 0; i < image->getTotalSizeInBytes(); ++i) p[i] = static_cast<unsigned char>(i * 31);
    return image;
}

void setUpWidgets(osg::ref_ptr<osgViewer::View>& view)
{
    view = new osgViewer::View;
    view->setFrameStamp(new osg::FrameStamp);
    view->setCameraManipulator(new osgGA::TrackballManipulator, false);
    osgNewWidget::WidgetManager::instance()->setup(view.get(), 1280, 800);
}

void BM_ThumbnailFromFrame(benchmark::State& state)
{
    osg::ref_ptr<osgViewer::View> view;
    setUpWidgets(view);
    osg::ref_ptr<osg::Image> frame = frameImage(1280, 800);
    osg::ref_ptr<NarrativeNode> node = new NarrativeNode(true);
    for (auto _ : state)
    {
        osg::ref_ptr<NodeThumbnailRequest> request = NodeThumbnailRequest::start(nullptr, node.get(), nullptr);
        request->answer(frame.get(), 0);
        benchmark::DoNotOptimize(node->getThumbnail());
    }
}
BENCHMARK(BM_ThumbnailFromFrame)->Unit(benchmark::kMillisecond);

void BM_RebuildStrip(benchmark::State& state)
{
    osg::ref_ptr<osgViewer::View> view;
    setUpWidgets(view);
    NarrativeManager manager;
    manager.init(view.get());
    osg::ref_ptr<Narrative> narrative = new Narrative;
    osg::ref_ptr<osg::Image> thumbnail = scaleImageOpaque(*frameImage(1280, 800), 160, 80);
    for (int i = 0; i < state.range(0); ++i)
    {
        osg::ref_ptr<NarrativeNode> node = new NarrativeNode(true);
        node->setThumbnail(thumbnail.get());
        narrative->insertNode(i - 1, node.get(), new NarrativeTransition);
    }
    manager.listEditor->addReference(new NarrativeReference("", narrative.get()));
    manager.editor->showNarrative(manager.listEditor->getList().getCurrent());
    for (auto _ : state)
    {
        manager.editor->rebuildStrip();
        benchmark::DoNotOptimize(manager.editor->getItems().size());
    }
}
BENCHMARK(BM_RebuildStrip)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_ResizeLongTextStep(benchmark::State& state)
{
    osg::ref_ptr<osgViewer::View> view;
    setUpWidgets(view);
    OverlayManager overlays;
    osg::ref_ptr<PRLabel> label = new PRLabel("", osgNewWidget::WIDGET_BACKGROUND);
    label->setName(OverlayManager::kTextItemName);
    std::string text;
    while (text.size() < 2000) text += "lorem ipsum dolor ";
    text.resize(2000);
    label->setText(text);
    label->setSize(osg::Vec2f(520.f, 400.f));
    float dx = 1.f;
    for (auto _ : state)
    {
        // Back and forth around 520 px, one pixel a step, as a slow drag goes.
        if (label->getSize().x() > 560.f) dx = -1.f;
        if (label->getSize().x() < 480.f) dx = 1.f;
        overlays.resizeItem(label.get(), osg::Vec2f(dx, 0.f));
        benchmark::DoNotOptimize(label->getText().size());
    }
}
BENCHMARK(BM_ResizeLongTextStep)->Unit(benchmark::kMicrosecond);

/** One 1280 x 800 pbuffer viewer with a tessellated sphere, shared by the frame benchmarks. */
osgViewer::Viewer* frameViewer()
{
    static osgViewer::Viewer* viewer = []() -> osgViewer::Viewer* {
        if (!std::getenv("DISPLAY")) return nullptr;
        osg::ref_ptr<osg::GraphicsContext::Traits> traits = new osg::GraphicsContext::Traits;
        traits->readDISPLAY();
        traits->setUndefinedScreenDetailsToDefaultScreen();
        traits->width = 1280;
        traits->height = 800;
        traits->pbuffer = true;
        traits->doubleBuffer = true;
        osg::ref_ptr<osg::GraphicsContext> context = osg::GraphicsContext::createGraphicsContext(traits.get());
        if (!context.valid()) return nullptr;
        osgViewer::Viewer* v = new osgViewer::Viewer;
        v->ref();
        v->setThreadingModel(osgViewer::Viewer::SingleThreaded);
        v->getCamera()->setGraphicsContext(context.get());
        v->getCamera()->setViewport(0, 0, 1280, 800);
        osg::ref_ptr<osg::TessellationHints> hints = new osg::TessellationHints;
        hints->setDetailRatio(4.f);
        osg::ref_ptr<osg::Geode> geode = new osg::Geode;
        geode->addDrawable(new osg::ShapeDrawable(new osg::Sphere(osg::Vec3(), 1.f), hints.get()));
        v->setSceneData(geode.get());
        v->setCameraManipulator(new osgGA::TrackballManipulator);
        v->realize();
        return v->isRealized() ? v : nullptr;
    }();
    return viewer;
}

class NullRequest : public CaptureService::Request
{
public:
    void answer(const osg::Image*, unsigned int) override {}
};

/** 0: no service; 1: installed, nothing asked; 2: a read-back every frame. */
void BM_Frame1280x800(benchmark::State& state)
{
    osgViewer::Viewer* viewer = frameViewer();
    if (!viewer)
    {
        state.SkipWithError("no GL context (DISPLAY)");
        return;
    }
    osg::ref_ptr<CaptureService> service = new CaptureService;
    osg::ref_ptr<NullRequest> request = new NullRequest;
    if (state.range(0) >= 1) service->install(viewer->getCamera());
    if (state.range(0) == 2) service->requestContinuous(request.get());
    for (auto _ : state)
    {
        viewer->frame();
        service->deliver();
    }
    service->uninstall();
}
BENCHMARK(BM_Frame1280x800)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace

BENCHMARK_MAIN();

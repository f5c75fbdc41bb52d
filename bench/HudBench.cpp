// Cost of the head-up display: one frame's cull and draw with 500 labels in scrolling strips
// (software GL under Xvfb, a pbuffer without multisampling), and one pointer move with
// picking while a 2-million-triangle model is loaded (the pick looks at the display only; a
// pick of the whole scene is measured beside it for comparison).
#include "common/FrameMemory.h"
#include "overlays/PRLabel.h"
#include "overlays/PRMulti.h"
#include "widgets/WidgetAnimator.h"
#include "widgets/WidgetManager.h"

#include "PbufferViewer.h"
#include "WavyFloor.h"

#include <benchmark/benchmark.h>
#include <osg/Geode>
#include <osg/Geometry>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>
#include <osgViewer/GraphicsWindow>
#include <osgViewer/Viewer>

#include <cmath>
#include <cstdlib>
#include <string>

USE_GRAPHICSWINDOW()

using namespace osgNewWidget;

// The allocator keeps freed blocks for the next frame, as the program sets it at start.
const bool kFrameMemory = (framememory::keepFreedBlocks(), true);

namespace
{
const int kWidth = 1280;
const int kHeight = 800;

/** Ten strips of 50 labels each (or `labels` in all), like a full resource bar's pages. */
void fillHud(WidgetManager& manager, int labels)
{
    const int perStrip = 50;
    for (int s = 0; s * perStrip < labels; ++s)
    {
        osg::ref_ptr<PRMulti> strip = new PRMulti(osg::Vec2f(kWidth - 40, 72));
        strip->setPosition(osg::Vec2f(20, 20 + 76 * s));
        manager.getUiCanvas()->addWidget(strip.get());
        for (int i = 0; i < perStrip && s * perStrip + i < labels; ++i)
        {
            osg::ref_ptr<PRLabel> label = new PRLabel("Resource " + std::to_string(s * perStrip + i), 3);
            label->setSize(osg::Vec2f(110, 56));
            strip->addWidget(label.get());
        }
    }
}

osg::ref_ptr<osgViewer::Viewer> makeViewer()
{
    osg::ref_ptr<osgViewer::Viewer> viewer = makePbufferViewer(kWidth, kHeight, 1.0);
    if (!viewer) return nullptr;
    viewer->getCamera()->getStats()->collectStats("rendering", true);
    viewer->realize();
    return viewer;
}

// Frames of the display alone (labels 0: the empty display, for the difference), cull and
// draw as the viewer's statistics count them.
void BM_HudFrame(benchmark::State& state)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
    {
        state.SkipWithError("no DISPLAY: run under xvfb-run");
        return;
    }
    osg::ref_ptr<osgViewer::Viewer> viewer = makeViewer();
    if (!viewer)
    {
        state.SkipWithError("no GL context");
        return;
    }
    osg::ref_ptr<WidgetManager> manager = new WidgetManager;
    manager->setup(viewer.get(), kWidth, kHeight);
    fillHud(*manager, static_cast<int>(state.range(0)));
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(manager->getHudCamera());
    root->addChild(new osg::Group);
    viewer->setSceneData(root.get());
    for (int i = 0; i < 10; ++i) viewer->frame(); // glyph textures and GL objects made once

    double cull = 0.0, draw = 0.0;
    int frames = 0;
    for (auto _ : state)
    {
        viewer->frame();
        osg::Stats* stats = viewer->getCamera()->getStats();
        const unsigned int frame = viewer->getFrameStamp()->getFrameNumber();
        double value = 0.0;
        if (stats->getAttribute(frame, "Cull traversal time taken", value)) cull += value;
        if (stats->getAttribute(frame, "Draw traversal time taken", value)) draw += value;
        ++frames;
    }
    if (frames > 0)
    {
        state.counters["cull_ms"] = 1000.0 * cull / frames;
        state.counters["draw_ms"] = 1000.0 * draw / frames;
    }
    state.counters["labels"] = static_cast<double>(state.range(0));
    viewer->setDone(true);
    WidgetAnimator::instance()->clear();
}
BENCHMARK(BM_HudFrame)->Arg(0)->Arg(500)->Unit(benchmark::kMillisecond)->MinTime(3.0);

struct PickScene
{
    PickScene()
    {
        view = new osgViewer::View;
        manager = new WidgetManager;
        manager->setup(view.get(), kWidth, kHeight);
        fillHud(*manager, 500);
        model = makeWavyFloor(2000000);
        root = new osg::Group;
        root->addChild(manager->getHudCamera());
        root->addChild(model.get());
        view->setSceneData(root.get());
    }
    osg::ref_ptr<osgViewer::View> view;
    osg::ref_ptr<WidgetManager> manager;
    osg::ref_ptr<osg::Node> model;
    osg::ref_ptr<osg::Group> root;
};

PickScene& pickScene()
{
    static PickScene* scene = new PickScene;
    return *scene;
}

// One pointer move as the viewer hands it to the manager: pick, dispatch, listener.
void BM_PointerMove(benchmark::State& state)
{
    PickScene& scene = pickScene();
    osg::ref_ptr<osgGA::GUIEventAdapter> event = new osgGA::GUIEventAdapter;
    event->setEventType(osgGA::GUIEventAdapter::MOVE);
    int i = 0;
    for (auto _ : state)
    {
        // Over the strips and over empty display in turn.
        event->setX(static_cast<float>(40 + (i * 37) % 1200));
        event->setY(static_cast<float>(30 + (i * 53) % 760));
        ++i;
        benchmark::DoNotOptimize(scene.manager->handle(*event, *scene.view));
    }
}
BENCHMARK(BM_PointerMove)->Unit(benchmark::kMicrosecond);

// For comparison: the same line through the whole scene, model included (no KdTree).
void BM_WholeScenePick(benchmark::State& state)
{
    PickScene& scene = pickScene();
    int i = 0;
    for (auto _ : state)
    {
        const double x = -90.0 + (i * 7) % 180, y = -90.0 + (i * 11) % 180;
        ++i;
        osg::ref_ptr<osgUtil::LineSegmentIntersector> intersector = new osgUtil::LineSegmentIntersector(
            osgUtil::Intersector::MODEL, osg::Vec3d(x, y, 10.0), osg::Vec3d(x, y, -10.0));
        osgUtil::IntersectionVisitor visitor(intersector.get());
        scene.root->accept(visitor);
        benchmark::DoNotOptimize(intersector->getIntersections().size());
    }
}
BENCHMARK(BM_WholeScenePick)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();

// Cost of one playback step, which runs every frame while a narrative plays: resting at a node,
// and in a transition (two decompositions, a spherical interpolation and a levelling). The
// counter "allocs" is the heap allocations per step, which should be none. The list bar's cards
// after every change to the list, and whole frames of the sample model with 0 and 500 cards in
// the strip (software GL under Xvfb, a pbuffer without multisampling).
#include "common/FrameMemory.h"
#include "loading/ModelFileReader.h"
#include "narratives/NarrativeListEditor.h"
#include "narratives/NarrativeManager.h"
#include "narratives/NarrativePlayer.h"

#include "PbufferViewer.h"

#include <benchmark/benchmark.h>
#include <osg/FrameStamp>
#include <osgGA/TrackballManipulator>
#include <osgViewer/GraphicsWindow>
#include <osgViewer/View>
#include <osgViewer/Viewer>

#include "widgets/WidgetManager.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>

USE_GRAPHICSWINDOW()

// The replaced operators pair malloc with free throughout; GCC sees only the inlined halves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <osg/DisplaySettings>

// As in the program, whose one window makes one graphics context (buffers keep one slot each).
const bool kOneGraphicsContext = (osg::DisplaySettings::instance()->setMaxNumberOfGraphicsContexts(1), true);

// The allocator keeps freed blocks for the next frame, as the program sets it at start.
const bool kFrameMemory = (framememory::keepFreedBlocks(), true);

namespace
{
std::atomic<unsigned long long> allocations{0};
}

void* operator new(std::size_t size)
{
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace
{
void stepPlayer(benchmark::State& state, bool inTransition)
{
    osg::ref_ptr<osgViewer::View> view = new osgViewer::View;
    if (!view->getFrameStamp()) view->setFrameStamp(new osg::FrameStamp);
    view->setCameraManipulator(new osgGA::TrackballManipulator, false);
    NarrativeManager manager;
    manager.init(view.get());

    osg::ref_ptr<Narrative> narrative = new Narrative;
    for (int i = 0; i < 2; ++i)
    {
        osg::ref_ptr<NarrativeNode> node = new NarrativeNode(false);
        node->setViewMatrix(osg::Matrixd::rotate(0.3 * i, osg::Vec3d(0, 0, 1)) *
                            osg::Matrixd::translate(10.0 * i, 0, 2));
        node->setPause(1e9f);
        osg::ref_ptr<NarrativeTransition> transition = new NarrativeTransition;
        transition->setDuration(1e9f);
        narrative->insertNode(i - 1, node.get(), transition.get());
    }
    narrative->setSelection(0, inTransition);
    manager.player->setNarrative(narrative.get());
    manager.player->play();

    double t = 0.0;
    const unsigned long long before = allocations.load();
    for (auto _ : state)
    {
        t += 1.0 / 120.0;
        view->getFrameStamp()->setReferenceTime(t);
        manager.player->update();
        benchmark::DoNotOptimize(manager.player->getElapsed());
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations.load() - before), benchmark::Counter::kAvgIterations);
    manager.player->stop();
}

// The list bar's cards are made anew after every create, delete, import and export.
void BM_RebuildCards(benchmark::State& state)
{
    osg::ref_ptr<osgViewer::View> view = new osgViewer::View;
    osgNewWidget::WidgetManager::instance()->setup(view.get(), 1280, 800);
    NarrativeManager manager;
    manager.init(view.get());
    for (int i = 0; i < state.range(0); ++i)
    {
        osg::ref_ptr<Narrative> narrative = new Narrative;
        narrative->setName("Narrative number " + std::to_string(i) + " around the old harbour");
        narrative->setAuthor("An author of the museum, with a contact address");
        narrative->setLock(i % 2 == 0);
        manager.listEditor->getList().append(new NarrativeReference("", narrative.get()));
    }
    for (auto _ : state) manager.listEditor->rebuildCards();
    state.SetLabel(std::to_string(manager.listEditor->getCards().size()) + " cards");
}
BENCHMARK(BM_RebuildCards)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

osg::ref_ptr<osgViewer::Viewer> makeViewer(int width, int height)
{
    osg::ref_ptr<osgViewer::Viewer> viewer = makePbufferViewer(width, height, 0.1);
    if (!viewer) return nullptr;
    viewer->getCamera()->getStats()->collectStats("rendering", true);
    viewer->setCameraManipulator(new osgGA::TrackballManipulator, false);
    viewer->realize();
    return viewer;
}

// Whole frames of the sample model (PERAM_BENCH_MODEL overrides it) under the list bar holding
// `cards` cards, with no frame cap: cull and draw as the viewer's statistics count them, and
// frames per second over the measured frames.
void BM_ListBarFrame(benchmark::State& state)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
    {
        state.SkipWithError("no DISPLAY: run under xvfb-run");
        return;
    }
    const char* given = std::getenv("PERAM_BENCH_MODEL");
    const std::string path = given && *given ? given : PERAM_SAMPLE_MODEL;
    ModelFileReader::Result model = ModelFileReader::readPeram(path);
    if (model.status != ModelFileReader::READ_OK || !model.node.valid())
    {
        state.SkipWithError(("cannot read " + path).c_str());
        return;
    }
    const int width = 1280, height = 800;
    osg::ref_ptr<osgViewer::Viewer> viewer = makeViewer(width, height);
    if (!viewer)
    {
        state.SkipWithError("no GL context");
        return;
    }
    osgNewWidget::WidgetManager* widgets = osgNewWidget::WidgetManager::instance();
    widgets->setup(viewer.get(), width, height);
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(widgets->getHudCamera());
    root->addChild(model.node.get());
    viewer->setSceneData(root.get());
    viewer->home();
    NarrativeManager manager;
    manager.init(viewer.get());
    for (int i = 0; i < state.range(0); ++i)
    {
        osg::ref_ptr<Narrative> narrative = new Narrative;
        narrative->setName("Narrative number " + std::to_string(i) + " around the old harbour");
        narrative->setAuthor("An author of the museum, with a contact address");
        narrative->setLock(i % 2 == 0);
        manager.listEditor->getList().append(new NarrativeReference("", narrative.get()));
    }
    manager.listEditor->rebuildCards();
    for (int i = 0; i < 10; ++i) viewer->frame(); // glyph textures and GL objects made once

    double cull = 0.0, draw = 0.0;
    int frames = 0;
    const auto start = std::chrono::steady_clock::now();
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
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (frames > 0)
    {
        state.counters["cull_ms"] = 1000.0 * cull / frames;
        state.counters["draw_ms"] = 1000.0 * draw / frames;
        state.counters["fps"] = frames / seconds;
    }
    state.counters["cards"] = static_cast<double>(manager.listEditor->getCards().size());
    viewer->setDone(true);
}
BENCHMARK(BM_ListBarFrame)->Arg(0)->Arg(500)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_PlayerStepAtNode(benchmark::State& state) { stepPlayer(state, false); }
void BM_PlayerStepInTransition(benchmark::State& state) { stepPlayer(state, true); }
} // namespace

BENCHMARK(BM_PlayerStepAtNode);
BENCHMARK(BM_PlayerStepInTransition);
BENCHMARK_MAIN();

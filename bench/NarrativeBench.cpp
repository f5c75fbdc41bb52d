// Cost of one playback step, which runs every frame while a narrative plays: resting at a node,
// and in a transition (two decompositions, a spherical interpolation and a levelling). The
// counter "allocs" is the heap allocations per step, which should be none.
#include "narratives/NarrativeListEditor.h"
#include "narratives/NarrativeManager.h"
#include "narratives/NarrativePlayer.h"

#include <benchmark/benchmark.h>
#include <osg/FrameStamp>
#include <osgGA/TrackballManipulator>
#include <osgViewer/View>

#include "widgets/WidgetManager.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

// The replaced operators pair malloc with free throughout; GCC sees only the inlined halves.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <osg/DisplaySettings>

// As in the program, whose one window makes one graphics context (buffers keep one slot each).
const bool kOneGraphicsContext = (osg::DisplaySettings::instance()->setMaxNumberOfGraphicsContexts(1), true);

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

void BM_PlayerStepAtNode(benchmark::State& state) { stepPlayer(state, false); }
void BM_PlayerStepInTransition(benchmark::State& state) { stepPlayer(state, true); }
} // namespace

BENCHMARK(BM_PlayerStepAtNode);
BENCHMARK(BM_PlayerStepInTransition);
BENCHMARK_MAIN();

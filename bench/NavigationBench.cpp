// Cost of one navigation step (the collision probe's five segments plus the ground ray) on
// generated single-mesh floors of 100 thousand, 2 million and 8 million triangles, with and
// without KdTrees, and the time and memory it takes to build the trees at load.
#include "navigation/BexaManipulator.h"
#include "scene/ModelPreparationVisitor.h"
#include "settings/GlobalSettings.h"

#include "WavyFloor.h"

#include <benchmark/benchmark.h>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Group>
#include <osgGA/GUIActionAdapter>

#include <chrono>
#include <cmath>
#include <map>

namespace
{
// One floor per size, shared by the benchmarks; KdTrees are built into a second copy.
osg::Group* floorFor(unsigned int triangles, bool kdTrees)
{
    static std::map<std::pair<unsigned int, bool>, osg::ref_ptr<osg::Group>>* floors =
        new std::map<std::pair<unsigned int, bool>, osg::ref_ptr<osg::Group>>;
    osg::ref_ptr<osg::Group>& floor = (*floors)[std::make_pair(triangles, kdTrees)];
    if (!floor.valid())
    {
        floor = makeWavyFloor(triangles);
        ModelPreparationVisitor prepare(kdTrees);
        floor->accept(prepare);
    }
    return floor.get();
}

class NullActionAdapter : public osgGA::GUIActionAdapter
{
public:
    void requestRedraw() override {}
    void requestContinuousUpdate(bool = true) override {}
    void requestWarpPointer(float, float) override {}
};

void navigationStep(benchmark::State& state)
{
    const unsigned int triangles = static_cast<unsigned int>(state.range(0));
    const bool kdTrees = state.range(1) != 0;
    osg::Group* floor = floorFor(triangles, kdTrees);

    GlobalSettings::instance->collisionEnabled = true;
    GlobalSettings::instance->navigationEnabled = false;
    osg::ref_ptr<BexaManipulator> mode = new BexaManipulator;
    NavigationState navigation;
    navigation.groundMode = true;
    mode->setNavigationState(&navigation);
    mode->setNode(floor);
    mode->setByMatrix(osg::Matrixd(-1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1) *
                      osg::Matrixd::translate(3.3, 7.1, 1.5));
    NullActionAdapter adapter;
    double time = 0.0;
    for (auto _ : state)
    {
        osg::ref_ptr<osgGA::GUIEventAdapter> frame = new osgGA::GUIEventAdapter;
        frame->setEventType(osgGA::GUIEventAdapter::FRAME);
        time += 1.0 / 120.0;
        frame->setTime(time);
        mode->handle(*frame, adapter);
        benchmark::DoNotOptimize(mode->getEye());
    }
    state.counters["triangles"] = triangles;
}

void kdTreeBuild(benchmark::State& state)
{
    const unsigned int triangles = static_cast<unsigned int>(state.range(0));
    double bytes = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        osg::ref_ptr<osg::Group> floor = makeWavyFloor(triangles);
        state.ResumeTiming();
        ModelPreparationVisitor prepare;
        floor->accept(prepare);
        bytes = static_cast<double>(prepare.getKdTreeBytes());
        state.PauseTiming();
        floor = nullptr;
        state.ResumeTiming();
    }
    state.counters["kdtree_MB"] = bytes / (1024.0 * 1024.0);
    state.counters["bytes_per_triangle"] = bytes / triangles;
}
} // namespace

BENCHMARK(navigationStep)
    ->ArgNames({"triangles", "kdtree"})
    ->Args({100000, 1})
    ->Args({2000000, 1})
    ->Args({8000000, 1})
    ->Unit(benchmark::kMicrosecond);
// Without trees one step costs milliseconds: a few iterations tell enough.
BENCHMARK(navigationStep)
    ->ArgNames({"triangles", "kdtree"})
    ->Args({100000, 0})
    ->Args({2000000, 0})
    ->Args({8000000, 0})
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(kdTreeBuild)->Arg(100000)->Arg(2000000)->Arg(8000000)->Iterations(2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

// Cost of the model's variants and time tags on a big model: collecting the multi-switch nodes
// and the time-tagged groups of a graph of one million groups (10 000 of them tagged, 1 000
// multi-switch nodes), as every opening of a model does, and one time step, as every scroll
// event of the time slider does while the thumb is dragged.
#include "tools/SwitchManager.h"
#include "tools/TimeSwitchManager.h"

#include <benchmark/benchmark.h>
#include <osg/Group>
#include <osgSim/MultiSwitch>

#include <string>

namespace
{
const int kBlocks = 1000;
const int kGroupsPerBlock = 1000;
const int kTaggedPerBlock = 10;

// 1000 blocks of 1000 groups: 10 tagged groups, one multi-switch with two sets over one
// group, and plain groups two levels deep.
osg::ref_ptr<osg::Group> bigGraph()
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    for (int b = 0; b < kBlocks; ++b)
    {
        osg::ref_ptr<osg::Group> block = new osg::Group;
        block->setName("block " + std::to_string(b));
        int made = 0;
        for (int t = 0; t < kTaggedPerBlock; ++t, ++made)
        {
            osg::ref_ptr<osg::Group> tagged = new osg::Group;
            const int begin = 1800 + (b * kTaggedPerBlock + t) % 200;
            tagged->setName("T:house " + std::to_string(begin) + " " + std::to_string(begin + 20));
            block->addChild(tagged.get());
        }
        osg::ref_ptr<osgSim::MultiSwitch> variants = new osgSim::MultiSwitch;
        variants->setName("variants " + std::to_string(b));
        variants->addChild(new osg::Group);
        variants->setAllChildrenOn(0);
        variants->setAllChildrenOff(1);
        variants->setValueName(0, "on");
        variants->setValueName(1, "off");
        block->addChild(variants.get());
        made += 2;
        osg::ref_ptr<osg::Group> parent;
        for (; made < kGroupsPerBlock - 1; ++made)
        {
            if (made % 10 == 2)
            {
                parent = new osg::Group;
                block->addChild(parent.get());
            }
            else
                parent->addChild(new osg::Group);
        }
        root->addChild(block.get());
    }
    return root;
}

osg::Group* graph()
{
    static osg::Group* shared = bigGraph().release(); // kept for the run, as a loaded model is
    return shared;
}

void BM_CollectSwitches(benchmark::State& state)
{
    osg::Group* root = graph();
    SwitchManager manager;
    for (auto _ : state)
    {
        manager.collectSwitches(root);
        benchmark::DoNotOptimize(manager.getRecords().data());
    }
    state.counters["records"] = static_cast<double>(manager.getRecords().size());
}
BENCHMARK(BM_CollectSwitches)->Unit(benchmark::kMillisecond);

void BM_CollectTimeSwitches(benchmark::State& state)
{
    osg::Group* root = graph();
    TimeSwitchManager manager;
    for (auto _ : state)
    {
        manager.collectTimeSwitches(root);
        benchmark::DoNotOptimize(manager.getRecords().data());
    }
    state.counters["records"] = static_cast<double>(manager.getRecords().size());
}
BENCHMARK(BM_CollectTimeSwitches)->Unit(benchmark::kMillisecond);

void BM_SetTime(benchmark::State& state)
{
    TimeSwitchManager manager;
    manager.collectTimeSwitches(graph());
    int t = manager.getLowerBound();
    for (auto _ : state)
    {
        manager.setTime(t);
        t = t < manager.getUpperBound() ? t + 1 : manager.getLowerBound();
    }
    state.counters["records"] = static_cast<double>(manager.getRecords().size());
}
BENCHMARK(BM_SetTime)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();

// Cost of the resource bar's per-frame and per-pointer work on a model with 1,000 local
// resources in range and 1,000 global ones: the activation pass when nothing changed, when one
// resource enters, and when every item's look changes (what a pass that redraws everything costs);
// a pointer move over the "Global" view; the rebuild of every derived list at three sizes.
#include "common/FrameMemory.h"
#include "resources/EResourcesListEditor.h"
#include "resources/ResourceOpener.h"
#include "widgets/WidgetAnimator.h"
#include "widgets/WidgetManager.h"

#include <benchmark/benchmark.h>
#include <osgViewer/View>

#include <osg/DisplaySettings>

// As in the program, whose one window makes one graphics context (buffers keep one slot each).
const bool kOneGraphicsContext = (osg::DisplaySettings::instance()->setMaxNumberOfGraphicsContexts(1), true);

// The allocator keeps freed blocks for the next frame, as the program sets it at start.
const bool kFrameMemory = (framememory::keepFreedBlocks(), true);

namespace
{
/** Starts nothing: the bench measures the bar, not the desktop. */
class IdleOpener : public ResourceOpener
{
protected:
    void launch(const std::string&, bool) override {}
    void message(const std::string&) override {}
};

struct Bar
{
    osg::ref_ptr<osgViewer::View> view = new osgViewer::View;
    osg::ref_ptr<EResourcesListEditor> editor = new EResourcesListEditor;
    osg::Vec3f viewer;

    explicit Bar(int local, int global)
    {
        static bool setUp = false;
        if (!setUp) osgNewWidget::WidgetManager::instance()->setup(view.get(), 1280, 800);
        setUp = true;
        ResourceOpener::setInstance(new IdleOpener);
        editor->init();
        editor->setViewerPosition([this] { return viewer; });
        osg::ref_ptr<EResourcesList> list = new EResourcesList;
        for (int i = 0; i < local + global; ++i)
        {
            osg::ref_ptr<EResourcesNode> node = new EResourcesNode;
            node->setResourceName("Resource number " + std::to_string(i));
            node->setResourceType(i % 3 ? "pdf" : "URL");
            node->setGlobal(i < local ? 1 : 0);
            node->setReposition(i % 2);
            node->setLocalRange(50.0f);
            node->setCategory(erCategory("Category " + std::to_string(i % 7), 40 * (i % 7), 100, 200));
            node->setViewMatrix(osg::Matrixd::translate(i % 10, i / 10 % 10, 0));
            list->push(node.get(), new PRLabel(node->getResourceType(), 0));
        }
        editor->setMasterList(list.get(), false);
        editor->activationPass();
    }
};

void BM_PassNothingChanged(benchmark::State& state)
{
    Bar bar(1000, 1000);
    for (auto _ : state) bar.editor->activationPass();
}
BENCHMARK(BM_PassNothingChanged)->Unit(benchmark::kMillisecond);

void BM_PassOneEnters(benchmark::State& state)
{
    Bar bar(1000, 1000);
    EResourcesNode* mover = bar.editor->localList->resources[500].get();
    bool inside = true;
    for (auto _ : state)
    {
        inside = !inside;
        mover->setLocalRange(inside ? 50.0f : 0.0f);
        bar.editor->activationPass();
    }
}
BENCHMARK(BM_PassOneEnters)->Unit(benchmark::kMillisecond);

void BM_PassEveryLookChanges(benchmark::State& state)
{
    Bar bar(1000, 1000);
    int i = 0;
    for (auto _ : state)
    {
        // The hovered and selected item move each frame: both strips are drawn again.
        bar.editor->localList->hoverIndex = i % 1000;
        bar.editor->globalList->selectedIndex = i % 1000;
        ++i;
        bar.editor->activationPass();
    }
}
BENCHMARK(BM_PassEveryLookChanges)->Unit(benchmark::kMillisecond);

void BM_PointerMoveGlobalView(benchmark::State& state)
{
    Bar bar(1000, 1000);
    bar.editor->barState = EResourcesListEditor::OPEN_PAGE2;
    bar.editor->viewKind = EResourcesListEditor::ALL_GLOBAL;
    bar.editor->buildViewStrip();
    int i = 0;
    for (auto _ : state)
    {
        PRLabel* item = bar.editor->allGlobalList->labels[i++ % 1000].get();
        bar.editor->handleEvent(item, osgNewWidget::WidgetEvent{16, 0, 0});
    }
}
BENCHMARK(BM_PointerMoveGlobalView)->Unit(benchmark::kMillisecond);

void BM_RefreshLists(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Bar bar(count / 2, count - count / 2);
    for (auto _ : state) bar.editor->refreshLists();
}
BENCHMARK(BM_RefreshLists)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();

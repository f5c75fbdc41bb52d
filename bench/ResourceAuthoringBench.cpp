// Cost of authoring on a generated list (40 categories, 12 types): an add and a delete from OK to
// the redrawn bar, one filter option press, and a three-word search; each side by side with the
// straightforward forms (label copies at every filter stage, ranking by repeated maximum with the
// texts lowered for every comparison), which are written out here for the comparison only.
#include "common/FrameMemory.h"
#include "common/DialogScript.h"
#include "overlays/TextWrapping.h"
#include "resources/EResourcesListEditor.h"
#include "resources/EResourcesSearch.h"
#include "resources/EResourcesTitleList.h"
#include "resources/ResourceOpener.h"
#include "widgets/WidgetManager.h"

#include <benchmark/benchmark.h>
#include <osgViewer/View>

#include <cctype>

// The allocator keeps freed blocks for the next frame, as the program sets it at start.
const bool kFrameMemory = (framememory::keepFreedBlocks(), true);

namespace
{
// Flags for the labels that the written-out forms copy: background and border together.
const int kLabelFlags = osgNewWidget::WIDGET_BACKGROUND | osgNewWidget::WIDGET_BORDER;

// Opener with empty launch and message, which Bar installs so that editing paths that would open a
// resource or report to the user do no work.
class IdleOpener : public ResourceOpener
{
protected:
    void launch(const std::string&, bool) override {}
    void message(const std::string&) override {}
};

// Sixteen words from which names, descriptions and paths are assembled by index. For example, i =
// 17 gives the name "Rtower tower 17": 'A' + 17 % 26 is 'R', and both 17 % 16 and (17 / 16) % 16
// are 1.
const char* const kWords[] = {"bridge", "tower",  "harbour", "archway", "plan", "survey", "north", "gate",
                              "river",  "market", "chapel",  "mill",    "road", "castle", "wall",  "field"};

// An editor bar over a generated master list of `count` resources. Each Bar makes a new view and
// editor, but widgets are set up only for the first.
struct Bar
{
    osg::ref_ptr<osgViewer::View> view = new osgViewer::View;
    osg::ref_ptr<EResourcesListEditor> editor = new EResourcesListEditor;

    explicit Bar(int count)
    {
        // The widget manager is set up once per process, on the first Bar's view; later Bars reuse
        // that setup.
        static bool setUp = false;
        if (!setUp) osgNewWidget::WidgetManager::instance()->setup(view.get(), 1280, 800);
        setUp = true;
        ResourceOpener::setInstance(new IdleOpener);
        editor->init();
        // Fixed position and view matrix sources, so the editor reads no live viewer.
        editor->setViewerPosition([] { return osg::Vec3f(1e6f, 0, 0); });
        editor->setViewMatrixSource([] { return osg::Matrixd(); });
        osg::ref_ptr<EResourcesList> list = new EResourcesList;
        for (int i = 0; i < count; ++i)
        {
            osg::ref_ptr<EResourcesNode> node = new EResourcesNode;
            // Names start with a letter cycling every 26, so title groups spread over the
            // alphabet.
            node->setResourceName(std::string(1, static_cast<char>('A' + i % 26)) + kWords[i % 16] + " " +
                                  kWords[(i / 16) % 16] + " " + std::to_string(i));
            node->setResourceDiscription(std::string("A ") + kWords[(i * 7) % 16] + " by the " + kWords[(i * 3) % 16] +
                                         ", seen from the " + kWords[(i * 5) % 16]);
            node->setResourceType("type" + std::to_string(i % 12));
            node->setResourcePath("/data/" + std::string(kWords[i % 16]) + "/file" + std::to_string(i));
            // Odd indices are global and even ones are not, so the list splits evenly between the
            // two zones.
            node->setGlobal(i % 2);
            // Forty categories with 6 × index as the second value. For example, i = 43 gives
            // "Category 3" with 18, the same category the add benchmark's form returns.
            node->setCategory(erCategory("Category " + std::to_string(i % 40), 6 * (i % 40), 100, 200));
            // The label's text is the type, which is the key the written-out type stage compares.
            list->push(node.get(), new PRLabel(node->getResourceType(), 0));
        }
        editor->setMasterList(list.get(), false);
    }
};

/** The filter as three stages, each copying the labels of what it passes. */
void literalApply(const EResourcesFilter& filter, const EResourcesList& source, EResourcesList& result)
{
    // One filter stage. With no option on (count 0) it passes every entry with a copied label.
    // Otherwise it walks the options in order and appends each entry whose key equals an on
    // option's label text, so the output is grouped by option.
    const auto stage = [](const EResourcesList& in, int count,
                          const std::vector<EResourcesFilter::FilterOption>& options,
                          const std::function<std::string(const EResourcesList&, std::size_t)>& key) {
        osg::ref_ptr<EResourcesList> out = new EResourcesList;
        if (count == 0)
        {
            for (std::size_t i = 0; i < in.size(); ++i)
                out->push(in.resources[i].get(), new PRLabel(in.labels[i]->getText(), kLabelFlags));
            return out;
        }
        for (const EResourcesFilter::FilterOption& option : options)
        {
            if (!option.on) continue;
            for (std::size_t i = 0; i < in.size(); ++i)
                if (key(in, i) == option.label->getText())
                    out->push(in.resources[i].get(), new PRLabel(in.labels[i]->getText(), kLabelFlags));
        }
        return out;
    };
    // Stages run in the order title group, category, type. Each one reads the list the previous
    // one made, so every passing entry's label is copied three times.
    osg::ref_ptr<EResourcesList> titles = stage(source, filter.titleCount, filter.titleOptions, [](auto& l, auto i) {
        return EResourcesTitleList::groupKey(l.resources[i]->getResourceName());
    });
    osg::ref_ptr<EResourcesList> categories = stage(*titles, filter.categoryCount, filter.categoryOptions,
                                                    [](auto& l, auto i) { return l.resources[i]->getCategoryName(); });
    // The type key is the label text, copied unchanged through the earlier stages from the type
    // set when the list was built.
    osg::ref_ptr<EResourcesList> types = stage(*categories, filter.typeCount, filter.typeOptions,
                                               [](auto& l, auto i) { return l.labels[i]->getText(); });
    // Cleared first so that the result holds only this pass's entries.
    result.clear();
    result.append(*types);
}

/** The ranking as repeated maximum, every comparison lowering both texts. */
std::vector<std::size_t> literalRank(const EResourcesList& master, const std::string& text)
{
    std::vector<std::size_t> order;
    std::vector<std::string> query;
    splitWords(text, query);
    std::vector<int> scores(master.size(), 0);
    for (std::size_t i = 0; i < master.size(); ++i)
    {
        const EResourcesNode& r = *master.resources[i];
        std::vector<std::string> name, description, path;
        splitWords(r.getResourceName(), name);
        splitWords(r.getResourceDiscription(), description);
        // The score is the number of query matches in the name plus the description. The path adds
        // its matches unless the entry is a note.
        scores[i] = eresourcessearch::countMatches(name, query) + eresourcessearch::countMatches(description, query);
        if (r.getErType() != EResourcesNode::KIND_NOTE)
        {
            splitWords(r.getResourcePath(), path);
            scores[i] += eresourcessearch::countMatches(path, query);
        }
    }
    // Takes the highest score repeatedly and zeroes it, stopping at zero. The strict > makes ties
    // go to the lower index: scores {0, 3, 3, 1} give the order 1, 2, 3. Entries that score 0
    // never appear.
    for (;;)
    {
        std::size_t best = 0;
        for (std::size_t i = 1; i < scores.size(); ++i)
            if (scores[i] > scores[best]) best = i;
        // scores.empty() is tested before scores[best] is read, so an empty list breaks without
        // indexing.
        if (scores.empty() || scores[best] == 0) break;
        order.push_back(best);
        scores[best] = 0;
    }
    return order;
}

void BM_AddThenDelete(benchmark::State& state)
{
    Bar bar(static_cast<int>(state.range(0)));
    EResourceFormValues values;
    values.name = "New resource";
    values.erType = EResourcesNode::KIND_NOTE;
    values.category = erCategory("Category 3", 18, 100, 200);
    values.global = 0;
    // The form callback fills in fixed values and returns true, as if OK had been pressed.
    bar.editor->setResourceForm(
        [&](const std::string&, const std::vector<erCategory>&, bool, EResourceFormValues& out) {
            out = values;
            return true;
        });
    DialogScript script;
    for (auto _ : state)
    {
        bar.editor->addNewResource();
        // Selecting the last local entry picks the resource just added, since the form sets global
        // to 0.
        bar.editor->selectionSource = EResourcesListEditor::ALL_LOCAL;
        bar.editor->allLocalList->selectedIndex = static_cast<int>(bar.editor->allLocalList->size()) - 1;
        // The yes answer is given before every removal, because each iteration removes once.
        script.answer(true);
        bar.editor->removeSelected();
    }
    // Each iteration counts as two operations, one add and one delete.
    state.counters["operations"] = benchmark::Counter(2.0 * state.iterations());
}
BENCHMARK(BM_AddThenDelete)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_OptionPress(benchmark::State& state)
{
    Bar bar(static_cast<int>(state.range(0)));
    PRLabel* option = bar.editor->filter.categoryOptions[0].label.get();
    // Pressing the same option every iteration alternates it on and off.
    for (auto _ : state) bar.editor->filter.onPress(option);
}
BENCHMARK(BM_OptionPress)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_OptionPressLiteral(benchmark::State& state)
{
    Bar bar(static_cast<int>(state.range(0)));
    EResourcesListEditor& editor = *bar.editor;
    EResourcesFilter::FilterOption& option = editor.filter.categoryOptions[0];
    for (auto _ : state)
    {
        // Mirrors the press by hand: flip the option, keep categoryCount in step with it,
        // refilter, split into the two zone lists and run the activation pass.
        option.on = !option.on;
        editor.filter.categoryCount += option.on ? 1 : -1;
        literalApply(editor.filter, *editor.getMasterList(), *editor.filteredList);
        EResourcesListEditor::splitByZone(editor.localList.get(), editor.filteredList.get(), 1);
        EResourcesListEditor::splitByZone(editor.globalList.get(), editor.filteredList.get(), 0);
        editor.activationPass(false);
    }
}
BENCHMARK(BM_OptionPressLiteral)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_ApplyAllOff(benchmark::State& state)
{
    Bar bar(static_cast<int>(state.range(0)));
    osg::ref_ptr<EResourcesList> out = new EResourcesList;
    // With no option pressed, the filter passes the whole master list into `out`.
    for (auto _ : state) bar.editor->filter.apply(*bar.editor->getMasterList(), *out);
}
BENCHMARK(BM_ApplyAllOff)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ApplyAllOffLiteral(benchmark::State& state)
{
    Bar bar(static_cast<int>(state.range(0)));
    osg::ref_ptr<EResourcesList> out = new EResourcesList;
    for (auto _ : state) literalApply(bar.editor->filter, *bar.editor->getMasterList(), *out);
}
BENCHMARK(BM_ApplyAllOffLiteral)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_Search(benchmark::State& state)
{
    Bar bar(static_cast<int>(state.range(0)));
    // The comma, like the spaces, goes through the word splitting, so the search runs on three
    // words.
    bar.editor->searchField->setText("bridge, tower harbour");
    for (auto _ : state) bar.editor->runSearch();
    // The count of results from the last iteration, which can be compared with the written-out
    // form's.
    state.counters["results"] = static_cast<double>(bar.editor->searchList->size());
}
BENCHMARK(BM_Search)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_SearchLiteral(benchmark::State& state)
{
    Bar bar(static_cast<int>(state.range(0)));
    EResourcesListEditor& editor = *bar.editor;
    const EResourcesList& master = *editor.getMasterList();
    for (auto _ : state)
    {
        // Cleared every iteration, because the loop below only appends, in rank order, with a
        // fresh label copy for each result.
        editor.searchList->clear();
        for (std::size_t i : literalRank(master, "bridge, tower harbour"))
            editor.searchList->push(master.resources[i].get(), new PRLabel(master.labels[i]->getText(), kLabelFlags));
    }
    state.counters["results"] = static_cast<double>(editor.searchList->size());
}
BENCHMARK(BM_SearchLiteral)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();

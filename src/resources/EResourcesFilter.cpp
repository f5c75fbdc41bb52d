/*
 * Builds the filter panel's option labels, lays them out for the window width and filters a
 * resource list by the options that are on. init makes the three headers. rebuildOptions replaces
 * every option with a fresh label that starts off and lays them out again at the last width. A
 * press toggles an option, updates its row's count and runs the changed callback. apply keeps an
 * entry only when every row that has options on has one that matches it; a row with none on lets
 * everything through.
 */
#include "resources/EResourcesFilter.h"

#include "resources/EResourcesLabelStock.h"
#include "resources/EResourcesTitleList.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <unordered_map>

namespace
{
const int kLabelFlags = osgNewWidget::WIDGET_BACKGROUND | osgNewWidget::WIDGET_BORDER;
const osg::Vec4f kOn(0.0f, 0.5f, 0.0f, 0.5f);
const osg::Vec4f kOff(0.7f, 0.2f, 0.2f, 0.5f);
const osg::Vec4f kClearBorder(1.0f, 1.0f, 1.0f, 0.0f);

// start + step is 215 in every row, the same x a wrapped line restarts at, so wrapped options line
// up under the first option.
struct Row
{
    std::vector<EResourcesFilter::FilterOption>* options;
    float start, step, width;
};

/** Index of each option that is on, by its text; options of one row have distinct texts (they are
    the groups of a view), so an entry passes through one option of a row at most. */
std::unordered_map<std::string, int> onOptions(const std::vector<EResourcesFilter::FilterOption>& options)
{
    std::unordered_map<std::string, int> on;
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options[i].on) on.emplace(options[i].label->getText(), static_cast<int>(i));
    return on;
}
} // namespace

void EResourcesFilter::init(PRCanvas* barCanvas, std::function<void()> changed)
{
    canvas = barCanvas;
    _changed = std::move(changed);
    const auto header = [&](const char* text) {
        osg::ref_ptr<PRLabel> label = new PRLabel(text, kLabelFlags);
        label->setBorderColor(kClearBorder);
        label->setBgColor(osg::Vec4f(0, 0, 0, 1));
        label->setEventHandler(this);
        label->setSize(osg::Vec2f(110, 30));
        if (canvas.valid()) canvas->addWidget(label.get());
        return label;
    };
    titleHeader = header("By Title");
    categoryHeader = header("By Category");
    typeHeader = header("By FileType");
}

void EResourcesFilter::rebuildOptions(const std::vector<std::string>& letters,
                                      const std::vector<erCategory>& categories, const std::vector<std::string>& types)
{
    // The counts go to zero because every new option starts off. The old labels leave the canvas
    // before the vectors drop them.
    titleCount = typeCount = categoryCount = 0;
    for (auto* options : {&titleOptions, &categoryOptions, &typeOptions})
    {
        if (canvas.valid())
            for (const FilterOption& option : *options) canvas->removeWidget(option.label.get());
        options->clear();
    }
    const auto add = [&](std::vector<FilterOption>& options, const std::string& text, float width) {
        FilterOption option;
        option.label = new PRLabel(text, kLabelFlags);
        option.label->setSize(osg::Vec2f(width, 30));
        option.label->setBorderColor(kClearBorder);
        option.label->setBgColor(kOff);
        option.label->setEventHandler(this);
        if (canvas.valid()) canvas->addWidget(option.label.get());
        options.push_back(option);
    };
    for (const std::string& letter : letters) add(titleOptions, letter, 30);
    for (const erCategory& category : categories) add(categoryOptions, category.name, 100);
    for (const std::string& type : types) add(typeOptions, type, 65);
    // _width is the width of the last layout (1280 before any), so the new options fit the current
    // window.
    layoutOptions(_width);
}

void EResourcesFilter::layoutOptions(float width)
{
    _width = width;
    const Row rows[] = {{&categoryOptions, 110, 105, 100}, {&typeOptions, 145, 70, 65}, {&titleOptions, 180, 35, 35}};
    // This first pass only measures. y grows by 35 for each row after the first and for each wrap,
    // so three one-line rows give y 100 and a panel height of 130.
    float y = 30;
    bool first = true;
    for (const Row& row : rows)
    {
        if (!first) y += 35;
        first = false;
        float x = row.start;
        for (std::size_t i = 0; i < row.options->size(); ++i)
        {
            x += row.step;
            // An option wraps when it would end past width. With width 1280, the category row
            // holds options at x 215 up to x 1160. The eleventh would sit at 1265 and end at 1365,
            // so it starts a new line at x 215.
            if (width < x + row.width)
            {
                x = 215;
                y += 35;
            }
        }
    }
    _panelHeight = y + 30;

    PRLabel* headers[] = {categoryHeader.get(), typeHeader.get(), titleHeader.get()};
    // The second pass walks the same steps downward from the first row's y, so it uses exactly the
    // lines counted above. With one-line rows, categories sit at y 100, types at 65 and titles at
    // 30.
    y = _panelHeight - 30;
    for (int r = 0; r < 3; ++r)
    {
        const Row& row = rows[r];
        if (r > 0) y -= 35;
        // Each header sits at x 26 on the first line of its row.
        if (headers[r]) headers[r]->setPosition(osg::Vec2f(26, y));
        float x = row.start;
        for (FilterOption& option : *row.options)
        {
            x += row.step;
            if (width < x + row.width)
            {
                x = 215;
                y -= 35;
            }
            option.label->setPosition(osg::Vec2f(x, y));
        }
    }
}

void EResourcesFilter::apply(const EResourcesList& source, EResourcesList& result) const
{
    // What passed before and passes again keeps its label: a press makes labels only for what it
    // brings in.
    EResourcesLabelStock stock;
    stock.keep(&result);
    result.clear();
    const auto titles = onOptions(titleOptions);
    const auto categories = onOptions(categoryOptions);
    const auto types = onOptions(typeOptions);
    // Each stage of the filter orders what it passes by its option first, keeping the order it
    // was given: the result is ordered by (type option, category option, title option, source
    // index). Ranks are computed once and only the result gets label copies.
    struct Pass
    {
        int type, category, title;
        std::size_t index;
    };
    std::vector<Pass> passed;
    passed.reserve(source.resources.size());
    // A row with no option on gives every entry rank 0, so that row neither rejects nor reorders.
    // Otherwise an entry that matches no option that is on gets -1 and is dropped.
    const auto rankIn = [](const std::unordered_map<std::string, int>& on, const std::string& key) {
        if (on.empty()) return 0;
        const auto found = on.find(key);
        return found == on.end() ? -1 : found->second;
    };
    for (std::size_t i = 0; i < source.resources.size(); ++i)
    {
        const EResourcesNode& resource = *source.resources[i];
        // Titles match by the group key of the resource name, and categories by category name.
        // Types match by the text of the entry's label in source, which is empty when the entry
        // has no label.
        const int title = rankIn(titles, EResourcesTitleList::groupKey(resource.getResourceName()));
        if (title < 0) continue;
        const int category = rankIn(categories, resource.getCategoryName());
        if (category < 0) continue;
        const std::string text = i < source.labels.size() ? source.labels[i]->getText() : std::string();
        const int type = rankIn(types, text);
        if (type < 0) continue;
        passed.push_back({type, category, title, i});
    }
    // Example: with types jpg (option 0) and pdf (option 2) on, every passing jpg entry comes
    // before every pdf entry. Ties fall back to category rank, then title rank, then source index,
    // so the order is total.
    std::sort(passed.begin(), passed.end(), [](const Pass& a, const Pass& b) {
        if (a.type != b.type) return a.type < b.type;
        if (a.category != b.category) return a.category < b.category;
        if (a.title != b.title) return a.title < b.title;
        return a.index < b.index;
    });
    result.resources.reserve(passed.size());
    result.labels.reserve(passed.size());
    for (const Pass& pass : passed)
    {
        EResourcesNode* resource = source.resources[pass.index].get();
        result.push(resource, stock.take(resource, source.labels[pass.index]->getText()).get());
    }
}

void EResourcesFilter::handleEvent(osgNewWidget::Widget* widget, const osgNewWidget::WidgetEvent& event)
{
    // Type 1 toggles an option and type 16 shows a hint. Headers route here too, but a press on a
    // header matches no option and changes nothing.
    if (event.type == 1)
        onPress(widget);
    else if (event.type == 16)
        showHint(widget);
}

bool EResourcesFilter::onPress(osgNewWidget::Widget* widget)
{
    struct Group
    {
        std::vector<FilterOption>* options;
        int* count;
    };
    const Group groups[] = {
        {&titleOptions, &titleCount}, {&typeOptions, &typeCount}, {&categoryOptions, &categoryCount}};
    for (const Group& group : groups)
        for (FilterOption& option : *group.options)
        {
            if (option.label.get() != widget) continue;
            // The count follows how many options in the row are on, and isOn reads the three
            // counts.
            option.on = !option.on;
            *group.count += option.on ? 1 : -1;
            option.label->setBgColor(option.on ? kOn : kOff);
            // The callback runs only after a real toggle, once the colour is already updated.
            if (_changed) _changed();
            return true;
        }
    return false;
}

void EResourcesFilter::showHint(osgNewWidget::Widget* widget)
{
    const char* text = nullptr;
    if (widget == titleHeader.get())
        text = "Filter by title <A - Z>";
    else if (widget == categoryHeader.get())
        text = "Filter by different category";
    else if (widget == typeHeader.get())
        text = "Filter by different file type";
    else
        for (const auto* options : {&titleOptions, &typeOptions, &categoryOptions})
            for (const FilterOption& option : *options)
                if (option.label.get() == widget) text = "Left-Click to apply/cancel filter";
    // A widget that is neither a header nor an option leaves text null and shows no message.
    if (text && widget)
        osgNewWidget::WidgetManager::instance()->showMessage(text, osgNewWidget::CORNER_BOTTOM_RIGHT, false);
}

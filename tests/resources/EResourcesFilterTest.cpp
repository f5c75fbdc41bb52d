/*
 * Tests EResourcesFilter by filling an EResourcesList with resources, building the title, category
 * and type options from it, pressing option labels, and reading back the names that pass apply.
 * Options exist only after rebuild, so every test adds all its resources, then calls rebuild, then
 * presses. Inside rebuild, layoutOptions gets the window width before rebuildOptions creates the
 * options. The callback given to init counts change notifications in changes. passed checks each
 * result label against the source list before returning the names in result order.
 */
#include "resources/EResourcesFilter.h"
#include "resources/EResourcesTitleList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class EResourcesFilterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The first argument is null. The callback only increments changes, and the title test
        // expects exactly one call for a single press.
        filter.init(nullptr, [this] { ++changes; });
    }

    void add(const std::string& name, const std::string& category, const std::string& type)
    {
        osg::ref_ptr<EResourcesNode> node = new EResourcesNode;
        node->setResourceName(name);
        node->setCategoryName(category);
        node->setResourceType(type);
        // Each resource's label text is its type, and passed relies on that to match result labels
        // against resources.
        source->push(node.get(), new PRLabel(type, 0));
    }
    void rebuild(float width = 1280)
    {
        titles.build(source.get());
        // Categories and types are collected without duplicates, in first-seen order, so options
        // follow insertion order: the row test gets category options Maps, Signs, Other.
        std::vector<erCategory> categories;
        std::vector<std::string> types;
        for (const auto& resource : source->resources)
        {
            bool known = false;
            for (const erCategory& c : categories) known = known || c.name == resource->getCategoryName();
            if (!known) categories.push_back(resource->getCategory());
            bool knownType = false;
            for (const std::string& t : types) knownType = knownType || t == resource->getResourceType();
            if (!knownType) types.push_back(resource->getResourceType());
        }
        filter.layoutOptions(width);
        filter.rebuildOptions(titles.letters, categories, types);
    }
    void press(std::vector<EResourcesFilter::FilterOption>& options, const std::string& text)
    {
        // onPress must return true for every option whose text matches. If no option matches,
        // nothing is pressed and the test only fails at a later expectation.
        for (const auto& option : options)
            if (option.label->getText() == text) ASSERT_TRUE(filter.onPress(option.label.get()));
    }
    std::vector<std::string> passed()
    {
        osg::ref_ptr<EResourcesList> result = new EResourcesList;
        filter.apply(*source, *result);
        std::vector<std::string> names;
        for (std::size_t i = 0; i < result->size(); ++i)
        {
            // Pointers are compared: the result must hold a label object distinct from the
            // source's label for the same resource.
            EXPECT_NE(result->labels[i].get(),
                      source->labels[source->indexOfResource(result->resources[i].get())].get());
            EXPECT_EQ(result->labels[i]->getText(), result->resources[i]->getResourceType());
            names.push_back(result->resources[i]->getResourceName());
        }
        return names;
    }

    EResourcesFilter filter;
    EResourcesTitleList titles;
    osg::ref_ptr<EResourcesList> source = new EResourcesList;
    int changes = 0;
};
} // namespace

TEST_F(EResourcesFilterTest, WithEveryOptionOffPassesEverythingWithLabelCopies)
{
    add("beta", "Maps", "pdf");
    add("Alpha", "Signs", "URL");
    rebuild();
    EXPECT_FALSE(filter.isOn());
    EXPECT_EQ(passed(), (std::vector<std::string>{"beta", "Alpha"}));
}

TEST_F(EResourcesFilterTest, TitleOptionTakesBothCasesOfItsLetter)
{
    // The title row gets an option per first letter. Of the five names, only apple and Anchor
    // start with either case of A.
    for (const char* name : {"apple", "Anchor", "9lives", "", "banana"}) add(name, "C", "pdf");
    rebuild();
    press(filter.titleOptions, "A");
    EXPECT_TRUE(filter.isOn());
    EXPECT_EQ(filter.titleCount, 1);
    EXPECT_EQ(passed(), (std::vector<std::string>{"apple", "Anchor"}));
    EXPECT_EQ(changes, 1);
    // Off again: its count back to 0, the filter off, everything passes.
    press(filter.titleOptions, "A");
    EXPECT_EQ(filter.titleCount, 0);
    EXPECT_FALSE(filter.isOn());
    EXPECT_EQ(passed().size(), 5u);
}

TEST_F(EResourcesFilterTest, RowsIntersectAndOptionsOfARowUniteInOptionOrder)
{
    add("m1", "Maps", "pdf");
    add("s1", "Signs", "pdf");
    add("m2", "Maps", "URL");
    add("o1", "Other", "pdf");
    add("s2", "Signs", "pdf");
    add("m3", "Maps", "pdf");
    rebuild();
    // Pressed in the other order: the order of the options counts, not of the presses.
    press(filter.categoryOptions, "Signs");
    press(filter.categoryOptions, "Maps");
    press(filter.typeOptions, "pdf");
    // Maps comes before Signs among the options, so m1 and m3 come before s1 and s2. The pdf row
    // then drops m2 and o1.
    EXPECT_EQ(passed(), (std::vector<std::string>{"m1", "m3", "s1", "s2"}));
}

TEST_F(EResourcesFilterTest, RebuildTurnsEveryOptionOff)
{
    add("a", "Maps", "pdf");
    rebuild();
    press(filter.categoryOptions, "Maps");
    ASSERT_TRUE(filter.isOn());
    rebuild();
    EXPECT_FALSE(filter.isOn());
    // After a rebuild, both isOn and every option's own flag are cleared.
    for (const auto& option : filter.categoryOptions) EXPECT_FALSE(option.on);
}

TEST_F(EResourcesFilterTest, LayoutBreaksRowsAtTheWindowEdge)
{
    for (const char* category : {"A", "B", "C", "D"}) add("x", category, "pdf");
    rebuild(1280);
    // At width 1280 the four category options fit on one row, giving height 130. At 600 the fourth
    // wraps to a second row, 35 lower, giving 165.
    EXPECT_EQ(filter.panelHeight(), 130.0f);
    filter.layoutOptions(600);
    EXPECT_EQ(filter.panelHeight(), 165.0f);
    const float top = filter.panelHeight() - 30;
    EXPECT_EQ(filter.categoryHeader->getPosition(), osg::Vec2f(26, top));
    // Options step by 105 from x 215, and the wrapped fourth returns to 215.
    const float xs[] = {215, 320, 425, 215};
    const float ys[] = {top, top, top, top - 35};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(filter.categoryOptions[i].label->getPosition(), osg::Vec2f(xs[i], ys[i])) << i;
    // The type row starts 70 below the top because two category rows of 35 sit above it. The title
    // row sits a further 35 down.
    EXPECT_EQ(filter.typeHeader->getPosition(), osg::Vec2f(26, top - 70));
    EXPECT_EQ(filter.typeOptions[0].label->getPosition(), osg::Vec2f(215, top - 70));
    EXPECT_EQ(filter.titleHeader->getPosition(), osg::Vec2f(26, top - 105));
    EXPECT_EQ(filter.titleOptions[0].label->getPosition(), osg::Vec2f(215, top - 105));
}

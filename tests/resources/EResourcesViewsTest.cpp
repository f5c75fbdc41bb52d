/*
 * Tests the three grouped views of a resource list: by the initial of the title, by type and by
 * category. Each view's build reads a source list and fills parallel vectors of group keys,
 * sub-lists and buttons. The sub-lists share the source's nodes but get labels of their own. The
 * tests check the order of the groups, what each group holds, and what a kept group index means
 * after a rebuild leaves fewer groups.
 */
#include "resources/EResourcesCategoryList.h"
#include "resources/EResourcesTitleList.h"
#include "resources/EResourcesTypeList.h"

#include <gtest/gtest.h>

namespace
{
// One resource to make: its name, type and category name, with the red and blue parts of the
// category colour, since green is always zero.
struct Spec
{
    const char* name;
    const char* type;
    const char* category;
    std::uint8_t red;
    std::uint8_t blue;
};

// Builds a list in the given order and pushes each node with a new label showing its type, so the
// views' own labels can be compared with these by text.
osg::ref_ptr<EResourcesList> listOf(std::initializer_list<Spec> specs)
{
    osg::ref_ptr<EResourcesList> list = new EResourcesList;
    for (const Spec& spec : specs)
    {
        osg::ref_ptr<EResourcesNode> node = new EResourcesNode;
        node->setResourceName(spec.name);
        node->setResourceType(spec.type);
        node->setCategory(erCategory(spec.category, spec.red, 0, spec.blue));
        list->push(node.get(), new PRLabel(spec.type, 0));
    }
    return list;
}
} // namespace

TEST(EResourcesViews, TitleGroupsAreCapitalisedAndOrderedAsSignedBytes)
{
    // The names cover a lowercase and a capitalised "a", a digit, two names that begin with
    // multi-byte characters, an underscore and an empty name.
    osg::ref_ptr<EResourcesList> list = listOf({{"apple", "pdf", "A", 0, 0},
                                                {"Avocado", "pdf", "A", 0, 0},
                                                {"42", "URL", "A", 0, 0},
                                                {"\xc3\x89t\xc3\xa9", "pdf", "A", 0, 0},
                                                {"\xe2\x82\xac rates", "pdf", "A", 0, 0},
                                                {"_x", "pdf", "A", 0, 0},
                                                {"", "pdf", "A", 0, 0}});
    EResourcesTitleList titles;
    titles.build(list.get());
    // Whole non-ASCII characters first (by code point), then the ASCII keys as signed bytes, an
    // empty name's key (its terminating zero) first among them.
    const std::vector<std::string> keys = {"\xc3\x89", "\xe2\x82\xac", "", "4", "A", "_"};
    // As signed chars the lead bytes 0xC3 and 0xE2 are -61 and -30. Both sit below the empty key's
    // 0, '4' (52), 'A' (65) and '_' (95), which gives this order. "apple" shares "A" with
    // "Avocado", so the keys are capitalised.
    EXPECT_EQ(titles.letters, keys);
    ASSERT_EQ(titles.lists.size(), keys.size());
    ASSERT_EQ(titles.buttons.size(), keys.size());
    // A lowercase name still finds the group keyed "A".
    const int a = titles.indexOf("avocado");
    ASSERT_GE(a, 0);
    ASSERT_EQ(titles.lists[a]->size(), 2u);
    // The group's members are the source's own nodes in source order: apple, then Avocado.
    EXPECT_EQ(titles.lists[a]->resources[0], list->resources[0]);
    EXPECT_EQ(titles.lists[a]->resources[1], list->resources[1]);
    // Each group holds labels of its own with the source's text.
    EXPECT_NE(titles.lists[a]->labels[0], list->labels[0]);
    EXPECT_EQ(titles.lists[a]->labels[0]->getText(), "pdf");
}

TEST(EResourcesViews, TypeAndCategoryGroupsFollowFirstUse)
{
    // "pdf" and "PDF" differ only in case, and "Maps" comes with two different colours.
    osg::ref_ptr<EResourcesList> list = listOf({{"a", "pdf", "Maps", 255, 0},
                                                {"b", "PDF", "Walls", 0, 0},
                                                {"c", "pdf", "Maps", 0, 255},
                                                {"d", "URL", "Maps", 0, 0}});
    EResourcesTypeList types;
    types.build(list.get());
    // Type groups are case-sensitive and keep the order of first appearance, not alphabetical
    // order.
    EXPECT_EQ(types.types, (std::vector<std::string>{"pdf", "PDF", "URL"}));
    EXPECT_EQ(types.lists[0]->size(), 2u);

    EResourcesCategoryList categories;
    categories.build(list.get());
    ASSERT_EQ(categories.categories.size(), 2u);
    // The group's category is that of the first Maps resource (red 255, blue 0), though the third
    // one's Maps is blue.
    EXPECT_EQ(categories.categories[0], erCategory("Maps", 255, 0, 0));
    EXPECT_EQ(categories.lists[0]->size(), 3u);
    // The button shows that colour at alpha 0.3, with red 255 becoming 1.0.
    EXPECT_EQ(categories.buttons[0]->getBgColor(), osg::Vec4f(1, 0, 0, 0.3f));
    // The second resource of the group keeps its own colour.
    EXPECT_EQ(categories.lists[0]->resources[1]->getBlue(), 255u);
}

// Group indices survive a rebuild; past the end they mean no group.
TEST(EResourcesViews, AGroupIndexPastTheEndIsNoGroup)
{
    EResourcesCategoryList categories;
    // Two categories are built, so index 1 is the Walls group.
    categories.build(listOf({{"a", "pdf", "Maps", 1, 2}, {"b", "pdf", "Walls", 3, 4}}).get());
    categories.selectedGroup = 1;
    categories.hoveredGroup = 1;
    categories.expanded = true;
    // This rebuild leaves one group, and the selection, hover and expansion are not reset.
    categories.build(listOf({{"a", "pdf", "Maps", 1, 2}}).get());
    EXPECT_EQ(categories.selectedGroup, 1);
    EXPECT_TRUE(categories.expanded);
    EXPECT_FALSE(categories.isGroup(categories.selectedGroup));
    // With the selection past the end, the current category is a default erCategory, and setting
    // it changes no group.
    EXPECT_EQ(categories.currentCategory(), erCategory());
    categories.setCurrentCategory(erCategory("Renamed", 9, 9, 9));
    EXPECT_EQ(categories.categories[0].name, "Maps");

    categories.selectedGroup = 0;
    // On a real group, the new category is written to the resources of that group.
    categories.setCurrentCategory(erCategory("Renamed", 9, 9, 9));
    EXPECT_EQ(categories.lists[0]->resources[0]->getCategory(), erCategory("Renamed", 9, 9, 9));
}

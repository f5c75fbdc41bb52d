/*
 * Checks the search helpers: containsIgnoreCase finds one word in another, and countMatches counts
 * word pairs where a query word is contained. score and rank order a list's resources by a query.
 * add builds resources with a name, description, path and kind, and namesOf turns rank's indices
 * back into names.
 */
#include "resources/EResourcesSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace eresourcessearch;

namespace
{
EResourcesNode* add(EResourcesList& list, const std::string& name, const std::string& description,
                    const std::string& path = "", int kind = EResourcesNode::KIND_FILE)
{
    osg::ref_ptr<EResourcesNode> node = new EResourcesNode;
    node->setResourceName(name);
    node->setResourceDiscription(description);
    node->setResourcePath(path);
    node->setErType(kind);
    list.push(node.get(), new PRLabel("pdf", 0));
    return node.get();
}

std::vector<std::string> namesOf(const EResourcesList& list, const std::vector<std::size_t>& order)
{
    std::vector<std::string> names;
    for (std::size_t i : order) names.push_back(list.resources[i]->getResourceName());
    return names;
}
} // namespace

TEST(EResourcesSearchTest, ContainsFoldsAsciiLettersOnly)
{
    const struct
    {
        const char* needle;
        const char* haystack;
        bool contained;
    } cases[] = {
        {"arch", "Archway", true},
        {"ARCH", "research", true},
        {"", "anything", true},
        {"", "", true},
        {"archway", "arch", false},
        {"x", "", false},
        {"caf\xc3\xa9", "CAF\xc3\xa9", true},
        // Only ASCII letters fold: an upper-case e-acute is another byte sequence.
        {"\xc3\xa9", "\xc3\x89", false},
        {"[", "{", false},
        {"@", "`", false},
    };
    // '[' and '{', like '@' and '`', differ by the same 0x20 bit as upper and lower case letters,
    // so folding must be limited to letters rather than done by clearing that bit.
    for (const auto& c : cases)
        EXPECT_EQ(containsIgnoreCase(c.needle, c.haystack), c.contained) << c.needle << " in " << c.haystack;
}

TEST(EResourcesSearchTest, CountsEveryPairOfContainingWords)
{
    // A word counts when it contains a query word: Archway and research contain arch and bridge
    // does not, giving 2; the empty query word is in both a and b.
    EXPECT_EQ(countMatches({"Archway", "research", "bridge"}, {"arch"}), 2);
    EXPECT_EQ(countMatches({"Archway"}, {"arch", "way", "w"}), 3);
    EXPECT_EQ(countMatches({}, {"arch"}), 0);
    EXPECT_EQ(countMatches({"a", "b"}, {""}), 2);
}

TEST(EResourcesSearchTest, RanksBestFirstAndTiesInListOrder)
{
    osg::ref_ptr<EResourcesList> list = new EResourcesList;
    add(*list, "Old bridge", "");
    add(*list, "Bridge and tower", "");
    add(*list, "Archway", "research notes");
    add(*list, "Tower", "");
    add(*list, "Towers", "");
    const struct
    {
        const char* query;
        std::vector<std::string> expected;
    } cases[] = {
        {"arch", {"Archway"}},
        {"bridge, tower", {"Bridge and tower", "Old bridge", "Tower", "Towers"}},
        {"tower", {"Bridge and tower", "Tower", "Towers"}},
        {"nothing", {}},
        {"", {}},
        // An empty first word is in every word: every resource with a word is listed.
        // Scores 3, 4, 3, 1, 1: one point per word, one more for the word with bridge.
        {" bridge", {"Bridge and tower", "Old bridge", "Archway", "Tower", "Towers"}},
    };
    // For "bridge, tower", Bridge and tower leads with both words, and the three with one match
    // each follow in list order. The three matches for "tower" keep list order too.
    for (const auto& c : cases) EXPECT_EQ(namesOf(*list, rank(*list, c.query)), c.expected) << c.query;

    std::vector<std::string> query = {"arch"};
    EXPECT_EQ(score(*list->resources[2], query), 2); // the title word and the description word
}

TEST(EResourcesSearchTest, SearchesThePathOfFilesAndLinksButNotOfNotes)
{
    osg::ref_ptr<EResourcesList> list = new EResourcesList;
    add(*list, "A", "", "/data/harbour/plan.pdf", EResourcesNode::KIND_NOTE);
    add(*list, "B", "", "/data/harbour/plan.pdf", EResourcesNode::KIND_FILE);
    add(*list, "C", "", "https://example.org/harbour", EResourcesNode::KIND_LINK);
    // B's file path and C's link both contain harbour; A's path is not searched because it is a
    // note.
    EXPECT_EQ(namesOf(*list, rank(*list, "harbour")), (std::vector<std::string>{"B", "C"}));
}

/*
 * Checks how group names of the form "T: begin end" become time ranges and how those ranges switch
 * parts of a scene on and off. TimeSwitchVisitor walks a scene, reads each candidate name with
 * parseTimeRange and appends a TimeSwitchRecord holding the group and its range to a caller-owned
 * vector. TimeSwitchManager runs that collection, derives a lower and an upper bound from the
 * records and starts its current time at the lower bound. Each setTime writes every recorded
 * group's node mask: all bits when its range holds the time, zero otherwise. recollectTimeSwitches
 * rebuilds the records and pulls the current time back inside the new bounds.
 */
#include "tools/TimeSwitchManager.h"
#include "tools/TimeSwitchVisitor.h"

#include "support/SceneFixtures.h"

#include <gtest/gtest.h>
#include <osg/Geode>
#include <osg/MatrixTransform>

#include <climits>

namespace
{
// One parse case: the name handed to parseTimeRange, whether it should succeed, and the begin and
// end it should yield; the two numbers are only compared when success is expected.
struct RangeCase
{
    const char* name;
    bool ok;
    int begin;
    int end;
};

// Names are the only input the visitor reads, so every tagged or untagged group in these tests is
// built here.
osg::ref_ptr<osg::Group> named(const std::string& name)
{
    osg::ref_ptr<osg::Group> group = new osg::Group;
    group->setName(name);
    return group;
}

// Only the full mask counts as shown, so a leftover partial mask such as 0x2 reads as hidden.
bool shown(const osg::Node& node) { return node.getNodeMask() == 0xffffffffu; }
}

// The cases pin the rule down. "T:1850 1910" fails because its first space-separated word,
// "T:1850", is taken as the tag, which leaves one number. "T: x 1910" passes with begin 0, and
// "12ab" reads as 12, so a word only needs to start like a number. Values outside int saturate:
// 99999999999 becomes INT_MAX and 2147483648 also becomes INT_MAX.
TEST(TimeSwitchVisitorTest, ParseTimeRangeReadsTheLastTwoSpaceSeparatedNumbers)
{
    const RangeCase cases[] = {
        {"T: 1850 1910", true, 1850, 1910},
        {"T:house 1850 1910", true, 1850, 1910},
        {"T:1850 1910", false, 0, 0},
        {"T: 1910", false, 0, 0},
        {"T: x 1910", true, 0, 1910},
        {"T: 1850 1910   ", true, 1850, 1910},
        {"T:", false, 0, 0},
        {"T: ", false, 0, 0},
        {"T: -50 +20", true, -50, 20},
        {"T: 12ab 7x", true, 12, 7},
        {"T: 99999999999 1", true, INT_MAX, 1},
        {"T: -99999999999 -2147483648", true, INT_MIN, INT_MIN},
        {"T: 2147483647 2147483648", true, INT_MAX, INT_MAX},
        // Only the space character separates: a tab is part of a number.
        {"T:\t1850\t1910", false, 0, 0},
        {"T: 1850\t1910", false, 0, 0},
        {"T: 1850 \t1910", true, 1850, 1910},
        // Not valid UTF-8 (Windows-1252 "é"): the bytes around the numbers do not matter.
        {"T:caf\xe9 1850 1910", true, 1850, 1910},
        {"T: \xe9 1910", true, 0, 1910},
    };
    for (const RangeCase& c : cases)
    {
        // Seeded with -7 so that a parse reporting success without writing a value would show up
        // as a mismatch.
        int begin = -7, end = -7;
        const bool ok = TimeSwitchVisitor::parseTimeRange(c.name, begin, end);
        EXPECT_EQ(ok, c.ok) << c.name;
        // Compared only when both sides agree on success; a disagreement has already failed on the
        // line above.
        if (ok && c.ok)
        {
            EXPECT_EQ(begin, c.begin) << c.name;
            EXPECT_EQ(end, c.end) << c.name;
        }
    }
}

// Shows that descent stops at any name starting "T:", even "T: 1910", which yields no record. A
// lowercase "t:" is searched through. A masked-off MatrixTransform still counts as a group, and a
// Geode with a valid tag does not.
TEST(TimeSwitchVisitorTest, FindsTaggedGroupsOfEveryKindButNeverInsideATaggedOne)
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    osg::ref_ptr<osg::Group> outer = named("T: 1 5");
    outer->addChild(named("T: 2 3").get()); // inside a tagged group: never recorded
    root->addChild(outer.get());
    osg::ref_ptr<osg::Group> unreadable = named("T: 1910");
    unreadable->addChild(named("T: 4 4").get()); // not searched either
    root->addChild(unreadable.get());
    osg::ref_ptr<osg::Group> small = named("t: 0 100"); // not a tag: descended into
    osg::ref_ptr<osg::MatrixTransform> transform = new osg::MatrixTransform;
    transform->setName("T: 7 9");
    transform->setNodeMask(0);
    small->addChild(transform.get());
    root->addChild(small.get());
    osg::ref_ptr<osg::Geode> geode = fixtures::box(osg::Vec3(), 1.0f, "T: 1 5"); // a leaf
    root->addChild(geode.get());

    std::vector<TimeSwitchRecord> records;
    TimeSwitchVisitor visitor(&records);
    // Both masks are set to all bits so that the transform with node mask 0 is still visited and
    // recorded.
    visitor.setTraversalMask(0xffffffff);
    visitor.setNodeMaskOverride(0xffffffff);
    root->accept(visitor);

    // Records arrive in traversal order: the outer group first, then the transform found below the
    // untagged group.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].group.get(), outer.get());
    EXPECT_EQ(records[0].begin, 1);
    EXPECT_EQ(records[0].end, 5);
    EXPECT_EQ(records[1].group.get(), transform.get());
    EXPECT_EQ(records[1].begin, 7);
    EXPECT_EQ(records[1].end, 9);
}

// Ranges include both ends. At 5 the first group [1,5] is still shown and at 9 the second [3,9]
// is; at 10 nothing is. The group tagged 6 to 4 holds no time, so it stays at mask 0.
TEST(TimeSwitchManagerTest, ShowsExactlyTheGroupsWhoseRangeHoldsTheTime)
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    osg::ref_ptr<osg::Group> first = named("T: 1 5");
    osg::ref_ptr<osg::Group> second = named("T: 3 9");
    osg::ref_ptr<osg::Group> backwards = named("T: 6 4");
    first->setNodeMask(0x2); // overwritten by the first setTime
    root->addChild(first.get());
    root->addChild(second.get());
    root->addChild(backwards.get());

    TimeSwitchManager manager;
    manager.collectTimeSwitches(root.get());
    // The lower bound is the smallest begin (1) and the upper bound the largest end (9).
    EXPECT_EQ(manager.getLowerBound(), 1);
    EXPECT_EQ(manager.getUpperBound(), 9);
    // Collection alone already applies the time, which is why the first group is shown and its 0x2
    // is gone before any setTime.
    EXPECT_EQ(manager.getCurrentTime(), 1);
    EXPECT_TRUE(shown(*first));
    EXPECT_EQ(second->getNodeMask(), 0u);

    struct Step
    {
        int time;
        bool first, second;
    };
    for (const Step& s : {Step{2, true, false}, Step{4, true, true}, Step{7, false, true}, Step{9, false, true},
                          Step{5, true, true}, Step{10, false, false}})
    {
        manager.setTime(s.time);
        EXPECT_EQ(manager.getCurrentTime(), s.time);
        EXPECT_EQ(shown(*first), s.first) << "at " << s.time;
        // A hidden group must have mask exactly 0, not merely something other than all bits.
        EXPECT_EQ(first->getNodeMask() == 0u, !s.first) << "at " << s.time;
        EXPECT_EQ(shown(*second), s.second) << "at " << s.time;
        EXPECT_EQ(backwards->getNodeMask(), 0u) << "at " << s.time;
    }
}

// With no readable tag the bounds default to 0 and 1. A lone backwards range "T: 1910 1850" gives
// lower 1910, and the upper bound is raised to meet it instead of falling to 1850. With a second
// range 1700 to 1800, the bounds are 1700 and max(1850, 1800) = 1850.
TEST(TimeSwitchManagerTest, BoundsNeverCrossAndAModelWithoutTagsRunsFromZeroToOne)
{
    struct Case
    {
        std::vector<std::string> names;
        int lower, upper;
    };
    const Case cases[] = {
        {{}, 0, 1},         {{"plain", "t: 3 4", "T: 1910"}, 0, 1},         {{"T: 1910 1850"}, 1910, 1910},
        {{"T: 5 5"}, 5, 5}, {{"T: 1910 1850", "T: 1700 1800"}, 1700, 1850},
    };
    for (const Case& c : cases)
    {
        osg::ref_ptr<osg::Group> root = new osg::Group;
        for (const std::string& name : c.names) root->addChild(named(name).get());
        TimeSwitchManager manager;
        // A time set before collection is discarded: collecting resets the current time to the new
        // lower bound, so 42 never survives.
        manager.setTime(42);
        manager.collectTimeSwitches(root.get());
        EXPECT_EQ(manager.getLowerBound(), c.lower) << testing::PrintToString(c.names);
        EXPECT_EQ(manager.getUpperBound(), c.upper) << testing::PrintToString(c.names);
        EXPECT_EQ(manager.getCurrentTime(), c.lower) << testing::PrintToString(c.names);
    }
    // The record whose range runs backwards stays hidden whatever the time.
    osg::ref_ptr<osg::Group> root = new osg::Group;
    osg::ref_ptr<osg::Group> inverted = named("T: 1910 1850");
    root->addChild(inverted.get());
    TimeSwitchManager manager;
    manager.collectTimeSwitches(root.get());
    // Every time inside and at both ends of the backwards range is tried before the single mask
    // check.
    for (int t : {1850, 1880, 1910}) manager.setTime(t);
    EXPECT_EQ(inverted->getNodeMask(), 0u);
}

// The first collection holds the groups for [1,5] and [3,9]; then all children are removed and
// freed before recollection.
TEST(TimeSwitchManagerTest, CollectingAgainKeepsTheTimeInsideTheNewBoundsAndForgetsFreedGroups)
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(named("T: 1 5").get());
    osg::ref_ptr<osg::Group> late = named("T: 3 9");
    root->addChild(late.get());
    TimeSwitchManager manager;
    manager.collectTimeSwitches(root.get());
    manager.setTime(7);

    // The nodes are replaced, as inlining references does; the old ones are freed.
    root->removeChildren(0, root->getNumChildren());
    // Drops the test's last reference, so the group for [3,9] no longer exists while the manager
    // still holds its record.
    late = nullptr;
    manager.setTime(6); // the freed groups are not written
    osg::ref_ptr<osg::Group> replacement = named("T: 2 6");
    root->addChild(replacement.get());
    // The new bounds are 2 and 6; the current time 6 lies inside, so it is kept, and the
    // replacement's [2,6] holds it.
    manager.recollectTimeSwitches(root.get());
    EXPECT_EQ(manager.getCurrentTime(), 6);
    EXPECT_TRUE(shown(*replacement));

    manager.setTime(1);
    // Time 1 lies below the new lower bound 2, so recollecting moves the current time up to 2.
    manager.recollectTimeSwitches(root.get());
    EXPECT_EQ(manager.getCurrentTime(), 2);
}

// Child i holds [i, i+1], so the upper bound is 20000. At time 10000 exactly two children hold it,
// 9999 and 10000, because both ends count.
TEST(TimeSwitchManagerTest, ManyThousandsOfRecordsAreCollectedInOrder)
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    const int count = 20000;
    for (int i = 0; i < count; ++i)
        root->addChild(named("T: " + std::to_string(i) + " " + std::to_string(i + 1)).get());
    TimeSwitchManager manager;
    manager.collectTimeSwitches(root.get());
    ASSERT_EQ(manager.getRecords().size(), static_cast<std::size_t>(count));
    EXPECT_EQ(manager.getUpperBound(), count);
    manager.setTime(count / 2);
    int visible = 0;
    for (unsigned int i = 0; i < root->getNumChildren(); ++i) visible += shown(*root->getChild(i)) ? 1 : 0;
    EXPECT_EQ(visible, 2);
}

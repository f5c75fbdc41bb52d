/*
 * Tests SwitchManager's collection and set choosing without a window. collectSwitches walks a
 * scene and keeps one record per outermost multi-switch, holding the node, its name, its set names
 * and its active set, in child order and whatever the node masks; each new collection replaces the
 * records. setActiveSwitchSet(record, set) is expected to change the node and the record only when
 * both indices are in range and the node still exists.
 */
#include "tools/SwitchManager.h"

#include "support/SceneFixtures.h"

#include <gtest/gtest.h>
#include <osgSim/MultiSwitch>

namespace
{
// A multi-switch over `children` boxes with one set per name, set i showing child i only.
osg::ref_ptr<osgSim::MultiSwitch> multiSwitch(const std::string& name, const std::vector<std::string>& sets,
                                              unsigned int children = 2)
{
    osg::ref_ptr<osgSim::MultiSwitch> node = new osgSim::MultiSwitch;
    node->setName(name);
    for (unsigned int i = 0; i < children; ++i) node->addChild(fixtures::box(osg::Vec3(i, 0, 0), 1.0f).get());
    for (unsigned int i = 0; i < sets.size(); ++i)
    {
        // Set i shows child i modulo the child count; the max with 1 keeps the modulo defined for
        // zero children. With three sets over two children, sets 0, 1, 2 show children 0, 1, 0.
        node->setSingleChildOn(i, i % std::max(children, 1u));
        node->setValueName(i, sets[i]);
    }
    return node;
}
}

TEST(SwitchManagerTest, ListsTheOutermostMultiSwitchesWithTheirSetNamesWhateverTheirMasks)
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    // The empty middle name must keep its place in the list.
    osg::ref_ptr<osgSim::MultiSwitch> top = multiSwitch("roof", {"flat", "", "gabled"});
    top->setActiveSwitchSet(2);
    top->addChild(multiSwitch("chimney", {"on"}).get()); // inside a listed node: not listed
    root->addChild(top.get());
    osg::ref_ptr<osg::Group> wing = new osg::Group;
    // Masks of 0 on both the group and the node, yet the node is still expected in the records.
    wing->setNodeMask(0);
    // A name byte that is not valid UTF-8; the record is expected to carry it as the two-byte
    // sequence checked below.
    osg::ref_ptr<osgSim::MultiSwitch> hidden = multiSwitch("caf\xe9", {"a", "b"});
    hidden->setNodeMask(0);
    wing->addChild(hidden.get());
    root->addChild(wing.get());
    osg::ref_ptr<osgSim::MultiSwitch> empty = new osgSim::MultiSwitch; // no sets, no children
    empty->setName("empty");
    root->addChild(empty.get());

    SwitchManager manager;
    manager.collectSwitches(root.get());
    const std::vector<SwitchRecord>& records = manager.getRecords();
    // Three records: roof, the masked node and the empty one, in child order; chimney is left out
    // because it sits under roof.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].name, "roof");
    EXPECT_EQ(records[0].multiSwitch.get(), top.get());
    EXPECT_EQ(records[0].valueNames, (std::vector<std::string>{"flat", "", "gabled"}));
    EXPECT_EQ(records[0].activeSet, 2);
    EXPECT_EQ(records[1].name, "caf\xc3\xa9") << "names that are not UTF-8 are read as Windows-1252";
    EXPECT_EQ(records[1].multiSwitch.get(), hidden.get());
    EXPECT_EQ(records[2].name, "empty");
    EXPECT_TRUE(records[2].valueNames.empty());

    // Collecting an empty group clears the earlier records.
    manager.collectSwitches(osg::ref_ptr<osg::Group>(new osg::Group).get());
    EXPECT_TRUE(manager.getRecords().empty());
}

TEST(SwitchManagerTest, ACopiedNodeWithoutValueNamesListsEmptyEntries)
{
    // The library's copy keeps the sets but not their names.
    osg::ref_ptr<osgSim::MultiSwitch> original = multiSwitch("door", {"open", "shut"});
    osg::ref_ptr<osgSim::MultiSwitch> copy = new osgSim::MultiSwitch(*original);
    SwitchManager manager;
    manager.collectSwitches(copy.get());
    ASSERT_EQ(manager.getRecords().size(), 1u);
    // One empty name per set, so the list length still follows the number of sets.
    EXPECT_EQ(manager.getRecords()[0].valueNames, (std::vector<std::string>{"", ""}));
}

TEST(SwitchManagerTest, ChoosingASetChecksEveryIndexAndEveryNode)
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    osg::ref_ptr<osgSim::MultiSwitch> node = multiSwitch("door", {"open", "shut"});
    root->addChild(node.get());
    SwitchManager manager;
    manager.collectSwitches(root.get());

    // Record 0, set 1: both the node and the record change.
    manager.setActiveSwitchSet(0, 1);
    EXPECT_EQ(node->getActiveSwitchSet(), 1u);
    EXPECT_EQ(manager.getRecords()[0].activeSet, 1);

    // Each pair is (record, set): set 2 is past door's two sets, set -1 is negative, record 1 is
    // past the single record, record -1 is negative; none may move the node or the record off 1.
    for (const std::pair<int, int>& bad : {std::pair<int, int>{0, 2}, {0, -1}, {1, 0}, {-1, 0}})
    {
        manager.setActiveSwitchSet(bad.first, bad.second);
        EXPECT_EQ(node->getActiveSwitchSet(), 1u) << bad.first << ", " << bad.second;
        EXPECT_EQ(manager.getRecords()[0].activeSet, 1);
    }

    // A node freed after collection (its proxy inlined) is not written.
    root->removeChildren(0, 1);
    // With the child removed and this reference dropped, nothing in the test holds the node, so
    // the record must not keep it alive; the write is skipped and the record stays at 1.
    node = nullptr;
    manager.setActiveSwitchSet(0, 0);
    EXPECT_EQ(manager.getRecords()[0].activeSet, 1);
}

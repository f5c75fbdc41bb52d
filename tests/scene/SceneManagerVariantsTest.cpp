/*
 * Tests how the scene controller's switch and time-switch managers follow a model. Opening a model
 * collects one record per multi-switch and one per "T:" group, takes the time bounds from the
 * tags, and shows only the groups whose range holds the earliest time. Adding the same file again
 * changes neither the record counts nor the chosen time. After an export inlines a proxy's file,
 * the records must point at nodes of the live graph. A public OpenFlight model checks that switch
 * set names are taken off the node, listed, and kept through the program's own format together
 * with the active set.
 */
#include "SceneManagerFixture.h"
#include "scene/SceneManager.h"

#include "common/DialogScript.h"
#include "support/SceneFixtures.h"
#include "support/TestPaths.h"
#include "tools/SwitchManager.h"
#include "tools/TimeSwitchManager.h"

#include <gtest/gtest.h>
#include <osg/ProxyNode>
#include <osgSim/MultiSwitch>

namespace
{
// The variants and time tags of a model as the scene controller keeps them: collected when a
// model is opened, followed when an export inlines the external references.
class SceneManagerVariantsTest : public SceneManagerFixture
{
protected:
    SceneManagerVariantsTest() : SceneManagerFixture("variants") {}

    // A file holding a multi-switch with two sets and the groups "T: 1 5" and "T: 3 9".
    void writePart(const std::string& name)
    {
        osg::ref_ptr<osg::Group> root = new osg::Group;
        osg::ref_ptr<osgSim::MultiSwitch> doors = new osgSim::MultiSwitch;
        doors->setName("doors");
        doors->addChild(fixtures::box(osg::Vec3(), 1.0f, "open").get());
        doors->addChild(fixtures::box(osg::Vec3(2, 0, 0), 1.0f, "shut").get());
        // Set 0 shows only "open" and set 1 only "shut".
        doors->setSingleChildOn(0, 0);
        doors->setSingleChildOn(1, 1);
        root->addChild(doors.get());
        // The tags give the ranges 1 to 5 and 3 to 9, so the bounds become 1 and 9.
        for (const char* tag : {"T: 1 5", "T: 3 9"})
        {
            osg::ref_ptr<osg::Group> group = fixtures::boxGroup(tag);
            group->setName(tag);
            root->addChild(group.get());
        }
        ASSERT_TRUE(fixtures::writeModel(*root, file(name)));
    }
};

// Only a mask of all ones counts as shown; a null node, a zero mask or a partial mask count as
// hidden.
bool shown(const osg::Node* node) { return node && node->getNodeMask() == 0xffffffffu; }

// Whether `node` is reachable from `root` (masks ignored).
bool under(osg::Node* root, const osg::Node* node)
{
    // Recurses through every child group regardless of node masks, so hidden groups are found too.
    if (root == node) return true;
    osg::Group* group = root->asGroup();
    if (!group) return false;
    for (unsigned int i = 0; i < group->getNumChildren(); ++i)
        if (under(group->getChild(i), node)) return true;
    return false;
}
}

TEST_F(SceneManagerVariantsTest, OpeningCollectsAndShowsTheEarliestTimeAddingDoesNot)
{
    writePart("part.osgt");
    manager.loadModel(file("part.osgt"));
    ASSERT_TRUE(manager.isModelLoaded());
    ASSERT_EQ(manager.switchManager->getRecords().size(), 1u);
    EXPECT_EQ(manager.switchManager->getRecords()[0].name, "doors");
    const std::vector<TimeSwitchRecord>& records = manager.timeSwitchManager->getRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(manager.timeSwitchManager->getLowerBound(), 1);
    EXPECT_EQ(manager.timeSwitchManager->getUpperBound(), 9);
    // The start time is the lower bound 1, which lies only in "T: 1 5".
    EXPECT_TRUE(shown(records[0].group.get()));
    EXPECT_FALSE(shown(records[1].group.get()));

    // The time is moved to 4 before re-adding the same part, to check that adding keeps it and
    // does not reset to the earliest time.
    manager.timeSwitchManager->setTime(4);
    script.answerFile(file("part.osgt"));
    manager.addModel();
    EXPECT_EQ(script.unexpected(), 0);
    EXPECT_EQ(manager.switchManager->getRecords().size(), 1u);
    EXPECT_EQ(manager.timeSwitchManager->getRecords().size(), 2u);
    EXPECT_EQ(manager.timeSwitchManager->getCurrentTime(), 4);
}

TEST_F(SceneManagerVariantsTest, AfterAnExportTheRecordsActOnTheInlinedNodes)
{
    writePart("part.osgt");
    osg::ref_ptr<osg::Group> model = new osg::Group;
    model->setName("model");
    osg::ref_ptr<osg::ProxyNode> proxy = new osg::ProxyNode;
    // The part arrives through the proxy when the model is opened, so the records first point into
    // the proxy's loaded child.
    proxy->setFileName(0, "part.osgt");
    model->addChild(proxy.get());
    ASSERT_TRUE(fixtures::writeModel(*model, file("model.osgt")));

    manager.loadModel(file("model.osgt"));
    ASSERT_TRUE(manager.isModelLoaded());
    manager.timeSwitchManager->setTime(7);

    script.answer(true); // the export options of the program's own format
    manager.saveModel(file("exported.peram"));
    EXPECT_TRUE(script.texts("message").empty());

    // The proxy and everything it held are gone; what the managers touch now is the live graph.
    osg::Node* root = manager.getModelRoot();
    // The export replaced the proxy with its contents, so no node of that class remains.
    EXPECT_EQ(fixtures::countNodes(*root, "ProxyNode"), 0u);
    ASSERT_EQ(manager.switchManager->getRecords().size(), 1u);
    osgSim::MultiSwitch* doors = manager.switchManager->getRecords()[0].multiSwitch.get();
    ASSERT_TRUE(doors);
    // The record's multi-switch must be in the current graph; otherwise switching through the
    // manager would change a detached copy.
    EXPECT_TRUE(under(root, doors));
    manager.switchManager->setActiveSwitchSet(0, 1);
    EXPECT_EQ(doors->getActiveSwitchSet(), 1u);

    const std::vector<TimeSwitchRecord>& records = manager.timeSwitchManager->getRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(manager.timeSwitchManager->getCurrentTime(), 7) << "the export keeps the chosen time";
    // Time 7 lies in 3 to 9 but not in 1 to 5.
    EXPECT_FALSE(shown(records[0].group.get()));
    EXPECT_TRUE(shown(records[1].group.get()));
    // Time 2 lies in 1 to 5 only, which flips both groups. Reachability is checked on every record
    // as well.
    manager.timeSwitchManager->setTime(2);
    for (const TimeSwitchRecord& record : records) EXPECT_TRUE(under(root, record.group.get()));
    EXPECT_TRUE(shown(records[0].group.get()));
    EXPECT_FALSE(shown(records[1].group.get()));
}

TEST_F(SceneManagerVariantsTest, OpenFlightSetNamesAreListedAndKeptByTheProgramsOwnFormat)
{
    const std::string model = testpaths::publicModel("openflight-testdb/switch/switch.flt");
    // The model comes from an external public set and is skipped when it is not present.
    if (model.empty()) GTEST_SKIP() << "the public model openflight-testdb/switch/switch.flt is absent";
    const std::vector<std::string> masks = {"mask 0", "mask 1", "mask 2"};

    manager.loadModel(model);
    ASSERT_TRUE(manager.isModelLoaded());
    ASSERT_EQ(manager.switchManager->getRecords().size(), 1u);
    EXPECT_EQ(manager.switchManager->getRecords()[0].name, "sw1");
    EXPECT_EQ(manager.switchManager->getRecords()[0].valueNames, masks);
    osg::ref_ptr<osgSim::MultiSwitch> node = manager.switchManager->getRecords()[0].multiSwitch.get();
    ASSERT_TRUE(node.valid());
    // After opening, the container that carried the set names has been removed from the node; the
    // names live only in the record.
    EXPECT_FALSE(node->getUserDataContainer()) << "what carried the names is gone from the scene";
    // Set 2 is chosen before the save and must come back as the active set after reopening.
    manager.switchManager->setActiveSwitchSet(0, 2);

    script.answer(true); // the export options of the program's own format
    manager.saveModel(file("switch.peram"));
    EXPECT_TRUE(script.texts("message").empty());
    EXPECT_FALSE(node->getUserDataContainer()) << "the save leaves the scene as it was";

    manager.loadModel(file("switch.peram"));
    EXPECT_TRUE(script.texts("message").empty());
    ASSERT_EQ(manager.switchManager->getRecords().size(), 1u);
    EXPECT_EQ(manager.switchManager->getRecords()[0].valueNames, masks);
    EXPECT_EQ(manager.switchManager->getRecords()[0].activeSet, 2);
    // The reopened model builds its own node, so the record no longer holds the earlier one.
    EXPECT_NE(manager.switchManager->getRecords()[0].multiSwitch.get(), node.get());
}

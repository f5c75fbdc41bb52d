/*
 * Checks how EResourcesManager handles a model root. On load it takes its master list from the
 * root, on append it merges lists from another root, and on store it puts the list back into a
 * root. The tests also follow the editing lock it reports and its list-changed callback. Roots are
 * groups built by rootWith, lists come from listOf, and listsUnder counts the lists among a root's
 * direct children.
 */
#include "resources/EResourcesManager.h"

#include <gtest/gtest.h>

#include <osg/Group>

namespace
{
osg::ref_ptr<EResourcesList> listOf(int count, bool locked)
{
    osg::ref_ptr<EResourcesList> list = new EResourcesList;
    // Each entry is a default resource with a "pdf" label; the lock is set after filling.
    for (int i = 0; i < count; ++i) list->push(new EResourcesNode, new PRLabel("pdf", 0));
    list->setLock(locked);
    return list;
}

osg::ref_ptr<osg::Group> rootWith(std::initializer_list<osg::Node*> children)
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    for (osg::Node* child : children) root->addChild(child);
    return root;
}

unsigned int listsUnder(const osg::Group& root)
{
    unsigned int n = 0;
    // Only direct children are counted, not deeper descendants.
    for (unsigned int i = 0; i < root.getNumChildren(); ++i)
        if (dynamic_cast<const EResourcesList*>(root.getChild(i))) ++n;
    return n;
}
} // namespace

TEST(EResourcesManagerRoads, LoadAdoptsTheFirstListOrStartsEmptyAndUnlocked)
{
    EResourcesManager manager;
    int changes = 0;
    manager.setListChangedCallback([&] { ++changes; });
    osg::ref_ptr<EResourcesList> first = listOf(2, true);
    osg::ref_ptr<EResourcesList> second = listOf(5, false);
    // Of the two lists under the root only the first, child 1, is adopted, and its lock sets the
    // editing lock.
    manager.loadFromModel(rootWith({new osg::Group, first.get(), second.get()}).get());
    EXPECT_EQ(manager.getMasterList(), first.get());
    EXPECT_TRUE(manager.getEditingLocked());

    // A root with no list gives a fresh, empty, unlocked list in place of the old one.
    manager.loadFromModel(rootWith({new osg::Group}).get());
    EXPECT_NE(manager.getMasterList(), first.get());
    EXPECT_TRUE(manager.getMasterList()->empty());
    EXPECT_FALSE(manager.getMasterList()->getLock());
    EXPECT_FALSE(manager.getEditingLocked());
    // The previous model's list is not emptied behind its back.
    EXPECT_EQ(first->size(), 2u);
    // A root that cannot hold children has no list.
    manager.loadFromModel(new osg::Node);
    EXPECT_TRUE(manager.getMasterList()->empty());
    // Three loads, three calls of the callback.
    EXPECT_EQ(changes, 3);
}

TEST(EResourcesManagerRoads, MergeAppendsSharedAndTheLockSticks)
{
    struct Case
    {
        bool masterLocked;
        bool addedLocked;
        bool lockedAfter;
    };
    // After a merge the lock is on when either list was locked: two unlocked lists stay unlocked,
    // and a lock on either side sticks.
    for (const Case& c : {Case{false, false, false}, Case{false, true, true}, Case{true, false, true}})
    {
        EResourcesManager manager;
        osg::ref_ptr<EResourcesList> master = listOf(1, c.masterLocked);
        manager.loadFromModel(rootWith({master.get()}).get());
        osg::ref_ptr<EResourcesList> added = listOf(2, c.addedLocked);
        manager.appendFromModel(rootWith({added.get()}).get());
        // The master keeps its identity. The added entries go after its one entry, shared, so
        // master's resources[2] is added's resources[1] and labels[1] is added's labels[0].
        ASSERT_EQ(manager.getMasterList(), master.get());
        ASSERT_EQ(master->size(), 3u);
        EXPECT_EQ(master->resources[2], added->resources[1]);
        EXPECT_EQ(master->labels[1], added->labels[0]);
        EXPECT_EQ(master->getLock(), c.lockedAfter);
        EXPECT_EQ(manager.getEditingLocked(), c.lockedAfter);
    }
}

TEST(EResourcesManagerRoads, SaveStoresANonEmptyListOnceAndLocksIt)
{
    EResourcesManager manager;
    osg::ref_ptr<osg::Group> root = rootWith({new osg::Group});
    manager.loadFromModel(root.get());
    // An empty list is not stored.
    manager.storeInModel(root.get());
    EXPECT_EQ(listsUnder(*root), 0u);

    manager.getMasterList()->push(new EResourcesNode, new PRLabel("URL", 0));
    manager.storeInModel(root.get());
    // Storing twice still adds the list once, as the last child, and sets its lock.
    manager.storeInModel(root.get());
    EXPECT_EQ(listsUnder(*root), 1u);
    EXPECT_EQ(root->getChild(root->getNumChildren() - 1), manager.getMasterList());
    EXPECT_TRUE(manager.getMasterList()->getLock());
    // The buttons follow the lock only at the next load or merge.
    EXPECT_FALSE(manager.getEditingLocked());

    // A list adopted from the model is already its child and is not added again.
    osg::ref_ptr<osg::Group> loaded = rootWith({listOf(1, false).get(), new osg::Group});
    manager.loadFromModel(loaded.get());
    manager.storeInModel(loaded.get());
    EXPECT_EQ(listsUnder(*loaded), 1u);
    EXPECT_EQ(loaded->getChild(0), manager.getMasterList());
}

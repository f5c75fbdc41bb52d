/*
 * Tests how the scene controller handles a model's embedded resource list. Opening a model fills
 * the master list and the editor bar. Adding a model merges its resources in and takes on its
 * lock. Saving keeps one list in the model root, and reopening restores the resources, the lock
 * and the bar's locked look. A second test exports one model's list to a resource file and imports
 * it into another model, where it takes the old list's place in the graph and survives a save and
 * reopen. Each dialog a call raises is answered in advance through the fixture's script.
 */
#include "SceneManagerFixture.h"

#include "loading/ModelFileReader.h"
#include "resources/EResourcesManager.h"
#include "support/SceneFixtures.h"

#include <gtest/gtest.h>

namespace
{
class SceneManagerResourcesTest : public SceneManagerFixture
{
protected:
    SceneManagerResourcesTest() : SceneManagerFixture("resources") {}

    /** A ".peram" model with a box and a resource list of `names`. */
    std::string modelWith(const std::string& name, std::initializer_list<const char*> names, bool locked)
    {
        osg::ref_ptr<osg::Group> root = fixtures::boxGroup(name);
        osg::ref_ptr<EResourcesList> list = new EResourcesList;
        for (const char* resource : names)
        {
            osg::ref_ptr<EResourcesNode> node = new EResourcesNode;
            node->setResourceName(resource);
            node->setGlobal(0);
            list->push(node.get(), new PRLabel("URL", 0));
        }
        list->setLock(locked);
        root->addChild(list.get());
        const std::string path = file(name + ".peram");
        EXPECT_TRUE(fixtures::writePeram(*root, path));
        return path;
    }

    EResourcesList* master() { return manager.resourcesManager->getMasterList(); }
    EResourcesListEditor* bar() { return manager.resourcesManager->getEditor(); }
};
} // namespace

TEST_F(SceneManagerResourcesTest, ResourcesLoadMergeAndSurviveSaveAndReopen)
{
    manager.loadModel(modelWith("first", {"a", "b"}, false));
    ASSERT_TRUE(manager.isModelLoaded());
    // The opened model has "a" and "b". Its list is unlocked, so the locked label is hidden (mask
    // 0) and the add button is shown.
    ASSERT_EQ(master()->size(), 2u);
    EXPECT_EQ(bar()->globalList->size(), 2u);
    EXPECT_EQ(bar()->lockedLabel->getNodeMask(), 0u);
    EXPECT_NE(bar()->addButton->getNodeMask(), 0u);

    // The file dialog of the add picks a locked list holding "c". After the merge the master has 2
    // + 1 = 3 resources and is locked too.
    script.answerFile(modelWith("added", {"c"}, true));
    manager.addModel();
    ASSERT_EQ(master()->size(), 3u);
    EXPECT_TRUE(master()->getLock());

    const std::string saved = file("saved.peram");
    // Saving twice checks that a repeated save still leaves exactly one resource list among the
    // root's children.
    script.answer(true); // the export options
    manager.saveModel(saved);
    script.answer(true);
    manager.saveModel(saved);
    unsigned int lists = 0;
    osg::Group* root = manager.getModelRoot()->asGroup();
    for (unsigned int i = 0; i < root->getNumChildren(); ++i)
        if (dynamic_cast<EResourcesList*>(root->getChild(i))) ++lists;
    EXPECT_EQ(lists, 1u);

    manager.loadModel(saved);
    ASSERT_EQ(master()->size(), 3u);
    // The added resource follows the opened model's two, so it sits at index 2.
    EXPECT_EQ(master()->resources[2]->getResourceName(), "c");
    EXPECT_TRUE(master()->getLock());
    EXPECT_TRUE(manager.resourcesManager->getEditingLocked());
    EXPECT_EQ(bar()->globalList->size(), 3u);
    // A locked list reverses the bar seen after the first opening: the label is shown and the add
    // button hidden.
    EXPECT_NE(bar()->lockedLabel->getNodeMask(), 0u);
    EXPECT_EQ(bar()->addButton->getNodeMask(), 0u);
}

TEST_F(SceneManagerResourcesTest, ImportedResourcesAreTheOnesAModelSavesAndReopensWith)
{
    ModelFileReader::setProbeExecutable(testpaths::binaryDir() + "/bin/peram-probe");
    // A resource file of one resource, made from another model's list.
    manager.loadModel(modelWith("source", {"imported"}, false));
    ASSERT_EQ(master()->size(), 1u);
    // The export asks two things in turn: the file to write, then whether the list is locked.
    script.answerFile(file("moved.ere"));
    script.answer(false); // not locked
    manager.exportEmbeddedResources();

    manager.loadModel(modelWith("target", {"old one", "old two"}, false));
    ASSERT_EQ(master()->size(), 2u);
    // The reference keeps the replaced list alive, so it can still be checked to have been emptied
    // by the import.
    osg::ref_ptr<EResourcesList> old = master();
    script.answerFile(file("moved.ere"));
    manager.importEmbeddedResources();
    ASSERT_EQ(master()->size(), 1u);
    EXPECT_EQ(master()->resources[0]->getResourceName(), "imported");
    EXPECT_TRUE(old->empty());
    // The editor bar must follow the imported list, not keep the old one.
    EXPECT_EQ(bar()->getMasterList(), master());
    // The imported list stands where the old one stood in the model.
    EXPECT_EQ(EResourcesManager::findList(manager.getModelRoot()), master());

    const std::string saved = file("saved.peram");
    script.answer(true); // the export options
    manager.saveModel(saved);
    manager.loadModel(saved);
    ASSERT_EQ(master()->size(), 1u);
    EXPECT_EQ(master()->resources[0]->getResourceName(), "imported");
    // No dialog went unanswered and no message was shown through the whole import, save and
    // reopen.
    EXPECT_EQ(script.unexpected(), 0);
    EXPECT_TRUE(script.texts("message").empty());
}

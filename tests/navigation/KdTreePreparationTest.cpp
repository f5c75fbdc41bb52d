/*
 * Checks that model preparation gives geometry vertex buffers and a KdTree, that KdTreeWriteGuard
 * takes those trees off for as long as it lives, and that saving through SceneManager writes no
 * KdTree in any of three formats. ModelPreparationVisitor counts the trees it builds and their
 * bytes, and a second pass over prepared geometry builds none. The export tests load a model,
 * which gives it trees, save it, then read the file back with warnings captured. A companion test
 * writes a prepared model without the guard, to show that a stored tree leaves the word KdTree in
 * the file.
 */
#include "scene/KdTreeWriteGuard.h"
#include "scene/ModelPreparationVisitor.h"
#include "scene/SceneManager.h"

#include "common/DialogScript.h"
#include "navigation/NavigationTestSupport.h"
#include "support/SceneFixtures.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <osg/KdTree>
#include <osgDB/ReadFile>
#include <osgDB/WriteFile>

#include <fstream>
#include <sstream>

using namespace navtest;

namespace
{
// Searches depth-first for the first drawable under node that is a Geometry, and returns null when
// there is none.
osg::Geometry* firstGeometry(osg::Node* node)
{
    struct Finder : osg::NodeVisitor
    {
        Finder() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
        void apply(osg::Drawable& drawable) override
        {
            // Keeps the first match; later drawables leave it unchanged.
            if (!found) found = drawable.asGeometry();
        }
        osg::Geometry* found = nullptr;
    } finder;
    node->accept(finder);
    return finder.found;
}

} // namespace

TEST(ModelPreparationTest, GeometryGetsVertexBuffersAndAKdTreeButKeepsItsOwnShape)
{
    osg::ref_ptr<osg::Group> model = world({box(osg::Vec3(0, 0, 0), osg::Vec3(1, 1, 1))});
    // A ShapeDrawable holding a Box: a shape that belongs to the model and must not be replaced by
    // a tree.
    osg::ref_ptr<osg::Geode> analytic = new osg::Geode;
    osg::ref_ptr<osg::Box> shape = new osg::Box(osg::Vec3(5, 0, 0), 1.0f);
    analytic->addDrawable(new osg::ShapeDrawable(shape.get()));
    model->addChild(analytic.get());

    ModelPreparationVisitor prepare;
    model->accept(prepare);
    // getChild(0) is the box from world(), so the ShapeDrawable added after it is not the one
    // found.
    osg::Geometry* plain = firstGeometry(model->getChild(0));
    EXPECT_TRUE(plain->getUseVertexBufferObjects());
    EXPECT_FALSE(plain->getUseDisplayList());
    EXPECT_NE(dynamic_cast<osg::KdTree*>(plain->getShape()), nullptr);
    EXPECT_EQ(analytic->getDrawable(0)->getShape(), shape.get()) << "a shape that came with the model is data";
    // Only the plain box gets a tree, because the shape drawable already has a shape.
    EXPECT_EQ(prepare.getNumKdTreesBuilt(), 1u);
    EXPECT_GT(prepare.getKdTreeBytes(), 0u);

    // A second pass builds nothing new.
    ModelPreparationVisitor again;
    // The tree from the first pass is already the geometry's shape, so a fresh visitor builds
    // none.
    model->accept(again);
    EXPECT_EQ(again.getNumKdTreesBuilt(), 0u);
}

TEST(ModelPreparationTest, WriteGuardTakesTheTreesOffAndGivesThemBack)
{
    osg::ref_ptr<osg::Group> model = world({box(osg::Vec3(0, 0, 0), osg::Vec3(1, 1, 1))});
    ModelPreparationVisitor prepare;
    model->accept(prepare);
    osg::Geometry* geometry = firstGeometry(model.get());
    // Kept to check that the very same tree comes back when the guard ends.
    osg::Shape* tree = geometry->getShape();
    {
        KdTreeWriteGuard guard(*model);
        EXPECT_EQ(guard.getNumDetached(), 1u);
        EXPECT_EQ(geometry->getShape(), nullptr);
        // Geometry that arrives while the guard lives (an inlined reference) is prepared too.
        model->addChild(box(osg::Vec3(3, 0, 0), osg::Vec3(4, 1, 1)));
    }
    // Leaving the scope ends the guard. It puts back the original tree and prepares the box added
    // in the meantime.
    EXPECT_EQ(geometry->getShape(), tree);
    EXPECT_NE(dynamic_cast<osg::KdTree*>(firstGeometry(model->getChild(1))->getShape()), nullptr);
}

class ExportWithoutKdTreesTest : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        folder = testpaths::makeTempDir("kdtree-export");
        // setUpViewer and initScene take a writable argv, so the program name lives in a string
        // buffer, followed by a null entry.
        std::vector<std::string> storage = {"peram"};
        std::vector<char*> argv = {&storage[0][0], nullptr};
        int argc = 1;
        ASSERT_EQ(manager.setUpViewer(argc, argv.data()), 0);
        ASSERT_EQ(manager.initScene(argc, argv.data()), 0);
    }

    std::string folder;
    DialogScript script;
    SceneManager manager;
};

TEST_P(ExportWithoutKdTreesTest, ExportedFileHoldsNoKdTreeAndReadsBackCleanly)
{
    const std::string source = folder + "/box.osgt";
    osg::ref_ptr<osg::Group> model = world({box(osg::Vec3(0, 0, 0), osg::Vec3(2, 2, 2))});
    ASSERT_TRUE(osgDB::writeNodeFile(*model, source));
    manager.loadModel(source);
    ASSERT_TRUE(manager.isModelLoaded());
    osg::Geometry* loaded = firstGeometry(manager.getModelRoot());
    ASSERT_NE(loaded, nullptr);
    // Loading through SceneManager prepares the model, so the save below has trees to leave out.
    ASSERT_NE(dynamic_cast<osg::KdTree*>(loaded->getShape()), nullptr) << "a loaded model gets KdTrees";

    const std::string target = folder + "/export." + GetParam();
    manager.saveModel(target);
    // The dialog script collects any message the save would show; none means the save succeeded.
    EXPECT_TRUE(script.texts("message").empty()) << "the save reported a failure";
    const std::string written = fixtures::readFile(target);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.find("KdTree"), std::string::npos);
    EXPECT_NE(dynamic_cast<osg::KdTree*>(loaded->getShape()), nullptr) << "the model keeps its trees after writing";

    ScopedNotifyCapture warnings(osg::WARN);
    osg::ref_ptr<osg::Node> back;
    // The peram file is read from a stream with the osgb reader, because readNodeFile picks its
    // reader by extension.
    if (std::string(GetParam()) == "peram")
    {
        std::ifstream in(target.c_str(), std::ios::binary);
        osgDB::ReaderWriter* rw = osgDB::Registry::instance()->getReaderWriterForExtension("osgb");
        ASSERT_NE(rw, nullptr);
        back = rw->readNode(in, new osgDB::Options).getNode();
    }
    else
        back = osgDB::readNodeFile(target);
    ASSERT_TRUE(back.valid());
    EXPECT_NE(firstGeometry(back.get()), nullptr);
    // Any warning raised while reading the file back fails the test.
    EXPECT_TRUE(warnings.capture->messages.empty()) << warnings.capture->messages.front().second;
}

TEST_P(ExportWithoutKdTreesTest, WritingTheTreesWouldShowInTheFile)
{
    // Proves the check above can fail: the stream writers do store a geometry's KdTree.
    osg::ref_ptr<osg::Group> model = world({box(osg::Vec3(0, 0, 0), osg::Vec3(2, 2, 2))});
    ModelPreparationVisitor prepare;
    model->accept(prepare);
    // writeNodeFile chooses its writer by extension, so the peram case writes an osgb file here.
    const std::string extension = std::string(GetParam()) == "peram" ? "osgb" : GetParam();
    const std::string target = folder + "/unguarded." + extension;
    // Captures warnings so that the unguarded write stays quiet.
    ScopedNotifyCapture quiet(osg::WARN);
    osgDB::writeNodeFile(*model, target);
    EXPECT_NE(fixtures::readFile(target).find("KdTree"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Formats, ExportWithoutKdTreesTest, testing::Values("osgt", "osgb", "peram"));

/*
 * Tests ExternalReferenceVisitor::resolveAll. Each ProxyNode whose files are found is replaced by
 * a group holding the loaded models, in the order of the proxy's names. Names are looked up beside
 * the model, beside the referencing file, or on the proxy's database path. The fixture writes
 * small box models to a temp folder, and each test builds a scene of unloaded proxies, resolves it
 * against model.osgt there and walks the result. The cases cover one file named twice, missing
 * files, nested and cyclic references, and which notices count as warnings.
 */
#include "scene/ExternalReferenceVisitor.h"

#include "support/NotifyCapture.h"
#include "support/SceneFixtures.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <osg/ProxyNode>
#include <osgDB/ReadFile>

#include <sys/stat.h>

namespace
{
// A proxy as a file stores it: names only, children left for whoever resolves it.
osg::ref_ptr<osg::ProxyNode> proxy(const std::vector<std::string>& names, const std::string& label = "proxy")
{
    osg::ref_ptr<osg::ProxyNode> p = new osg::ProxyNode;
    p->setName(label);
    // With no automatic loading, the proxy keeps only its names and loads no children itself.
    p->setLoadingExternalReferenceMode(osg::ProxyNode::NO_AUTOMATIC_LOADING);
    // Name i belongs to child i, so a proxy with two names resolves to a group with two children
    // in that order.
    for (unsigned int i = 0; i < names.size(); ++i) p->setFileName(i, names[i]);
    return p;
}

class ExternalReferenceVisitorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = testpaths::makeTempDir("refs");
        ASSERT_TRUE(fixtures::writeModel(*fixtures::boxGroup("A"), folder + "/a.osgt"));
        ASSERT_TRUE(fixtures::writeModel(*fixtures::boxGroup("B"), folder + "/b.osgt"));
        // Only a path that relative names resolve against; the cycle test is the one that writes
        // this file.
        modelPath = folder + "/model.osgt";
    }
    std::string folder;
    std::string modelPath;
};
}

TEST_F(ExternalReferenceVisitorTest, RepeatedFilesAreReadOnceAndShared)
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(proxy({"a.osgt"}, "first").get());
    // a.osgt is named a second time here, after b.osgt.
    root->addChild(proxy({"b.osgt", "a.osgt"}, "second").get());
    ExternalReferenceVisitor::resolveAll(*root, modelPath);

    ASSERT_EQ(root->getNumChildren(), 2u);
    // No proxy remains, because each one was replaced by a group.
    EXPECT_EQ(fixtures::countNodes(*root, "ProxyNode"), 0u);
    osg::Group* first = root->getChild(0)->asGroup();
    osg::Group* second = root->getChild(1)->asGroup();
    ASSERT_EQ(first->getNumChildren(), 1u);
    ASSERT_EQ(second->getNumChildren(), 2u);
    EXPECT_EQ(first->getChild(0)->getName(), "A");
    EXPECT_EQ(second->getChild(0)->getName(), "B");
    // The second mention of a.osgt is the very node loaded for the first, so the file was read
    // once.
    EXPECT_EQ(second->getChild(1), first->getChild(0));
}

TEST_F(ExternalReferenceVisitorTest, ProxiesWithNoFoundFileKeepTheirContent)
{
    osg::ref_ptr<osg::ProxyNode> missing = proxy({"no_such_model.osgt"}, "missing");
    // A child that is already present stays when its file cannot be found.
    missing->addChild(fixtures::box(osg::Vec3(), 1.0f, "already on screen").get());
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(missing.get());
    ExternalReferenceVisitor::resolveAll(*root, modelPath);
    // The proxy itself stays in place.
    ASSERT_EQ(root->getChild(0), missing.get());
    EXPECT_EQ(missing->getChild(0)->getName(), "already on screen");
}

TEST_F(ExternalReferenceVisitorTest, NestedReferencesResolveFromTheirOwnFolder)
{
    // sub/inner.osgt names "leaf.osgt" beside itself, not beside the model.
    const std::string sub = folder + "/sub";
    ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
    ASSERT_TRUE(fixtures::writeModel(*fixtures::boxGroup("leaf"), sub + "/leaf.osgt"));
    osg::ref_ptr<osg::Group> inner = new osg::Group;
    inner->setName("inner");
    inner->addChild(proxy({"leaf.osgt"}).get());
    // inner.osgt is saved holding a proxy that still needs resolving.
    ASSERT_TRUE(fixtures::writeModel(*inner, sub + "/inner.osgt"));

    osg::ref_ptr<osg::Group> root = new osg::Group;
    // The root names the file with its sub/ folder, while the proxy inside names only leaf.osgt,
    // which exists nowhere but sub/.
    root->addChild(proxy({"sub/inner.osgt"}).get());
    ExternalReferenceVisitor::resolveAll(*root, modelPath);
    EXPECT_EQ(fixtures::countNodes(*root, "ProxyNode"), 0u);
    // Each resolved proxy is a group, so the path runs from root through a group to inner, then
    // through a group to leaf.
    osg::Group* resolvedInner = root->getChild(0)->asGroup()->getChild(0)->asGroup();
    ASSERT_EQ(resolvedInner->getName(), "inner");
    EXPECT_EQ(resolvedInner->getChild(0)->asGroup()->getChild(0)->getName(), "leaf");
}

// What an export inlines and what it misses are warnings; where its walk goes into a referenced file
// and out again is debugging text, which the program's level of notifications does not show.
TEST_F(ExternalReferenceVisitorTest, TheWalkIntoReferencedFilesIsNoWarning)
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(proxy({"a.osgt", "no_such_model.osgt"}, "first").get());
    // Captures notices from NOTICE up; the walk's entering and exiting texts must not appear at
    // that level.
    support::ScopedNotifyCapture notes(osg::NOTICE);
    ExternalReferenceVisitor::resolveAll(*root, modelPath);
    // The loaded file brings a warning naming the proxy, and the missing one a "Not found."
    // warning.
    EXPECT_TRUE(notes.capture->contains(osg::WARN, "ProxyNode first"));
    EXPECT_TRUE(notes.capture->contains(osg::WARN, "Not found."));
    EXPECT_FALSE(notes.capture->contains(osg::NOTICE, "Entering child with path"));
    EXPECT_FALSE(notes.capture->contains(osg::NOTICE, "Exiting child."));
}

TEST_F(ExternalReferenceVisitorTest, CyclesAreSkippedSoTheSceneStaysATree)
{
    // x names y, y names x back; the model names itself too.
    osg::ref_ptr<osg::Group> x = new osg::Group;
    x->setName("x");
    x->addChild(proxy({"y.osgt"}).get());
    osg::ref_ptr<osg::Group> y = new osg::Group;
    y->setName("y");
    y->addChild(proxy({"x.osgt"}).get());
    ASSERT_TRUE(fixtures::writeModel(*x, folder + "/x.osgt"));
    ASSERT_TRUE(fixtures::writeModel(*y, folder + "/y.osgt"));

    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(proxy({"x.osgt"}).get());
    root->addChild(proxy({"model.osgt"}, "self").get());
    // model.osgt is written too, so the "self" proxy names the very model being resolved.
    ASSERT_TRUE(fixtures::writeModel(*root, modelPath));
    ExternalReferenceVisitor::resolveAll(*root, modelPath);

    // root -> group -> x -> group -> y -> (skipped x: empty group); self -> empty group.
    osg::Group* resolvedX = root->getChild(0)->asGroup()->getChild(0)->asGroup();
    ASSERT_EQ(resolvedX->getName(), "x");
    osg::Group* resolvedY = resolvedX->getChild(0)->asGroup()->getChild(0)->asGroup();
    ASSERT_EQ(resolvedY->getName(), "y");
    // x, reached a second time from y, is skipped and becomes an empty group.
    EXPECT_EQ(resolvedY->getChild(0)->asGroup()->getNumChildren(), 0u);
    // A self-reference resolves to an empty group as well.
    EXPECT_EQ(root->getChild(1)->asGroup()->getNumChildren(), 0u);
    EXPECT_EQ(fixtures::countNodes(*root, "ProxyNode"), 0u);
}

TEST_F(ExternalReferenceVisitorTest, AReferenceIsAlsoFoundOnTheProxysDatabasePath)
{
    const std::string elsewhere = testpaths::makeTempDir("refs-elsewhere");
    ASSERT_TRUE(fixtures::writeModel(*fixtures::boxGroup("far"), elsewhere + "/far.osgt"));
    osg::ref_ptr<osg::ProxyNode> p = proxy({"far.osgt"});
    // far.osgt exists only in the other folder, so it can be found through the database path
    // alone.
    p->setDatabasePath(elsewhere);
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(p.get());
    ExternalReferenceVisitor::resolveAll(*root, modelPath);
    EXPECT_EQ(root->getChild(0)->asGroup()->getChild(0)->getName(), "far");
}

TEST(ExternalReferencePublicDataTest, TheProxyFixtureInlinesItsFoundFiles)
{
    // An empty path means the public models are absent, and the test is skipped.
    const std::string path = testpaths::publicModel("derived/proxy_refs.osgt");
    if (path.empty()) GTEST_SKIP() << "public test models are not present";
    osg::ref_ptr<osg::Node> model = osgDB::readRefNodeFile(path);
    ASSERT_TRUE(model.valid());
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(model.get());
    // Names are resolved against the fixture's own path, so its relative references are looked up
    // beside it.
    ExternalReferenceVisitor::resolveAll(*root, path);
    // "missing" names a file that does not exist and stays a proxy; the other two are inlined.
    EXPECT_EQ(fixtures::countNodes(*root, "ProxyNode"), 1u);
}

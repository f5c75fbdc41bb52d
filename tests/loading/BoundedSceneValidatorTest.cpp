/*
 * Tests BoundedSceneValidator::checkAndDropNonFinite, which returns an empty string for a usable
 * scene and otherwise text naming what is wrong. Most cases build a fresh Scene: a root group
 * holding a quad, plus an LOD, a Switch, a MultiSwitch and a Billboard, each with its own quad and
 * a consistent child list. A case then damages one part and checks that the returned text contains
 * an expected phrase. Other tests check that meshes with non-finite vertices are detached from
 * every parent, that stored buffer objects are removed, and that real models under the public data
 * pass.
 */
#include "loading/BoundedSceneValidator.h"

#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <osg/BlendFunc>
#include <osg/Billboard>
#include <osg/BufferObject>
#include <osg/Camera>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/LOD>
#include <osg/PagedLOD>
#include <osg/Switch>
#include <osg/Texture2D>
#include <osgDB/FileNameUtils>
#include <osgDB/FileUtils>
#include <osgDB/ReadFile>
#include <osgSim/MultiSwitch>

#include <cmath>
#include <cstring>
#include <functional>

namespace
{
// Builds a unit quad from four vertices at (offset + i%2, i/2, 0); for offset 2 these are (2,0),
// (3,0), (2,1) and (3,1). The offset keeps each child's quad apart from the others.
osg::ref_ptr<osg::Geometry> makeQuad(float offset = 0.f)
{
    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
    for (int i = 0; i < 4; ++i) vertices->push_back(osg::Vec3(offset + float(i % 2), float(i / 2), 0.f));
    osg::ref_ptr<osg::Geometry> quad = new osg::Geometry;
    quad->setVertexArray(vertices.get());
    // Four normals for four vertices, bound per vertex, so the counts agree until a case shrinks
    // the array to 3.
    osg::ref_ptr<osg::Vec3Array> normals = new osg::Vec3Array(4);
    quad->setNormalArray(normals.get(), osg::Array::BIND_PER_VERTEX);
    // Two triangles, 0-1-2 and 2-1-3. The highest index is 3, the last vertex, so the case that
    // writes 4 into the first index names a vertex one past the end.
    const GLushort indices[] = {0, 1, 2, 2, 1, 3};
    quad->addPrimitiveSet(new osg::DrawElementsUShort(GL_TRIANGLES, 6, indices));
    return quad;
}

// A 4 x 4 RGBA image for textures. Cases change its internal format, packing or row length before
// attaching it.
osg::ref_ptr<osg::Image> makeImage()
{
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(4, 4, 1, GL_RGBA, GL_UNSIGNED_BYTE);
    return image;
}

/** A scene with a quad under a group, and a few of the kinds of nodes whose lists must agree. */
struct Scene
{
    // The LOD gets one range for its one child, the Switch one "on" value, and the MultiSwitch a
    // set 0 with a value for child 0. Each list matches its child count, which the damage cases
    // then break.
    Scene()
    {
        root = new osg::Group;
        quad = makeQuad();
        root->addChild(quad.get());
        lod = new osg::LOD;
        lod->addChild(makeQuad(2).get(), 0.f, 100.f);
        root->addChild(lod.get());
        variants = new osg::Switch;
        variants->addChild(makeQuad(4).get(), true);
        root->addChild(variants.get());
        multi = new osgSim::MultiSwitch;
        multi->addChild(makeQuad(6).get());
        multi->setValue(0, 0, true);
        root->addChild(multi.get());
        billboard = new osg::Billboard;
        billboard->addDrawable(makeQuad(8).get());
        root->addChild(billboard.get());
    }
    // Clearing every group child's own children breaks a root-to-LOD-to-root reference cycle,
    // which would otherwise keep these nodes alive once the ref_ptrs below let go.
    ~Scene()
    {
        // A case may have made the root its own ancestor.
        for (unsigned int i = 0; i < root->getNumChildren(); ++i)
            if (osg::Group* group = root->getChild(i)->asGroup()) group->removeChildren(0, group->getNumChildren());
    }
    // The root owns the scene; the other fields are handles the cases use to damage a node in
    // place.
    osg::ref_ptr<osg::Group> root;
    osg::ref_ptr<osg::Geometry> quad;
    osg::ref_ptr<osg::LOD> lod;
    osg::ref_ptr<osg::Switch> variants;
    osg::ref_ptr<osgSim::MultiSwitch> multi;
    osg::ref_ptr<osg::Billboard> billboard;
};

// Copies the int's bytes straight into the field, bypassing any setter, so the field can hold a
// value such as -1. It requires the field to be at least as large as an int.
template <typename T> void storeRaw(T& field, int value) { std::memcpy(&field, &value, sizeof(value)); }

// A subclass only so that the protected wrap field can be reached.
struct TextureWithStoredWrap : osg::Texture2D
{
    void storeWrap(int value) { storeRaw(_wrap_s, value); }
};

// A texture and a blend function that GL accepts must leave the scene whole: empty text and the
// same child count.
TEST(BoundedSceneValidatorTest, SoundScenePassesUnchanged)
{
    Scene scene;
    scene.quad->getOrCreateStateSet()->setTextureAttributeAndModes(0, new osg::Texture2D(makeImage().get()));
    scene.quad->getOrCreateStateSet()->setAttributeAndModes(new osg::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
    const unsigned int children = scene.root->getNumChildren();
    EXPECT_EQ(BoundedSceneValidator::checkAndDropNonFinite(*scene.root), "");
    EXPECT_EQ(scene.root->getNumChildren(), children);
}

// Scenes every read of which succeeded but that would read past an array, loop for ever or hand GL
// what it does not take: each is refused with what is wrong.
TEST(BoundedSceneValidatorTest, UnusableScenesAreRefused)
{
    // name labels the failure through SCOPED_TRACE, damage is applied to a fresh Scene, and
    // problem is a substring the returned text must contain.
    struct Case
    {
        const char* name;
        std::function<void(Scene&)> damage;
        const char* problem;
    };
    const std::vector<Case> cases = {
        {"index past the vertices",
         [](Scene& s) { static_cast<osg::DrawElementsUShort*>(s.quad->getPrimitiveSet(0))->at(0) = 4; },
         "names a vertex"},
        {"fewer normals than vertices",
         [](Scene& s) { static_cast<osg::Vec3Array*>(s.quad->getNormalArray())->resize(3); },
         "fewer values per vertex"},
        {"a node that contains itself", [](Scene& s) { s.lod->addChild(s.root.get(), 0.f, 1.f); }, "contains itself"},
        {"more billboard positions than drawables",
         [](Scene& s) {
             // Three positions for a billboard that holds a single drawable.
             osg::Billboard::PositionList positions(3);
             s.billboard->setPositionList(positions);
         },
         "billboard"},
        {"a level of detail with more ranges than children", [](Scene& s) { s.lod->setRange(3, 0.f, 1.f); },
         "level of detail"},
        {"a switch with fewer values than children",
         [](Scene& s) { s.variants->setValueList(osg::Switch::ValueList()); }, "switch"},
        {"a multi-switch set shorter than the children",
         [](Scene& s) { s.multi->setValueList(1, osgSim::MultiSwitch::ValueList()); }, "multi-switch"},
        {"a paged level of detail with a range but no file",
         [](Scene& s) {
             osg::ref_ptr<osg::PagedLOD> paged = new osg::PagedLOD;
             // Range 0 has a file but range 1 has none.
             paged->setRange(0, 0.f, 10.f);
             paged->setFileName(0, "near.osgb");
             paged->setRange(1, 10.f, 100.f);
             s.root->addChild(paged.get());
         },
         "paged level of detail"},
        {"an unknown primitive mode", [](Scene& s) { s.quad->getPrimitiveSet(0)->setMode(0x77); }, "unknown mode"},
        {"a mode GL does not enable",
         [](Scene& s) { s.quad->getOrCreateStateSet()->setMode(0xdead, osg::StateAttribute::ON); },
         "mode GL does not know"},
        {"a texture wrap mode of -1",
         [](Scene& s) {
             osg::ref_ptr<TextureWithStoredWrap> texture = new TextureWithStoredWrap;
             texture->setImage(makeImage().get());
             // Stores -1 through the raw copy, so the value does not pass through the wrap setter.
             texture->storeWrap(-1);
             s.quad->getOrCreateStateSet()->setTextureAttributeAndModes(0, texture.get());
         },
         "wrap mode"},
        {"an image format GL does not know",
         [](Scene& s) {
             osg::ref_ptr<osg::Image> image = makeImage();
             image->setInternalTextureFormat(0x1234);
             s.quad->getOrCreateStateSet()->setTextureAttributeAndModes(0, new osg::Texture2D(image.get()));
         },
         "image has a format"},
        {"an image packing of 3",
         [](Scene& s) {
             osg::ref_ptr<osg::Image> image = makeImage();
             image->setPacking(3);
             s.quad->getOrCreateStateSet()->setTextureAttributeAndModes(0, new osg::Texture2D(image.get()));
         },
         "impossible size"},
        {"an image row length shorter than its rows",
         [](Scene& s) {
             osg::ref_ptr<osg::Image> image = makeImage();
             // A row length of 3 pixels, shorter than the image's 4-pixel width.
             image->setRowLength(3);
             s.quad->getOrCreateStateSet()->setTextureAttributeAndModes(0, new osg::Texture2D(image.get()));
         },
         "impossible size"},
        {"a negative image row length",
         [](Scene& s) {
             osg::ref_ptr<osg::Image> image = makeImage();
             image->setRowLength(-4);
             s.quad->getOrCreateStateSet()->setTextureAttributeAndModes(0, new osg::Texture2D(image.get()));
         },
         "impossible size"},
        {"a blend factor GL does not know",
         [](Scene& s) { s.quad->getOrCreateStateSet()->setAttribute(new osg::BlendFunc(GL_SRC_ALPHA, 0x4242)); },
         "blend"},
        {"a class the program does not read", [](Scene& s) { s.root->addChild(new osg::Camera); }, "osg::Camera"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets its own scene, so one case's damage never carries into the next.
        Scene scene;
        c.damage(scene);
        const std::string problem = BoundedSceneValidator::checkAndDropNonFinite(*scene.root);
        // A substring match, so only the key phrase is tied down and the rest of the message is
        // free.
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
}

TEST(BoundedSceneValidatorTest, MeshesWithNonFiniteVerticesAreLeftOut)
{
    Scene scene;
    // The quad's third vertex gets a NaN y on the next line.
    osg::ref_ptr<osg::Geometry> broken = makeQuad();
    (*static_cast<osg::Vec3Array*>(broken->getVertexArray()))[2].y() = std::nanf("");
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(broken.get());
    scene.root->addChild(geode.get());
    scene.root->addChild(broken.get()); // shared: left out everywhere
    const unsigned int children = scene.root->getNumChildren();

    // Dropping the mesh is not a refusal: the text stays empty because the rest of the scene is
    // still drawable.
    EXPECT_EQ(BoundedSceneValidator::checkAndDropNonFinite(*scene.root), "");
    // No parents left means the mesh was removed both from the geode and from the root directly.
    EXPECT_EQ(broken->getNumParents(), 0u);
    // Only the direct child goes; the geode stays, now without a drawable.
    EXPECT_EQ(scene.root->getNumChildren(), children - 1);
    // With the NaN mesh gone, the recomputed bound has a finite centre and radius.
    const osg::BoundingSphere& bound = scene.root->getBound();
    EXPECT_TRUE(bound.valid() && std::isfinite(bound.radius()) && std::isfinite(bound.center().x()));

    // A model that is nothing but such a mesh has nothing left to show.
    EXPECT_NE(BoundedSceneValidator::checkAndDropNonFinite(*broken), "");
}

// Buffer objects come from the program's own preparation, never from a file: a stored one names
// its own GL target, on which drivers crash.
TEST(BoundedSceneValidatorTest, StoredBufferObjectsAreDropped)
{
    Scene scene;
    scene.quad->setUseVertexBufferObjects(true);
    osg::ref_ptr<osg::Image> image = makeImage();
    image->setPixelBufferObject(new osg::PixelBufferObject(image.get()));
    scene.quad->getOrCreateStateSet()->setTextureAttributeAndModes(0, new osg::Texture2D(image.get()));
    ASSERT_TRUE(scene.quad->getVertexArray()->getBufferObject());
    // Gives the stored vertex buffer a target of all ones, the case the comment above describes.
    scene.quad->getVertexArray()->getBufferObject()->setTarget(static_cast<GLenum>(-1));

    // Stored buffer objects are stripped without a refusal, from arrays, primitive sets and images
    // alike.
    EXPECT_EQ(BoundedSceneValidator::checkAndDropNonFinite(*scene.root), "");
    EXPECT_FALSE(scene.quad->getVertexArray()->getBufferObject());
    EXPECT_FALSE(scene.quad->getNormalArray()->getBufferObject());
    EXPECT_FALSE(scene.quad->getPrimitiveSet(0)->getBufferObject());
    EXPECT_FALSE(image->getBufferObject());
    // Preparing the model then makes buffer objects of its own.
    scene.quad->setUseVertexBufferObjects(true);
    // Buffer objects made after validation come from the library and carry the standard
    // array-buffer target.
    ASSERT_TRUE(scene.quad->getVertexArray()->getBufferObject());
    EXPECT_EQ(scene.quad->getVertexArray()->getBufferObject()->getTarget(), static_cast<GLenum>(GL_ARRAY_BUFFER_ARB));
}

// Walks folder recursively, skipping "." and "..", and collects files by lower-cased extension.
// For example, "Tree.OSGB" counts as "osgb".
void modelFilesUnder(const std::string& folder, std::vector<std::string>& found)
{
    for (const std::string& name : osgDB::getDirectoryContents(folder))
    {
        if (name == "." || name == "..") continue;
        const std::string path = folder + "/" + name;
        const std::string extension = osgDB::convertToLowerCase(osgDB::getFileExtension(name));
        if (osgDB::fileType(path) == osgDB::DIRECTORY)
            modelFilesUnder(path, found);
        else if (extension == "osgt" || extension == "osgb" || extension == "osg" || extension == "ive" ||
                 extension == "flt" || extension == "dae")
            found.push_back(path);
    }
}

// Real models of every format the program opens hold only what the table allows.
TEST(BoundedSceneValidatorTest, RealModelsPass)
{
    // Without the public data set there are no real models to check, so the test is skipped
    // instead of failing.
    if (testpaths::publicData().empty()) GTEST_SKIP() << "the public models are absent";
    std::vector<std::string> paths;
    modelFilesUnder(testpaths::publicData(), paths);
    unsigned int read = 0;
    for (const std::string& path : paths)
    {
        osg::ref_ptr<osg::Node> node = osgDB::readRefNodeFile(path);
        // Files the installed plugins cannot read are passed over. The count checked below still
        // requires at least one model to load.
        if (!node.valid()) continue;
        ++read;
        EXPECT_EQ(BoundedSceneValidator::checkAndDropNonFinite(*node), "") << path;
    }
    EXPECT_GT(read, 0u);
}
}

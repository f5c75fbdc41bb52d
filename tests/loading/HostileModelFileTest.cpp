#include "loading/ModelFileReader.h"

#include "support/SceneFixtures.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <osg/Billboard>
#include <osg/BufferObject>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Texture2D>
#include <osg/Version>
#include <osgDB/FileNameUtils>
#include <osgDB/ObjectWrapper>
#include <osgDB/ReaderWriter>
#include <osgDB/Registry>
#include <osgDB/WriteFile>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
bool exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

osgDB::ReaderWriter* osgb() { return osgDB::Registry::instance()->getReaderWriterForExtension("osgb"); }

osg::ref_ptr<osg::Node> libraryRead(const std::string& bytes)
{
    std::istringstream in(bytes);
    osgDB::ReaderWriter::ReadResult rr = osgb()->readNode(in);
    return rr.validNode() ? rr.getNode() : nullptr;
}

osg::ref_ptr<osg::Geometry> makeQuad(float offset)
{
    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
    for (int i = 0; i < 4; ++i) vertices->push_back(osg::Vec3(offset + float(i % 2), float(i / 2), 0.f));
    osg::ref_ptr<osg::Geometry> quad = new osg::Geometry;
    quad->setVertexArray(vertices.get());
    const GLushort indices[] = {0, 1, 2, 2, 1, 3};
    quad->addPrimitiveSet(new osg::DrawElementsUShort(GL_TRIANGLES, 6, indices));
    return quad;
}

/** A group that names itself as a class the program has never heard of. */
class ForeignGroup : public osg::Group
{
public:
    ForeignGroup(const std::string& library, const std::string& name) : _library(library), _name(name) {}
    const char* libraryName() const override { return _library.c_str(); }
    const char* className() const override { return _name.c_str(); }

private:
    std::string _library, _name;
};

osg::Object* createGroup() { return new osg::Group; }

/** A model whose root holds an object of the class library::name, written while a wrapper of that
    name exists only for the writing. */
void writeForeignModel(const std::string& library, const std::string& name, const std::string& path)
{
    const std::string className = library + "::" + name;
    osg::ref_ptr<osgDB::ObjectWrapper> wrapper =
        new osgDB::ObjectWrapper(&createGroup, className, "osg::Object osg::Node osg::Group " + className);
    osgDB::ObjectWrapperManager* manager = osgDB::Registry::instance()->getObjectWrapperManager();
    manager->addWrapper(wrapper.get());
    osg::ref_ptr<osg::Group> root = new osg::Group;
    osg::ref_ptr<ForeignGroup> foreign = new ForeignGroup(library, name);
    foreign->addChild(makeQuad(0).get());
    root->addChild(foreign.get());
    if (osgDB::getLowerCaseFileExtension(path) == "peram")
        fixtures::writeBytes(path, fixtures::streamBytes(*root));
    else
        osgDB::writeNodeFile(*root, path);
    manager->removeWrapper(wrapper.get());
}

std::string mappedLibraries() { return fixtures::readFile("/proc/self/maps"); }

class HostileModelFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = testpaths::makeTempDir("hostile");
        ASSERT_FALSE(folder.empty());
        ModelFileReader::setProbeExecutable(testpaths::binaryDir() + "/bin/peram-probe");
    }
    void TearDown() override { ModelFileReader::setProbeExecutable(testpaths::binaryDir() + "/bin/peram-probe"); }
    std::string file(const std::string& name) const { return folder + "/" + name; }
    bool probeBuilt() const { return ::access(ModelFileReader::probeExecutable().c_str(), X_OK) == 0; }

    std::string folder;
};

// A class name in a file makes the library load shared libraries named after it; the only classes
// read are those registered at start-up, in the program and in the probe alike, and nothing is loaded.
TEST_F(HostileModelFileTest, UnknownClassesAreRefusedAndLoadNothing)
{
    const std::string marker = testpaths::binaryDir() + "/test-fixtures/marker.so";
    ASSERT_TRUE(exists(marker)) << marker;
    const std::string markerFile = file("loaded-marker");
    ::setenv("PERAM_MARKER_FILE", markerFile.c_str(), 1);
    // Beside the model, where the library's search reaches through the working directory.
    ::mkdir(file("osgPlugins-" + std::string(osgGetVersion())).c_str(), 0755);
    const std::string plugins = "osgPlugins-" + std::string(osgGetVersion());
    const std::vector<std::string> beside = {"libevil.so",
                                             "osgdb_evil.so",
                                             "osgdb_serializers_evil.so",
                                             plugins + "/osgdb_evil.so",
                                             plugins + "/osgdb_serializers_evil.so",
                                             plugins + "/osgdb_deprecated_evil.so"};
    for (const std::string& name : beside) fixtures::writeBytes(file(name), fixtures::readFile(marker));

    struct Case
    {
        const char* library;
        const char* name;
        const char* mustNotLoad; // part of a library file name
    };
    const Case cases[] = {
        {"evil", "Thing", "evil"},                              // a library placed beside the model
        {"../../../../../../tmp/peram", "Thing", "peram.so"},   // a path out of every folder
        {"osgTerrain", "Foo", "osgdb_osgterrain"},              // a class a loaded domain does not have
        {"lua", "Script", "osgdb_lua"},                         // an installed plug-in that runs scripts
        {"osgPresentation", "SlideShow", "libosgPresentation"}, // an installed library never loaded
    };
    const std::string before = mappedLibraries();
    char cwd[4096];
    ASSERT_TRUE(::getcwd(cwd, sizeof(cwd)));
    ASSERT_EQ(::chdir(folder.c_str()), 0);
    for (const Case& c : cases)
    {
        const std::string className = std::string(c.library) + "::" + c.name;
        SCOPED_TRACE(className);
        writeForeignModel(c.library, c.name, file("foreign.peram"));
        ModelFileReader::Result ours = ModelFileReader::read(file("foreign.peram"));
        EXPECT_EQ(ours.status, ModelFileReader::READ_FAILED);
        EXPECT_FALSE(ours.node.valid());
        EXPECT_NE(ours.detail.find(className), std::string::npos) << ours.detail;

        if (probeBuilt())
        {
            // The binary stream under the library's name: refused here, then by the probe.
            for (const char* name : {"foreign.osgt", "foreign.osgb"})
            {
                writeForeignModel(c.library, c.name, file(name));
                ModelFileReader::Result other = ModelFileReader::read(file(name));
                EXPECT_EQ(other.status, ModelFileReader::READ_FAILED) << name;
                EXPECT_FALSE(other.detail.empty()) << name;
            }
        }
        const std::string after = mappedLibraries();
        if (before.find(c.mustNotLoad) == std::string::npos)
        {
            EXPECT_EQ(after.find(c.mustNotLoad), std::string::npos);
        }
    }
    // The old text format looks classes up by a library of its own: the libraries it asks for are not
    // there, as for a class of a library that is not installed, and it reads on without the object.
    if (probeBuilt())
    {
        fixtures::writeBytes(file("foreign.osg"), "Group {\n  name \"kept\"\n  evil::Thing {\n  }\n}\n");
        ModelFileReader::Result old = ModelFileReader::read(file("foreign.osg"));
        ASSERT_EQ(old.status, ModelFileReader::READ_OK) << old.detail;
        EXPECT_EQ(old.node->getName(), "kept");
        ASSERT_TRUE(old.node->asGroup());
        EXPECT_EQ(old.node->asGroup()->getNumChildren(), 0u);
    }
    ASSERT_EQ(::chdir(cwd), 0);
    EXPECT_FALSE(exists(markerFile));
    ::unsetenv("PERAM_MARKER_FILE");
}

// The library's billboard reader sets each stored position into a list sized by the drawables, past
// its end when there are more positions.
TEST_F(HostileModelFileTest, BillboardWithMorePositionsThanDrawablesIsRefused)
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    osg::ref_ptr<osg::Billboard> billboard = new osg::Billboard;
    billboard->addDrawable(makeQuad(0).get());
    osg::Billboard::PositionList positions(64, osg::Vec3(1.f, 2.f, 3.f));
    billboard->setPositionList(positions);
    root->addChild(billboard.get());
    fixtures::writeBytes(file("billboard.peram"), fixtures::streamBytes(*root));
    ModelFileReader::Result result = ModelFileReader::read(file("billboard.peram"));
    EXPECT_EQ(result.status, ModelFileReader::READ_FAILED);
    EXPECT_NE(result.detail.find("billboard"), std::string::npos) << result.detail;

    // One position per drawable reads back as written.
    billboard->getPositionList().resize(1);
    fixtures::writeBytes(file("billboard.peram"), fixtures::streamBytes(*root));
    result = ModelFileReader::read(file("billboard.peram"));
    ASSERT_EQ(result.status, ModelFileReader::READ_OK) << result.detail;
    const osg::Billboard* read = dynamic_cast<const osg::Billboard*>(result.node->asGroup()->getChild(0));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->getPositionList().size(), 1u);
    EXPECT_EQ(read->getPosition(0), osg::Vec3(1.f, 2.f, 3.f));
}

// Damage the program repairs rather than refuses: a stored buffer object (its GL target crashes
// drivers) is dropped, a mesh whose vertices are not finite is left out.
TEST_F(HostileModelFileTest, StoredBufferTargetsAndNonFiniteMeshesAreRepaired)
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    osg::ref_ptr<osg::Geometry> good = makeQuad(0), broken = makeQuad(5);
    good->setUseVertexBufferObjects(true);
    good->getVertexArray()->getBufferObject()->setTarget(static_cast<GLenum>(-1));
    (*static_cast<osg::Vec3Array*>(broken->getVertexArray()))[1].x() = std::numeric_limits<float>::infinity();
    root->addChild(good.get());
    root->addChild(broken.get());
    const std::string bytes = fixtures::streamBytes(*root);
    osg::ref_ptr<osg::Node> theirs = libraryRead(bytes);
    ASSERT_TRUE(theirs.valid());
    const osg::Geometry* stored = theirs->asGroup()->getChild(0)->asGeometry();
    ASSERT_TRUE(stored && stored->getVertexArray()->getBufferObject()) << "the file carries the buffer object";
    EXPECT_EQ(stored->getVertexArray()->getBufferObject()->getTarget(), static_cast<GLenum>(-1));

    fixtures::writeBytes(file("repaired.peram"), bytes);
    ModelFileReader::Result result = ModelFileReader::read(file("repaired.peram"));
    ASSERT_EQ(result.status, ModelFileReader::READ_OK) << result.detail;
    osg::Group* group = result.node->asGroup();
    ASSERT_TRUE(group);
    ASSERT_EQ(group->getNumChildren(), 1u);
    const osg::Geometry* mesh = group->getChild(0)->asGeometry();
    ASSERT_TRUE(mesh);
    EXPECT_FALSE(mesh->getVertexArray()->getBufferObject());
    const osg::BoundingSphere& bound = result.node->getBound();
    EXPECT_TRUE(std::isfinite(bound.radius()) && std::isfinite(bound.center().x()));
}

/** The bytes of a model with one 4x4 texture and its mip-map levels, offsets 64 (2x2) and 80 (1x1). */
std::string mipmappedImageModel()
{
    osg::ref_ptr<osg::Image> image = new osg::Image;
    unsigned char* data = new unsigned char[84]();
    image->setImage(4, 4, 1, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, data, osg::Image::USE_NEW_DELETE);
    image->setMipmapLevels(osg::Image::MipmapDataType{64, 80});
    osg::ref_ptr<osg::Geometry> quad = makeQuad(0);
    quad->getOrCreateStateSet()->setTextureAttributeAndModes(0, new osg::Texture2D(image.get()));
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(quad.get());
    return fixtures::streamBytes(*root);
}

/** Overwrites the first run of these 32-bit values in the stream with others. */
void patchInts(std::string& bytes, const std::vector<int>& from, const std::vector<int>& to)
{
    const std::string::size_type at =
        bytes.find(std::string(reinterpret_cast<const char*>(from.data()), from.size() * sizeof(int)));
    ASSERT_NE(at, std::string::npos);
    std::memcpy(&bytes[at], to.data(), to.size() * sizeof(int));
}

// An inline image whose data is shorter than its size or its mip-map levels say: drawing it reads
// past the data.
TEST_F(HostileModelFileTest, ImageShorterThanItsSizeIsRefused)
{
    const std::string good = mipmappedImageModel();
    fixtures::writeBytes(file("image.peram"), good);
    ASSERT_EQ(ModelFileReader::read(file("image.peram")).status, ModelFileReader::READ_OK);

    struct Case
    {
        const char* name;
        std::vector<int> from, to; // width, height, depth, formats and type; or level count and offsets
    };
    const Case cases[] = {
        {"wider than its data", {4, 4, 1, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE}, {64}},
        {"a level past the data", {2, 64, 80}, {2, 64, 1000}},
        {"more levels than the data holds", {2, 64, 80}, {3, 64, 80}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string bytes = good;
        patchInts(bytes, c.from, c.to);
        fixtures::writeBytes(file("short-image.peram"), bytes);
        ModelFileReader::Result result = ModelFileReader::read(file("short-image.peram"));
        EXPECT_EQ(result.status, ModelFileReader::READ_FAILED);
        EXPECT_NE(result.detail.find("image"), std::string::npos) << result.detail;
    }
}
}

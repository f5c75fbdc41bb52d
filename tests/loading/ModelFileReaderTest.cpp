#include "loading/ModelFileReader.h"

#include "loading/BoundedSceneValidator.h"
#include "common/StreamWriting.h"
#include "scene/ModelPreparationVisitor.h"
#include "support/SceneFixtures.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Image>
#include <osg/Material>
#include <osg/MatrixTransform>
#include <osg/NodeVisitor>
#include <osg/PagedLOD>
#include <osg/ShapeDrawable>
#include <osg/Switch>
#include <osg/Texture2D>
#include <osgDB/FileNameUtils>
#include <osgSim/MultiSwitch>
#include <osgText/Text>
#include <osgDB/ReaderWriter>
#include <osgDB/ReadFile>
#include <osgDB/WriteFile>
#include <osgDB/Registry>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

osgDB::ReaderWriter* osgb() { return osgDB::Registry::instance()->getReaderWriterForExtension("osgb"); }

/** The library's own reading of a ".peram" file: the binary reader on a binary file stream, its pages
    looked up beside the file as the library does for a file it opens by name. */
osg::ref_ptr<osg::Node> libraryRead(const std::string& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    osg::ref_ptr<osgDB::Options> options = new osgDB::Options;
    options->getDatabasePathList().push_back(osgDB::getFilePath(path));
    osgDB::ReaderWriter::ReadResult rr = osgb()->readNode(in, options.get());
    return rr.validNode() ? rr.getNode() : nullptr;
}

osg::Geometry* makeMesh(int columns, int rows, bool uintIndices)
{
    osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
    osg::ref_ptr<osg::Vec3Array> normals = new osg::Vec3Array;
    osg::ref_ptr<osg::Vec4Array> colours = new osg::Vec4Array;
    osg::ref_ptr<osg::Vec2Array> texCoords = new osg::Vec2Array;
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c)
        {
            vertices->push_back(osg::Vec3(float(c), float(r), float((c * r) % 3)));
            normals->push_back(osg::Vec3(0.f, 0.f, 1.f));
            colours->push_back(osg::Vec4(float(c) / columns, float(r) / rows, 0.5f, 1.f));
            texCoords->push_back(osg::Vec2(float(c) / columns, float(r) / rows));
        }
    osg::ref_ptr<osg::DrawElements> triangles;
    if (uintIndices)
        triangles = new osg::DrawElementsUInt(GL_TRIANGLES);
    else
        triangles = new osg::DrawElementsUShort(GL_TRIANGLES);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
        {
            const unsigned int i = r * (columns + 1) + c;
            for (unsigned int index : {i, i + 1, i + columns + 2, i, i + columns + 2, i + columns + 1})
                triangles->addElement(index);
        }
    osg::Geometry* geometry = new osg::Geometry;
    geometry->setVertexArray(vertices.get());
    geometry->setNormalArray(normals.get(), osg::Array::BIND_PER_VERTEX);
    geometry->setColorArray(colours.get(), osg::Array::BIND_PER_VERTEX);
    geometry->setTexCoordArray(0, texCoords.get(), osg::Array::BIND_PER_VERTEX);
    geometry->addPrimitiveSet(triangles.get());
    return geometry;
}

/** A small model of the kinds of objects real models hold: groups, a transform, a switch, meshes with
    16- and 32-bit indices and plain vertex runs, materials and a tiny inline texture. */
osg::ref_ptr<osg::Group> makeModel()
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->setName("root");

    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->setName("meshes");
    geode->addDrawable(makeMesh(4, 3, false));
    osg::Geometry* strip = makeMesh(3, 2, true);
    strip->addPrimitiveSet(new osg::DrawArrays(GL_LINE_STRIP, 0, 6));
    geode->addDrawable(strip);
    osg::ref_ptr<osg::Material> material = new osg::Material;
    material->setDiffuse(osg::Material::FRONT_AND_BACK, osg::Vec4(0.8f, 0.2f, 0.1f, 1.f));
    geode->getOrCreateStateSet()->setAttributeAndModes(material.get());

    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(4, 4, 1, GL_RGBA, GL_UNSIGNED_BYTE);
    for (unsigned int i = 0; i < image->getTotalSizeInBytes(); ++i)
        image->data()[i] = static_cast<unsigned char>(i * 7);
    osg::ref_ptr<osg::Texture2D> texture = new osg::Texture2D(image.get());
    strip->getOrCreateStateSet()->setTextureAttributeAndModes(0, texture.get());

    osg::ref_ptr<osg::MatrixTransform> transform = new osg::MatrixTransform(osg::Matrix::translate(10, 0, 0));
    transform->addChild(geode.get());
    osg::ref_ptr<osg::Switch> variants = new osg::Switch;
    variants->setName("variants");
    variants->addChild(transform.get(), true);
    variants->addChild(geode.get(), false);
    root->addChild(variants.get());
    return root;
}

struct SceneCounts
{
    unsigned int nodes = 0;
    unsigned long long vertices = 0;
    unsigned long long indices = 0;
};

class CountVisitor : public osg::NodeVisitor
{
public:
    CountVisitor() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
    void apply(osg::Node& node) override
    {
        ++counts.nodes;
        if (osg::Geometry* geometry = node.asGeometry())
        {
            if (geometry->getVertexArray()) counts.vertices += geometry->getVertexArray()->getNumElements();
            for (const auto& set : geometry->getPrimitiveSetList()) counts.indices += set->getNumIndices();
        }
        traverse(node);
    }
    SceneCounts counts;
};

SceneCounts countsOf(osg::Node& node)
{
    CountVisitor visitor;
    node.accept(visitor);
    return visitor.counts;
}

/** What the program does with a model it was handed, so that a damaged one that still gives a node
    is used as it would be: prepared for drawing and intersections, bounded, counted. */
void useModel(osg::Node& node)
{
    ModelPreparationVisitor prepare;
    node.accept(prepare);
    node.getBound();
    countsOf(node);
}

class ModelFileReaderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = testpaths::makeTempDir("reader");
        ASSERT_FALSE(folder.empty());
        model = makeModel();
        good = fixtures::streamBytes(*model);
        ModelFileReader::setProbeExecutable(testpaths::binaryDir() + "/bin/peram-probe");
    }
    void TearDown() override { ModelFileReader::setProbeExecutable(testpaths::binaryDir() + "/bin/peram-probe"); }

    std::string file(const std::string& name) const { return folder + "/" + name; }

    /** Reads damaged bytes as a ".peram" file: an error or a usable node, nothing else. */
    void expectSurvives(const std::string& bytes, const std::string& what)
    {
        const std::string path = file("damaged.peram");
        fixtures::writeBytes(path, bytes);
        ModelFileReader::Result result = ModelFileReader::read(path);
        ASSERT_NE(result.status, ModelFileReader::OPEN_FAILED) << what;
        if (result.status == ModelFileReader::READ_OK)
        {
            ASSERT_TRUE(result.node.valid()) << what;
            useModel(*result.node);
            ++accepted;
        }
        else
        {
            EXPECT_FALSE(result.node.valid()) << what;
            EXPECT_FALSE(result.detail.empty()) << what;
            ++rejected;
        }
    }

    bool probeBuilt() const { return ::access(ModelFileReader::probeExecutable().c_str(), X_OK) == 0; }

    std::string folder;
    osg::ref_ptr<osg::Group> model;
    std::string good;
    unsigned int accepted = 0, rejected = 0;
};

namespace
{
osg::ref_ptr<osg::Group> shapeModel(osg::Shape* shape, float detailRatio)
{
    osg::ref_ptr<osg::TessellationHints> hints = new osg::TessellationHints;
    hints->setDetailRatio(detailRatio);
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(new osg::ShapeDrawable(shape, hints.get()));
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(geode.get());
    return root;
}

osg::ref_ptr<osg::HeightField> heightField(unsigned int columns, unsigned int rows)
{
    osg::ref_ptr<osg::HeightField> field = new osg::HeightField;
    field->allocate(columns, rows);
    field->setXInterval(0.5f);
    field->setYInterval(0.5f);
    for (unsigned int r = 0; r < rows; ++r)
        for (unsigned int c = 0; c < columns; ++c) field->setHeight(c, r, float((c + r) % 5));
    return field;
}
}

// A shape drawable is tessellated by the library from its shape and detail ratio as the stream is
// read: what the stored numbers would build is bounded by the file's size before anything is built,
// in the program's own format and in the text stream the probe reads (each refused in the same
// words), while a sound shape is built as the library builds it. A box is made of 24 vertices
// whatever its ratio.
TEST_F(ModelFileReaderTest, ShapesAreBoundedByTheFileBeforeTheyAreBuilt)
{
    if (!probeBuilt()) GTEST_SKIP() << "peram-probe is not built at " << ModelFileReader::probeExecutable();
    struct Case
    {
        const char* name;
        std::function<osg::ref_ptr<osg::Shape>()> shape;
        float soundRatio, damagedRatio;
    };
    const Case cases[] = {
        {"sphere", [] { return new osg::Sphere(osg::Vec3(), 2.f); }, 3.f, 60.f},
        {"cylinder", [] { return new osg::Cylinder(osg::Vec3(), 1.f, 3.f); }, 3.f, 20000.f},
        {"cone", [] { return new osg::Cone(osg::Vec3(), 1.f, 3.f); }, 3.f, 60.f},
        {"capsule", [] { return new osg::Capsule(osg::Vec3(), 1.f, 3.f); }, 3.f, 60.f},
        {"box", [] { return new osg::Box(osg::Vec3(), 1.f, 2.f, 3.f); }, 3.f, 0.f},
        {"height field", [] { return heightField(16, 12); }, 3.f, 0.f},
    };
    const std::string refused = "a shape would make more vertices than the size of its file allows";
    for (const Case& c : cases)
    {
        osg::ref_ptr<osg::Group> sound = shapeModel(c.shape().get(), c.soundRatio);
        const unsigned int vertices =
            fixtures::findFirst<osg::ShapeDrawable>(*sound)->getVertexArray()->getNumElements();
        fixtures::writeBytes(file("sound.peram"), fixtures::streamBytes(*sound));
        ASSERT_TRUE(osgDB::writeNodeFile(*sound, file("sound.osgt")));
        for (const char* name : {"sound.peram", "sound.osgt"})
        {
            ModelFileReader::Result read = ModelFileReader::read(file(name));
            ASSERT_EQ(read.status, ModelFileReader::READ_OK) << c.name << ", " << name << ": " << read.detail;
            osg::ShapeDrawable* drawable = fixtures::findFirst<osg::ShapeDrawable>(*read.node);
            ASSERT_NE(drawable, nullptr) << c.name << ", " << name;
            ASSERT_NE(drawable->getVertexArray(), nullptr) << c.name << ", " << name;
            EXPECT_EQ(drawable->getVertexArray()->getNumElements(), vertices) << c.name << ", " << name;
        }
        if (c.damagedRatio <= 0.f) continue;
        osg::ref_ptr<osg::Group> damaged = shapeModel(c.shape().get(), c.damagedRatio);
        fixtures::writeBytes(file("damaged.peram"), fixtures::streamBytes(*damaged));
        ASSERT_TRUE(osgDB::writeNodeFile(*damaged, file("damaged.osgt")));
        ModelFileReader::Result peram = ModelFileReader::read(file("damaged.peram"));
        EXPECT_EQ(peram.status, ModelFileReader::READ_FAILED) << c.name;
        EXPECT_EQ(peram.detail, refused) << c.name;
        ModelFileReader::Result text = ModelFileReader::read(file("damaged.osgt"));
        EXPECT_EQ(text.status, ModelFileReader::READ_FAILED) << c.name;
        EXPECT_EQ(text.detail, refused) << c.name;
    }

    // A box of any ratio is drawn; a height field whose grid the stream cannot hold is refused.
    osg::ref_ptr<osg::Group> box = shapeModel(new osg::Box(osg::Vec3(), 1.f), 1e30f);
    fixtures::writeBytes(file("box.peram"), fixtures::streamBytes(*box));
    ModelFileReader::Result boxRead = ModelFileReader::read(file("box.peram"));
    ASSERT_EQ(boxRead.status, ModelFileReader::READ_OK) << boxRead.detail;
    EXPECT_EQ(fixtures::findFirst<osg::ShapeDrawable>(*boxRead.node)->getVertexArray()->getNumElements(), 24u);

    std::string field = fixtures::streamBytes(*shapeModel(heightField(7777, 3).get(), 1.f));
    const unsigned int area[2] = {7777, 3}, larger[2] = {7777, 300000};
    const std::string::size_type at = field.find(std::string(reinterpret_cast<const char*>(area), sizeof area));
    ASSERT_NE(at, std::string::npos);
    field.replace(at, sizeof larger, reinterpret_cast<const char*>(larger), sizeof larger);
    fixtures::writeBytes(file("field.peram"), field);
    ModelFileReader::Result fieldRead = ModelFileReader::read(file("field.peram"));
    EXPECT_EQ(fieldRead.status, ModelFileReader::READ_FAILED);
    EXPECT_EQ(fieldRead.detail, "a height field has more heights than the rest of the stream holds");
}

// Every refusal the probe gives says in words what was wrong, and the same words as this process's
// reader for the same damage: a height field whose stored grid has more heights than it can hold
// reads alike as the program's format, as the library's binary stream (which goes on to the probe
// once this process's reader refuses it) and as its text stream. Whatever a probe ends with, the
// user is never shown a number of the file reader's.
TEST_F(ModelFileReaderTest, TheProbesRefusalsSayInWordsWhatWasWrong)
{
    if (!probeBuilt()) GTEST_SKIP() << "peram-probe is not built at " << ModelFileReader::probeExecutable();
    osg::ref_ptr<osg::Group> field = shapeModel(heightField(7777, 3).get(), 1.f);
    std::string binary = fixtures::streamBytes(*field);
    const unsigned int area[2] = {7777, 3}, forged[2] = {7777, 600000};
    const std::string::size_type at = binary.find(std::string(reinterpret_cast<const char*>(area), sizeof area));
    ASSERT_NE(at, std::string::npos);
    binary.replace(at, sizeof forged, reinterpret_cast<const char*>(forged), sizeof forged);
    ASSERT_TRUE(osgDB::writeNodeFile(*field, file("field.osgt")));
    std::string text = fixtures::readFile(file("field.osgt"));
    const std::string::size_type textAt = text.find("Area 7777 3");
    ASSERT_NE(textAt, std::string::npos);
    text.replace(textAt, std::strlen("Area 7777 3"), "Area 7777 600000");
    fixtures::writeBytes(file("field.peram"), binary);
    fixtures::writeBytes(file("field.osgb"), binary);
    fixtures::writeBytes(file("field.osgt"), text);
    for (const char* name : {"field.peram", "field.osgb", "field.osgt"})
    {
        ModelFileReader::Result read = ModelFileReader::read(file(name));
        EXPECT_EQ(read.status, ModelFileReader::READ_FAILED) << name;
        EXPECT_EQ(read.detail, "a height field has more heights than it can hold") << name;
    }

    // A probe that ends with any status, one it gives or one it never gives (a plug-in that exits,
    // a sanitizer's abort), after it took its job.
    ASSERT_TRUE(osgDB::writeNodeFile(*model, file("model.osgt")));
    for (int status = 1; status < 256; ++status)
    {
        const std::string probe = file("probe-" + std::to_string(status));
        fixtures::writeBytes(probe, "#!/bin/sh\ncat >/dev/null\nexit " + std::to_string(status) + "\n");
        ASSERT_EQ(::chmod(probe.c_str(), 0700), 0);
        ModelFileReader::setProbeExecutable(probe);
        ModelFileReader::Result read = ModelFileReader::read(file("model.osgt"));
        EXPECT_EQ(read.status, ModelFileReader::READ_FAILED) << status;
        EXPECT_FALSE(read.detail.empty()) << status;
        EXPECT_EQ(read.detail.find("status"), std::string::npos) << status << ": " << read.detail;
    }
}

// Good files read into exactly the scene the library reads: written out again, both give the same bytes.
TEST_F(ModelFileReaderTest, GoodFilesReadAsTheLibraryReadsThem)
{
    std::vector<std::string> paths = {file("model.peram")};
    fixtures::writeBytes(paths[0], good);
    // Byte-swapped and old-version streams are not ours to make; real third-party files stand in.
    for (const char* name : {"scans/stanford-bunny.osgb", "oblique-tile/test.osgb"})
    {
        const std::string source = testpaths::publicModel(name);
        if (source.empty())
        {
            std::cout << "public model " << name << " is absent; only the generated one is compared" << std::endl;
            continue;
        }
        paths.push_back(file(std::string("public-") + std::to_string(paths.size()) + ".peram"));
        fixtures::writeBytes(paths.back(), fixtures::readFile(source));
    }

    for (const std::string& path : paths)
    {
        SCOPED_TRACE(path);
        ModelFileReader::Result ours = ModelFileReader::readPeram(path);
        ASSERT_EQ(ours.status, ModelFileReader::READ_OK) << ours.detail;
        osg::ref_ptr<osg::Node> theirs = libraryRead(path);
        ASSERT_TRUE(theirs.valid());
        // The same repairs (buffer objects of the file's own are dropped) on the library's reading.
        ASSERT_EQ(BoundedSceneValidator::checkAndDropNonFinite(*theirs), "");
        const SceneCounts a = countsOf(*ours.node), b = countsOf(*theirs);
        EXPECT_EQ(a.nodes, b.nodes);
        EXPECT_EQ(a.vertices, b.vertices);
        EXPECT_EQ(a.indices, b.indices);
        EXPECT_GT(a.vertices, 0u);
        EXPECT_TRUE(fixtures::streamBytes(*ours.node) == fixtures::streamBytes(*theirs)) << "the scenes differ";
    }
    const SceneCounts generated = countsOf(*ModelFileReader::readPeram(paths[0]).node);
    EXPECT_EQ(generated.vertices, countsOf(*model).vertices);
    // Reading put the program's serializers in place, which write arrays in one piece: the bytes are
    // still the library's (good was written before, when this test runs in a process of its own).
    EXPECT_TRUE(fixtures::streamBytes(*model) == good) << "the program's writer makes other bytes than the library's";
}

TEST_F(ModelFileReaderTest, MissingEmptyAndForeignFiles)
{
    EXPECT_EQ(ModelFileReader::read(file("nothing-here.peram")).status, ModelFileReader::OPEN_FAILED);
    EXPECT_FALSE(ModelFileReader::canOpen(file("nothing-here.peram")));

    fixtures::writeBytes(file("empty.peram"), "");
    EXPECT_EQ(ModelFileReader::read(file("empty.peram")).status, ModelFileReader::READ_FAILED);

    // Random bytes, with and without the stream's magic number in front.
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round)
    {
        std::string bytes(16 + random() % 4000, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        if (round % 2) std::memcpy(&bytes[0], good.data(), 8 + (round % 4) * 4);
        expectSurvives(bytes, "random bytes, round " + std::to_string(round));
    }
    EXPECT_GT(rejected, 0u);
}

// Cut off anywhere, a file gives an error or (cut inside trailing padding) a sound node.
TEST_F(ModelFileReaderTest, TruncatedAtEveryByte)
{
    for (std::size_t size = 0; size < good.size(); ++size)
        expectSurvives(good.substr(0, size), "cut at " + std::to_string(size));
    EXPECT_GT(rejected, good.size() / 2);
}

// Flipped bits, overwritten bytes and counts or lengths patched to huge values, at seeded positions:
// each gives an error or a usable node, never a crash, a hang or an exhausted memory.
TEST_F(ModelFileReaderTest, MutatedFilesFailCleanly)
{
    std::mt19937 random(20240611);
    for (int i = 0; i < 1500; ++i)
    {
        std::string bytes = good;
        const std::size_t at = 8 + random() % (bytes.size() - 8);
        if (i % 2 == 0)
            bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8)));
        else
            bytes[at] = static_cast<char>(random());
        expectSurvives(bytes, "mutation " + std::to_string(i) + " at " + std::to_string(at));
    }
    // Every 4-byte window once: as a count or a length, each of these asks for gigabytes.
    for (std::size_t at = 8; at + 4 <= good.size(); ++at)
        for (unsigned int huge : {0x7fffffffu, 0xffffffffu, 0x10000000u})
        {
            std::string bytes = good;
            std::memcpy(&bytes[at], &huge, 4);
            expectSurvives(bytes, "huge value at " + std::to_string(at));
        }
    EXPECT_GT(rejected, 0u);
}

// Streams that read without a single failed read but describe a scene nothing could draw, intersect
// or traverse: the library hands them over; we refuse them.
TEST_F(ModelFileReaderTest, ScenesThatCannotBeUsedAreRefused)
{
    struct Case
    {
        const char* name;
        std::function<void(osg::Group& root, osg::Geometry& mesh)> damage;
    };
    const std::vector<Case> cases = {
        {"index past the vertices",
         [](osg::Group&, osg::Geometry& mesh) {
             static_cast<osg::DrawElementsUShort*>(mesh.getPrimitiveSet(0))->push_back(60000);
         }},
        {"a triangle list that ends inside a triangle",
         [](osg::Group&, osg::Geometry& mesh) {
             static_cast<osg::DrawElementsUShort*>(mesh.getPrimitiveSet(0))->push_back(0);
         }},
        {"vertex run past the vertices",
         [](osg::Group&, osg::Geometry& mesh) { mesh.addPrimitiveSet(new osg::DrawArrays(GL_POINTS, 5, 1000)); }},
        {"fewer normals than vertices",
         [](osg::Group&, osg::Geometry& mesh) { static_cast<osg::Vec3Array*>(mesh.getNormalArray())->resize(3); }},
        {"a group that contains itself",
         [](osg::Group& root, osg::Geometry&) { root.getChild(0)->asGroup()->addChild(&root); }},
        {"a paged group that contains itself",
         [](osg::Group& root, osg::Geometry&) {
             osg::ref_ptr<osg::PagedLOD> paged = new osg::PagedLOD;
             root.getChild(0)->asGroup()->addChild(paged.get());
             paged->addChild(paged.get(), 0.f, 1e6f); // a child of its own, not one paged in from a file
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        osg::ref_ptr<osg::Group> root = new osg::Group;
        osg::ref_ptr<osg::Group> inner = new osg::Group;
        osg::ref_ptr<osg::Geometry> mesh = makeMesh(3, 3, false);
        inner->addChild(mesh.get());
        root->addChild(inner.get());
        c.damage(*root, *mesh);
        fixtures::writeBytes(file("unusable.peram"), fixtures::streamBytes(*root));
        root->removeChildren(0, root->getNumChildren()); // break the cycle of the last case
        inner->removeChildren(0, inner->getNumChildren());

        // A cycle is refused while the children are read (the program's own serializer of a group's
        // children, which this process's library reads use too): adding it would overflow the stack.
        if (std::string(c.name).find("contains itself") == std::string::npos)
        {
            EXPECT_TRUE(libraryRead(file("unusable.peram")).valid());
        }
        ModelFileReader::Result ours = ModelFileReader::readPeram(file("unusable.peram"));
        EXPECT_EQ(ours.status, ModelFileReader::READ_FAILED);
        EXPECT_FALSE(ours.detail.empty());
        // Refused while the children are read, before the library's additions could walk the cycle.
        if (std::string(c.name).find("contains itself") != std::string::npos)
        {
            EXPECT_NE(ours.detail.find("own ancestor"), std::string::npos) << ours.detail;
        }
    }
}

namespace
{
/** A textured quad whose image of 13 by 7 RGB pixels, rows one byte apart (273 bytes), has `packing`. */
osg::ref_ptr<osg::Group> texturedQuad(int packing)
{
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(13, 7, 1, GL_RGB, GL_UNSIGNED_BYTE, packing);
    for (unsigned int i = 0; i < image->getTotalSizeInBytes(); ++i) image->data()[i] = static_cast<unsigned char>(i);
    osg::ref_ptr<osg::Geode> quad = new osg::Geode;
    quad->addDrawable(osg::createTexturedQuadGeometry(osg::Vec3(), osg::X_AXIS, osg::Z_AXIS));
    quad->getOrCreateStateSet()->setTextureAttributeAndModes(0, new osg::Texture2D(image.get()));
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(quad.get());
    return root;
}

std::string littleEndianInts(std::initializer_list<int> values)
{
    std::string bytes;
    for (int value : values) bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    return bytes;
}

/** Where `part` is in `text`, once; npos when it is not there or more than once. */
std::size_t findOnce(const std::string& text, const std::string& part)
{
    const std::size_t at = text.find(part);
    return at != std::string::npos && text.find(part, at + 1) == std::string::npos ? at : std::string::npos;
}
}

// An image whose packing disagrees with the data it came with, or is one no data can have, is
// refused with one reason, read here from the program's own stream as from the probe's answers (a
// library's ".ive" file, the text streams of narratives and resource lists).
TEST_F(ModelFileReaderTest, ImagesWhosePackingDisagreesWithTheirDataAreRefused)
{
    const std::string impossible = "an image has an impossible size";
    const std::string bytes = fixtures::streamBytes(*texturedQuad(1));
    // The data's header: s, t, r, internal format, pixel format, type, packing.
    const std::size_t header = findOnce(bytes, littleEndianInts({13, 7, 1, GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 1}));
    ASSERT_NE(header, std::string::npos);
    const std::size_t packing = header + 24;

    struct Case
    {
        const char* name;
        int packing;
        bool sound;
    };
    const std::vector<Case> cases = {
        {"packing 3", 3, false},
        {"packing 2^30", 1 << 30, false},
        {"packing 0", 0, false},
        {"packing 16", 16, false},
        {"packing 4, rows padded past the data", 4, false},
        {"packing 1", 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string damaged = bytes;
        std::memcpy(&damaged[packing], &c.packing, sizeof c.packing);
        ModelFileReader::Result read = ModelFileReader::readPeramBytes(damaged);
        if (c.sound)
        {
            ASSERT_EQ(read.status, ModelFileReader::READ_OK) << read.detail;
            useModel(*read.node);
        }
        else
        {
            EXPECT_EQ(read.status, ModelFileReader::READ_FAILED);
            EXPECT_EQ(read.detail.compare(0, impossible.size(), impossible), 0) << read.detail;
        }
    }

    if (!probeBuilt()) GTEST_SKIP() << "peram-probe is not built at " << ModelFileReader::probeExecutable();
    ASSERT_TRUE(osgDB::writeNodeFile(*texturedQuad(3), file("packing.ive")));
    ModelFileReader::Result ive = ModelFileReader::read(file("packing.ive"));
    EXPECT_EQ(ive.status, ModelFileReader::READ_FAILED);
    EXPECT_EQ(ive.detail, impossible);

    std::ostringstream text;
    ASSERT_TRUE(writeNodeStream(*texturedQuad(1), text, true));
    std::string ascii = text.str();
    const std::size_t stored = findOnce(ascii, "Packing 1");
    ASSERT_NE(stored, std::string::npos);
    ascii[stored + 8] = '3';
    fixtures::writeBytes(file("damaged.nar"), ascii);
    ModelFileReader::Result narrative = ModelFileReader::readAsciiStreamFile(file("damaged.nar"));
    EXPECT_EQ(narrative.status, ModelFileReader::READ_FAILED);
    EXPECT_EQ(narrative.detail, impossible);
}

// Foreign formats are read by the probe first: what would crash or exhaust the library here ends there.
TEST_F(ModelFileReaderTest, ForeignFormatsGoThroughTheProbe)
{
    if (!probeBuilt()) GTEST_SKIP() << "peram-probe is not built at " << ModelFileReader::probeExecutable();

    ModelFileReader::Result missing = ModelFileReader::read(file("nothing-here.osgt"));
    EXPECT_EQ(missing.status, ModelFileReader::READ_FAILED);
    EXPECT_FALSE(missing.detail.empty());

    std::mt19937 random(11);
    for (const char* name : {"noise.osgt", "noise.flt"})
    {
        std::string bytes(3000, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        fixtures::writeBytes(file(name), bytes);
        ModelFileReader::Result noise = ModelFileReader::read(file(name));
        EXPECT_EQ(noise.status, ModelFileReader::READ_FAILED) << name;
        EXPECT_FALSE(noise.node.valid()) << name;
    }

    // A good text stream reads, and into the scene the library reads.
    ASSERT_TRUE(osgDB::writeNodeFile(*model, file("model.osgt")));
    ModelFileReader::Result text = ModelFileReader::read(file("model.osgt"));
    ASSERT_EQ(text.status, ModelFileReader::READ_OK) << text.detail;
    EXPECT_EQ(countsOf(*text.node).vertices, countsOf(*model).vertices);
    EXPECT_EQ(countsOf(*text.node).nodes, countsOf(*model).nodes);

    // The same stream with an array count of four thousand million: the library reserves it whole
    // (48 GB), which aborts or exhausts a process; here that process is the probe.
    std::string osgt = fixtures::readFile(file("model.osgt"));
    const std::string::size_type vector = osgt.find("vector 20 {");
    ASSERT_NE(vector, std::string::npos);
    osgt.replace(vector, 11, "vector 4000000000 {");
    fixtures::writeBytes(file("huge.osgt"), osgt);
    ModelFileReader::Result huge = ModelFileReader::read(file("huge.osgt"));
    EXPECT_EQ(huge.status, ModelFileReader::READ_FAILED);
    EXPECT_FALSE(huge.detail.empty());
}

// A text stream cut anywhere is refused as soon as the reader comes to its end (the library's
// reader can turn there for ever, printing a notice each time into what the probe answers), and
// what the probe answers is bounded by what the file can make.
TEST_F(ModelFileReaderTest, TruncatedTextStreamsAreRefusedAtOnceWithABoundedAnswer)
{
    if (!probeBuilt()) GTEST_SKIP() << "peram-probe is not built at " << ModelFileReader::probeExecutable();
    ASSERT_TRUE(osgDB::writeNodeFile(*model, file("whole.osgt")));
    const std::string whole = fixtures::readFile(file("whole.osgt"));
    ModelFileReader::Result read = ModelFileReader::read(file("whole.osgt"));
    ASSERT_EQ(read.status, ModelFileReader::READ_OK) << read.detail;
    EXPECT_GT(ModelFileReader::lastProbeAnswerBytes(), 0u);
    EXPECT_LE(ModelFileReader::lastProbeAnswerBytes(), ModelFileReader::maxAnswerBytes(whole.size(), 0));

    // Inside a quoted string, inside an array, half way, one byte short of the end.
    ASSERT_NE(whole.find('"'), std::string::npos);
    const std::string::size_type quoted = whole.find('"') + 2, array = whole.find("vector 20 {") + 14;
    for (const std::string::size_type length : {quoted, array, whole.size() / 2, whole.size() - 2})
    {
        SCOPED_TRACE(length);
        fixtures::writeBytes(file("cut.osgt"), whole.substr(0, length));
        ModelFileReader::Result cut = ModelFileReader::read(file("cut.osgt"));
        EXPECT_EQ(cut.status, ModelFileReader::READ_FAILED);
        EXPECT_EQ(cut.detail, "the text of the file ends before its scene does");
        EXPECT_LE(ModelFileReader::lastProbeAnswerBytes(), ModelFileReader::maxAnswerBytes(length, 0));
    }
}

// One byte of a text stream the library wrote changed: where the library's text reader passes over
// what it cannot match (and everything after it up to the object's end), takes a word that is no
// number for 0 and one that is neither TRUE nor FALSE for no, the model read would be another than the
// one written, often an empty one, without a word. Each is refused with its reason, in ".osgt" files
// and in ".osgb" files that hold the text stream, which the library's plug-in reads as text too.
TEST_F(ModelFileReaderTest, TextStreamsChangedInOneByteAreRefusedWithTheirReason)
{
    if (!probeBuilt()) GTEST_SKIP() << "peram-probe is not built at " << ModelFileReader::probeExecutable();
    ASSERT_TRUE(osgDB::writeNodeFile(*model, file("whole.osgt")));
    const std::string whole = fixtures::readFile(file("whole.osgt"));
    const auto changed = [&](const std::string& around, std::size_t offset, char byte) {
        return fixtures::withByteChanged(whole, around, offset, byte);
    };
    const std::string mismatch = "the text of the file does not match the classes it names";
    const std::string unknownClass = "the file asks for a class or a library that is not read";
    const struct
    {
        const char* name;
        std::string text;
        std::string reason;
    } cases[] = {
        {"newline after the root's id", changed("UniqueID 1 \n", 11, '\xf5'), mismatch},
        {"a number", changed("10 0 0 1", 1, '\xf5'), mismatch},
        {"a count", changed("vector 20 {", 8, ' '), mismatch},
        {"a bracket", changed("osg::Geode {", 11, '\xf5'), mismatch},
        {"a class name", changed("osg::Geode", 9, 'f'), unknownClass},
        {"a yes-or-no", changed("TRUE", 3, 'F'), mismatch},
        {"a word after the scene", whole + "}\n", "the text of the file goes on after its scene"},
    };
    for (const auto& c : cases)
        for (const char* extension : {".osgt", ".osgb"})
        {
            SCOPED_TRACE(std::string(c.name) + extension);
            fixtures::writeBytes(file(std::string("changed") + extension), c.text);
            ModelFileReader::Result read = ModelFileReader::read(file(std::string("changed") + extension));
            EXPECT_EQ(read.status, ModelFileReader::READ_FAILED);
            EXPECT_FALSE(read.node.valid());
            EXPECT_EQ(read.detail, c.reason);
        }
    fixtures::writeBytes(file("text.osgb"), whole);
    ModelFileReader::Result read = ModelFileReader::read(file("text.osgb"));
    ASSERT_EQ(read.status, ModelFileReader::READ_OK) << read.detail;
    EXPECT_EQ(countsOf(*read.node).vertices, countsOf(*model).vertices);
}

namespace
{
/** The probes this process started that still run, and the command line of each. */
std::vector<std::pair<int, std::string>> runningProbes()
{
    std::vector<std::pair<int, std::string>> probes;
    std::ifstream children("/proc/self/task/" + std::to_string(::getpid()) + "/children");
    for (int pid; children >> pid;)
    {
        std::ifstream commandLine("/proc/" + std::to_string(pid) + "/cmdline");
        std::string line((std::istreambuf_iterator<char>(commandLine)), std::istreambuf_iterator<char>());
        std::replace(line.begin(), line.end(), '\0', ' ');
        if (line.find("peram-probe") != std::string::npos) probes.emplace_back(pid, line);
    }
    return probes;
}

bool isZombie(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::string::size_type name = line.rfind(')');
    return name != std::string::npos && line.size() > name + 2 && line[name + 2] == 'Z';
}
}

// A probe is started ahead for the next read, with the limits of the time: a read takes it, a probe
// killed while it waited is replaced for the read, and a probe of other limits is not used.
TEST_F(ModelFileReaderTest, AProbeWaitsForTheNextRead)
{
    if (!probeBuilt()) GTEST_SKIP() << "peram-probe is not built at " << ModelFileReader::probeExecutable();
    ASSERT_TRUE(osgDB::writeNodeFile(*model, file("model.osgt")));
    auto readsTheModel = [&](const char* when) {
        ModelFileReader::Result text = ModelFileReader::read(file("model.osgt"));
        ASSERT_EQ(text.status, ModelFileReader::READ_OK) << when << ": " << text.detail;
        EXPECT_EQ(countsOf(*text.node).vertices, countsOf(*model).vertices) << when;
    };

    readsTheModel("first");
    std::vector<std::pair<int, std::string>> waiting = runningProbes();
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_NE(waiting[0].second.find("--job"), std::string::npos) << waiting[0].second;
    readsTheModel("second");
    const std::vector<std::pair<int, std::string>> next = runningProbes();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_NE(next[0].first, waiting[0].first) << "the waiting probe took the second read";

    ::kill(next[0].first, SIGKILL);
    for (int i = 0; i < 1000 && !isZombie(next[0].first); ++i) ::usleep(1000);
    readsTheModel("after the waiting probe was killed");

    ModelFileReader::setProbeSeconds(7);
    readsTheModel("with a shorter limit");
    waiting = runningProbes();
    ModelFileReader::setProbeSeconds(0);
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_NE(waiting[0].second.find("--cpu 7 "), std::string::npos) << waiting[0].second;

    // An image handed over in memory, and a text stream, travel with the job.
    std::string png;
    {
        osg::ref_ptr<osg::Image> image = new osg::Image;
        image->allocateImage(4, 2, 1, GL_RGB, GL_UNSIGNED_BYTE);
        std::memset(image->data(), 200, image->getTotalSizeInBytes());
        std::ostringstream out;
        ASSERT_TRUE(osgDB::Registry::instance()->getReaderWriterForExtension("png")->writeImage(*image, out).success());
        png = out.str();
    }
    ModelFileReader::ImageResult decoded = ModelFileReader::readImageBytes(png, "png");
    ASSERT_TRUE(decoded.image.valid()) << decoded.detail;
    EXPECT_EQ(decoded.image->s(), 4);
    EXPECT_EQ(decoded.image->data()[0], 200);
    fixtures::writeBytes(file("resources.osgt"), fixtures::readFile(file("model.osgt")));
    ModelFileReader::Result ascii = ModelFileReader::readAsciiStreamFile(file("resources.osgt"));
    ASSERT_EQ(ascii.status, ModelFileReader::READ_OK) << ascii.detail;
    EXPECT_EQ(countsOf(*ascii.node).vertices, countsOf(*model).vertices);
}

// An ".osgb" file holds the stream of a ".peram" file: it is read here, without the probe, into the
// scene the probe makes of the same model. One the bounded reader does not take (the library also
// reads the text stream under that name) still loads, through the probe, and a damaged one gives the
// probe's reason.
TEST_F(ModelFileReaderTest, OsgbFilesAreReadHereAndTheRestByTheProbe)
{
    if (!probeBuilt()) GTEST_SKIP() << "peram-probe is not built at " << ModelFileReader::probeExecutable();
    ASSERT_TRUE(osgDB::writeNodeFile(*model, file("model.osgt")));
    fixtures::writeBytes(file("model.osgb"), good);
    fixtures::writeBytes(file("MODEL.OSGB"), good);
    fixtures::writeBytes(file("text.osgb"), fixtures::readFile(file("model.osgt")));
    osg::ref_ptr<osgDB::Options> zlib = new osgDB::Options("Compressor=zlib");
    ASSERT_TRUE(osgDB::writeNodeFile(*model, file("packed.osgb"), zlib.get()));
    fixtures::writeBytes(file("cut.osgb"), good.substr(0, good.size() / 2));

    // The binary files give the library's reading of them; the text one the probe's reading of the
    // same text (whose numbers have fewer digits) under its own name.
    osg::ref_ptr<osg::Node> theirs = libraryRead(file("model.osgb"));
    ASSERT_TRUE(theirs.valid());
    ASSERT_EQ(BoundedSceneValidator::checkAndDropNonFinite(*theirs), "");
    ModelFileReader::Result probed = ModelFileReader::read(file("model.osgt"));
    ASSERT_EQ(probed.status, ModelFileReader::READ_OK) << probed.detail;
    const std::string binary = fixtures::streamBytes(*theirs), text = fixtures::streamBytes(*probed.node);
    const SceneCounts counts = countsOf(*model);
    for (const char* name : {"model.osgb", "MODEL.OSGB", "packed.osgb", "text.osgb"})
    {
        SCOPED_TRACE(name);
        ModelFileReader::Result ours = ModelFileReader::read(file(name));
        ASSERT_EQ(ours.status, ModelFileReader::READ_OK) << ours.detail;
        EXPECT_EQ(countsOf(*ours.node).nodes, counts.nodes);
        EXPECT_EQ(countsOf(*ours.node).vertices, counts.vertices);
        EXPECT_TRUE(fixtures::streamBytes(*ours.node) == (std::string(name) == "text.osgb" ? text : binary))
            << "the scenes differ";
    }
    ModelFileReader::Result cut = ModelFileReader::read(file("cut.osgb"));
    EXPECT_EQ(cut.status, ModelFileReader::READ_FAILED);
    EXPECT_FALSE(cut.node.valid());
    EXPECT_FALSE(cut.detail.empty());

    // Without the probe the binary stream still reads; what needs the probe says that it is missing.
    ModelFileReader::setProbeExecutable(file("no-such-probe"));
    for (const char* name : {"model.osgb", "MODEL.OSGB"})
        EXPECT_EQ(ModelFileReader::read(file(name)).status, ModelFileReader::READ_OK) << name;
    for (const char* name : {"text.osgb", "cut.osgb"})
        EXPECT_EQ(ModelFileReader::read(file(name)).detail, "the file reader peram-probe is missing") << name;
}

// The probe loads the wrappers of a domain when a file first names one of its classes.
TEST_F(ModelFileReaderTest, ClassesOfEveryAllowedDomainReadThroughTheProbe)
{
    if (!probeBuilt()) GTEST_SKIP() << "peram-probe is not built at " << ModelFileReader::probeExecutable();
    osg::ref_ptr<osg::Group> root = new osg::Group;
    osg::ref_ptr<osgSim::MultiSwitch> variants = new osgSim::MultiSwitch;
    variants->addChild(model.get());
    variants->addChild(new osg::Group);
    variants->setValue(1, 1, true);
    root->addChild(variants.get());
    osg::ref_ptr<osgText::Text> label = new osgText::Text;
    label->setText("label");
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(label.get());
    root->addChild(geode.get());
    ASSERT_TRUE(osgDB::writeNodeFile(*root, file("domains.osgt")));

    ModelFileReader::Result read = ModelFileReader::read(file("domains.osgt"));
    ASSERT_EQ(read.status, ModelFileReader::READ_OK) << read.detail;
    ASSERT_EQ(read.node->asGroup()->getNumChildren(), 2u);
    const auto* multi = dynamic_cast<const osgSim::MultiSwitch*>(read.node->asGroup()->getChild(0));
    ASSERT_TRUE(multi);
    EXPECT_TRUE(multi->getValue(1, 1));
    EXPECT_EQ(countsOf(*read.node).vertices, countsOf(*root).vertices);
}

/** Each texture's wrapping and filters, in the order of the scene. */
class TextureSettingsVisitor : public osg::NodeVisitor
{
public:
    TextureSettingsVisitor() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
    void apply(osg::Node& node) override
    {
        note(node.getStateSet());
        traverse(node);
    }
    void apply(osg::Drawable& drawable) override { note(drawable.getStateSet()); }
    std::vector<std::string> settings;

private:
    void note(const osg::StateSet* state)
    {
        if (!state) return;
        for (unsigned int unit = 0; unit < state->getNumTextureAttributeLists(); ++unit)
            if (const auto* texture =
                    dynamic_cast<const osg::Texture*>(state->getTextureAttribute(unit, osg::StateAttribute::TEXTURE)))
            {
                std::ostringstream out;
                out << texture->getWrap(osg::Texture::WRAP_S) << ' ' << texture->getWrap(osg::Texture::WRAP_T) << ' '
                    << texture->getFilter(osg::Texture::MIN_FILTER) << ' '
                    << texture->getFilter(osg::Texture::MAG_FILTER);
                settings.push_back(out.str());
            }
    }
};

// An OpenFlight model names a settings file beside each texture image; the probe reads those too, so
// the textures wrap and filter as the library's own reading of the model makes them.
TEST_F(ModelFileReaderTest, OpenFlightTextureSettingsComeWithTheModel)
{
    if (!probeBuilt()) GTEST_SKIP() << "peram-probe is not built at " << ModelFileReader::probeExecutable();
    const std::string source = testpaths::publicModel("derived/tank_switches.flt");
    if (source.empty()) GTEST_SKIP() << "public model derived/tank_switches.flt is absent";
    // A copy whose settings clamp the textures, where a model without its settings files repeats them.
    const std::string flt = file("tank.flt");
    fixtures::writeBytes(flt, fixtures::readFile(source));
    for (const char* image : {"2s19_ru_desert.tga", "2s19_ru_dmg_desert.tga"})
    {
        const std::string from = osgDB::getFilePath(source) + "/" + image;
        fixtures::writeBytes(file(image), fixtures::readFile(from));
        std::string attributes = fixtures::readFile(from + ".attr");
        ASSERT_GT(attributes.size(), 40u);
        // The wrapping of both directions and of each (36, 40, 44, big-endian): clamp.
        for (std::size_t at : {36u, 40u, 44u}) attributes.replace(at, 4, std::string("\0\0\0\1", 4));
        fixtures::writeBytes(file(std::string(image) + ".attr"), attributes);
    }

    // The library's reading, before this process has a door in front of it.
    osgDB::Registry* registry = osgDB::Registry::instance();
    osg::ref_ptr<osgDB::ReadFileCallback> before = registry->getReadFileCallback();
    registry->setReadFileCallback(nullptr);
    osg::ref_ptr<osg::Node> theirs = osgDB::readRefNodeFile(flt);
    registry->setReadFileCallback(before.get());
    ASSERT_TRUE(theirs.valid());

    ModelFileReader::Result ours = ModelFileReader::read(flt);
    ASSERT_EQ(ours.status, ModelFileReader::READ_OK) << ours.detail;
    TextureSettingsVisitor a, b;
    ours.node->accept(a);
    theirs->accept(b);
    EXPECT_FALSE(b.settings.empty());
    EXPECT_EQ(a.settings, b.settings);
}

// The library's readers never run in this process: without the probe a foreign file is not read.
TEST_F(ModelFileReaderTest, WithoutTheProbeForeignFilesAreRefused)
{
    ASSERT_TRUE(osgDB::writeNodeFile(*model, file("model.osgt")));
    ModelFileReader::setProbeExecutable(file("no-such-probe"));
    ModelFileReader::Result text = ModelFileReader::read(file("model.osgt"));
    EXPECT_EQ(text.status, ModelFileReader::READ_FAILED);
    EXPECT_FALSE(text.node.valid());
    EXPECT_EQ(text.detail, "the file reader peram-probe is missing");
}
}

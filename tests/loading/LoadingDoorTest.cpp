#include "loading/BoundedAddressSpace.h"
#include "loading/LoadingDoor.h"
#include "loading/ModelFileReader.h"

#include "support/NotifyCapture.h"
#include "support/SceneFixtures.h"
#include "support/TestPaths.h"

#include <cstring>
#include <gtest/gtest.h>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/PagedLOD>
#include <osg/ProxyNode>
#include <osg/Texture2D>
#include <osgAnimation/Bone>
#include <osgAnimation/Skeleton>
#include <osgAnimation/UpdateBone>
#include <osgDB/Registry>
#include <osgDB/WriteFile>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
osg::ref_ptr<osg::Group> withProxy(const std::string& label, const std::string& reference)
{
    osg::ref_ptr<osg::Group> root = fixtures::boxGroup(label);
    osg::ref_ptr<osg::ProxyNode> proxy = new osg::ProxyNode;
    proxy->setFileName(0, reference);
    root->addChild(proxy.get());
    return root;
}

osg::ref_ptr<osg::Group> withPage(const std::string& label, const std::string& page)
{
    osg::ref_ptr<osg::Group> root = fixtures::boxGroup(label);
    osg::ref_ptr<osg::PagedLOD> lod = new osg::PagedLOD;
    lod->addChild(fixtures::box(osg::Vec3(), 1.0f, "coarse").get(), 0.0f, 1e6f);
    lod->setFileName(1, page);
    lod->setRange(1, 0.0f, 1e6f);
    root->addChild(lod.get());
    return root;
}

class LoadingDoorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = testpaths::makeTempDir("door");
        ASSERT_FALSE(folder.empty());
        ModelFileReader::setProbeExecutable(testpaths::binaryDir() + "/bin/peram-probe");
        if (::access(ModelFileReader::probeExecutable().c_str(), X_OK) != 0)
            GTEST_SKIP() << "peram-probe is not built at " << ModelFileReader::probeExecutable();
        marker = file("script-ran");
        const std::string lua = "io.open(\"" + marker + "\", \"w\"):write(\"ran\")\n";
        const std::string python = "open(\"" + marker + "\", \"w\").write(\"ran\")\n";
        fixtures::writeBytes(file("hostile.lua"), lua);
        fixtures::writeBytes(file("hostile.py"), python);
        ASSERT_EQ(::mkfifo(file("pipe.osgt").c_str(), 0600), 0);
        ASSERT_EQ(::mkfifo(file("pipe.peram").c_str(), 0600), 0);
        ASSERT_EQ(::symlink("/dev/zero", file("zero.peram").c_str()), 0);
        ASSERT_EQ(::symlink("/dev/zero", file("zero.osgt").c_str()), 0);
        ASSERT_EQ(::mkdir(file("folder.osgt").c_str(), 0700), 0);
    }
    void TearDown() override
    {
        ModelFileReader::setProbeExecutable(testpaths::binaryDir() + "/bin/peram-probe");
        ModelFileReader::setProbeSeconds(0);
    }

    std::string file(const std::string& name) const { return folder + "/" + name; }
    bool markerWritten() const { return ::access(marker.c_str(), F_OK) == 0; }

    std::string folder;
    std::string marker;
};
}

// What is not a regular file of a read format is refused before a byte of it is read, without waiting
// for a writer of a FIFO or reading a device that never ends.
TEST_F(LoadingDoorTest, OnlyRegularFilesOfReadFormatsAreRead)
{
    struct Case
    {
        const char* name;
        const char* reason;
    };
    for (const Case& c : {Case{"pipe.osgt", "not a regular file"}, Case{"pipe.peram", "not a regular file"},
                          Case{"zero.peram", "not a regular file"}, Case{"zero.osgt", "not a regular file"},
                          Case{"folder.osgt", "folder"}, Case{"hostile.lua", "scripts"}, Case{"hostile.py", "scripts"},
                          Case{"missing.osgt", "does not exist"}})
    {
        const auto start = std::chrono::steady_clock::now();
        ModelFileReader::Result result = ModelFileReader::read(file(c.name));
        EXPECT_NE(result.status, ModelFileReader::READ_OK) << c.name;
        EXPECT_FALSE(result.node.valid()) << c.name;
        EXPECT_NE(result.detail.find(c.reason), std::string::npos) << c.name << ": " << result.detail;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.name;
    }
    EXPECT_FALSE(markerWritten());

    // An image read for a texture is held to the same rule.
    EXPECT_FALSE(ModelFileReader::readImage(file("pipe.osgt")).image.valid());
    ASSERT_EQ(::mkfifo(file("pipe.png").c_str(), 0600), 0);
    ModelFileReader::ImageResult image = ModelFileReader::readImage(file("pipe.png"));
    EXPECT_FALSE(image.image.valid());
    EXPECT_NE(image.detail.find("not a regular file"), std::string::npos) << image.detail;
}

// A proxy's reference is read through the same door at load: the model reads, the hostile reference
// stays out, and no script runs.
TEST_F(LoadingDoorTest, HostileProxyReferencesAreLeftOut)
{
    for (const char* reference : {"hostile.lua", "hostile.py", "pipe.osgt", "zero.osgt", "folder.osgt"})
    {
        const std::string path = file("model.osgt");
        ASSERT_TRUE(fixtures::writeModel(*withProxy("model", reference), path));
        ModelFileReader::Result result = ModelFileReader::read(path);
        ASSERT_EQ(result.status, ModelFileReader::READ_OK) << reference << ": " << result.detail;
        osg::ProxyNode* proxy = fixtures::findFirst<osg::ProxyNode>(*result.node);
        ASSERT_NE(proxy, nullptr) << reference;
        EXPECT_EQ(proxy->getNumChildren(), 0u) << reference;
    }
    EXPECT_FALSE(markerWritten());
}

// A good reference is read, beside the file that names it; two files naming each other end after one
// round, and a chain of references ends at its bound.
TEST_F(LoadingDoorTest, ReferencesAreReadOnceAlongTheirChainAndBounded)
{
    ASSERT_TRUE(fixtures::writeModel(*fixtures::boxGroup("leaf"), file("leaf.osgt")));
    ASSERT_TRUE(fixtures::writeModel(*withProxy("top", "leaf.osgt"), file("top.osgt")));
    ModelFileReader::Result good = ModelFileReader::read(file("top.osgt"));
    ASSERT_EQ(good.status, ModelFileReader::READ_OK) << good.detail;
    osg::ProxyNode* proxy = fixtures::findFirst<osg::ProxyNode>(*good.node);
    ASSERT_NE(proxy, nullptr);
    ASSERT_EQ(proxy->getNumChildren(), 1u);
    EXPECT_EQ(proxy->getChild(0)->getName(), "leaf");

    ASSERT_TRUE(fixtures::writeModel(*withProxy("a", "b.osgt"), file("a.osgt")));
    ASSERT_TRUE(fixtures::writeModel(*withProxy("b", "a.osgt"), file("b.osgt")));
    ModelFileReader::Result loop = ModelFileReader::read(file("a.osgt"));
    ASSERT_EQ(loop.status, ModelFileReader::READ_OK) << loop.detail;
    EXPECT_EQ(fixtures::countNodes(*loop.node, "ProxyNode"), 2u);
    osg::ProxyNode* inner =
        fixtures::findFirst<osg::ProxyNode>(*fixtures::findFirst<osg::ProxyNode>(*loop.node)->getChild(0));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getNumChildren(), 0u); // "a.osgt" again: refused

    const unsigned int depth = ModelFileReader::kMaxReferenceDepth;
    const unsigned int files = depth + 3;
    for (unsigned int i = 0; i < files; ++i)
        ASSERT_TRUE(fixtures::writeModel(*withProxy("level", "level" + std::to_string(i + 1) + ".osgt"),
                                         file("level" + std::to_string(i) + ".osgt")));
    ModelFileReader::Result deep = ModelFileReader::read(file("level0.osgt"));
    ASSERT_EQ(deep.status, ModelFileReader::READ_OK) << deep.detail;
    EXPECT_EQ(fixtures::countNodes(*deep.node, "ProxyNode"), depth);
}

// The pager asks for a page it does not have every frame; a hostile page is read once, not every time.
TEST_F(LoadingDoorTest, AFailedPageIsReadOnceHoweverOftenThePagerAsks)
{
    for (const char* page : {"hostile.lua", "pipe.osgt", "page-loop.osgt"})
    {
        const std::string path = std::string(page) == "page-loop.osgt" ? file(page) : file("paged.osgt");
        ASSERT_TRUE(fixtures::writeModel(*withPage("paged", page), path));
        ModelFileReader::Result result = ModelFileReader::read(path);
        ASSERT_EQ(result.status, ModelFileReader::READ_OK) << page << ": " << result.detail;
        osg::PagedLOD* lod = fixtures::findFirst<osg::PagedLOD>(*result.node);
        ASSERT_NE(lod, nullptr);
        const osgDB::Options* options = dynamic_cast<const osgDB::Options*>(lod->getDatabaseOptions());
        ASSERT_NE(options, nullptr) << page;
        const std::string request = lod->getDatabasePath() + lod->getFileName(1);
        for (int frame = 0; frame < 375; ++frame)
        {
            // As the pager's thread reads.
            osgDB::ReaderWriter::ReadResult read = osgDB::Registry::instance()->readNode(request, options, false);
            EXPECT_FALSE(read.validNode()) << page;
            if (read.validNode()) break;
        }
        EXPECT_LE(LoadingDoor::readsOf(file(page)), 1u) << page;
    }
    EXPECT_FALSE(markerWritten());
}

// A file whose reading never ends (here a sparse file of zeros) is stopped by the probe's time ceiling,
// and a file larger than any stream the program takes (a ".peram" file, or any other handed to the
// probe, opened or named by a proxy) is refused unread, at once.
TEST_F(LoadingDoorTest, EndlessFilesStopAtTheLimits)
{
    const std::pair<const char*, unsigned long long> sparse[] = {
        {"endless.obj", 1ull << 30}, {"huge.obj", 64ull << 30}, {"huge.peram", 64ull << 30}};
    for (const auto& [name, size] : sparse)
    {
        const int fd = ::open(file(name).c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
        ::close(fd);
    }
    ModelFileReader::setProbeSeconds(3);
    const auto start = std::chrono::steady_clock::now();
    ModelFileReader::Result obj = ModelFileReader::read(file("endless.obj"));
    EXPECT_EQ(obj.status, ModelFileReader::READ_FAILED);
    EXPECT_EQ(obj.detail, "the file took more than 3 s to read");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    ModelFileReader::setProbeSeconds(0);

    for (const char* name : {"huge.obj", "huge.peram"})
    {
        ModelFileReader::Result huge = ModelFileReader::read(file(name));
        EXPECT_EQ(huge.status, ModelFileReader::READ_FAILED) << name;
        EXPECT_EQ(huge.detail,
                  "the file is larger than " + std::to_string(ModelFileReader::maxStreamBytes() >> 20) + " MB")
            << name;
        ASSERT_TRUE(fixtures::writeModel(*withProxy("model", name), file("model.osgt")));
        ModelFileReader::Result referring = ModelFileReader::read(file("model.osgt"));
        ASSERT_EQ(referring.status, ModelFileReader::READ_OK) << referring.detail;
        EXPECT_EQ(fixtures::findFirst<osg::ProxyNode>(*referring.node)->getNumChildren(), 0u) << name;
    }
}

namespace
{
/** Writes a small sound ".osg" file of a skinned box at soundPath and gives its text damaged so that
    the library's reader turns on it for ever: the bone's update block is left open. */
std::string endlessSkeletonText(const std::string& soundPath)
{
    osg::ref_ptr<osg::Group> root = fixtures::boxGroup("skinned");
    osg::ref_ptr<osgAnimation::Skeleton> skeleton = new osgAnimation::Skeleton;
    osg::ref_ptr<osgAnimation::Bone> bone = new osgAnimation::Bone("Bone.001");
    bone->setUpdateCallback(new osgAnimation::UpdateBone("Bone.001"));
    bone->addChild(fixtures::box(osg::Vec3(), 1.0f, "skin").get());
    skeleton->addChild(bone.get());
    root->addChild(skeleton.get());
    if (!osgDB::writeNodeFile(*root, soundPath)) return std::string();
    std::string text = fixtures::readFile(soundPath);
    std::string::size_type at = text.find("osgAnimation::UpdateBone");
    for (int removed = 0; removed < 3 && at != std::string::npos; ++removed)
        if ((at = text.find('}', at)) != std::string::npos) text.erase(at, 1);
    return at == std::string::npos ? std::string() : text;
}

/** The bytes of an ".ive" file of one triangle, as the library's writer makes it, whose stored count
    of vertices is then made `vertices`: the library's reader builds that array, zero-filled, before it
    finds that the file does not hold it. "" when the count is not found. */
std::string iveWithVertexCount(const std::string& path, int vertices)
{
    osg::ref_ptr<osg::Vec3Array> corners = new osg::Vec3Array;
    corners->push_back(osg::Vec3(1.25f, 2.5f, 3.75f));
    corners->push_back(osg::Vec3(4.25f, 2.5f, 3.75f));
    corners->push_back(osg::Vec3(1.25f, 6.5f, 3.75f));
    osg::ref_ptr<osg::Geometry> triangle = new osg::Geometry;
    triangle->setVertexArray(corners.get());
    triangle->addPrimitiveSet(new osg::DrawArrays(GL_TRIANGLES, 0, 3));
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(triangle.get());
    if (!osgDB::writeNodeFile(*geode, path)) return std::string();
    std::string bytes = fixtures::readFile(path);
    const int count = static_cast<int>(corners->size());
    const std::string stored = std::string(reinterpret_cast<const char*>(&count), sizeof count) +
                               std::string(reinterpret_cast<const char*>(&corners->front()), sizeof(osg::Vec3));
    const std::string::size_type at = bytes.find(stored);
    if (at == std::string::npos) return std::string();
    bytes.replace(at, sizeof vertices, reinterpret_cast<const char*>(&vertices), sizeof vertices);
    return bytes;
}

/** Reads the file as the program does in a process whose hard limits of processor time and (where
    the build can bound its address space) of memory are first lowered, as a session's `ulimit -t`
    and `ulimit -v` lower them; the process says on standard error why the read was refused and ends
    with 0 when that is `expected`. */
[[noreturn]] void readUnderLoweredHardLimits(const std::string& path, const std::string& expected)
{
    const struct rlimit cpu = {40, 40}, memory = {3ull << 30, 3ull << 30};
    if (::setrlimit(RLIMIT_CPU, &cpu) != 0 ||
        (BoundedAddressSpace::supported() && ::setrlimit(RLIMIT_AS, &memory) != 0))
    {
        std::fprintf(stderr, "the hard limits could not be lowered\n");
        std::exit(2);
    }
    const ModelFileReader::Result read = ModelFileReader::read(path);
    std::fprintf(stderr, "%s\n", read.detail.c_str());
    std::exit(read.status == ModelFileReader::READ_FAILED && read.detail == expected ? 0 : 1);
}
}

// What the probe may spend on a read is scaled with the file: a small ".osg" file that the library's
// reader turns on for ever is stopped after the few seconds its size allows, not the ceiling, while
// the sound file reads.
TEST_F(LoadingDoorTest, ADamagedSmallFileIsStoppedWithinTheTimeItsSizeAllows)
{
    const std::string text = endlessSkeletonText(file("sound.osg"));
    ASSERT_FALSE(text.empty());
    ModelFileReader::Result sound = ModelFileReader::read(file("sound.osg"));
    ASSERT_EQ(sound.status, ModelFileReader::READ_OK) << sound.detail;
    ASSERT_NE(fixtures::findFirst<osgAnimation::Bone>(*sound.node), nullptr);

    fixtures::writeBytes(file("damaged.osg"), text);
    ModelFileReader::Result damaged = ModelFileReader::read(file("damaged.osg"));
    EXPECT_EQ(damaged.status, ModelFileReader::READ_FAILED);
    EXPECT_EQ(damaged.detail, "the file took more than " +
                                  std::to_string(ModelFileReader::probeSecondsFor(text.size())) + " s to read");
    EXPECT_LE(ModelFileReader::probeSecondsFor(text.size()), 5u) << text.size() << " bytes";
}

// A session's own hard limits (shared machines and containers set them) are below the probe's
// ceilings, and a hard limit can only be lowered: the read's limits still hold within them. The
// endless file is stopped after the seconds its size allows, not killed at the session's limit, and
// a small file that asks for more than a gigabyte is refused at the memory its size allows.
TEST_F(LoadingDoorTest, TheReadsLimitsHoldUnderTheSessionsOwnHardLimits)
{
    const std::string text = endlessSkeletonText(file("sound.osg"));
    ASSERT_FALSE(text.empty());
    fixtures::writeBytes(file("endless.osg"), text);
    const std::string ive = iveWithVertexCount(file("sound.ive"), 100 * 1000 * 1000);
    ASSERT_FALSE(ive.empty());
    fixtures::writeBytes(file("vertices.ive"), ive);
    struct Case
    {
        const char* name;
        std::string refusal;
        bool needsAddressSpaceCap;
    };
    const Case cases[] = {
        {"endless.osg",
         "the file took more than " + std::to_string(ModelFileReader::probeSecondsFor(text.size())) + " s to read",
         false},
        {"vertices.ive",
         "the file needs more than " + std::to_string(ModelFileReader::probeMemoryFor(ive.size()) >> 20) + " MB", true},
    };
    // The read runs in a process of its own, started afresh: none of this one's probes is taken over.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Case& c : cases)
    {
        if (c.needsAddressSpaceCap && !BoundedAddressSpace::supported())
        {
            std::cout << c.name << ": this build bounds no address space (sanitizers); its memory is not checked"
                      << std::endl;
            continue;
        }
        EXPECT_EXIT(readUnderLoweredHardLimits(file(c.name), c.refusal), testing::ExitedWithCode(0), c.refusal)
            << c.name;
    }
}

// A model whose textures or referenced models are not there still opens, and each missing file is
// named once on the notification stream (standard error in the program), whichever reader met it:
// the probe for a text stream, the program's own reader for its format, the door for a reference.
TEST_F(LoadingDoorTest, EachMissingFileIsNamedOnce)
{
    osg::ref_ptr<osg::Group> root = withProxy("model", "absent-model.osgt");
    for (const char* label : {"first", "second"})
    {
        osg::ref_ptr<osg::Image> image = new osg::Image;
        image->setFileName("absent-texture.png");
        image->setWriteHint(osg::Image::EXTERNAL_FILE);
        osg::ref_ptr<osg::Geode> box = fixtures::box(osg::Vec3(), 1.0f, label);
        box->getOrCreateStateSet()->setTextureAttributeAndModes(0, new osg::Texture2D(image.get()));
        root->addChild(box.get());
    }
    ASSERT_TRUE(osgDB::writeNodeFile(*root, file("model.osgt")));
    fixtures::writeBytes(file("model.peram"), fixtures::streamBytes(*root));

    support::ScopedNotifyCapture notes(osg::WARN);
    for (const char* name : {"model.osgt", "model.peram", "model.osgt"})
    {
        ModelFileReader::Result read = ModelFileReader::read(file(name));
        ASSERT_EQ(read.status, ModelFileReader::READ_OK) << name << ": " << read.detail;
    }
    auto times = [&](const std::string& text) {
        return std::count_if(notes.capture->messages.begin(), notes.capture->messages.end(),
                             [&](const auto& message) { return message.second.find(text) != std::string::npos; });
    };
    EXPECT_EQ(times("Could not find the file \"absent-texture.png\""), 1);
    EXPECT_EQ(times("Could not find the file \"absent-model.osgt\""), 1);
}

namespace
{
/** A 2 x 1 picture of known pixels, as the library's writer stores it (writing decodes nothing). */
osg::ref_ptr<osg::Image> twoPixels(const std::string& name)
{
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE);
    const unsigned char bytes[] = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
    std::memcpy(image->data(), bytes, sizeof(bytes));
    image->setFileName(name);
    return image;
}

const osg::Image* textureImage(const osg::Node& node)
{
    const osg::StateSet* state = node.getStateSet();
    const osg::Texture* texture =
        state ? dynamic_cast<const osg::Texture*>(state->getTextureAttribute(0, osg::StateAttribute::TEXTURE))
              : nullptr;
    return texture ? texture->getImage(0) : nullptr;
}
}

// An image a stream names, or stores as an image file's bytes, is decoded by the probe and comes back
// as pixels; without the probe nothing in this process decodes it.
TEST_F(LoadingDoorTest, NamedAndEmbeddedImagesComeBackAsPixels)
{
    ASSERT_TRUE(osgDB::writeImageFile(*twoPixels("picture.png"), file("picture.png")));
    ModelFileReader::ImageResult image = ModelFileReader::readImage(file("picture.png"));
    ASSERT_TRUE(image.image.valid()) << image.detail;
    EXPECT_EQ(image.image->s(), 2);
    EXPECT_EQ(image.image->t(), 1);

    osg::ref_ptr<osg::Group> model = fixtures::boxGroup("textured");
    osg::ref_ptr<osg::Image> named = new osg::Image;
    named->setFileName("picture.png");
    named->setWriteHint(osg::Image::EXTERNAL_FILE);
    model->getOrCreateStateSet()->setTextureAttribute(0, new osg::Texture2D(named.get()));
    ASSERT_TRUE(fixtures::writeModel(*model, file("textured.osgt")));
    ModelFileReader::Result result = ModelFileReader::read(file("textured.osgt"));
    ASSERT_EQ(result.status, ModelFileReader::READ_OK) << result.detail;
    ASSERT_NE(textureImage(*result.node), nullptr);
    EXPECT_EQ(textureImage(*result.node)->s(), 2);

    osg::ref_ptr<osg::Group> embedding = fixtures::boxGroup("embedding");
    embedding->getOrCreateStateSet()->setTextureAttribute(0, new osg::Texture2D(twoPixels("embedded.png").get()));
    osg::ref_ptr<osgDB::Options> inlineFiles = new osgDB::Options("WriteImageHint=IncludeFile");
    ASSERT_TRUE(osgDB::writeNodeFile(*embedding, file("embedding.osgb"), inlineFiles.get()));
    ASSERT_EQ(::rename(file("embedding.osgb").c_str(), file("embedding.peram").c_str()), 0);
    ModelFileReader::Result embedded = ModelFileReader::read(file("embedding.peram"));
    ASSERT_EQ(embedded.status, ModelFileReader::READ_OK) << embedded.detail;
    const osg::Image* pixels = textureImage(*embedded.node);
    ASSERT_TRUE(pixels && pixels->data());
    ASSERT_EQ(pixels->getTotalSizeInBytes(), 6u);
    EXPECT_EQ(std::memcmp(pixels->data(), twoPixels("")->data(), 6), 0);
    EXPECT_EQ(pixels->getFileName(), "embedded.png");

    // Damaged bytes cost the image, never the model.
    std::string bytes = fixtures::readFile(file("embedding.peram"));
    const std::string::size_type signature = bytes.find("\x89PNG");
    ASSERT_NE(signature, std::string::npos);
    for (std::size_t i = signature + 16; i < signature + 40 && i < bytes.size(); ++i) bytes[i] = '\x5a';
    fixtures::writeBytes(file("damaged.peram"), bytes);
    ModelFileReader::Result damaged = ModelFileReader::read(file("damaged.peram"));
    ASSERT_EQ(damaged.status, ModelFileReader::READ_OK) << damaged.detail;
    EXPECT_TRUE(!textureImage(*damaged.node) || !textureImage(*damaged.node)->data());

    ModelFileReader::setProbeExecutable(file("no-such-probe"));
    ModelFileReader::Result unprobed = ModelFileReader::read(file("embedding.peram"));
    ASSERT_EQ(unprobed.status, ModelFileReader::READ_OK) << unprobed.detail;
    EXPECT_TRUE(!textureImage(*unprobed.node) || !textureImage(*unprobed.node)->data());
}

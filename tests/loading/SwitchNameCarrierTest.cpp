/*
 * Tests that an osgSim::MultiSwitch's set names, which the plain stream drops, survive a write and
 * read when a SwitchNameCarrier is alive during the write. They also check that the carriers leave
 * the live scene once the carrier is destroyed, and that ModelFileReader strips them when it
 * reads. Helpers build switches, write through writeNodeStream and read back through
 * ModelFileReader::readPeramBytes. Hand-made carriers model damaged or hostile files. Other tests
 * check that mismatched carriers give exactly one name per set, that oversized counts, lengths or
 * cut streams make the read fail, and that an OpenFlight model's set names come back.
 */
#include "loading/SwitchNameCarrier.h"

#include "common/StreamWriting.h"
#include "loading/ModelFileReader.h"
#include "support/SceneFixtures.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <osg/NodeVisitor>
#include <osg/ValueObject>
#include <osgDB/Registry>
#include <osgSim/MultiSwitch>

#include <cstring>
#include <sstream>

namespace
{
// A multi-switch over two boxes with one set per name, set i showing child i % 2.
osg::ref_ptr<osgSim::MultiSwitch> multiSwitch(const std::string& name, const std::vector<std::string>& sets)
{
    osg::ref_ptr<osgSim::MultiSwitch> node = new osgSim::MultiSwitch;
    node->setName(name);
    // Two boxes, at x = 0 and x = 1, so each set can switch on a different child.
    for (unsigned int i = 0; i < 2; ++i) node->addChild(fixtures::box(osg::Vec3(i, 0, 0), 1.0f).get());
    for (unsigned int i = 0; i < sets.size(); ++i)
    {
        // setSingleChildOn grows the set list to cover index i, so the switch ends with exactly
        // sets.size() sets. For {"open", "", "caf\xe9"}, sets 0, 1 and 2 show children 0, 1 and 0.
        node->setSingleChildOn(i, i % 2);
        node->setValueName(i, sets[i]);
    }
    return node;
}

std::vector<std::string> namesOf(osgSim::MultiSwitch& node)
{
    std::vector<std::string> names;
    // One entry per set in the switch-set list, so an empty name stays in place and the vector's
    // size equals the set count.
    for (unsigned int i = 0; i < node.getSwitchSetList().size(); ++i) names.push_back(node.getValueName(i));
    return names;
}

std::string programStream(const osg::Node& node)
{
    std::ostringstream out;
    // EXPECT rather than ASSERT: a failed write is reported, but whatever bytes were written are
    // still returned.
    EXPECT_TRUE(writeNodeStream(node, out, false));
    return out.str();
}

osg::ref_ptr<osg::Group> readBack(const std::string& bytes)
{
    ModelFileReader::Result result = ModelFileReader::readPeramBytes(bytes);
    EXPECT_EQ(result.status, ModelFileReader::READ_OK) << result.detail;
    // Null when the read gave no node or its root is not a group, so switchAt below can take the
    // result unchecked.
    return result.node.valid() ? result.node->asGroup() : nullptr;
}

osgSim::MultiSwitch* switchAt(osg::Group* root, unsigned int index)
{
    // Null for a null root, an index past the last child or a child that is not a MultiSwitch, so
    // tests can ASSERT on it before dereferencing.
    return root && index < root->getNumChildren() ? dynamic_cast<osgSim::MultiSwitch*>(root->getChild(index)) : nullptr;
}

/** The multi-switches of a scene, in the order a visitor meets them. */
struct MultiSwitchCollector : osg::NodeVisitor
{
    // Visits every child, including switched-off ones, and overrides all mask bits so that nodes
    // hidden by their node mask are still reached.
    MultiSwitchCollector() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) { setNodeMaskOverride(0xffffffffu); }
    void apply(osg::Group& group) override
    {
        // A MultiSwitch arrives here as a Group. It is recorded before traverse, so nested
        // switches follow their parents in depth-first order.
        if (osgSim::MultiSwitch* node = dynamic_cast<osgSim::MultiSwitch*>(&group)) found.push_back(node);
        traverse(group);
    }
    std::vector<osgSim::MultiSwitch*> found;
};

// A hand-made carrier: what a damaged or hostile file may hold.
void carry(osg::Node& node, const std::vector<std::string>& names)
{
    osg::ref_ptr<osg::DefaultUserDataContainer> carrier = new osg::DefaultUserDataContainer;
    // Only the name and the descriptions are set, so the reader sees exactly what a file could
    // hold, without any checks the SwitchNameCarrier class might make.
    carrier->setName(SwitchNameCarrier::kCarrierName);
    carrier->setDescriptions(names);
    // Creates a container on a node that had none, which the reader must later remove again.
    node.getOrCreateUserDataContainer()->addUserObject(carrier.get());
}
}

TEST(SwitchNameCarrierTest, SetNamesTravelThroughTheStreamAndTheCarriersLeaveTheScene)
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    // An empty name in the middle and a non-ASCII byte test that positions and raw bytes are kept.
    root->addChild(multiSwitch("doors", {"open", "", "caf\xe9"}).get());
    osg::ref_ptr<osgSim::MultiSwitch> described = multiSwitch("roof", {"flat"});
    // A description of its own, which the carrier and the reader must leave untouched.
    described->addDescription("a comment of the modeller");
    root->addChild(described.get());
    // All names empty, so no carrier is needed for this switch. Hence the count of 2, not 3.
    root->addChild(multiSwitch("unnamed", {"", ""}).get());
    // Written before any carrier exists, as the reference for the scene's state afterwards.
    const std::string plain = programStream(*root);

    std::string carried;
    {
        // The carrier is scoped to this block. Streams written while it lives hold the names, and
        // its destruction restores the scene.
        SwitchNameCarrier carrier(*root);
        EXPECT_EQ(carrier.getNumCarried(), 2u) << "a node without names needs no carrier";
        carried = programStream(*root);
    }
    EXPECT_FALSE(switchAt(root.get(), 0)->getUserDataContainer()) << "the live scene is as it was";
    EXPECT_EQ(described->getUserDataContainer()->getNumUserObjects(), 0u);
    EXPECT_EQ(described->getDescriptions(), (osg::Node::DescriptionList{"a comment of the modeller"}));
    // Identical bytes show that the carrier left nothing behind in the scene.
    EXPECT_EQ(programStream(*root), plain);

    // Without a carrier the names are lost: the stream's wrapper does not store them.
    osg::ref_ptr<osg::Group> lost = readBack(plain);
    ASSERT_TRUE(switchAt(lost.get(), 0));
    // The set count survives the plain stream, but all three names come back empty.
    EXPECT_EQ(namesOf(*switchAt(lost.get(), 0)), (std::vector<std::string>{"", "", ""}));

    osg::ref_ptr<osg::Group> read = readBack(carried);
    ASSERT_TRUE(read.valid());
    ASSERT_EQ(read->getNumChildren(), 3u);
    EXPECT_EQ(namesOf(*switchAt(read.get(), 0)), (std::vector<std::string>{"open", "", "caf\xe9"}));
    EXPECT_EQ(namesOf(*switchAt(read.get(), 1)), (std::vector<std::string>{"flat"}));
    EXPECT_EQ(namesOf(*switchAt(read.get(), 2)), (std::vector<std::string>{"", ""}));
    EXPECT_FALSE(switchAt(read.get(), 0)->getUserDataContainer());
    // The container stays because it still holds the description, but the carrier object inside it
    // is gone.
    EXPECT_EQ(switchAt(read.get(), 1)->getUserDataContainer()->getNumUserObjects(), 0u);
    EXPECT_EQ(switchAt(read.get(), 1)->getDescriptions(), (osg::Node::DescriptionList{"a comment of the modeller"}));
    EXPECT_EQ(switchAt(read.get(), 0)->getSwitchSetList().size(), 3u);

    // The library's own reader still reads the stream; it sees the carrier as a user object.
    osgDB::ReaderWriter* reader = osgDB::Registry::instance()->getReaderWriterForExtension("osgb");
    ASSERT_TRUE(reader);
    std::istringstream in(carried);
    // The stock osgb reader, with no options, must still accept the stream the carrier produced.
    osgDB::ReaderWriter::ReadResult library = reader->readNode(in, nullptr);
    ASSERT_TRUE(library.validNode());
    osg::ref_ptr<osg::Group> libraryRoot = library.getNode()->asGroup();
    ASSERT_TRUE(switchAt(libraryRoot.get(), 2));
    EXPECT_EQ(switchAt(libraryRoot.get(), 0)->getSwitchSetList().size(), 3u);
    EXPECT_EQ(switchAt(libraryRoot.get(), 2)->getName(), "unnamed");
    // The stock reader keeps the carrier as an ordinary first user object, which only
    // ModelFileReader removes.
    ASSERT_TRUE(switchAt(libraryRoot.get(), 0)->getUserDataContainer());
    EXPECT_EQ(switchAt(libraryRoot.get(), 0)->getUserDataContainer()->getUserObject(0)->getName(),
              SwitchNameCarrier::kCarrierName);
}

TEST(SwitchNameCarrierTest, ACarrierThatDisagreesWithTheSetsGivesOneNamePerSetAndNoMore)
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    osg::ref_ptr<osgSim::MultiSwitch> tooMany = multiSwitch("many", {"", ""});
    // Two sets but five names: only "a" and "b" are used.
    carry(*tooMany, {"a", "b", "c", "d", "e"});
    root->addChild(tooMany.get());
    osg::ref_ptr<osgSim::MultiSwitch> tooFew = multiSwitch("few", {"", "", ""});
    // Three sets but one name: the remaining sets read back with empty names.
    carry(*tooFew, {"a"});
    root->addChild(tooFew.get());
    osg::ref_ptr<osgSim::MultiSwitch> noSets = multiSwitch("none", {});
    // No sets at all: the name must not create one.
    carry(*noSets, {"a"});
    root->addChild(noSets.get());
    // A carrier of our name that is no list of names, and a carrier on a node of another kind.
    osg::ref_ptr<osgSim::MultiSwitch> wrongKind = multiSwitch("wrong", {"kept"});
    // Same name as a carrier, but a single string value instead of a list of descriptions, so it
    // gives no names.
    wrongKind->getOrCreateUserDataContainer()->addUserObject(
        new osg::StringValueObject(SwitchNameCarrier::kCarrierName, "x"));
    root->addChild(wrongKind.get());
    osg::ref_ptr<osg::Group> group = fixtures::boxGroup("plain");
    // A carrier on a plain group, which has no sets to name. Reading must neither fail nor keep
    // it.
    carry(*group, {"a"});
    root->addChild(group.get());

    // Written by the library's own writer: the program's writer would carry the real names.
    osg::ref_ptr<osg::Group> read = readBack(fixtures::streamBytes(*root));
    ASSERT_TRUE(read.valid());
    ASSERT_EQ(read->getNumChildren(), 5u);
    EXPECT_EQ(namesOf(*switchAt(read.get(), 0)), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(namesOf(*switchAt(read.get(), 1)), (std::vector<std::string>{"a", "", ""}));
    EXPECT_EQ(switchAt(read.get(), 2)->getSwitchSetList().size(), 0u) << "a name makes no set";
    EXPECT_TRUE(namesOf(*switchAt(read.get(), 2)).empty());
    EXPECT_EQ(namesOf(*switchAt(read.get(), 3)), (std::vector<std::string>{""}))
        << "the library's stream held no name, and the false carrier gives none";
    // Every container that held only a carrier is removed entirely, unlike the first test's
    // container, which kept its own description.
    for (unsigned int i = 0; i < read->getNumChildren(); ++i)
        EXPECT_FALSE(read->getChild(i)->getUserDataContainer()) << "child " << i;
}

TEST(SwitchNameCarrierTest, NameCountsAndLengthsBeyondTheStreamAreRefused)
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(multiSwitch("doors", {"first-set-name", "second", "third"}).get());
    std::string bytes;
    {
        SwitchNameCarrier carrier(*root);
        bytes = programStream(*root);
    }
    // The first name's bytes locate the names list in the stream.
    const std::string::size_type name = bytes.find("first-set-name");
    ASSERT_NE(name, std::string::npos);
    // The names list: its count, the block size of its bracket, then each name's length and bytes.
    const std::size_t lengthAt = name - 4, countAt = name - 16;
    auto uintAt = [&](std::size_t at) {
        unsigned int value = 0;
        // memcpy reads the four bytes whatever their alignment within the string.
        std::memcpy(&value, bytes.data() + at, 4);
        return value;
    };
    // 14 is the length of "first-set-name", which confirms the offsets before any bytes are
    // changed.
    ASSERT_EQ(uintAt(lengthAt), 14u);
    ASSERT_EQ(uintAt(countAt), 3u);

    struct Case
    {
        const char* what;
        std::size_t at;
        unsigned int value;
    };
    for (const Case& c :
         {Case{"count", countAt, 0x7fffffffu}, Case{"length", lengthAt, 0x7fffffffu},
          Case{"length just past the end", lengthAt, static_cast<unsigned int>(bytes.size() - name + 1)}})
    {
        // Each case damages a fresh copy, so only one field is wrong at a time.
        std::string damaged = bytes;
        std::memcpy(&damaged[c.at], &c.value, 4);
        const ModelFileReader::Result result = ModelFileReader::readPeramBytes(damaged);
        EXPECT_EQ(result.status, ModelFileReader::READ_FAILED) << c.what;
        EXPECT_FALSE(result.node.valid()) << c.what;
        // A refused read returns no node and must explain why in detail.
        EXPECT_FALSE(result.detail.empty()) << c.what;
    }
    // name + 3 cuts after 3 of the first name's 14 bytes. name + 20 passes that name (14) and the
    // second length (4) and cuts 2 bytes into "second".
    for (std::size_t size : {name + 3, name + 20})
    {
        const ModelFileReader::Result result = ModelFileReader::readPeramBytes(bytes.substr(0, size));
        EXPECT_EQ(result.status, ModelFileReader::READ_FAILED) << "cut at " << size;
    }
}

TEST(SwitchNameCarrierTest, OpenFlightSetNamesComeBackFromTheProbe)
{
    const std::string model = testpaths::publicModel("openflight-testdb/switch/switch.flt");
    // An empty path means the model file was not found, so the test is skipped rather than failed.
    if (model.empty()) GTEST_SKIP() << "the public model openflight-testdb/switch/switch.flt is absent";
    const ModelFileReader::Result result = ModelFileReader::read(model);
    ASSERT_EQ(result.status, ModelFileReader::READ_OK) << result.detail;
    MultiSwitchCollector switches;
    // The collector walks the whole loaded scene, wherever the reader put the switch.
    result.node->accept(switches);
    ASSERT_EQ(switches.found.size(), 1u);
    EXPECT_EQ(namesOf(*switches.found[0]), (std::vector<std::string>{"mask 0", "mask 1", "mask 2"}));
    // The read returns the names with no carrier container left on the switch.
    EXPECT_FALSE(switches.found[0]->getUserDataContainer());
}

/*
 * Checks the resource classes from four sides. It tests an EResourcesNode's defaults, equality and
 * narrowing, and how an EResourcesList copies, appends and clears. It tests that both classes
 * round-trip through the osgt and osgb stream wrappers. It also tests that damaged or cut model
 * bytes given to ModelFileReader::readPeramBytes are either refused with a reason or load with the
 * list whole. Lists are built with listOf, written with writeObject and read back with readList.
 * The damage tests work on modelBytes output and find their offsets by searching for class names
 * with findOccurrence.
 */
#include "common/StreamWriting.h"
#include "loading/ModelFileReader.h"
#include "resources/EResourcesList.h"
#include "resources/EResourcesNode.h"

#include <gtest/gtest.h>

#include <osg/Group>
#include <osgDB/ObjectWrapper>
#include <osgDB/Registry>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>

namespace
{
// Only the name is set; every other field keeps the defaults checked in NewResourceHasItsDefaults.
osg::ref_ptr<EResourcesNode> resource(const std::string& name)
{
    osg::ref_ptr<EResourcesNode> node = new EResourcesNode;
    node->setResourceName(name);
    return node;
}

osg::ref_ptr<EResourcesList> listOf(std::initializer_list<const char*> names)
{
    osg::ref_ptr<EResourcesList> list = new EResourcesList;
    // Each resource is paired with a label whose text is "t-" plus its name, which is why a later
    // test expects "t-two".
    for (const char* name : names) list->push(resource(name).get(), new PRLabel(std::string("t-") + name, 0));
    return list;
}

std::string writeObject(const osg::Object& object, bool ascii)
{
    std::ostringstream out(std::ios::binary);
    // A failed write is reported but not fatal, so the caller still gets whatever bytes were
    // produced and its own read check fails next.
    EXPECT_TRUE(writeObjectStream(object, out, ascii));
    return out.str();
}

osg::ref_ptr<EResourcesList> readList(const std::string& bytes, bool ascii)
{
    std::istringstream in(bytes, std::ios::binary);
    // The plugin is chosen by extension, osgt for ascii and osgb for binary; without it the
    // function returns null and the callers' ASSERT_TRUE(back.valid()) fails.
    osgDB::ReaderWriter* rw = osgDB::Registry::instance()->getReaderWriterForExtension(ascii ? "osgt" : "osgb");
    if (!rw) return nullptr;
    // Ascii reading uses the project's stream options from makeAsciiStreamOptions; binary reading
    // uses plain default options.
    osg::ref_ptr<osgDB::Options> options =
        ascii ? makeAsciiStreamOptions() : osg::ref_ptr<osgDB::Options>(new osgDB::Options);
    // A stream holding some other class casts to null rather than to a wrong list.
    return dynamic_cast<EResourcesList*>(rw->readObject(in, options.get()).getObject());
}

// A model root as a file holds it: some content, then the list, then a node after it.
std::string modelBytes(EResourcesList* list)
{
    // The list is child 1 and the named node child 2; the damage tests use both indices to tell
    // that the list was found and that reading went on past its block.
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(new osg::Group);
    root->addChild(list);
    osg::ref_ptr<osg::Node> after = new osg::Node;
    after->setName("after the list");
    root->addChild(after.get());
    std::ostringstream out(std::ios::binary);
    // Written in binary so the count and size fields sit at fixed distances from the class names.
    EXPECT_TRUE(writeNodeStream(*root, out, false));
    return out.str();
}

// Returns the offset of the zero-based occurrence-th match, or npos if there are fewer; each
// search starts one byte past the last hit, so for "abab" and "ab", occurrence 1 gives 2.
std::size_t findOccurrence(const std::string& bytes, const std::string& what, int occurrence)
{
    std::size_t at = std::string::npos;
    for (int i = 0; i <= occurrence; ++i)
    {
        at = bytes.find(what, at == std::string::npos ? 0 : at + 1);
        if (at == std::string::npos) break;
    }
    return at;
}

// Equality leaves out author, licence and view matrix, so these are compared here directly, the
// matrix element by element and exactly.
void expectSameResource(const EResourcesNode& a, const EResourcesNode& b)
{
    EXPECT_TRUE(a == b) << a.getResourceName() << " / " << b.getResourceName();
    EXPECT_EQ(a.getAuthor(), b.getAuthor());
    EXPECT_EQ(a.getCopyRight(), b.getCopyRight());
    for (int i = 0; i < 16; ++i) EXPECT_EQ(a.getViewMatrix().ptr()[i], b.getViewMatrix().ptr()[i]) << "element " << i;
    EXPECT_EQ(a.getPosition(), b.getPosition());
}
} // namespace

TEST(EResourcesNode, NewResourceHasItsDefaults)
{
    osg::ref_ptr<EResourcesNode> node = new EResourcesNode;
    EXPECT_EQ(node->getResourceName(), "default");
    EXPECT_EQ(node->getResourceType(), "default");
    EXPECT_EQ(node->getResourceDiscription(), "default");
    EXPECT_EQ(node->getResourcePath(), "");
    EXPECT_EQ(node->getAuthor(), "");
    EXPECT_EQ(node->getGlobal(), 1);
    EXPECT_EQ(node->getReposition(), 1);
    EXPECT_EQ(node->getAutoLaunch(), 1);
    EXPECT_EQ(node->getCopyRight(), 0);
    EXPECT_EQ(node->getLocalRange(), 10.0f);
    EXPECT_EQ(node->getErType(), 0);
    EXPECT_EQ(node->getCategory(), erCategory("Default Category", 0, 0, 0));
    EXPECT_TRUE(node->getViewMatrix().isIdentity());
    EXPECT_FALSE(node->getInsideRange());
    // The empty library name matches the wrapper names "::EResourcesNode" and "::EResourcesList"
    // looked up below.
    EXPECT_STREQ(node->libraryName(), "");
    EXPECT_STREQ(node->className(), "EResourcesNode");
}

TEST(EResourcesNode, EqualityIgnoresAuthorLicenceAndViewButNotColour)
{
    osg::ref_ptr<EResourcesNode> a = resource("Plan");
    // The copy starts equal; the three changes below must not make it unequal, while a colour
    // change must.
    osg::ref_ptr<EResourcesNode> b = new EResourcesNode(*a);
    b->setAuthor("someone");
    b->setCopyRight(5);
    b->setViewMatrix(osg::Matrixd::translate(1, 2, 3));
    EXPECT_TRUE(*a == *b);
    b->setBlue(1);
    EXPECT_TRUE(*a != *b);
}

TEST(EResourcesNode, ViewMatrixPositionIsNarrowedAndColourKeepsLowByte)
{
    osg::ref_ptr<EResourcesNode> node = new EResourcesNode;
    // The x translation needs more digits than a float holds: the position keeps 1e9f while the
    // double matrix keeps the extra .125.
    node->setViewMatrix(osg::Matrixd::translate(1e9 + 0.125, -2.5, 0.1));
    EXPECT_EQ(node->getPosition(), osg::Vec3f(1e9f, -2.5f, 0.1f));
    EXPECT_EQ(node->getViewMatrix().getTrans().x(), 1e9 + 0.125);
    EXPECT_EQ(node->getViewMatrix().getTrans().z(), 0.1);
    // 300 is kept modulo 256, leaving 44.
    node->setRed(300);
    EXPECT_EQ(node->getRed(), 44u);

    // Copying resets the inside-range flag to false but carries the position over.
    node->setInsideRange(true);
    osg::ref_ptr<EResourcesNode> copy = new EResourcesNode(*node);
    EXPECT_FALSE(copy->getInsideRange());
    EXPECT_EQ(copy->getPosition(), node->getPosition());
}

TEST(EResourcesList, ClearKeepsLockAndAppendShares)
{
    osg::ref_ptr<EResourcesList> list = listOf({"a", "b"});
    list->setLock(true);
    list->selectedIndex = 1;
    list->hoverIndex = 0;
    osg::ref_ptr<EResourcesList> other = listOf({"c"});
    // Appending puts list's two entries after other's one, sharing the same node and label
    // pointers, so other's resources[1] is list's resources[0] and labels[2] is list's labels[1];
    // other's own lock and selection stay as they were.
    other->append(*list);
    ASSERT_EQ(other->size(), 3u);
    EXPECT_EQ(other->resources[1], list->resources[0]);
    EXPECT_EQ(other->labels[2], list->labels[1]);
    EXPECT_FALSE(other->getLock());
    EXPECT_EQ(other->selectedIndex, -1);

    // The copy constructor keeps selection and lock and shares the node pointers.
    osg::ref_ptr<EResourcesList> copy = new EResourcesList(*list);
    EXPECT_EQ(copy->selectedIndex, 1);
    EXPECT_EQ(copy->resources[0], list->resources[0]);
    EXPECT_TRUE(copy->getLock());

    // Clearing empties both vectors and resets selection and hover to -1 but leaves the lock set.
    list->clear();
    EXPECT_TRUE(list->empty());
    EXPECT_TRUE(list->labels.empty());
    EXPECT_TRUE(list->getLock());
    EXPECT_EQ(list->selectedIndex, -1);
    EXPECT_EQ(list->hoverIndex, -1);
    EXPECT_EQ(list->selectedResource(), nullptr);
}

TEST(EResourcesWrappers, BothClassesAreRegistered)
{
    osgDB::ObjectWrapperManager* manager = osgDB::Registry::instance()->getObjectWrapperManager();
    for (const char* name : {"::EResourcesList", "::EResourcesNode"})
    {
        // Each wrapper must exist and create an instance reporting the class it is registered
        // under.
        osgDB::ObjectWrapper* wrapper = manager->findWrapper(name);
        ASSERT_NE(wrapper, nullptr) << name;
        osg::ref_ptr<osg::Object> made = wrapper->createInstance();
        ASSERT_TRUE(made.valid()) << name;
        EXPECT_EQ(std::string("::") + made->className(), name);
    }
}

// Every field away from its default, in both streams, pairs in order.
TEST(EResourcesWrappers, BothStreamsKeepEveryFieldAndPairOrder)
{
    // Every field is set away from its default, so any field a wrapper drops or mangles shows up.
    // The name is UTF-8, the description has a newline and quotes, the path has a space, and the
    // view has both a rotation and a large translation.
    osg::ref_ptr<EResourcesList> list = new EResourcesList;
    list->setLock(true);
    for (int i = 0; i < 3; ++i)
    {
        osg::ref_ptr<EResourcesNode> node = new EResourcesNode;
        node->setResourceName("R\xc3\xa9sum\xc3\xa9 " + std::to_string(i));
        node->setResourceType(i == 0 ? "pdf" : "URL");
        node->setResourcePath("/data/plan " + std::to_string(i) + ".pdf");
        node->setResourceDiscription("line one\nline \"two\"");
        node->setAuthor("A. Author");
        node->setGlobal(0);
        node->setReposition(0);
        node->setAutoLaunch(0);
        node->setCopyRight(6);
        node->setLocalRange(2.5f + i);
        node->setErType(i % 3);
        node->setCategory(erCategory("Walls", 200, 10, 255));
        node->setViewMatrix(osg::Matrixd::rotate(0.3, osg::Vec3d(0, 0, 1)) *
                            osg::Matrixd::translate(4500000.123, -12.5, 1.75 + i));
        list->push(node.get(), new PRLabel("label " + std::to_string(i), 0));
    }
    for (bool ascii : {false, true})
    {
        SCOPED_TRACE(ascii ? "ascii" : "binary");
        // Each format writes the same list and reads it back; the binary pass compares every field
        // exactly, the ascii pass compares through equality and checks the translation within
        // 1e-6.
        osg::ref_ptr<EResourcesList> back = readList(writeObject(*list, ascii), ascii);
        ASSERT_TRUE(back.valid());
        EXPECT_TRUE(back->getLock());
        ASSERT_EQ(back->resources.size(), 3u);
        ASSERT_EQ(back->labels.size(), 3u);
        for (int i = 0; i < 3; ++i)
        {
            if (ascii)
            {
                // 15 significant digits: the view matrix comes back to within them.
                EXPECT_TRUE(*back->resources[i] == *list->resources[i]);
                EXPECT_NEAR(back->resources[i]->getViewMatrix().getTrans().x(), 4500000.123, 1e-6);
            }
            else
                expectSameResource(*back->resources[i], *list->resources[i]);
            // Labels are compared by text only.
            EXPECT_EQ(back->labels[i]->getText(), "label " + std::to_string(i));
        }
    }
}

TEST(EResourcesWrappers, DefaultsAreLeftOutOfAsciiAndEmptyStringsReadAsDefault)
{
    osg::ref_ptr<EResourcesList> list = listOf({"only"});
    // With only a name set, the ascii writer must leave each default-valued property out; the
    // trailing space makes each search hit a property name followed by its value.
    const std::string plain = writeObject(*list, true);
    for (const char* absent :
         {"Lock", "LocalRange", "Global", "Reposition", "AutoLaunch", "CopyRight", "ErType", "Red", "Green", "Blue"})
        EXPECT_EQ(plain.find(std::string(absent) + " "), std::string::npos) << absent;
    list->setLock(true);
    // Once the lock is on, it is written as Lock TRUE.
    EXPECT_NE(writeObject(*list, true).find("Lock TRUE"), std::string::npos);

    osg::ref_ptr<EResourcesList> empty = new EResourcesList;
    // An empty list writes no EResources property at all.
    EXPECT_EQ(writeObject(*empty, true).find("EResources "), std::string::npos);

    // Empty strings are written and must read back as the defaults, in both formats.
    list->resources[0]->setResourceName("");
    list->resources[0]->setResourceType("");
    list->resources[0]->setResourceDiscription("");
    list->resources[0]->setCategoryName("");
    for (bool ascii : {false, true})
    {
        SCOPED_TRACE(ascii ? "ascii" : "binary");
        osg::ref_ptr<EResourcesList> back = readList(writeObject(*list, ascii), ascii);
        ASSERT_TRUE(back.valid());
        ASSERT_EQ(back->size(), 1u);
        EXPECT_EQ(back->resources[0]->getResourceName(), "default");
        EXPECT_EQ(back->resources[0]->getResourceType(), "default");
        EXPECT_EQ(back->resources[0]->getResourceDiscription(), "default");
        EXPECT_EQ(back->resources[0]->getCategoryName(), "Default Category");

        // An empty list must also read back as a valid, empty list.
        osg::ref_ptr<EResourcesList> none = readList(writeObject(*empty, ascii), ascii);
        ASSERT_TRUE(none.valid());
        EXPECT_TRUE(none->empty());
    }
}

namespace
{
// Four ways to damage a written model: the first two change the stored entry count, the last two
// spoil the second label.
enum class Damage
{
    HugeCount,
    CountOneTooMany,
    WrongClassSecondLabel,
    MissingSecondLabel,
};

struct DamageCase
{
    const char* name;
    Damage damage;
    // Whether the reader must reject the model rather than load it.
    bool refused;
};

std::string damagedModel(Damage damage)
{
    osg::ref_ptr<EResourcesList> list = listOf({"first", "second", "third"});
    list->setLock(true);
    // Nulling the label before writing leaves the second pair without its label in the file.
    if (damage == Damage::MissingSecondLabel) list->labels[1] = nullptr;
    std::string bytes = modelBytes(list.get());
    if (damage == Damage::HugeCount || damage == Damage::CountOneTooMany)
    {
        // The count precedes the entries' block size (8 bytes) and the first class name (length, text).
        const std::size_t name = findOccurrence(bytes, "::EResourcesNode", 0);
        // Example: if "::EResourcesNode" starts at offset 500, the count sits at 500 − 16 = 484.
        const std::size_t count = name - 4 - 8 - 4;
        unsigned int stored = 0;
        std::memcpy(&stored, bytes.data() + count, 4);
        // Reading back 3 confirms the offset before it is overwritten.
        EXPECT_EQ(stored, 3u);
        // 4294967295 is the largest unsigned 32-bit count; 4 is one entry more than the file
        // holds.
        const unsigned int value = damage == Damage::HugeCount ? 4294967295u : 4u;
        std::memcpy(&bytes[count], &value, 4);
    }
    if (damage == Damage::WrongClassSecondLabel)
    {
        // A registered class of the same length in place of the label's.
        const std::size_t at = findOccurrence(bytes, "::PRLabel", 1);
        bytes.replace(at, 9, "osg::Node");
    }
    return bytes;
}
} // namespace

// A count beyond the entries ends where the list's block ends: the model loads with every entry the
// file holds, and what follows the list in the file is still read. An entry that is not a resource
// with its label is damage: the model is refused with its reason rather than loaded with a list cut
// short.
TEST(EResourcesWrappers, DamagedListIsRefusedUnlessEveryEntryIsThere)
{
    // The two count cases must load; the two entry cases must be refused.
    const DamageCase cases[] = {
        {"count 4294967295", Damage::HugeCount, false},
        {"count beyond the entries", Damage::CountOneTooMany, false},
        {"a label of another class", Damage::WrongClassSecondLabel, true},
        {"a missing label", Damage::MissingSecondLabel, true},
    };
    for (const DamageCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ModelFileReader::Result result = ModelFileReader::readPeramBytes(damagedModel(c.damage));
        if (c.refused)
        {
            // A refusal must leave no node and must give a reason.
            EXPECT_EQ(result.status, ModelFileReader::READ_FAILED);
            EXPECT_FALSE(result.node.valid());
            EXPECT_FALSE(result.detail.empty());
            continue;
        }
        ASSERT_EQ(result.status, ModelFileReader::READ_OK) << result.detail;
        osg::Group* root = result.node->asGroup();
        ASSERT_NE(root, nullptr);
        // Three children, with the named one still at index 2, show reading resumed after the
        // list's block whatever count it claimed.
        ASSERT_EQ(root->getNumChildren(), 3u);
        EResourcesList* list = dynamic_cast<EResourcesList*>(root->getChild(1));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->resources.size(), 3u);
        ASSERT_EQ(list->labels.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i)
        {
            ASSERT_TRUE(list->resources[i].valid());
            ASSERT_TRUE(list->labels[i].valid());
        }
        // The third name shows the last entry was read in full.
        EXPECT_EQ(list->resources[2]->getResourceName(), "third");
        EXPECT_TRUE(list->getLock());
        EXPECT_EQ(root->getChild(2)->getName(), "after the list");
    }
}

TEST(EResourcesWrappers, TruncatedListIsAReadErrorNotACrash)
{
    const std::string bytes = modelBytes(listOf({"first", "second"}).get());
    // The first cut lands four bytes into the second label's class name. The second lands two
    // bytes before the first resource's name, inside the four bytes giving its length. Both must
    // end in a failed read with a reason.
    const std::size_t cut = findOccurrence(bytes, "::PRLabel", 1) + 4;
    for (std::size_t size : {cut, findOccurrence(bytes, "::EResourcesNode", 0) - 2})
    {
        ModelFileReader::Result result = ModelFileReader::readPeramBytes(bytes.substr(0, size));
        EXPECT_NE(result.status, ModelFileReader::READ_OK);
        EXPECT_FALSE(result.detail.empty());
    }
}

TEST(EResourcesWrappers, ModelFileKeepsItsListThroughTheBoundedReader)
{
    osg::ref_ptr<EResourcesList> list = listOf({"one", "two"});
    // A NaN local range must pass the reader unchanged rather than be rejected.
    list->resources[1]->setLocalRange(std::nanf(""));
    ModelFileReader::Result result = ModelFileReader::readPeramBytes(modelBytes(list.get()));
    ASSERT_EQ(result.status, ModelFileReader::READ_OK) << result.detail;
    EResourcesList* back = dynamic_cast<EResourcesList*>(result.node->asGroup()->getChild(1));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ(back->resources[1]->getResourceName(), "two");
    EXPECT_TRUE(std::isnan(back->resources[1]->getLocalRange()));
    // The label text carries the "t-" prefix listOf gives it.
    EXPECT_EQ(back->labels[1]->getText(), "t-two");
}

// One byte of a model file changed anywhere in its resource list, to 0, to 0xF5 or by its lowest bit:
// the model is refused, or it loads with the list's two resources and the lock, unless the byte
// changed is the lock itself (a value changed into another that could have been stored is not damage
// any reader can see). The labels' own bytes are left out: they are text widgets, whose drawing state
// the loading tests damage with every other part of a model.
TEST(EResourcesWrappers, OneChangedByteNeverLosesResourcesOrTheLockSilently)
{
    osg::ref_ptr<EResourcesList> list = listOf({"first", "second"});
    // The same list written unlocked and locked differs in exactly one byte, which locates the
    // lock.
    const std::string unlocked = modelBytes(list.get());
    list->setLock(true);
    const std::string good = modelBytes(list.get());
    ASSERT_EQ(unlocked.size(), good.size());
    std::vector<std::size_t> lockBytes;
    for (std::size_t i = 0; i < good.size(); ++i)
        if (good[i] != unlocked[i]) lockBytes.push_back(i);
    ASSERT_EQ(lockBytes.size(), 1u);
    // The list from its class name's length to the end of its block (8 bytes of size after the name,
    // counted from themselves), and each label alike.
    const auto extent = [&](std::size_t name, std::size_t nameLength) {
        std::uint64_t size = 0;
        std::memcpy(&size, good.data() + name + nameLength, 8);
        // Example: a name at 200 of length 16 with a stored size of 300 gives the range 196 to
        // 516, 196 being where the name's length field starts.
        return std::make_pair(name - 4, name + nameLength + static_cast<std::size_t>(size));
    };
    const auto listBytes = extent(findOccurrence(good, "::EResourcesList", 0), 16);
    const std::pair<std::size_t, std::size_t> labels[] = {extent(findOccurrence(good, "::PRLabel", 0), 9),
                                                          extent(findOccurrence(good, "::PRLabel", 1), 9)};
    // The second label must end inside the list's block, or the exclusions below would not fall
    // within the list.
    ASSERT_LT(labels[1].second, listBytes.second);

    unsigned int refused = 0;
    for (std::size_t at = listBytes.first; at < listBytes.second; ++at)
    {
        if ((at >= labels[0].first && at < labels[0].second) || (at >= labels[1].first && at < labels[1].second))
            continue;
        // Each byte gets three changes: zero, 0xF5 and its lowest bit flipped. A change that
        // leaves the byte as it was is skipped, such as zero tried on a zero byte.
        for (const char value : {'\0', '\xf5', static_cast<char>(good[at] ^ 1)})
        {
            if (value == good[at]) continue;
            std::string bytes = good;
            bytes[at] = value;
            ModelFileReader::Result result = ModelFileReader::readPeramBytes(bytes);
            // A refusal is acceptable for any byte; it is only counted.
            if (result.status != ModelFileReader::READ_OK)
            {
                ++refused;
                continue;
            }
            SCOPED_TRACE("byte " + std::to_string(at) + " made " + std::to_string(static_cast<unsigned char>(value)));
            osg::Group* root = result.node->asGroup();
            ASSERT_TRUE(root && root->getNumChildren() == 3u);
            const EResourcesList* back = dynamic_cast<const EResourcesList*>(root->getChild(1));
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->resources.size(), 2u);
            EXPECT_EQ(back->labels.size(), 2u);
            // Only the lock byte itself may come back unlocked, since either value is one the
            // writer could have stored.
            EXPECT_TRUE(back->getLock() || at == lockBytes[0]);
        }
    }
    // At least one change must be refused, so the loop has seen the reader reject damage at all.
    EXPECT_GT(refused, 0u);
}

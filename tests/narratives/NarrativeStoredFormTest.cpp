// Narratives through the binary scene stream, written by the program's writer and read by its
// bounded reader, as model files and ".nar" files are.

#include "common/StreamWriting.h"
#include "loading/ModelFileReader.h"
#include "narratives/Narrative.h"
#include "narratives/NarrativeReference.h"
#include "overlays/PRCanvas.h"
#include "overlays/PRLabel.h"

#include <gtest/gtest.h>
#include <osg/Group>
#include <osgDB/ObjectWrapper>
#include <osgDB/Registry>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

namespace
{
// Serializes through the program's writer into a string. A failed write is recorded as a test
// failure, but the bytes written so far are still returned.
std::string written(const osg::Node& node)
{
    std::ostringstream out(std::ios::binary);
    EXPECT_TRUE(writeNodeStream(node, out, false));
    return out.str();
}

// Reads bytes with the program's bounded reader. The result carries a status, a detail text for
// failures and the root node.
ModelFileReader::Result readBack(const std::string& bytes) { return ModelFileReader::readPeramBytes(bytes); }

osg::ref_ptr<Narrative> roundTrip(const Narrative& narrative)
{
    ModelFileReader::Result result = readBack(written(narrative));
    EXPECT_EQ(result.status, ModelFileReader::READ_OK) << result.detail;
    // The cast gives null when the root read back is not a Narrative, which callers check with
    // valid().
    return dynamic_cast<Narrative*>(result.node.get());
}

osg::ref_ptr<NarrativeNode> nodeAt(double x)
{
    osg::ref_ptr<NarrativeNode> node = new NarrativeNode(false);
    node->setViewMatrix(osg::Matrixd::translate(x, 2.0, 3.0));
    return node;
}

// Three nodes at x = 0, 1, 2 with transitions of 2, 5 and 9 s. The 9 s transition follows the last
// node, and the round trip shows it is not kept.
osg::ref_ptr<Narrative> threeNodes()
{
    osg::ref_ptr<Narrative> narrative = new Narrative;
    const float durations[] = {2.f, 5.f, 9.f};
    for (int i = 0; i < 3; ++i)
    {
        osg::ref_ptr<NarrativeTransition> transition = new NarrativeTransition;
        transition->setDuration(durations[i]);
        narrative->insertNode(i - 1, nodeAt(i).get(), transition.get());
    }
    return narrative;
}
} // namespace

TEST(NarrativeStoredForm, FourClassesAreRegisteredWithTheirPropertiesInOrder)
{
    struct Expected
    {
        const char* wrapper;
        std::vector<std::string> associates;
        std::vector<std::string> properties;
        std::vector<int> types;
    };
    // Property names, their order and the integer serializer type codes are all pinned here, so
    // any change to one of them fails this test. The associates list the chain of classes whose
    // properties come before the class's own.
    const Expected expected[] = {
        {"::Narrative",
         {"osg::Object", "osg::Node", "::Narrative"},
         {"NarrativeNodes", "Selection", "Name", "Author", "Description", "Lock"},
         {1, 1, 26, 26, 26, 5}},
        {"::NarrativeNode",
         {"osg::Object", "osg::Node", "osg::Group", "::NarrativeNode"},
         {"ViewMatrix", "PauseAtNode", "StayOnNode", "Image"},
         {23, 12, 5, 3}},
        {"::NarrativeReference", {"osg::Object", "osg::Node", "::NarrativeReference"}, {"Filename"}, {26}},
        {"::NarrativeTransition", {"osg::Object", "osg::Node", "::NarrativeTransition"}, {"Duration"}, {12}},
    };
    for (const Expected& e : expected)
    {
        SCOPED_TRACE(e.wrapper);
        // Classes outside a namespace are registered under names with a leading "::".
        osgDB::ObjectWrapper* wrapper = osgDB::Registry::instance()->getObjectWrapperManager()->findWrapper(e.wrapper);
        ASSERT_NE(wrapper, nullptr);
        std::vector<std::string> associates;
        for (const auto& a : wrapper->getAssociates()) associates.push_back(a._name);
        EXPECT_EQ(associates, e.associates);
        std::vector<std::string> properties;
        std::vector<int> types;
        // The serializer list and the type list run in parallel, so entry i of each describes the
        // same property.
        for (unsigned int i = 0; i < wrapper->getSerializerList().size(); ++i)
        {
            properties.push_back(wrapper->getSerializerList()[i]->getName());
            types.push_back(wrapper->getTypeList()[i]);
        }
        EXPECT_EQ(properties, e.properties);
        EXPECT_EQ(types, e.types);
    }
}

TEST(NarrativeStoredForm, RoundTripKeepsWhatWasStoredAndMakesANewSpare)
{
    osg::ref_ptr<Narrative> empty = roundTrip(*new Narrative);
    ASSERT_TRUE(empty.valid());
    // An empty narrative comes back empty, with no selection.
    EXPECT_EQ(empty->getNumNodes(), 0u);
    EXPECT_EQ(empty->getSelectionIndex(), -1);

    osg::ref_ptr<Narrative> narrative = threeNodes();
    narrative->setSelection(1, true);
    // An empty name and author are stored but read back as "Unknown", as for a new narrative.
    narrative->setName("");
    narrative->setAuthor("");
    narrative->setDescription(u8"Café au lait");
    narrative->setLock(true);
    narrative->getNode(2)->setStay(true);
    narrative->getNode(0)->setPause(1.5f);
    osg::ref_ptr<Narrative> back = roundTrip(*narrative);
    ASSERT_TRUE(back.valid());
    ASSERT_EQ(back->getNumNodes(), 3u);
    EXPECT_EQ(back->getTransition(0)->getDuration(), 2.f);
    EXPECT_EQ(back->getTransition(1)->getDuration(), 5.f);
    // 4 is the duration of a newly built transition: a new one is made after the last node instead
    // of keeping the stored 9.
    EXPECT_EQ(back->getTransition(2)->getDuration(), 4.f);
    EXPECT_EQ(back->getSelectionIndex(), 1);
    // The selection on transition 1 is kept, since that transition leads to node 2 and is not the
    // one after the last node.
    EXPECT_TRUE(back->getSelectionOnTransition());
    EXPECT_EQ(back->getTitle(), "Unknown");
    EXPECT_EQ(back->getAuthor(), "Unknown");
    EXPECT_EQ(back->getDescription(), u8"Café au lait");
    EXPECT_TRUE(back->getLock());
    EXPECT_TRUE(back->getNode(2)->getStay());
    EXPECT_EQ(back->getNode(0)->getPause(), 1.5f);
    EXPECT_EQ(back->getNode(1)->getViewMatrix(), osg::Matrixd::translate(1.0, 2.0, 3.0));
}

TEST(NarrativeStoredForm, NodeBringsBackItsOverlayCanvasAndItemsOnce)
{
    osg::ref_ptr<Narrative> narrative = new Narrative;
    // true gives the node its overlay canvas at construction, and the label goes into that canvas.
    osg::ref_ptr<NarrativeNode> node = new NarrativeNode(true);
    osg::ref_ptr<PRLabel> label = new PRLabel(u8"Café", 0);
    label->setName("overlay_Label");
    node->findOverlayCanvas()->addWidget(label.get());
    narrative->insertNode(-1, node.get(), new NarrativeTransition);

    osg::ref_ptr<Narrative> back = roundTrip(*narrative);
    ASSERT_TRUE(back.valid());
    ASSERT_EQ(back->getNumNodes(), 1u);
    NarrativeNode* backNode = back->getNode(0);
    // A single child shows the stored canvas was not added beside one made at construction.
    EXPECT_EQ(backNode->getNumChildren(), 1u);
    PRCanvas* canvas = backNode->findOverlayCanvas();
    ASSERT_NE(canvas, nullptr);
    ASSERT_EQ(canvas->getWidgets().size(), 1u);
    PRLabel* backLabel = dynamic_cast<PRLabel*>(canvas->getWidgets()[0]);
    ASSERT_NE(backLabel, nullptr);
    EXPECT_EQ(backLabel->getName(), "overlay_Label");
    EXPECT_EQ(backLabel->getText(), u8"Café");
}

TEST(NarrativeStoredForm, DamagedValuesReadAsDecided)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();

    // Pauses and durations that are no numbers read as the construction value.
    osg::ref_ptr<Narrative> narrative = threeNodes();
    // A NaN pause and NaN or infinite durations each read back as 4, the construction value.
    narrative->getNode(1)->setPause(nan);
    narrative->getTransition(0)->setDuration(nan);
    narrative->getTransition(1)->setDuration(std::numeric_limits<float>::infinity());
    osg::ref_ptr<Narrative> back = roundTrip(*narrative);
    ASSERT_TRUE(back.valid());
    ASSERT_EQ(back->getNumNodes(), 3u);
    EXPECT_EQ(back->getNode(1)->getPause(), 4.f);
    EXPECT_EQ(back->getTransition(0)->getDuration(), 4.f);
    EXPECT_EQ(back->getTransition(1)->getDuration(), 4.f);

    // A node whose matrix is no number is left out with its transition.
    narrative = threeNodes();
    osg::Matrixd broken = narrative->getNode(1)->getViewMatrix();
    // Element (3, 0) is the x translation. A NaN there drops node 1 and its transition, so the old
    // node 2 moves to index 1 and transition 0 keeps its 2 s.
    broken(3, 0) = std::numeric_limits<double>::quiet_NaN();
    narrative->getNode(1)->setViewMatrix(broken);
    back = roundTrip(*narrative);
    ASSERT_TRUE(back.valid());
    ASSERT_EQ(back->getNumNodes(), 2u);
    EXPECT_EQ(back->getNode(1)->getViewMatrix(), osg::Matrixd::translate(2.0, 2.0, 3.0));
    EXPECT_EQ(back->getTransition(0)->getDuration(), 2.f);

    // Selections outside the nodes, or on the spare, name a node that is there.
    struct Selection
    {
        int index;
        bool onTransition;
        int expectedIndex;
        bool expectedOnTransition;
    };
    // Index 9 is past the last node and becomes node 2. Index 2 on its transition points past the
    // last node and becomes node 2 itself.
    for (const Selection& s : {Selection{9, false, 2, false}, Selection{2, true, 2, false}})
    {
        narrative = threeNodes();
        narrative->setSelection(s.index, s.onTransition);
        back = roundTrip(*narrative);
        ASSERT_TRUE(back.valid());
        EXPECT_EQ(back->getSelectionIndex(), s.expectedIndex);
        EXPECT_EQ(back->getSelectionOnTransition(), s.expectedOnTransition);
    }

    // A string from a file written on Windows.
    narrative = new Narrative;
    // A lone byte that is not valid UTF-8 reads back converted to the UTF-8 "Café".
    narrative->setName("Caf\xE9");
    back = roundTrip(*narrative);
    ASSERT_TRUE(back.valid());
    EXPECT_EQ(back->getTitle(), u8"Café");
}

TEST(NarrativeStoredForm, NodeCountBeyondTheFileIsRefusedAtOnce)
{
    std::string bytes = written(*threeNodes());
    const std::size_t name = bytes.find("::NarrativeNode");
    ASSERT_NE(name, std::string::npos);
    // The count, the size of the block that follows (robust streams), the class name's length.
    const std::size_t countAt = name - 16;
    unsigned int count = 0;
    // The count is copied in native byte order. Reading 3 first confirms the 16-byte offset before
    // the value is overwritten.
    std::memcpy(&count, bytes.data() + countAt, 4);
    ASSERT_EQ(count, 3u);
    // Four billion nodes cannot fit in the bytes that follow, so the reader must fail and return
    // no node.
    count = 4000000000u;
    std::memcpy(&bytes[countAt], &count, 4);
    ModelFileReader::Result result = readBack(bytes);
    EXPECT_NE(result.status, ModelFileReader::READ_OK);
    EXPECT_FALSE(result.node.valid());
}

TEST(NarrativeStoredForm, NarrativesUnderAModelRootAreRead)
{
    // A plain group is the root here, with the narrative as its child.
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(threeNodes().get());
    ModelFileReader::Result result = readBack(written(*root));
    ASSERT_EQ(result.status, ModelFileReader::READ_OK) << result.detail;
    osg::Group* group = result.node->asGroup();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->getNumChildren(), 1u);
    Narrative* narrative = dynamic_cast<Narrative*>(group->getChild(0));
    ASSERT_NE(narrative, nullptr);
    EXPECT_EQ(narrative->getNumNodes(), 3u);
}

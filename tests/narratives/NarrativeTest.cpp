// The narrative's node and transition lists and the narrative list keep their invariants.

#include "narratives/Narrative.h"
#include "narratives/NarrativeList.h"
#include "overlays/PRCanvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
/** A narrative of the given nodes, each node named by one letter and its transition by the same
    letter in lower case. */
osg::ref_ptr<Narrative> lettered(const std::string& letters)
{
    osg::ref_ptr<Narrative> narrative = new Narrative;
    // Each letter is inserted after the current last node, so "AB" gives node A, transition a,
    // node B, transition b.
    for (char c : letters)
    {
        osg::ref_ptr<NarrativeNode> node = new NarrativeNode(false);
        // The qualified call sets the scene-graph name on the node.
        node->osg::Node::setName(std::string(1, c));
        osg::ref_ptr<NarrativeTransition> transition = new NarrativeTransition;
        // Shifts an upper-case letter to lower case: 'B' − 'A' + 'a' is 'b'.
        transition->setName(std::string(1, static_cast<char>(c - 'A' + 'a')));
        // Position getNumNodes() − 1 is after the last node, and −1 on an empty narrative, so
        // every letter is appended.
        narrative->insertNode(static_cast<int>(narrative->getNumNodes()) - 1, node.get(), transition.get());
    }
    return narrative;
}

// Pairs each node's name with its transition's name, so "AB" reads "AaBb".
std::string layout(const Narrative& narrative)
{
    std::string text;
    for (unsigned int i = 0; i < narrative.getNumNodes(); ++i)
        text += narrative.getNode(i)->getName() + narrative.getTransition(i)->getName();
    return text;
}
} // namespace

TEST(Narrative, NewNarrativeIsUnknownEmptyAndUnlocked)
{
    osg::ref_ptr<Narrative> narrative = new Narrative;
    EXPECT_EQ(narrative->getTitle(), "Unknown");
    EXPECT_EQ(narrative->getAuthor(), "Unknown");
    EXPECT_EQ(narrative->getDescription(), "Unknown");
    EXPECT_EQ(narrative->getSelectionIndex(), -1);
    EXPECT_FALSE(narrative->getSelectionOnTransition());
    EXPECT_EQ(narrative->getNumNodes(), 0u);
    EXPECT_FALSE(narrative->getLock());

    // setName sets the title; the osg::Object name stays empty.
    narrative->setName("Tour");
    EXPECT_EQ(narrative->getTitle(), "Tour");
    EXPECT_EQ(narrative->osg::Object::getName(), "");
}

TEST(Narrative, InsertAndRemoveKeepNodesTransitionsAndSelectionTogether)
{
    struct Case
    {
        const char* name;
        const char* start;
        bool insert;
        int position;
        const char* expected;
        int selection;
    };
    // Position p inserts after node p, and −1 before the first. Each start narrative has its last
    // node selected, and an insert selects the new node. In these cases a removal moves the
    // selection down one: removing 1 from ABC with C selected leaves C at index 1.
    const Case cases[] = {
        {"insert into empty", "", true, -1, "Nn", 0},
        {"insert after 1 of three", "ABC", true, 1, "AaBbNnCc", 2},
        {"insert after the last", "AB", true, 1, "AaBbNn", 2},
        {"insert before the first", "AB", true, -1, "NnAaBb", 0},
        {"remove the middle", "ABC", false, 1, "AaCc", 1},
        {"remove the last", "ABC", false, 2, "AaBb", 1},
        {"remove the only node", "A", false, 0, "", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        osg::ref_ptr<Narrative> narrative = lettered(c.start);
        if (c.insert)
        {
            osg::ref_ptr<NarrativeNode> node = new NarrativeNode(false);
            node->osg::Node::setName("N");
            osg::ref_ptr<NarrativeTransition> transition = new NarrativeTransition;
            transition->setName("n");
            narrative->insertNode(c.position, node.get(), transition.get());
        }
        else
            narrative->removeNode(c.position);
        EXPECT_EQ(layout(*narrative), c.expected);
        EXPECT_EQ(narrative->getSelectionIndex(), c.selection);
        EXPECT_FALSE(narrative->getSelectionOnTransition());
    }
}

TEST(Narrative, SelectionIsClampedToWhatTheNodesAllow)
{
    struct Case
    {
        const char* nodes;
        int index;
        bool onTransition;
        int expectedIndex;
        bool expectedOnTransition;
    };
    // Out-of-range indices go to the nearest node. The transition after the last node cannot hold
    // the selection, so it falls back to that node, and an empty narrative keeps −1.
    const Case cases[] = {
        {"ABC", 1, true, 1, true},  {"ABC", 7, false, 2, false}, {"ABC", 2, true, 2, false},
        {"ABC", -4, true, 0, true}, {"", 3, true, -1, false},    {"A", 0, true, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.nodes) + " " + std::to_string(c.index));
        osg::ref_ptr<Narrative> narrative = lettered(c.nodes);
        narrative->setSelection(c.index, c.onTransition);
        narrative->clampSelection();
        EXPECT_EQ(narrative->getSelectionIndex(), c.expectedIndex);
        EXPECT_EQ(narrative->getSelectionOnTransition(), c.expectedOnTransition);
    }
}

TEST(Narrative, CopySharesNodesAndCopiedNodeHasNoThumbnail)
{
    osg::ref_ptr<Narrative> narrative = lettered("AB");
    narrative->setSelection(0, true);
    // A shallow copy shares the node and transition objects and keeps the selection.
    osg::ref_ptr<Narrative> copy = static_cast<Narrative*>(narrative->clone(osg::CopyOp::SHALLOW_COPY));
    EXPECT_EQ(copy->getNode(1), narrative->getNode(1));
    EXPECT_EQ(copy->getTransition(0), narrative->getTransition(0));
    EXPECT_TRUE(copy->getSelectionOnTransition());

    osg::ref_ptr<NarrativeNode> node = new NarrativeNode(true);
    node->setPause(7.f);
    node->setStay(true);
    // The copy does not carry the thumbnail, but it keeps pause, stay and the canvas child made at
    // construction.
    node->setThumbnail(new osg::Image);
    osg::ref_ptr<NarrativeNode> nodeCopy = static_cast<NarrativeNode*>(node->clone(osg::CopyOp::SHALLOW_COPY));
    EXPECT_EQ(nodeCopy->getPause(), 7.f);
    EXPECT_TRUE(nodeCopy->getStay());
    EXPECT_EQ(nodeCopy->getThumbnail(), nullptr);
    EXPECT_EQ(nodeCopy->getNumChildren(), 1u);
}

TEST(NarrativeNode, OverlayCanvasIsTheFirstChildOfThatName)
{
    osg::ref_ptr<NarrativeNode> withCanvas = new NarrativeNode(true);
    ASSERT_EQ(withCanvas->getNumChildren(), 1u);
    EXPECT_EQ(withCanvas->getChild(0)->getName(), "overlaycanvas");
    EXPECT_EQ(withCanvas->findOverlayCanvas(), withCanvas->getChild(0));

    osg::ref_ptr<NarrativeNode> without = new NarrativeNode(false);
    EXPECT_EQ(without->getNumChildren(), 0u);
    EXPECT_EQ(without->findOverlayCanvas(), nullptr);

    // A first child of that name that is no canvas hides any later one.
    osg::ref_ptr<osg::Group> impostor = new osg::Group;
    impostor->setName("overlaycanvas");
    without->addChild(impostor.get());
    without->attachOverlayCanvas(new PRCanvas(0));
    EXPECT_EQ(without->findOverlayCanvas(), nullptr);
}

TEST(NarrativeList, CurrentFollowsAppendRemoveAndClear)
{
    osg::ref_ptr<NarrativeList> list = new NarrativeList;
    EXPECT_EQ(list->getCurrent(), nullptr);
    // Each append makes the new entry current, so after three appends the current index is 2.
    for (int i = 0; i < 3; ++i) list->append(new NarrativeReference("", new Narrative));
    EXPECT_EQ(list->getCurrentIndex(), 2);
    // Removing the current last entry makes the new last one current. Removing an entry before the
    // current one shifts the current index down by one.
    list->removeAt(2);
    EXPECT_EQ(list->getCurrentIndex(), 1);
    list->removeAt(0);
    EXPECT_EQ(list->getCurrentIndex(), 0);
    EXPECT_EQ(list->getCurrent(), list->at(0));
    list->removeAt(0);
    EXPECT_EQ(list->getCurrentIndex(), -1);
    list->append(new NarrativeReference);
    // clear leaves no current entry, the same as a new list.
    list->clear();
    EXPECT_EQ(list->getCurrentIndex(), -1);
    EXPECT_EQ(list->getCurrent(), nullptr);
}

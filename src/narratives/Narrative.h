#pragma once
#include "narratives/NarrativeNode.h"
#include "narratives/NarrativeTransition.h"

#include <osg/Node>

#include <string>
#include <vector>

/** A guided camera tour: camera stops joined by timed transitions, in playing order.

    A plain node, not a group: its nodes are held in its own lists, so no traversal of the model
    ever reaches them or their overlay canvases. Transition i joins node i to node i + 1; the
    one at the last position is a spare that is never played or stored, so both lists always have
    the same length. With at least one node the selection always names one of them. */
class Narrative : public osg::Node
{
public:
    typedef std::vector<osg::ref_ptr<NarrativeNode>> NodeList;
    typedef std::vector<osg::ref_ptr<NarrativeTransition>> TransitionList;

    Narrative() = default;
    /** Shares the nodes and transitions of the other (the lists are copied as references). */
    Narrative(const Narrative& other, const osg::CopyOp& copyop = osg::CopyOp::SHALLOW_COPY);

    osg::Object* cloneType() const override { return new Narrative; }
    osg::Object* clone(const osg::CopyOp& copyop) const override { return new Narrative(*this, copyop); }
    bool isSameKindAs(const osg::Object* obj) const override { return dynamic_cast<const Narrative*>(obj) != nullptr; }
    const char* libraryName() const override { return ""; }
    const char* className() const override { return "Narrative"; }

    /** Sets the title: the scene-graph object name of a narrative stays empty. */
    void setName(const std::string& name) override { _title = name; }
    using osg::Node::setName;

    const std::string& getTitle() const { return _title; }
    void setTitle(const std::string& title) { _title = title; }
    const std::string& getDescription() const { return _description; }
    void setDescription(const std::string& description) { _description = description; }
    const std::string& getAuthor() const { return _author; }
    void setAuthor(const std::string& author) { _author = author; }
    bool getLock() const { return _lock; }
    void setLock(bool lock) { _lock = lock; }

    int getSelectionIndex() const { return _selectionIndex; }
    bool getSelectionOnTransition() const { return _selectionOnTransition; }
    void setSelection(int index, bool onTransition);
    /** Brings the selection back to one the node count allows: an index within the nodes, on a
        transition only where one leads on, and (-1, on a node) without nodes. */
    void clampSelection();

    unsigned int getNumNodes() const { return static_cast<unsigned int>(_nodes.size()); }
    /** Node i; i must be below the node count. */
    NarrativeNode* getNode(unsigned int i) const { return _nodes[i].get(); }
    /** Transition i (from node i to node i + 1); i must be below the node count. */
    NarrativeTransition* getTransition(unsigned int i) const { return _transitions[i].get(); }
    const NodeList& getNodes() const { return _nodes; }
    const TransitionList& getTransitions() const { return _transitions; }

    /** Inserts the node and its transition after node `after` (at 0 when after < 0) and selects
        the node: the selected node keeps its transition, which now leads to the new node. */
    void insertNode(int after, NarrativeNode* node, NarrativeTransition* transition);
    /** Removes node i and the transition that led from it; the node now at i, or else the new last
        node, is selected. */
    void removeNode(int i);

protected:
    ~Narrative() override = default;

private:
    std::string _title = "Unknown";
    std::string _description = "Unknown";
    std::string _author = "Unknown";
    int _selectionIndex = -1;
    bool _selectionOnTransition = false;
    NodeList _nodes;
    TransitionList _transitions;
    bool _lock = false;
};

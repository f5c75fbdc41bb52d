/*
 * Keeps a narrative's node and transition lists in step and its selection valid. Each edit inserts
 * or erases at the same index in both lists and then resets the selection through setSelection.
 */
#include "narratives/Narrative.h"

#include <algorithm>

Narrative::Narrative(const Narrative& other, const osg::CopyOp& copyop)
    : osg::Node(other, copyop), _title(other._title), _description(other._description), _author(other._author),
      _selectionIndex(other._selectionIndex), _selectionOnTransition(other._selectionOnTransition),
      _nodes(other._nodes), _transitions(other._transitions), _lock(other._lock)
{
}

void Narrative::setSelection(int index, bool onTransition)
{
    _selectionIndex = index;
    _selectionOnTransition = onTransition;
}

void Narrative::clampSelection()
{
    const int count = static_cast<int>(_nodes.size());
    if (count == 0)
    {
        setSelection(-1, false);
        return;
    }
    // Example: with 3 nodes and index 5 the result is index 2, the last node. Being on a
    // transition is dropped there, because no transition leads on from the last node.
    const int index = std::min(std::max(_selectionIndex, 0), count - 1);
    setSelection(index, _selectionOnTransition && index < count - 1);
}

void Narrative::insertNode(int after, NarrativeNode* node, NarrativeTransition* transition)
{
    const int count = static_cast<int>(_nodes.size());
    // Examples: after = -1 inserts at 0, and after = 7 with 3 nodes appends at 3.
    const int p = std::min(std::max(after + 1, 0), count);
    _nodes.insert(_nodes.begin() + p, node);
    _transitions.insert(_transitions.begin() + p, transition);
    setSelection(p, false);
}

void Narrative::removeNode(int i)
{
    if (i < 0 || i >= static_cast<int>(_nodes.size())) return;
    _nodes.erase(_nodes.begin() + i);
    _transitions.erase(_transitions.begin() + i);
    const int count = static_cast<int>(_nodes.size());
    // Removing node 2 of 3 leaves 2 nodes and selects node 1. Removing the only node leaves the
    // selection at -1.
    setSelection(i < count ? i : count - 1, false);
}

/*
 * Builds narrative nodes and ties each one to its overlay canvas, which is kept as an ordinary
 * child named with the overlay manager's canvas name so that the name lookup can find it again.
 */
#include "narratives/NarrativeNode.h"

#include "overlays/OverlayManager.h"
#include "overlays/PRCanvas.h"

NarrativeNode::NarrativeNode(bool withOverlayCanvas)
{
    if (withOverlayCanvas) attachOverlayCanvas(new PRCanvas(0));
}

// The copy keeps no thumbnail; a canvas child comes along only as far as the group copy operation
// takes the children.
NarrativeNode::NarrativeNode(const NarrativeNode& other, const osg::CopyOp& copyop)
    : osg::Group(other, copyop), _viewMatrix(other._viewMatrix), _pause(other._pause), _stay(other._stay)
{
}

NarrativeNode::~NarrativeNode() = default;

PRCanvas* NarrativeNode::findOverlayCanvas() const { return OverlayManager::findOverlayCanvas(this); }

void NarrativeNode::attachOverlayCanvas(PRCanvas* canvas)
{
    if (!canvas) return;
    canvas->setName(OverlayManager::kCanvasName);
    addChild(canvas);
}

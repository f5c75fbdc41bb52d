#include "narratives/NarrativeNode.h"

#include "overlays/PRCanvas.h"

NarrativeNode::NarrativeNode(bool withOverlayCanvas)
{
    if (withOverlayCanvas) attachOverlayCanvas(new PRCanvas(0));
}

NarrativeNode::NarrativeNode(const NarrativeNode& other, const osg::CopyOp& copyop)
    : osg::Group(other, copyop), _viewMatrix(other._viewMatrix), _pause(other._pause), _stay(other._stay)
{
}

NarrativeNode::~NarrativeNode() = default;

PRCanvas* NarrativeNode::findOverlayCanvas() const
{
    for (unsigned int i = 0; i < getNumChildren(); ++i)
    {
        osg::Node* child = const_cast<osg::Node*>(getChild(i));
        if (child && child->getName() == "overlaycanvas") return dynamic_cast<PRCanvas*>(child);
    }
    return nullptr;
}

void NarrativeNode::attachOverlayCanvas(PRCanvas* canvas)
{
    if (!canvas) return;
    canvas->setName("overlaycanvas");
    addChild(canvas);
}

#pragma once
#include "common/CaptureService.h"
#include "narratives/NarrativeNode.h"

#include <functional>

/** One node picture: hides "uicanvas" so that the next frame shows the model and the node
    overlays without bars, cards or messages, and on the capture service's answer shows it again
    (a lost frame must not leave the bars hidden for the rest of the run), gives the node a
    160 x 80 opaque copy of the frame and tells the editor. */
class NodeThumbnailRequest : public CaptureService::Request
{
public:
    using Arrived = std::function<void(NarrativeNode* node)>;

    static constexpr int kWidth = 160;
    static constexpr int kHeight = 80;

    /** Hides "uicanvas" and asks `service` for the next frame for `node`. */
    static osg::ref_ptr<NodeThumbnailRequest> start(CaptureService* service, NarrativeNode* node, Arrived arrived);

    /** "uicanvas" back; with a picture the node's thumbnail replaced; then `arrived`, also
        without one, so that the new node reaches the strip in either case. */
    void answer(const osg::Image* image, unsigned int contextID) override;

    NarrativeNode* getNode() const { return _node.get(); }

private:
    NodeThumbnailRequest(NarrativeNode* node, Arrived arrived);

    osg::ref_ptr<NarrativeNode> _node;
    Arrived _arrived;
};

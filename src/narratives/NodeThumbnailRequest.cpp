/*
 * Implements the one-shot thumbnail capture for a narrative node. start hides the UI canvas and
 * registers the request with the capture service. answer shows the canvas again, stores a scaled
 * opaque copy of the frame as the node's thumbnail, and calls the arrival callback.
 */
#include "narratives/NodeThumbnailRequest.h"

#include "common/ImageScaling.h"
#include "widgets/WidgetManager.h"

namespace
{
osgNewWidget::Canvas* uiCanvas() { return osgNewWidget::WidgetManager::instance()->getUiCanvas(); }
}

NodeThumbnailRequest::NodeThumbnailRequest(NarrativeNode* node, Arrived arrived)
    : _node(node), _arrived(std::move(arrived))
{
}

osg::ref_ptr<NodeThumbnailRequest> NodeThumbnailRequest::start(CaptureService* service, NarrativeNode* node,
                                                               Arrived arrived)
{
    osg::ref_ptr<NodeThumbnailRequest> request = new NodeThumbnailRequest(node, std::move(arrived));
    // Without a service or node the canvas stays shown and no capture is asked for.
    if (!service || !node) return request;
    if (osgNewWidget::Canvas* ui = uiCanvas()) ui->hide();
    service->requestOnce(request.get());
    return request;
}

void NodeThumbnailRequest::answer(const osg::Image* image, unsigned int)
{
    if (osgNewWidget::Canvas* ui = uiCanvas()) ui->show();
    if (image)
        if (osg::ref_ptr<osg::Image> thumbnail = scaleImageOpaque(*image, kWidth, kHeight))
            _node->setThumbnail(thumbnail.get());
    // Called even when no image came, so the caller always learns of the finished capture.
    if (_arrived) _arrived(_node.get());
}

// Node pictures through the capture service with a fake read-back: the bars leave the captured
// frame and come back on either answer.

#include "common/CaptureService.h"
#include "narratives/NodeThumbnailRequest.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>
#include <osg/FrameStamp>
#include <osg/GL>
#include <osgViewer/View>

using osgNewWidget::WidgetManager;

namespace
{
// Fixture with a 1280 by 800 view and widget manager, and a capture service whose read-back
// ignores its render info and returns a full-size RGBA frame in which every byte, alpha included,
// is 90.
class NodeThumbnailRequestTest : public testing::Test
{
protected:
    void SetUp() override
    {
        _view = new osgViewer::View;
        // Gives the view a frame stamp only when it has none, so an existing one is kept.
        if (!_view->getFrameStamp()) _view->setFrameStamp(new osg::FrameStamp);
        WidgetManager::instance()->setup(_view.get(), 1280, 800);
        _service = new CaptureService;
        _service->setReadBack([](osg::RenderInfo*) {
            osg::ref_ptr<osg::Image> image = new osg::Image;
            image->allocateImage(1280, 800, 1, GL_RGBA, GL_UNSIGNED_BYTE, 1);
            // Filling alpha with 90 as well means a thumbnail alpha of 255 can only come from the
            // request making the picture opaque.
            std::fill(image->data(), image->data() + image->getTotalSizeInBytes(), 90);
            return image;
        });
    }
    // The bars count as shown while the canvas node mask is non-zero; a zero mask hides them from
    // the captured frame.
    bool uiShown() { return WidgetManager::instance()->getUiCanvas()->getNodeMask() != 0u; }

    osg::ref_ptr<osgViewer::View> _view;
    osg::ref_ptr<CaptureService> _service;
};
} // namespace

TEST_F(NodeThumbnailRequestTest, TheNextFrameBecomesAnOpaqueThumbnailWithoutTheBars)
{
    osg::ref_ptr<NarrativeNode> node = new NarrativeNode(true);
    int arrivals = 0;
    osg::ref_ptr<NodeThumbnailRequest> request =
        NodeThumbnailRequest::start(_service.get(), node.get(), [&](NarrativeNode* n) {
            EXPECT_EQ(n, node.get());
            ++arrivals;
        });
    EXPECT_FALSE(uiShown());
    // The read-back ignores its argument, so a null render info is enough to produce a frame.
    _service->frameDrawn(nullptr);
    _service->deliver();
    EXPECT_TRUE(uiShown());
    EXPECT_EQ(arrivals, 1);
    ASSERT_NE(node->getThumbnail(), nullptr);
    // The 1280 by 800 frame becomes a 160 by 80 thumbnail.
    EXPECT_EQ(node->getThumbnail()->s(), 160);
    EXPECT_EQ(node->getThumbnail()->t(), 80);
    EXPECT_EQ(node->getThumbnail()->data(5, 5)[3], 255);
    EXPECT_EQ(node->getThumbnail()->data(5, 5)[0], 90);
}

TEST_F(NodeThumbnailRequestTest, ALostFrameStillBringsTheBarsBackAndTheNodeToTheStrip)
{
    osg::ref_ptr<NarrativeNode> node = new NarrativeNode(true);
    int arrivals = 0;
    // The request alone keeps the node: the caller may let go of it before the answer.
    NarrativeNode* raw = node.get();
    osg::ref_ptr<NodeThumbnailRequest> request =
        NodeThumbnailRequest::start(_service.get(), node.get(), [&](NarrativeNode*) { ++arrivals; });
    node = nullptr;
    EXPECT_EQ(request->getNode(), raw);
    // Delivering with no drawn frame is the lost-frame case: the callback still runs once and the
    // bars come back, but no thumbnail is set.
    _service->deliver();
    EXPECT_TRUE(uiShown());
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(raw->getThumbnail(), nullptr);
}

// A branding item and a node overlay's text and image items as the user sees them, read back
// from a GL context and compared with baselines.

#include "overlays/BrandingManager.h"
#include "overlays/OverlayManager.h"
#include "overlays/PRLabel.h"
#include "overlays/PRWidget.h"
#include "settings/GlobalSettings.h"
#include "overlays/OverlayItemEditing.h"
#include "widgets/WidgetAnimator.h"
#include "widgets/WidgetManager.h"

#include "support/RenderHarness.h"

#include <gtest/gtest.h>
#include <osg/GL>

namespace
{
// The image is size x size RGB, made of 8-pixel squares whose colour flips with each step in x or
// y. Pixel (9, 0) gives 9/8 + 0/8 = 1, which is odd, so it takes the second colour. Packing 1
// keeps rows free of padding.
osg::ref_ptr<osg::Image> checker(int size)
{
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(size, size, 1, GL_RGB, GL_UNSIGNED_BYTE, 1);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            unsigned char* p = image->data(x, y);
            const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
            p[0] = dark ? 200 : 20;
            p[1] = dark ? 40 : 180;
            p[2] = 30;
        }
    return image;
}

} // namespace

TEST(OverlayRenderTest, BrandingTextAndNodeOverlayItems)
{
    // The test is skipped when the harness reports no usable display, and it fails if a context
    // still cannot be made.
    const std::string reason = RenderHarness::unavailableReason();
    if (!reason.empty()) GTEST_SKIP() << reason;
    RenderHarness harness(640, 300);
    ASSERT_TRUE(harness.valid()) << "no GL context on this display";
    osg::ref_ptr<osg::Group> root = harness.showDisplay();
    osg::ref_ptr<osg::Group> model = new osg::Group;
    root->addChild(model.get());

    BrandingManager branding;
    // attach is given the model group before show, and the credit label is then styled from the
    // global Head2 style.
    branding.attach(model.get());
    branding.show();
    osg::ref_ptr<PRLabel> credit =
        new PRLabel("Museum of Things", osgNewWidget::WIDGET_BACKGROUND | osgNewWidget::WIDGET_BORDER);
    styleTextItem(credit.get(), *GlobalSettings::instance->getStyle(STYLE_HEAD2));
    credit->setName(BrandingManager::kItemName);
    // The width is the measured text width plus 20 pixels, and the height is fixed at 50.
    credit->setSize(osg::Vec2f(credit->getTextSize().x() + 20.f, 50.f));
    credit->setPosition(osg::Vec2f(20.f, 20.f));
    branding.getBrandingCanvas()->addWidget(credit.get());

    OverlayManager overlays;
    osg::ref_ptr<osg::Group> stop = new osg::Group;
    osg::ref_ptr<PRCanvas> canvas = new PRCanvas(0);
    canvas->setName(OverlayManager::kCanvasName);
    stop->addChild(canvas.get());
    osg::ref_ptr<PRLabel> text = new PRLabel("", osgNewWidget::WIDGET_BACKGROUND | osgNewWidget::WIDGET_BORDER);
    styleTextItem(text.get(), *GlobalSettings::instance->getStyle(STYLE_BODY));
    text->setName(OverlayManager::kTextItemName);
    text->setText("The harbour was built in 1870 and rebuilt after the storm of 1953.");
    text->setPosition(osg::Vec2f(40.f, 150.f));
    canvas->addWidget(text.get());
    // The text item gets no explicit size before wrapTextItem, so the baseline captures the
    // wrapped layout.
    overlays.wrapTextItem(text.get());
    osg::ref_ptr<PRWidget> image = new PRWidget(osgNewWidget::WIDGET_BACKGROUND | osgNewWidget::WIDGET_BORDER);
    image->setName(OverlayManager::kImageItemName);
    image->setBgColor(osg::Vec4f(1.f, 1.f, 1.f, 1.f));
    image->setPosition(osg::Vec2f(420.f, 30.f));
    canvas->addWidget(image.get());
    image->setImage(checker(64).get());
    // An opaque white border, as a selected item has in the editing test, is drawn into the
    // baseline.
    image->setBorderColor(osg::Vec4f(1.f, 1.f, 1.f, 1.f));
    // The overlay is shown without a fade, so no animation has to run before the capture.
    overlays.show(stop.get(), false);

    harness.frame(0.0);
    // One frame is drawn, and the capture at time 0.1 is compared with the stored "overlay_items"
    // image.
    osg::ref_ptr<osg::Image> picture = harness.capture(0.1);
    ASSERT_TRUE(picture.valid());
    EXPECT_TRUE(RenderHarness::matchesBaseline(*picture, "overlay_items"));
}

TEST(OverlayRenderTest, AnItemWithAClearBackgroundHidesNothingBeneathIt)
{
    const std::string reason = RenderHarness::unavailableReason();
    if (!reason.empty()) GTEST_SKIP() << reason;
    RenderHarness harness(400, 300);
    ASSERT_TRUE(harness.valid()) << "no GL context on this display";
    osg::ref_ptr<osg::Group> root = harness.showDisplay();

    // A stop's overlay with a background of its own, an opaque image and a text whose
    // background opacity is 0 laid over both; in either order of the items.
    for (bool clearFirst : {false, true})
    {
        // The trace names the pass, since both orders share the same checks.
        SCOPED_TRACE(clearFirst ? "clear item first" : "clear item last");
        OverlayManager overlays;
        osg::ref_ptr<osg::Group> stop = new osg::Group;
        // This canvas is built with a background flag and painted opaque blue, so anything hiding
        // it shows in the pixels.
        osg::ref_ptr<PRCanvas> canvas = new PRCanvas(osgNewWidget::WIDGET_BACKGROUND);
        canvas->setName(OverlayManager::kCanvasName);
        canvas->setBgColor(osg::Vec4f(0.f, 0.f, 1.f, 1.f));
        stop->addChild(canvas.get());
        osg::ref_ptr<PRWidget> image = new PRWidget(osgNewWidget::WIDGET_BACKGROUND);
        image->setName(OverlayManager::kImageItemName);
        image->setBgColor(osg::Vec4f(1.f, 0.f, 0.f, 1.f));
        image->setSize(osg::Vec2f(100.f, 100.f));
        image->setPosition(osg::Vec2f(50.f, 100.f));
        osg::ref_ptr<PRLabel> text = new PRLabel("", osgNewWidget::WIDGET_BACKGROUND);
        text->setName(OverlayManager::kTextItemName);
        // The text's green background has alpha 0, so it must leave what lies beneath it visible.
        text->setBgColor(osg::Vec4f(0.f, 1.f, 0.f, 0.f));
        text->setSize(osg::Vec2f(250.f, 50.f));
        text->setPosition(osg::Vec2f(100.f, 125.f));
        // The text is added before or after the image, so the result cannot depend on the draw
        // order.
        if (clearFirst) canvas->addWidget(text.get());
        canvas->addWidget(image.get());
        if (!clearFirst) canvas->addWidget(text.get());
        overlays.show(stop.get(), false);

        harness.frame(0.0);
        osg::ref_ptr<osg::Image> picture = harness.capture(0.1);
        ASSERT_TRUE(picture.valid());
        // Under the clear text: the image where it lies, the overlay's own blue beside it.
        const unsigned char* onImage = picture->data(125, 150);
        EXPECT_GT(onImage[0], 200);
        EXPECT_LT(onImage[2], 50);
        const unsigned char* onOverlay = picture->data(300, 150);
        EXPECT_LT(onOverlay[0], 50);
        EXPECT_GT(onOverlay[2], 200);
        // Hiding without a fade detaches this pass's overlay before the next pass shows its own in
        // the same harness.
        overlays.hide(false);
    }
}

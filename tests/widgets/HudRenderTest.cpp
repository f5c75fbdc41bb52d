// What the head-up display draws, as the user sees it: pictures read back from a GL context
// under Xvfb and compared with baselines, the fading message, and the pointer's pixel
// convention through a real window's event queue.

#include "overlays/PRCanvas.h"
#include "overlays/PRLabel.h"
#include "overlays/PRMulti.h"
#include "widgets/WidgetAnimator.h"
#include "widgets/WidgetManager.h"

#include "support/RenderHarness.h"

#include <gtest/gtest.h>
#include <osg/Geode>
#include <osg/Geometry>

#include <array>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

using namespace osgNewWidget;

namespace
{
const int kWidth = 480;
const int kHeight = 300;

/** A scene like the program's: the display's camera first, then an (empty) model root. */
struct HudScene
{
    explicit HudScene(RenderHarness& harness)
    {
        WidgetAnimator::instance()->clear();
        manager = new WidgetManager;
        manager->setup(harness.viewer(), harness.width(), harness.height());
        manager->setMessageLabelFactory([](const std::string& text) {
            return osg::ref_ptr<Label>(new PRLabel(text, WIDGET_BACKGROUND | WIDGET_BORDER));
        });
        osg::ref_ptr<osg::Group> root = new osg::Group;
        root->addChild(manager->getHudCamera());
        root->addChild(new osg::Group);
        harness.viewer()->setSceneData(root.get());
    }
    ~HudScene() { WidgetAnimator::instance()->clear(); }

    osg::ref_ptr<WidgetManager> manager;
};

/** Share of a region's pixels that are brighter than the clear colour in every channel. */
double brightShare(const osg::Image& image, int x0, int y0, int w, int h)
{
    int bright = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
        {
            const unsigned char* p = image.data(x, y);
            if (p[0] > 150 && p[1] > 150 && p[2] > 150) ++bright;
        }
    return double(bright) / (w * h);
}

struct LastEvent : IWidgetEventHandler
{
    bool seen = false;
    WidgetEvent event;
    void handleEvent(Widget*, const WidgetEvent& e) override
    {
        seen = true;
        event = e;
    }
};
}

class HudRenderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const std::string reason = RenderHarness::unavailableReason();
        if (!reason.empty()) GTEST_SKIP() << reason;
    }
};

TEST_F(HudRenderTest, CanvasWithLabelBorderAndScrolledStrip)
{
    RenderHarness harness(kWidth, kHeight);
    ASSERT_TRUE(harness.valid()) << "no GL context on this display";
    HudScene scene(harness);

    osg::ref_ptr<PRCanvas> panel = new PRCanvas(WIDGET_BACKGROUND | WIDGET_BORDER);
    panel->setSize(osg::Vec2f(440, 260));
    panel->setPosition(osg::Vec2f(20, 20));
    scene.manager->getUiCanvas()->addWidget(panel.get());

    osg::ref_ptr<PRLabel> title = new PRLabel("Caf\xC3\xA9 overlay", WIDGET_BACKGROUND | WIDGET_BORDER);
    title->setSize(osg::Vec2f(200, 40));
    title->setPosition(osg::Vec2f(20, 200));
    title->setBorderHighlight(true);
    panel->addWidget(title.get());

    osg::ref_ptr<PRLabel> bold = new PRLabel("Bold heading", WIDGET_BACKGROUND);
    bold->setFont("arialbd.ttf");
    bold->setFontSize(22);
    bold->setSize(osg::Vec2f(180, 40));
    bold->setPosition(osg::Vec2f(240, 200));
    panel->addWidget(bold.get());

    osg::ref_ptr<PRMulti> strip = new PRMulti(osg::Vec2f(400, 100));
    strip->setPosition(osg::Vec2f(20, 40));
    panel->addWidget(strip.get());
    for (int i = 0; i < 6; ++i)
    {
        osg::ref_ptr<PRLabel> item = new PRLabel("Item " + std::to_string(i + 1), WIDGET_BACKGROUND | WIDGET_BORDER);
        item->setSize(osg::Vec2f(90, 70));
        strip->addWidget(item.get());
    }
    // One arrow step: the first item is cut by the strip's left edge.
    strip->getStrip()->setScrollOffset(osg::Vec2f(-42, 0));

    osg::ref_ptr<osg::Image> image = harness.capture(0.0);
    ASSERT_TRUE(image);
    EXPECT_TRUE(RenderHarness::matchesBaseline(*image, "hud_canvas_label_strip"));
}

// A strip draws its labels' texts as one batch: the pixels follow every change of a label.
TEST_F(HudRenderTest, BatchedStripTextsFollowTheirLabels)
{
    RenderHarness harness(kWidth, kHeight);
    ASSERT_TRUE(harness.valid()) << "no GL context on this display";
    HudScene scene(harness);

    osg::ref_ptr<PRMulti> strip = new PRMulti(osg::Vec2f(400, 100));
    strip->setPosition(osg::Vec2f(20, 40));
    scene.manager->getUiCanvas()->addWidget(strip.get());
    std::vector<osg::ref_ptr<PRLabel>> items;
    for (int i = 0; i < 3; ++i)
    {
        items.push_back(new PRLabel("Item " + std::to_string(i + 1), WIDGET_BACKGROUND | WIDGET_BORDER));
        items.back()->setSize(osg::Vec2f(90, 70));
        strip->addWidget(items.back().get());
    }

    // Slot i is the inside of the i-th item place: the strip's items start at 65, 100 apart.
    auto textShown = [&](const osg::Image& image, int slot) {
        return brightShare(image, 75 + 100 * slot, 65, 70, 50) > 0.01;
    };
    struct Step
    {
        const char* what;
        std::function<void()> change;
        std::array<bool, 3> shown;
    };
    const Step steps[] = {
        {"as built", [] {}, {true, true, true}},
        {"second text emptied", [&] { items[1]->setText(""); }, {true, false, true}},
        {"first item removed", [&] { strip->removeWidget(items[0].get()); }, {false, true, false}},
        {"third text made transparent", [&] { items[2]->setTextColor(osg::Vec4f(1, 1, 1, 0)); }, {false, false, false}},
        {"second text set again", [&] { items[1]->setText("Back"); }, {true, false, false}},
        {"strip scrolled by one item",
         [&] { strip->getStrip()->setScrollOffset(osg::Vec2f(100, 0)); },
         {false, true, false}},
        {"item hidden", [&] { items[1]->hide(); }, {false, false, false}},
    };
    for (const Step& step : steps)
    {
        step.change();
        osg::ref_ptr<osg::Image> image = harness.capture(0.0);
        ASSERT_TRUE(image) << step.what;
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_EQ(textShown(*image, slot), step.shown[slot]) << step.what << ", slot " << slot;
    }
    ASSERT_TRUE(strip->getStrip()->getTextBatch());
}

TEST_F(HudRenderTest, MessageShowsInItsCornerAndIsGoneAfterItsTime)
{
    RenderHarness harness(kWidth, kHeight);
    ASSERT_TRUE(harness.valid()) << "no GL context on this display";
    HudScene scene(harness);
    harness.frame(0.0);
    scene.manager->showMessage("Collision Off", CORNER_TOP_RIGHT, false);
    Widget* label = scene.manager->getMessageLabel();
    const int x = static_cast<int>(label->getPosition().x());
    const int y = static_cast<int>(label->getPosition().y());
    const int w = static_cast<int>(label->getSize().x());

    osg::ref_ptr<osg::Image> shown = harness.capture(1.0);
    EXPECT_GT(brightShare(*shown, x, y, w, 30), 0.02) << "the message's white text is in the top right corner";
    EXPECT_EQ(brightShare(*shown, 0, 0, kWidth / 2, kHeight / 2), 0.0) << "and nowhere else";

    // Frame events carry the viewer's clock, not the simulation time: let the time pass.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    harness.frame(2.1);
    osg::ref_ptr<osg::Image> gone = harness.capture(2.2);
    EXPECT_EQ(brightShare(*gone, x, y, w, 30), 0.0);
    EXPECT_FALSE(scene.manager->getUiCanvas()->hasWidget(label));
}

TEST_F(HudRenderTest, DisplayDrawsOverAModelRightInFrontOfTheCamera)
{
    RenderHarness harness(kWidth, kHeight);
    ASSERT_TRUE(harness.valid()) << "no GL context on this display";
    HudScene scene(harness);
    // A dark wall just beyond the near plane, over the whole view: its depth lies in front of
    // every widget's, so the display shows only where it clears the depth buffer first.
    osg::Camera* camera = harness.viewer()->getCamera();
    camera->setComputeNearFarMode(osg::CullSettings::DO_NOT_COMPUTE_NEAR_FAR);
    camera->setViewMatrix(osg::Matrix::identity());
    osg::ref_ptr<osg::Geometry> wall =
        osg::createTexturedQuadGeometry(osg::Vec3(-5, -5, -1.1f), osg::Vec3(10, 0, 0), osg::Vec3(0, 10, 0));
    osg::ref_ptr<osg::Vec4Array> grey = new osg::Vec4Array;
    grey->push_back(osg::Vec4(0.1f, 0.1f, 0.1f, 1));
    wall->setColorArray(grey.get(), osg::Array::BIND_OVERALL);
    wall->getOrCreateStateSet()->setMode(GL_LIGHTING, osg::StateAttribute::OFF);
    osg::ref_ptr<osg::Geode> model = new osg::Geode;
    model->addDrawable(wall.get());
    harness.viewer()->getSceneData()->asGroup()->addChild(model.get());

    // The empty display first, then one message, then empty again once it has gone.
    harness.frame(0.0);
    scene.manager->showMessage("Collision Off", CORNER_TOP_RIGHT, true);
    Widget* label = scene.manager->getMessageLabel();
    const int x = static_cast<int>(label->getPosition().x());
    const int y = static_cast<int>(label->getPosition().y());
    const int w = static_cast<int>(label->getSize().x());
    osg::ref_ptr<osg::Image> shown = harness.capture(0.1);
    ASSERT_TRUE(shown);
    EXPECT_GT(brightShare(*shown, x, y, w, 30), 0.02) << "the message stands over the model";
    const unsigned char* wallPixel = shown->data(10, 10);
    EXPECT_LT(wallPixel[0], 60) << "the model fills the view";

    scene.manager->getUiCanvas()->removeWidget(label);
    osg::ref_ptr<osg::Image> gone = harness.capture(0.2);
    EXPECT_EQ(brightShare(*gone, x, y, w, 30), 0.0);
}

TEST_F(HudRenderTest, PointerRowsCountUpwardsFromTheBottomPixelRow)
{
    RenderHarness harness(kWidth, kHeight, true);
    ASSERT_TRUE(harness.valid()) << "no GL window on this display";
    ASSERT_NE(harness.window(), nullptr);
    HudScene scene(harness);
    LastEvent listener;
    scene.manager->setListener(&listener);
    harness.frame(0.0);

    // The window system counts rows from the top; the viewer hands the display y upwards with
    // the top row at height - 1. The 12 x 12 resize corners of the overlay editors rely on it.
    const struct
    {
        float xTop, yTop, x, y;
    } cases[] = {{10, 0, 10, kHeight - 1}, {33, 100, 33, kHeight - 1 - 100}, {479, 299, 479, 0}};
    for (const auto& c : cases)
    {
        listener.seen = false;
        harness.window()->getEventQueue()->mouseMotion(c.xTop, c.yTop);
        harness.frame(0.1);
        ASSERT_TRUE(listener.seen);
        EXPECT_EQ(listener.event.type, osgGA::GUIEventAdapter::MOVE);
        EXPECT_FLOAT_EQ(listener.event.x, c.x);
        EXPECT_FLOAT_EQ(listener.event.y, c.y) << "window row " << c.yTop;
    }
}

namespace
{
/** Counts the draws of the drawable it is set on. */
struct DrawCounter : osg::Drawable::DrawCallback
{
    mutable int draws = 0;
    void drawImplementation(osg::RenderInfo& info, const osg::Drawable* drawable) const override
    {
        ++draws;
        drawable->drawImplementation(info);
    }
};
}

// A fully clear background or border draws nothing (the display's alpha test drops it), yet a
// software renderer shades every one of its pixels: a bar's clear strips cover much of the window.
// So it is not drawn at all, while the picture stays the same and the pointer still meets it; the
// moment it gets some colour it is drawn again, and so is a clear one under a camera that does not
// test alpha (where blending off would show it).
TEST_F(HudRenderTest, FullyClearBackgroundsAndBordersAreNotDrawnButStillPicked)
{
    RenderHarness harness(kWidth, kHeight);
    ASSERT_TRUE(harness.valid()) << "no GL context on this display";
    HudScene scene(harness);

    osg::ref_ptr<PRCanvas> strip = new PRCanvas(WIDGET_BACKGROUND | WIDGET_BORDER);
    strip->setSize(osg::Vec2f(400, 120));
    strip->setPosition(osg::Vec2f(40, 40));
    scene.manager->getUiCanvas()->addWidget(strip.get());
    osg::ref_ptr<PRLabel> label = new PRLabel("Clear", WIDGET_BACKGROUND | WIDGET_BORDER);
    label->setSize(osg::Vec2f(120, 40));
    label->setPosition(osg::Vec2f(20, 20));
    strip->addWidget(label.get());

    osg::ref_ptr<DrawCounter> stripBackground = new DrawCounter, stripBorder = new DrawCounter,
                              labelBackground = new DrawCounter;
    strip->getBackgroundGeometry()->setDrawCallback(stripBackground.get());
    strip->getBorderGeometry()->setDrawCallback(stripBorder.get());
    label->getBackgroundGeometry()->setDrawCallback(labelBackground.get());
    strip->setBgColor(osg::Vec4f(0.2f, 0.3f, 0.4f, 0.0f));
    strip->setBorderColor(osg::Vec4f(1, 1, 1, 0));
    label->setBgColor(osg::Vec4f(0.5f, 0.5f, 0.5f, 0.0f));
    osg::ref_ptr<osg::Image> clear = harness.capture(0.0);
    ASSERT_TRUE(clear);
    EXPECT_EQ(stripBackground->draws, 0);
    EXPECT_EQ(stripBorder->draws, 0);
    EXPECT_EQ(labelBackground->draws, 0);
    EXPECT_EQ(scene.manager->pick(300, 140), strip.get()) << "the clear strip still takes the pointer";
    EXPECT_EQ(scene.manager->pick(70, 70), label.get());

    // The same picture as without those parts at all.
    osg::ref_ptr<osg::Drawable> parts[] = {strip->getBackgroundGeometry(), strip->getBorderGeometry(),
                                           label->getBackgroundGeometry()};
    for (const auto& part : parts) part->getParent(0)->asGeode()->removeDrawable(part.get());
    osg::ref_ptr<osg::Image> without = harness.capture(0.0);
    ASSERT_TRUE(without);
    EXPECT_EQ(RenderHarness::fractionDifferent(*clear, *without, 1), 0.0);
    strip->addDrawable(parts[0].get());
    strip->addDrawable(parts[1].get());
    label->addDrawable(parts[2].get());

    // Faded out to nothing by the widget's own alpha: clear as well.
    strip->setBgColor(osg::Vec4f(0.2f, 0.3f, 0.4f, 0.5f));
    strip->setAlpha(0.0f);
    harness.capture(0.0);
    EXPECT_EQ(stripBackground->draws, 0) << "a canvas faded out";

    strip->setAlpha(1.0f);
    harness.capture(0.0);
    EXPECT_GT(stripBackground->draws, 0) << "a background that shows is drawn";

    // Without the display's alpha test a clear quad is not known to draw nothing: it is drawn.
    scene.manager->getHudCamera()->getOrCreateStateSet()->removeAttribute(osg::StateAttribute::ALPHAFUNC);
    scene.manager->getHudCamera()->getOrCreateStateSet()->removeMode(GL_ALPHA_TEST);
    harness.capture(0.0);
    EXPECT_GT(labelBackground->draws, 0);
}

// Geometry of the widget kit as the user sees it: where backgrounds, borders and texts land,
// how anchors, scrolling, clipping, depth and fading combine.

#include "loading/ModelFileReader.h"
#include "widgets/Canvas.h"
#include "widgets/Label.h"
#include "widgets/Widget.h"

#include "common/NodeMasks.h"
#include "support/SceneFixtures.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <osg/Image>
#include <osgDB/WriteFile>
#include <osgUtil/IntersectionVisitor>
#include <osgUtil/LineSegmentIntersector>

#include <algorithm>
#include <cfloat>
#include <fstream>

using namespace osgNewWidget;

namespace
{
// Assumes the widget's geometry keeps its vertices in a Vec3Array; both background and border
// quads are read through this.
const osg::Vec3Array& vertices(osg::Geometry* g) { return *static_cast<osg::Vec3Array*>(g->getVertexArray()); }
// Looks only at texture unit 0 of the geometry's own state set; a geometry without a state set
// counts as untextured.
bool hasTexture(osg::Geometry* g)
{
    return g->getStateSet() && g->getStateSet()->getTextureAttribute(0, osg::StateAttribute::TEXTURE);
}
// Reads the first entry of the colour array as the colour of the whole quad.
osg::Vec4f color(osg::Geometry* g) { return (*static_cast<osg::Vec4Array*>(g->getColorArray()))[0]; }

// Both flags are set so that the widget has a background quad and a border quad to inspect.
osg::ref_ptr<Widget> makeWidget(const osg::Vec2f& position, const osg::Vec2f& size)
{
    osg::ref_ptr<Widget> w = new Widget(WIDGET_BACKGROUND | WIDGET_BORDER);
    w->setPosition(position);
    w->setSize(size);
    return w;
}
}

// The background uses the exact float position: 10.4 to 110.4 and 20.7 to 50.7. The border snaps
// to whole pixels and sits half a pixel inside them: floor(10.4) - 0.5 = 9.5, and 10 + 100 - 0.5 =
// 109.5. In the same way, 20 - 0.5 = 19.5 and 20 + 30 - 0.5 = 49.5.
TEST(WidgetGeometry, BackgroundAtPositionBorderThroughPixelCentres)
{
    osg::ref_ptr<Canvas> canvas = new Canvas(0);
    canvas->setSize(osg::Vec2f(400, 300));
    osg::ref_ptr<Widget> w = makeWidget(osg::Vec2f(10.4f, 20.7f), osg::Vec2f(100, 30));
    canvas->addWidget(w.get());

    const osg::Vec3Array& bg = vertices(w->getBackgroundGeometry());
    EXPECT_FLOAT_EQ(bg[0].x(), 10.4f);
    EXPECT_FLOAT_EQ(bg[0].y(), 20.7f);
    EXPECT_FLOAT_EQ(bg[2].x(), 110.4f);
    EXPECT_FLOAT_EQ(bg[2].y(), 50.7f);
    const osg::Vec3Array& border = vertices(w->getBorderGeometry());
    EXPECT_FLOAT_EQ(border[0].x(), 9.5f);
    EXPECT_FLOAT_EQ(border[0].y(), 19.5f);
    EXPECT_FLOAT_EQ(border[2].x(), 109.5f);
    EXPECT_FLOAT_EQ(border[2].y(), 49.5f);
    EXPECT_EQ(w->getBackgroundGeometry()->getName(), "wgeom");
    EXPECT_EQ(w->getBorderGeometry()->getName(), "wbgeom");
    // The canvas puts its child one step in front of itself.
    EXPECT_EQ(w->getZOffset(), 1);
    // Depth grows by 0.01 per z step: offset 1 puts the background at 0.01 and the border one step
    // further forward at 0.02.
    EXPECT_FLOAT_EQ(bg[0].z(), 0.01f);
    EXPECT_FLOAT_EQ(border[0].z(), 0.02f);
}

TEST(WidgetGeometry, EveryWriteMarksTheArraysDirty)
{
    // With vertex buffer objects an array that is not marked dirty is never drawn again.
    osg::ref_ptr<Widget> w = makeWidget(osg::Vec2f(0, 0), osg::Vec2f(10, 10));
    osg::Array* bgVertices = w->getBackgroundGeometry()->getVertexArray();
    osg::Array* borderVertices = w->getBorderGeometry()->getVertexArray();
    osg::Array* bgColors = w->getBackgroundGeometry()->getColorArray();
    const unsigned int v0 = bgVertices->getModifiedCount();
    const unsigned int b0 = borderVertices->getModifiedCount();
    const unsigned int c0 = bgColors->getModifiedCount();
    w->setPosition(osg::Vec2f(5, 5));
    w->setSize(osg::Vec2f(20, 20));
    w->setZOffset(2);
    w->setAlpha(0.5f);
    // Position, size and z offset each rewrite the vertices, hence at least three more
    // modifications; alpha only rewrites the colours.
    EXPECT_GE(bgVertices->getModifiedCount(), v0 + 3);
    EXPECT_GE(borderVertices->getModifiedCount(), b0 + 3);
    EXPECT_GT(bgColors->getModifiedCount(), c0);
    EXPECT_FALSE(w->getBackgroundGeometry()->getUseDisplayList());
}

// Alpha scales each colour's own alpha: the background's 0.5 becomes 0.25, and the border's 1
// becomes 0.5 with its red left alone.
TEST(WidgetGeometry, AlphaMultipliesTheBaseAlphaUntilTheNextColour)
{
    osg::ref_ptr<Widget> w = makeWidget(osg::Vec2f(0, 0), osg::Vec2f(10, 10));
    w->setBgColor(osg::Vec4f(0, 0, 0, 0.5f));
    w->setBorderColor(osg::Vec4f(0.5f, 0.5f, 0.5f, 1.0f));
    w->setAlpha(0.5f);
    EXPECT_FLOAT_EQ(color(w->getBackgroundGeometry()).a(), 0.25f);
    EXPECT_FLOAT_EQ(color(w->getBorderGeometry()).a(), 0.5f);
    EXPECT_FLOAT_EQ(color(w->getBorderGeometry()).r(), 0.5f);
    // A new colour replaces the faded value with its own alpha 1 until alpha is set again, and the
    // getter keeps returning the unfaded colour.
    w->setBgColor(osg::Vec4f(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(color(w->getBackgroundGeometry()).a(), 1.0f);
    w->setAlpha(0.5f);
    EXPECT_FLOAT_EQ(color(w->getBackgroundGeometry()).a(), 0.5f);
    EXPECT_EQ(w->getBorderColor(), osg::Vec4f(0.5f, 0.5f, 0.5f, 1.0f));

    // A widget made with no flags has no drawables, and border highlighting leaves its border
    // colour at zero.
    osg::ref_ptr<Widget> bare = new Widget(0);
    bare->setBgColor(osg::Vec4f(1, 0, 0, 1));
    bare->setAlpha(0.3f);
    bare->setBorderHighlight(true);
    EXPECT_EQ(bare->getBorderColor(), osg::Vec4f(0, 0, 0, 0));
    EXPECT_EQ(bare->getNumDrawables(), 0u);
}

// Anchor values are the gaps to the right and top edges: 200 - 150 - 40 = 10 and 100 - 80 - 10 =
// 10. After growing the canvas to 300 x 200, ANCHOR_R gives x = 300 - 10 - 40 = 250 and ANCHOR_T
// gives y = 200 - 10 - 10 = 180. ANCHOR_LR keeps x and stretches the width by 100 to 140;
// ANCHOR_BT stretches the height to 110.
TEST(WidgetGeometry, AnchorsFollowTheCanvasSize)
{
    struct Case
    {
        AnchorHEdge h;
        AnchorVEdge v;
        osg::Vec2f position;
        osg::Vec2f size;
    };
    const Case cases[] = {
        {ANCHOR_R, ANCHOR_T, osg::Vec2f(250, 180), osg::Vec2f(40, 10)},
        {ANCHOR_LR, ANCHOR_BT, osg::Vec2f(150, 80), osg::Vec2f(140, 110)},
        {ANCHOR_L, ANCHOR_B, osg::Vec2f(150, 80), osg::Vec2f(40, 10)},
        {ANCHOR_R, ANCHOR_BT, osg::Vec2f(250, 80), osg::Vec2f(40, 110)},
    };
    for (const Case& c : cases)
    {
        osg::ref_ptr<Canvas> canvas = new Canvas(0);
        canvas->setSize(osg::Vec2f(200, 100));
        osg::ref_ptr<Widget> child = makeWidget(osg::Vec2f(150, 80), osg::Vec2f(40, 10));
        canvas->addWidget(child.get());
        canvas->setAnchorH(child.get(), c.h);
        canvas->setAnchorV(child.get(), c.v);
        EXPECT_EQ(child->getAnchorValue(), osg::Vec2f(10, 10));
        canvas->setSize(osg::Vec2f(300, 200));
        EXPECT_EQ(child->getPosition(), c.position) << c.h << "/" << c.v;
        EXPECT_EQ(child->getSize(), c.size) << c.h << "/" << c.v;
    }

    // A widget that is not a child is not anchored.
    osg::ref_ptr<Canvas> canvas = new Canvas(0);
    // The canvas does not own this widget, so the anchor request is ignored and the edge stays
    // ANCHOR_L.
    osg::ref_ptr<Widget> stranger = makeWidget(osg::Vec2f(1, 1), osg::Vec2f(1, 1));
    canvas->setAnchorH(stranger.get(), ANCHOR_R);
    EXPECT_EQ(stranger->getAnchorHEdge(), ANCHOR_L);
}

// A child's quad lies at canvas position + scroll + own position: 100 - 42 + 10 = 68. This holds
// for a child added after the scroll, whose parent offset is (58, 50).
TEST(WidgetGeometry, ScrolledCanvasPlacesNewChildrenLikeTheirSiblings)
{
    osg::ref_ptr<Canvas> canvas = new Canvas(0);
    canvas->setPosition(osg::Vec2f(100, 50));
    canvas->setSize(osg::Vec2f(300, 100));
    osg::ref_ptr<Widget> first = makeWidget(osg::Vec2f(10, 0), osg::Vec2f(20, 20));
    canvas->addWidget(first.get());
    canvas->setScrollOffset(osg::Vec2f(-42, 0));
    osg::ref_ptr<Widget> second = makeWidget(osg::Vec2f(10, 0), osg::Vec2f(20, 20));
    canvas->addWidget(second.get());
    EXPECT_FLOAT_EQ(vertices(first->getBackgroundGeometry())[0].x(), 68.0f);
    EXPECT_FLOAT_EQ(vertices(second->getBackgroundGeometry())[0].x(), 68.0f);
    EXPECT_EQ(second->getParentOffset(), osg::Vec2f(58, 50));
    EXPECT_EQ(second->getParentCanvas(), canvas.get());

    // Moving the canvas moves its children, scroll included.
    canvas->setPosition(osg::Vec2f(0, 0));
    // With the canvas moved to 0, the child lies at 0 - 42 + 10 = -32.
    EXPECT_FLOAT_EQ(vertices(second->getBackgroundGeometry())[0].x(), -32.0f);

    // Removal resets the child's parent offset and parent; a second removal reports false.
    EXPECT_TRUE(canvas->removeWidget(second.get()));
    EXPECT_EQ(second->getParentOffset(), osg::Vec2f(0, 0));
    EXPECT_EQ(second->getParentCanvas(), nullptr);
    EXPECT_FALSE(canvas->removeWidget(second.get()));
}

// The inner canvas is 300 wide inside a 200-wide parent. Its scissor keeps width 300 but is moved
// left to x = 200 - 300 = -100, so it ends at the parent's right edge.
TEST(WidgetGeometry, ClipKeepsTheCanvasSizeInsideItsParent)
{
    osg::ref_ptr<Canvas> outer = new Canvas(0);
    outer->setSize(osg::Vec2f(200, 100));
    osg::ref_ptr<Canvas> inner = new Canvas(0);
    inner->setSize(osg::Vec2f(300, 50));
    inner->setPosition(osg::Vec2f(0, 10));
    outer->addWidget(inner.get());
    // Both the child canvas's geode and its group hang in the parent's group.
    EXPECT_TRUE(outer->getGroup()->containsNode(inner.get()));
    EXPECT_TRUE(outer->getGroup()->containsNode(inner->getGroup()));

    const osg::Scissor* scissor = inner->getScissor();
    ASSERT_NE(scissor, nullptr);
    EXPECT_EQ(scissor->x(), -100);
    EXPECT_EQ(scissor->y(), 10);
    EXPECT_EQ(scissor->width(), 300);
    EXPECT_EQ(scissor->height(), 50);
    EXPECT_EQ(outer->getScissor()->width(), 200);

    // A canvas that fits lies at its own place.
    inner->setSize(osg::Vec2f(80.6f, 40));
    // When the canvas fits, position 30.7 and width 80.6 are floored to 30 and 80.
    inner->setPosition(osg::Vec2f(30.7f, 20));
    EXPECT_EQ(inner->getScissor()->x(), 30);
    EXPECT_EQ(inner->getScissor()->width(), 80);

    // Moving the parent passes the new clip down.
    outer->setPosition(osg::Vec2f(500, 0));
    // The parent at 500 shifts the child's scissor to 500 + 30.
    EXPECT_EQ(inner->getScissor()->x(), 530);

    EXPECT_TRUE(outer->removeWidget(inner.get()));
    EXPECT_FALSE(outer->getGroup()->containsNode(inner->getGroup()));
    // A canvas without a parent has an unbounded clip size.
    EXPECT_EQ(inner->getClipSize(), osg::Vec2f(FLT_MAX, FLT_MAX));
}

// A negative size, or a parent of width 0, leaves a scissor of width and height 0.
TEST(WidgetGeometry, ACanvasSizedBelowZeroClipsToNothing)
{
    osg::ref_ptr<Canvas> outer = new Canvas(0);
    outer->setSize(osg::Vec2f(0, 100));
    osg::ref_ptr<Canvas> inner = new Canvas(0);
    outer->addWidget(inner.get());
    inner->setSize(osg::Vec2f(-70, -5));
    EXPECT_EQ(inner->getScissor()->width(), 0);
    EXPECT_EQ(inner->getScissor()->height(), 0);
    EXPECT_EQ(outer->getScissor()->width(), 0);
}

// The item keeps its distance of 4 steps from its panel when the panel moves: 1 + 4 = 5, then 10 +
// 4 = 14. The depths scale by 0.01: the panel at 0.10, its border at 0.11, the item at 0.14.
TEST(WidgetGeometry, CanvasDepthMovesItselfAndKeepsChildrenInFront)
{
    osg::ref_ptr<Canvas> root = new Canvas(WIDGET_BACKGROUND | WIDGET_BORDER);
    osg::ref_ptr<Canvas> panel = new Canvas(WIDGET_BACKGROUND | WIDGET_BORDER);
    osg::ref_ptr<Widget> item = makeWidget(osg::Vec2f(0, 0), osg::Vec2f(5, 5));
    panel->addWidget(item.get());
    item->setZOffset(4); // a badge lying three steps in front of its panel
    root->addWidget(panel.get());
    EXPECT_EQ(panel->getZOffset(), 1);
    EXPECT_EQ(item->getZOffset(), 5);

    panel->setZOffset(10);
    EXPECT_EQ(item->getZOffset(), 14);
    EXPECT_FLOAT_EQ(vertices(panel->getBackgroundGeometry())[0].z(), 0.10f);
    EXPECT_FLOAT_EQ(vertices(panel->getBorderGeometry())[0].z(), 0.11f);
    EXPECT_FLOAT_EQ(vertices(item->getBackgroundGeometry())[0].z(), 0.14f);
}

// A canvas's alpha is handed on to its children and multiplies their base alpha: 0.5 × 0.5 = 0.25.
TEST(WidgetGeometry, CanvasFadesAndHidesItsChildren)
{
    osg::ref_ptr<Canvas> canvas = new Canvas(WIDGET_BACKGROUND);
    osg::ref_ptr<Widget> child = makeWidget(osg::Vec2f(0, 0), osg::Vec2f(5, 5));
    child->setBgColor(osg::Vec4f(0, 0, 0, 0.5f));
    canvas->addWidget(child.get());
    canvas->setAnimatedValue(PROP_ALPHA, 0.5f);
    EXPECT_FLOAT_EQ(child->getAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(color(child->getBackgroundGeometry()).a(), 0.25f);
    // Hiding sets mask 0 on both the canvas and its separate child group; showing gives the group
    // the OVERLAY mask.
    canvas->hide();
    EXPECT_EQ(canvas->getNodeMask(), 0u);
    EXPECT_EQ(canvas->getGroup()->getNodeMask(), 0u);
    canvas->show();
    EXPECT_EQ(canvas->getGroup()->getNodeMask(), nodemasks::OVERLAY);
}

// The canvas and its child group are both placed under the model root, as they would be over a
// real model. A ray through (50, 50) hits the box behind them.
TEST(WidgetGeometry, ShownWidgetsUnderTheModelRootStayOutOfWorldIntersections)
{
    // A canvas over the model, as the branding is, with a label; the model's box lies behind.
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(fixtures::box(osg::Vec3(50, 50, -5), 2).get());
    osg::ref_ptr<Canvas> canvas = new Canvas(WIDGET_BACKGROUND);
    canvas->setSize(osg::Vec2f(100, 100));
    osg::ref_ptr<Label> label = new Label(WIDGET_BACKGROUND | WIDGET_BORDER);
    label->setText("Museum");
    label->setSize(osg::Vec2f(100, 100));
    canvas->addWidget(label.get());
    root->addChild(canvas.get());
    root->addChild(canvas->getGroup());

    auto hits = [&](osg::Node::NodeMask traversalMask) {
        osg::ref_ptr<osgUtil::LineSegmentIntersector> ray =
            new osgUtil::LineSegmentIntersector(osg::Vec3(50, 50, 100), osg::Vec3(50, 50, -100));
        osgUtil::IntersectionVisitor visitor(ray.get());
        visitor.setTraversalMask(traversalMask);
        root->accept(visitor);
        std::vector<std::string> names;
        for (const auto& hit : ray->getIntersections())
        {
            bool onWidget = false;
            // A hit counts as a widget hit when any node on its path is a Widget.
            for (osg::Node* node : hit.nodePath) onWidget = onWidget || dynamic_cast<Widget*>(node);
            names.push_back(onWidget ? "widget" : "model");
        }
        return names;
    };
    // The second round repeats the checks after hide and show, so the masks that show writes must
    // still leave out the world intersection bits.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round == 0 ? "as made" : "hidden and shown again");
        const std::vector<std::string> world = hits(nodemasks::WORLD_INTERSECTION);
        EXPECT_FALSE(world.empty());
        EXPECT_EQ(std::count(world.begin(), world.end(), "widget"), 0);
        // The widgets are there to be hit: picking sees them.
        const std::vector<std::string> picked = hits(nodemasks::HUD_PICKING);
        EXPECT_NE(std::find(picked.begin(), picked.end(), "widget"), picked.end());
        canvas->hide();
        label->hide();
        canvas->show();
        label->show();
    }
}

TEST(WidgetGeometry, AnimatedValuesFloorPixelsButNotAlpha)
{
    osg::ref_ptr<Widget> w = makeWidget(osg::Vec2f(0, 0), osg::Vec2f(5, 5));
    EXPECT_EQ(w->getAnimatedValue(PROP_SCROLL_X), 0.0f);
    EXPECT_EQ(w->getAnimatedValue(99), 0.0f);
    w->setAnimatedValue(PROP_X, 10.7f);
    w->setAnimatedValue(PROP_Y, -0.5f);
    w->setAnimatedValue(PROP_WIDTH, 30.9f);
    w->setAnimatedValue(PROP_ALPHA, 0.75f);
    w->setAnimatedValue(42, 5.0f);
    EXPECT_EQ(w->getPosition(), osg::Vec2f(10, -1));
    EXPECT_EQ(w->getSize(), osg::Vec2f(30, 5));
    EXPECT_FLOAT_EQ(w->getAnimatedValue(PROP_ALPHA), 0.75f);

    osg::ref_ptr<Canvas> canvas = new Canvas(0);
    // Scroll values are floored too: -41.5 becomes -42.
    canvas->setAnimatedValue(PROP_SCROLL_X, -41.5f);
    EXPECT_EQ(canvas->getScrollOffset(), osg::Vec2f(-42, 0));
    EXPECT_EQ(canvas->getAnimatedValue(PROP_SCROLL_X), -42.0f);
    canvas->setAnimatedValue(PROP_HEIGHT, 12.2f);
    EXPECT_EQ(canvas->getSize().y(), 12.0f);
}

// A shallow clone copies fields but resets alpha to 1 and shares the geometry objects. A cloned
// canvas gets its own child group and a zero scroll. cloneType gives a widget with no drawables.
TEST(WidgetGeometry, CopyTakesFieldsAtFullAlphaAndSharesGeometry)
{
    osg::ref_ptr<Widget> w = makeWidget(osg::Vec2f(3, 4), osg::Vec2f(5, 6));
    w->setAlpha(0.2f);
    osg::ref_ptr<Widget> copy = static_cast<Widget*>(w->clone(osg::CopyOp::SHALLOW_COPY));
    EXPECT_EQ(copy->getAlpha(), 1.0f);
    EXPECT_EQ(copy->getPosition(), osg::Vec2f(3, 4));
    EXPECT_EQ(copy->getBackgroundGeometry(), w->getBackgroundGeometry());

    osg::ref_ptr<Canvas> canvas = new Canvas(0);
    canvas->setScrollOffset(osg::Vec2f(-42, 0));
    osg::ref_ptr<Canvas> canvasCopy = static_cast<Canvas*>(canvas->clone(osg::CopyOp::SHALLOW_COPY));
    EXPECT_NE(canvasCopy->getGroup(), canvas->getGroup());
    EXPECT_EQ(canvasCopy->getScrollOffset(), osg::Vec2f(0, 0));

    osg::ref_ptr<Widget> blank = static_cast<Widget*>(w->cloneType());
    EXPECT_EQ(blank->getNumDrawables(), 0u);
    EXPECT_STREQ(blank->libraryName(), "osgNewWidget");
    EXPECT_STREQ(canvas->className(), "Canvas");
}

// A missing file and a file that is not an image both return false and leave the size and texture
// unchanged. A real 16 x 8 picture resizes the widget to 16 x 8 and textures its background.
TEST(WidgetGeometry, ImageFilesThatAreMissingOrNotImagesChangeNothing)
{
    const std::string dir = testpaths::makeTempDir("widget-image");
    {
        std::ofstream bogus(dir + "/bogus.png");
        bogus << "this is not a picture";
    }
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(16, 8, 1, GL_RGBA, GL_UNSIGNED_BYTE);
    ASSERT_TRUE(osgDB::writeImageFile(*image, dir + "/real.png"));

    osg::ref_ptr<Widget> w = makeWidget(osg::Vec2f(0, 0), osg::Vec2f(5, 5));
    EXPECT_FALSE(w->setImageFile(dir + "/missing.png"));
    EXPECT_FALSE(w->setImageFile(dir + "/bogus.png"));
    EXPECT_EQ(w->getSize(), osg::Vec2f(5, 5));
    EXPECT_FALSE(hasTexture(w->getBackgroundGeometry()));

    EXPECT_TRUE(w->setImageFile(dir + "/real.png"));
    EXPECT_EQ(w->getSize(), osg::Vec2f(16, 8));
    EXPECT_TRUE(hasTexture(w->getBackgroundGeometry()));

    // Without a background there is nothing to draw the image on.
    osg::ref_ptr<Widget> bare = new Widget(0);
    // With no background, the image changes nothing; the size stays (0, 0).
    bare->setImage(image.get());
    EXPECT_EQ(bare->getSize(), osg::Vec2f(0, 0));
}

// A widget's image file is decoded by the file reader's process: a FIFO never blocks, and without that
// process nothing here decodes the picture.
TEST(WidgetGeometry, ImageFilesAreReadByTheFileReaderOnly)
{
    const std::string dir = testpaths::makeTempDir("widget-image-reader");
    osg::ref_ptr<osg::Image> image = new osg::Image;
    image->allocateImage(4, 2, 1, GL_RGBA, GL_UNSIGNED_BYTE);
    ASSERT_TRUE(osgDB::writeImageFile(*image, dir + "/real.png"));
    // A named pipe with an image extension; a plain in-process read of it would block, but
    // setImageFile returns false.
    ASSERT_EQ(::mkfifo((dir + "/pipe.png").c_str(), 0600), 0);

    osg::ref_ptr<Widget> w = makeWidget(osg::Vec2f(0, 0), osg::Vec2f(5, 5));
    EXPECT_FALSE(w->setImageFile(dir + "/pipe.png"));
    const std::string probe = ModelFileReader::probeExecutable();
    // Points the reader at an absent program, so decoding must fail. The real path is restored
    // before the later success check, and restoring does not depend on earlier expectations
    // passing.
    ModelFileReader::setProbeExecutable(dir + "/no-such-probe");
    EXPECT_FALSE(w->setImageFile(dir + "/real.png"));
    ModelFileReader::setProbeExecutable(probe);
    EXPECT_FALSE(hasTexture(w->getBackgroundGeometry()));
    EXPECT_TRUE(w->setImageFile(dir + "/real.png"));
    EXPECT_EQ(w->getSize(), osg::Vec2f(4, 2));
}

// Average character width is the width of 90 'a' characters divided by 100; character height is
// that text's height.
TEST(LabelGeometry, MeasuresNinetyLettersOverAHundred)
{
    osg::ref_ptr<Label> label = new Label(0);
    osg::ref_ptr<Label> probe = new Label(0);
    probe->setFontSize(16);
    probe->setText(std::string(90, 'a'));
    label->setFontSize(16);
    EXPECT_FLOAT_EQ(label->getAverageCharWidth(), probe->getTextSize().x() / 100.0f);
    EXPECT_FLOAT_EQ(label->getCharHeight(), probe->getTextSize().y());
    EXPECT_GT(label->getAverageCharWidth(), 0.0f);
    // The measuring leaves the label's own (empty) text in place.
    EXPECT_EQ(label->getText(), "");
}

// An empty text measures 0 x 0, so it is placed at the label's centre: 10 + 40 / 2 = 30 and 10 +
// 20 / 2 = 20, at depth 0.01.
TEST(LabelGeometry, EmptyTextMeasuresZero)
{
    osg::ref_ptr<Label> label = new Label(WIDGET_BACKGROUND);
    EXPECT_EQ(label->getTextSize(), osg::Vec2f(0, 0));
    label->setSize(osg::Vec2f(40, 20));
    label->setPosition(osg::Vec2f(10, 10));
    // Centred as a zero-sized text: no inverted box reaches the layout.
    EXPECT_EQ(label->getTextObject()->getPosition(), osg::Vec3(30, 20, 0.01f));
}

TEST(LabelGeometry, TextIsCentredOnWholePixelsInFront)
{
    osg::ref_ptr<Canvas> canvas = new Canvas(0);
    canvas->setPosition(osg::Vec2f(100, 200));
    osg::ref_ptr<Label> label = new Label(WIDGET_BACKGROUND);
    label->setFontSize(16);
    label->setText("Fly mode");
    label->setSize(osg::Vec2f(101, 31));
    label->setPosition(osg::Vec2f(7, 3));
    canvas->addWidget(label.get());
    const osg::Vec2f text = label->getTextSize();
    const osg::Vec3 at = label->getTextObject()->getPosition();
    // Centring rounds the local offset to the nearest pixel with floor(v + 0.5) before adding the
    // canvas position (100, 200).
    EXPECT_FLOAT_EQ(at.x(), std::floor((101 - text.x()) * 0.5f + 7 + 0.5f) + 100);
    EXPECT_FLOAT_EQ(at.y(), std::floor((31 - text.y()) * 0.5f + 3 + 0.5f) + 200);
    // Inside the canvas the label sits at offset 1, and its text is one step in front of its
    // background: 0.02. At offset 5 the text is at 0.06.
    EXPECT_FLOAT_EQ(at.z(), 0.02f);
    label->setZOffset(5);
    EXPECT_FLOAT_EQ(label->getTextObject()->getPosition().z(), 0.06f);
    EXPECT_FLOAT_EQ(label->getTextObject()->getPosition().x(), at.x());
}

TEST(LabelGeometry, Utf8TextSurvivesUnchanged)
{
    osg::ref_ptr<Label> label = new Label(0);
    const std::string text = "Caf\xC3\xA9 \xE2\x82\xAC \xE6\x97\xA5";
    label->setText(text);
    EXPECT_EQ(label->getText(), text);
    // Six characters plus two spaces: the text holds characters, not bytes.
    EXPECT_EQ(label->getTextObject()->getText().size(), 8u);
}

// Text and shadow alpha are both base alpha × label alpha: 0.8 × 0.5 = 0.4, with red untouched. A
// shallow clone shares the text object and keeps the unfaded base alpha 0.8.
TEST(LabelGeometry, TextFadesWithTheLabel)
{
    osg::ref_ptr<Label> label = new Label(0);
    label->setText("x");
    label->setTextColor(osg::Vec4f(1, 0, 0, 0.8f));
    label->setShadow();
    label->setAlpha(0.5f);
    EXPECT_FLOAT_EQ(label->getTextObject()->getColor().a(), 0.4f);
    EXPECT_FLOAT_EQ(label->getTextObject()->getColor().r(), 1.0f);
    EXPECT_FLOAT_EQ(label->getTextObject()->getBackdropColor().a(), 0.4f);
    EXPECT_EQ(label->getTextObject()->getBackdropType(), osgText::Text::DROP_SHADOW_BOTTOM_RIGHT);

    osg::ref_ptr<Label> copy = static_cast<Label*>(label->clone(osg::CopyOp::SHALLOW_COPY));
    EXPECT_EQ(copy->getTextObject(), label->getTextObject());
    EXPECT_FLOAT_EQ(copy->getTextBaseAlpha(), 0.8f);
}

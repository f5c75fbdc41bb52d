// The branding overlay without a display: finding its canvas in a model, the pointer editing of
// its items, and the bars' slides as offsets from the items' rest places.

#include "common/StreamWriting.h"
#include "loading/ModelFileReader.h"
#include "overlays/BrandingManager.h"
#include "overlays/PRLabel.h"
#include "overlays/PRWidget.h"
#include "widgets/WidgetAnimator.h"
#include "widgets/WidgetEvent.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>
#include <osg/FrameStamp>
#include <osg/Geode>
#include <osgViewer/View>

#include <sstream>

using osgNewWidget::Widget;
using osgNewWidget::WidgetAnimator;
using osgNewWidget::WidgetManager;

namespace
{
class BrandingManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        WidgetAnimator::instance()->clear();
        WidgetManager::instance()->setListener(nullptr);
        _view = new osgViewer::View;
        if (!_view->getFrameStamp()) _view->setFrameStamp(new osg::FrameStamp);
        WidgetManager::instance()->setup(_view.get(), 1280, 800);
        _branding.buildToolbar();
    }
    void TearDown() override
    {
        WidgetAnimator::instance()->clear();
        WidgetManager::instance()->setListener(nullptr);
    }

    /** A shown branding canvas on a fresh model with one 100 x 50 item at `position`. */
    osg::ref_ptr<PRLabel> attachWithItem(const osg::Vec2f& position)
    {
        _root = new osg::Group;
        _branding.attach(_root.get());
        _branding.show();
        osg::ref_ptr<PRLabel> item = new PRLabel("Logo", osgNewWidget::WIDGET_BACKGROUND);
        item->setName("overlay");
        item->setSize(osg::Vec2f(100.f, 50.f));
        item->setPosition(position);
        item->setEventHandler(&_branding);
        _branding.getBrandingCanvas()->addWidget(item.get());
        return item;
    }
    void send(Widget* widget, int type, float x, float y)
    {
        osgNewWidget::WidgetEvent event;
        event.type = type;
        event.x = x;
        event.y = y;
        _branding.handleEvent(widget, event);
    }
    /** A pointer event as the widget manager hands it out: to the picked widget's handler,
        then to the listener. */
    void pointer(Widget* picked, int type, float x, float y)
    {
        if (picked) send(picked, type, x, y);
        if (WidgetManager::instance()->getListener() == &_branding) send(nullptr, type, x, y);
    }
    void run(float seconds)
    {
        for (float t = 0.f; t < seconds; t += 1.f / 60.f) WidgetAnimator::instance()->update(1.f / 60.f);
    }
    osg::ref_ptr<osg::Node> roundTrip(osg::Node* root)
    {
        _branding.beginWrite();
        std::ostringstream out;
        EXPECT_TRUE(writeNodeStream(*root, out, false));
        _branding.endWrite();
        ModelFileReader::Result result = ModelFileReader::readPeramBytes(out.str());
        EXPECT_EQ(result.status, ModelFileReader::READ_OK) << result.detail;
        return result.node;
    }

    osg::ref_ptr<osgViewer::View> _view;
    osg::ref_ptr<osg::Group> _root;
    BrandingManager _branding;
};

osg::ref_ptr<PRCanvas> namedCanvas(const std::string& name)
{
    osg::ref_ptr<PRCanvas> canvas = new PRCanvas(0);
    canvas->setName(name);
    return canvas;
}
} // namespace

TEST_F(BrandingManagerTest, AttachFindsTheFirstBrandingCanvasOrAppendsOne)
{
    struct Case
    {
        const char* what;
        std::vector<osg::ref_ptr<osg::Node>> children;
        int found; // index of the child that must be used, -1 for a new last child
    };
    osg::ref_ptr<osg::Group> liar = new osg::Group;
    liar->setName(BrandingManager::kCanvasName);
    const std::vector<Case> cases = {
        {"none", {new osg::Geode}, -1},
        {"last child another canvas", {new osg::Geode, namedCanvas("other")}, -1},
        {"the name on a group", {liar}, -1},
        {"two branding canvases",
         {namedCanvas(BrandingManager::kCanvasName), namedCanvas(BrandingManager::kCanvasName)},
         0},
    };
    for (const Case& c : cases)
    {
        osg::ref_ptr<osg::Group> root = new osg::Group;
        for (const auto& child : c.children) root->addChild(child.get());
        _branding.attach(root.get());
        PRCanvas* canvas = _branding.getBrandingCanvas();
        ASSERT_NE(canvas, nullptr) << c.what;
        EXPECT_EQ(canvas->getName(), BrandingManager::kCanvasName) << c.what;
        if (c.found < 0)
        {
            EXPECT_EQ(root->getNumChildren(), c.children.size() + 1) << c.what;
            EXPECT_EQ(root->getChild(root->getNumChildren() - 1), canvas) << c.what;
        }
        else
        {
            EXPECT_EQ(root->getNumChildren(), c.children.size()) << c.what;
            EXPECT_EQ(root->getChild(c.found), canvas) << c.what;
        }
    }
    // A root that is not a group has nowhere to keep a canvas: no branding, and nothing to show.
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    _branding.attach(geode.get());
    EXPECT_EQ(_branding.getBrandingCanvas(), nullptr);
    const std::size_t shown = WidgetManager::instance()->getRootCanvas()->getWidgets().size();
    _branding.show();
    EXPECT_EQ(WidgetManager::instance()->getRootCanvas()->getWidgets().size(), shown);
}

TEST_F(BrandingManagerTest, AReloadedModelFindsItsCanvasAndRelinksItsItems)
{
    osg::ref_ptr<PRLabel> item = attachWithItem(osg::Vec2f(590.f, 375.f));
    osg::ref_ptr<PRCanvas> old = _branding.getBrandingCanvas();
    EXPECT_TRUE(WidgetManager::instance()->getRootCanvas()->hasWidget(old.get()));
    osg::ref_ptr<osg::Node> reread = roundTrip(_root.get());
    ASSERT_TRUE(reread.valid());
    osg::Group* group = reread->asGroup();
    ASSERT_NE(group, nullptr);
    const unsigned int before = group->getNumChildren();
    _branding.attach(reread.get());
    EXPECT_EQ(group->getNumChildren(), before);
    EXPECT_NE(_branding.getBrandingCanvas(), old.get());
    std::vector<Widget*> items = _branding.getItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->getEventHandler(), &_branding);
    EXPECT_EQ(items[0]->getParentCanvas(), _branding.getBrandingCanvas());
    EXPECT_EQ(items[0]->getPosition(), osg::Vec2f(590.f, 375.f));
    // The old model's canvas left the screen with it.
    EXPECT_FALSE(WidgetManager::instance()->getRootCanvas()->hasWidget(old.get()));
}

TEST_F(BrandingManagerTest, PressAndDragMoveOrResizeOnlyWhileEditing)
{
    struct Case
    {
        const char* what;
        osg::Vec2f press;
        osg::Vec2f drag;
        osg::Vec2f position;
        osg::Vec2f size;
        osgNewWidget::AnchorVEdge anchorV;
        osgNewWidget::AnchorHEdge anchorH;
    };
    const std::vector<Case> cases = {
        // Bottom-right corner: x >= 590 + 100 - 12, y <= 375 + 12.
        {"resize",
         {685.f, 380.f},
         {30.f, -20.f},
         {590.f, 355.f},
         {130.f, 70.f},
         osgNewWidget::ANCHOR_B,
         osgNewWidget::ANCHOR_L},
        {"resize to the minimum",
         {685.f, 380.f},
         {-500.f, 500.f},
         {590.f, 413.f},
         {12.f, 12.f},
         osgNewWidget::ANCHOR_T,
         osgNewWidget::ANCHOR_R},
        {"move into the upper half",
         {600.f, 400.f},
         {10.f, 200.f},
         {600.f, 575.f},
         {100.f, 50.f},
         osgNewWidget::ANCHOR_T,
         osgNewWidget::ANCHOR_R},
        {"move into the lower half",
         {600.f, 400.f},
         {-5.f, -300.f},
         {585.f, 75.f},
         {100.f, 50.f},
         osgNewWidget::ANCHOR_B,
         osgNewWidget::ANCHOR_L},
    };
    for (const Case& c : cases)
    {
        osg::ref_ptr<PRLabel> item = attachWithItem(osg::Vec2f(590.f, 375.f));
        _branding.startEditing();
        ASSERT_TRUE(_branding.isEditing());
        pointer(item.get(), 1, c.press.x(), c.press.y());
        // In two steps, each applied once although the item and the listener both hear it.
        const osg::Vec2f half = c.drag / 2.f;
        pointer(item.get(), 8, c.press.x() + half.x(), c.press.y() + half.y());
        pointer(item.get(), 8, c.press.x() + c.drag.x(), c.press.y() + c.drag.y());
        pointer(item.get(), 2, c.press.x() + c.drag.x(), c.press.y() + c.drag.y());
        EXPECT_EQ(item->getPosition(), c.position) << c.what;
        EXPECT_EQ(item->getSize(), c.size) << c.what;
        EXPECT_EQ(item->getAnchorVEdge(), c.anchorV) << c.what;
        EXPECT_EQ(item->getAnchorHEdge(), c.anchorH) << c.what;
        pointer(nullptr, 8, 0.f, 0.f);
        EXPECT_EQ(item->getPosition(), c.position) << c.what << ": a drag after the release moves nothing";
        send(_branding.getButton("Done"), 1, 10.f, 10.f);
        EXPECT_FALSE(_branding.isEditing());
    }

    // Outside editing only the item hears a drag, and it moves nothing.
    osg::ref_ptr<PRLabel> item = attachWithItem(osg::Vec2f(590.f, 375.f));
    pointer(item.get(), 1, 600.f, 400.f);
    pointer(item.get(), 8, 700.f, 500.f);
    EXPECT_EQ(item->getPosition(), osg::Vec2f(590.f, 375.f));
    // That press is not carried into the next editing session (the item may be gone by then).
    _branding.startEditing();
    pointer(nullptr, 8, 800.f, 600.f);
    EXPECT_EQ(item->getPosition(), osg::Vec2f(590.f, 375.f));
    _branding.finishEditing();
}

TEST_F(BrandingManagerTest, UpperItemsFollowTheTopRightCornerWhenTheWindowGrows)
{
    osg::ref_ptr<PRLabel> item = attachWithItem(osg::Vec2f(590.f, 375.f));
    _branding.startEditing();
    pointer(item.get(), 1, 600.f, 400.f);
    pointer(item.get(), 8, 600.f, 600.f);
    pointer(item.get(), 2, 600.f, 600.f);
    _branding.finishEditing();
    ASSERT_EQ(item->getPosition(), osg::Vec2f(590.f, 575.f));
    WidgetManager::instance()->getRootCanvas()->setSize(osg::Vec2f(1380.f, 900.f));
    EXPECT_EQ(item->getPosition(), osg::Vec2f(690.f, 675.f));
}

TEST_F(BrandingManagerTest, TheListenerSlotHoldsOneEditor)
{
    struct Other : osgNewWidget::IWidgetEventHandler
    {
        void handleEvent(Widget*, const osgNewWidget::WidgetEvent&) override {}
    } other;
    attachWithItem(osg::Vec2f(10.f, 10.f));
    WidgetManager::instance()->setListener(&other);
    _branding.startEditing();
    EXPECT_FALSE(_branding.isEditing());
    EXPECT_FALSE(WidgetManager::instance()->getRootCanvas()->hasWidget(_branding.getToolbar()));
    EXPECT_EQ(WidgetManager::instance()->getListener(), &other);
    WidgetManager::instance()->setListener(nullptr);
    _branding.startEditing();
    _branding.startEditing();
    EXPECT_TRUE(_branding.isEditing());
    EXPECT_EQ(_branding.getToolbar()->getPosition(), osg::Vec2f(10.f, 800.f - 380.f));
    send(_branding.getButton("Done"), 1, 0.f, 0.f);
    EXPECT_EQ(WidgetManager::instance()->getListener(), nullptr);
    EXPECT_FALSE(WidgetManager::instance()->getRootCanvas()->hasWidget(_branding.getToolbar()));
}

TEST_F(BrandingManagerTest, BarSlidesMoveAnchoredItemsAndRecaptureTheirMargins)
{
    osg::ref_ptr<PRLabel> top = attachWithItem(osg::Vec2f(100.f, 600.f));
    osg::ref_ptr<PRLabel> bottom = new PRLabel("Credit", 0);
    osg::ref_ptr<PRLabel> stretched = new PRLabel("Side", 0);
    for (PRLabel* item : {bottom.get(), stretched.get()})
    {
        item->setName("overlay");
        item->setSize(osg::Vec2f(100.f, 50.f));
        item->setPosition(osg::Vec2f(100.f, 40.f));
        _branding.getBrandingCanvas()->addWidget(item);
    }
    PRCanvas* canvas = _branding.getBrandingCanvas();
    canvas->setAnchorV(top.get(), osgNewWidget::ANCHOR_T);
    canvas->setAnchorV(bottom.get(), osgNewWidget::ANCHOR_B);
    canvas->setAnchorV(stretched.get(), osgNewWidget::ANCHOR_BT);

    _branding.slideTopItemsDown(120.f);
    _branding.slideBottomItemsUp(30.f);
    run(0.2f);
    EXPECT_GT(top->getPosition().y(), 480.f);
    run(0.2f);
    EXPECT_EQ(top->getPosition().y(), 480.f);
    EXPECT_EQ(bottom->getPosition().y(), 70.f);
    EXPECT_EQ(stretched->getPosition().y(), 40.f);
    // The top margin is that of the slid place: a taller window keeps it.
    WidgetManager::instance()->getRootCanvas()->setSize(osg::Vec2f(1280.f, 900.f));
    EXPECT_EQ(top->getPosition().y(), 580.f);
}

TEST_F(BrandingManagerTest, SlidesGoToRestPlusOffsetAndFilesHoldTheRestPlaces)
{
    osg::ref_ptr<PRLabel> top = attachWithItem(osg::Vec2f(100.f, 600.f));
    _branding.getBrandingCanvas()->setAnchorV(top.get(), osgNewWidget::ANCHOR_T);
    // Hidden, shown and hidden again before the slides end: the item ends 120 up, not 240.
    _branding.slideTopItemsUp(120.f);
    run(0.1f);
    _branding.slideTopItemsDown(120.f);
    run(0.1f);
    _branding.slideTopItemsUp(120.f);
    run(0.5f);
    EXPECT_EQ(top->getPosition().y(), 720.f);

    // Saved while the bar is hidden: the file keeps the rest place, the screen the slid one.
    osg::ref_ptr<osg::Node> reread = roundTrip(_root.get());
    EXPECT_EQ(top->getPosition().y(), 720.f);
    // Reopened while the bar is still hidden (NBarOn false slides nothing more): same place.
    _branding.attach(reread.get());
    ASSERT_EQ(_branding.getItems().size(), 1u);
    EXPECT_EQ(_branding.getItems()[0]->getPosition().y(), 720.f);
    // And once the bar comes back, the rest place.
    _branding.slideTopItemsDown(120.f);
    run(0.5f);
    EXPECT_EQ(_branding.getItems()[0]->getPosition().y(), 600.f);
}

TEST_F(BrandingManagerTest, AModelSavedWithTheBarHiddenReopensWithItsItemsAtRest)
{
    osg::ref_ptr<PRLabel> top = attachWithItem(osg::Vec2f(100.f, 600.f));
    _branding.getBrandingCanvas()->setAnchorV(top.get(), osgNewWidget::ANCHOR_T);
    _branding.slideTopItemsUp(120.f);
    run(0.5f);
    ASSERT_EQ(top->getPosition().y(), 720.f);
    osg::ref_ptr<osg::Node> reread = roundTrip(_root.get());
    // The screen keeps the slid place and the slid margin after the write.
    WidgetManager::instance()->getRootCanvas()->setSize(osg::Vec2f(1280.f, 800.f));
    EXPECT_EQ(top->getPosition().y(), 720.f);

    // Another run, with the bar in its starting state: the rest place, also once shown, and a
    // taller window keeps the item's top margin.
    WidgetManager::instance()->getRootCanvas()->removeWidget(_branding.getBrandingCanvas());
    BrandingManager fresh;
    fresh.attach(reread.get());
    ASSERT_EQ(fresh.getItems().size(), 1u);
    Widget* item = fresh.getItems()[0];
    EXPECT_EQ(item->getPosition().y(), 600.f);
    fresh.show();
    EXPECT_EQ(item->getPosition(), osg::Vec2f(100.f, 600.f));
    WidgetManager::instance()->getRootCanvas()->setSize(osg::Vec2f(1280.f, 900.f));
    EXPECT_EQ(item->getPosition().y(), 700.f);
    WidgetManager::instance()->getRootCanvas()->setSize(osg::Vec2f(1280.f, 800.f));
    fresh.hide();
}

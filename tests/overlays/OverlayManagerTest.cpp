// The narrative-node overlay manager without a display: its show / fade / hide states, the
// selection, and the pointer editing of items.

#include "overlays/OverlayManager.h"
#include "overlays/PRLabel.h"
#include "overlays/PRWidget.h"
#include "widgets/WidgetAnimator.h"
#include "widgets/WidgetEvent.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>
#include <osg/FrameStamp>
#include <osgViewer/View>

using osgNewWidget::Widget;
using osgNewWidget::WidgetAnimator;
using osgNewWidget::WidgetManager;

namespace
{
/** A narrative stop as the overlay manager sees it: a group with an "overlaycanvas" child. */
osg::ref_ptr<osg::Group> stop()
{
    // The manager only accepts a stop whose canvas child is a PRCanvas named
    // OverlayManager::kCanvasName. The second test shows that a plain Group with that name gives
    // no overlay.
    osg::ref_ptr<osg::Group> node = new osg::Group;
    osg::ref_ptr<PRCanvas> canvas = new PRCanvas(0);
    canvas->setName(OverlayManager::kCanvasName);
    node->addChild(canvas.get());
    return node;
}

class OverlayManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // WidgetAnimator and WidgetManager are singletons that outlive each test. Animations and a
        // listener left by an earlier test are cleared here, before this test counts animations or
        // compares the listener.
        WidgetAnimator::instance()->clear();
        WidgetManager::instance()->setListener(nullptr);
        _view = new osgViewer::View;
        // The view gets a frame stamp if it lacks one before it goes to WidgetManager::setup. The
        // 1280 x 800 given there is the size the first test expects a shown overlay canvas to
        // take.
        if (!_view->getFrameStamp()) _view->setFrameStamp(new osg::FrameStamp);
        WidgetManager::instance()->setup(_view.get(), 1280, 800);
        // The toolbar is built for every fixture, so getToolbar and getButton have widgets to
        // return in each test.
        _overlays.buildToolbar();
    }
    void TearDown() override
    {
        // Clearing the singletons again means a test that stops midway, with a fade running or a
        // listener set, leaves neither to the next test.
        WidgetAnimator::instance()->clear();
        WidgetManager::instance()->setListener(nullptr);
    }
    bool onScreen(osg::Group* node)
    {
        // An overlay counts as shown only when its canvas is found and is a child of the root
        // canvas. A node with no canvas is never on screen.
        PRCanvas* canvas = OverlayManager::findOverlayCanvas(node);
        return canvas && WidgetManager::instance()->getRootCanvas()->hasWidget(canvas);
    }
    void run(float seconds)
    {
        // The animator advances in 1/60 s ticks, and float accumulation can add one more tick. The
        // tests only rely on states that are reached once an animation is over; the first test
        // expects a fade to be done after run(0.8f).
        for (float t = 0.f; t < seconds; t += 1.f / 60.f) WidgetAnimator::instance()->update(1.f / 60.f);
    }
    void pointer(Widget* picked, int type, float x, float y)
    {
        osgNewWidget::WidgetEvent event;
        event.type = type;
        event.x = x;
        event.y = y;
        // The event is delivered the way the widget system does it. It goes first to the picked
        // widget, if its handler is the manager, and then with no widget to the manager, if that
        // is the global listener. Both deliveries can happen for one event.
        if (picked && picked->getEventHandler() == &_overlays) _overlays.handleEvent(picked, event);
        if (WidgetManager::instance()->getListener() == &_overlays) _overlays.handleEvent(nullptr, event);
    }
    template <typename T>
    osg::ref_ptr<T> item(osg::Group* node, const char* name, const osg::Vec2f& position, const osg::Vec2f& size)
    {
        osg::ref_ptr<T> widget = new T;
        widget->setName(name);
        widget->setSize(size);
        widget->setPosition(position);
        // Setting the manager as the item's handler is what lets pointer route presses on this
        // item to the manager.
        widget->setEventHandler(&_overlays);
        OverlayManager::findOverlayCanvas(node)->addWidget(widget.get());
        return widget;
    }

    osg::ref_ptr<osgViewer::View> _view;
    OverlayManager _overlays;
};

struct TextItem : PRLabel
{
    TextItem() : PRLabel("", osgNewWidget::WIDGET_BACKGROUND | osgNewWidget::WIDGET_BORDER) {}
};
struct ImageItem : PRWidget
{
    ImageItem() : PRWidget(osgNewWidget::WIDGET_BACKGROUND | osgNewWidget::WIDGET_BORDER) {}
};
} // namespace

TEST_F(OverlayManagerTest, FadesInOutAndAFadeEndsOnlyTheOverlayItBelongsTo)
{
    osg::ref_ptr<osg::Group> a = stop(), b = stop();
    // With a fade, the canvas is attached at once at alpha 0. It reaches alpha 1 within 0.8 s and
    // is sized to the 1280 x 800 screen.
    _overlays.show(a.get(), true);
    EXPECT_TRUE(onScreen(a.get()));
    EXPECT_EQ(OverlayManager::findOverlayCanvas(a.get())->getAlpha(), 0.f);
    run(0.8f);
    EXPECT_EQ(OverlayManager::findOverlayCanvas(a.get())->getAlpha(), 1.f);
    EXPECT_EQ(OverlayManager::findOverlayCanvas(a.get())->getSize(), osg::Vec2f(1280.f, 800.f));

    _overlays.hide(true);
    // A second fade-out request while one is running adds no animation, as the count of one
    // checks.
    _overlays.hide(true);
    EXPECT_TRUE(_overlays.isFading());
    EXPECT_EQ(WidgetAnimator::instance()->getAnimations().size(), 1u) << "one fade-out";
    run(0.8f);
    // When the fade-out ends, the canvas is detached and the manager forgets both the canvas and
    // the node.
    EXPECT_FALSE(onScreen(a.get()));
    EXPECT_EQ(_overlays.getOverlayCanvas(), nullptr);
    EXPECT_EQ(_overlays.getCurrentNode(), nullptr);

    // Playback with a short pause and transition: fade-in, fade-out, then the next stop while
    // both still run. Nothing of the old canvas's tweens may end on the new overlay.
    _overlays.show(a.get(), true);
    run(0.2f);
    _overlays.hide(true);
    run(0.2f);
    // Showing b while a's tweens are still running detaches a's canvas at once and ends the fading
    // state. After one more second, b must still be on screen at alpha 1.
    _overlays.show(b.get(), true);
    EXPECT_FALSE(onScreen(a.get()));
    EXPECT_FALSE(_overlays.isFading());
    run(1.0f);
    EXPECT_TRUE(onScreen(b.get()));
    EXPECT_EQ(_overlays.getOverlayCanvas(), OverlayManager::findOverlayCanvas(b.get()));
    EXPECT_EQ(OverlayManager::findOverlayCanvas(b.get())->getAlpha(), 1.f);

    // Kept for a still, then back once.
    _overlays.hideCurrent();
    EXPECT_FALSE(onScreen(b.get()));
    // hideCurrent detached the canvas but kept b current, so showCurrent brings it back, and a
    // second call keeps it shown.
    _overlays.showCurrent();
    _overlays.showCurrent();
    EXPECT_TRUE(onScreen(b.get()));
    // hide(false) detaches without a fade and drops the current node, so the later showCurrent has
    // nothing to show.
    _overlays.hide(false);
    EXPECT_FALSE(onScreen(b.get()));
    _overlays.showCurrent();
    EXPECT_FALSE(onScreen(b.get()));
}

TEST_F(OverlayManagerTest, ANodeWithoutAnOverlayCanvasShowsNone)
{
    osg::ref_ptr<osg::Group> a = stop();
    osg::ref_ptr<osg::Group> bare = new osg::Group;
    osg::ref_ptr<osg::Group> liar = new osg::Group;
    osg::ref_ptr<osg::Group> named = new osg::Group;
    named->setName(OverlayManager::kCanvasName);
    liar->addChild(named.get());
    // Each pass first shows a without a fade, then asks for a node with no usable canvas: none at
    // all, a Group named like the canvas that is not a PRCanvas, or null. Each request must still
    // hide a and clear the manager's canvas and node.
    for (osg::Group* node : {bare.get(), liar.get(), static_cast<osg::Group*>(nullptr)})
    {
        _overlays.show(a.get(), false);
        _overlays.show(node, true);
        EXPECT_FALSE(onScreen(a.get()));
        EXPECT_EQ(_overlays.getOverlayCanvas(), nullptr);
        EXPECT_EQ(_overlays.getCurrentNode(), nullptr);
    }
}

TEST_F(OverlayManagerTest, PressSelectsAndDragsMoveOrResizeOnce)
{
    osg::ref_ptr<osg::Group> a = stop();
    _overlays.show(a.get(), false);
    // The text is long enough that narrowing the item later forces line breaks.
    osg::ref_ptr<TextItem> text = item<TextItem>(a.get(), OverlayManager::kTextItemName, {100.f, 100.f}, {200.f, 50.f});
    text->setText("one two three four five six seven eight nine ten eleven twelve thirteen");
    osg::ref_ptr<ImageItem> image =
        item<ImageItem>(a.get(), OverlayManager::kImageItemName, {400.f, 100.f}, {200.f, 100.f});
    // Named as a text item but no label: not an item.
    osg::ref_ptr<ImageItem> liar =
        item<ImageItem>(a.get(), OverlayManager::kTextItemName, {700.f, 100.f}, {50.f, 50.f});

    // Outside editing a press selects nothing.
    pointer(text.get(), 1, 150.f, 130.f);
    EXPECT_EQ(_overlays.getSelectedItem(), nullptr);
    // The check before this call shows that a press selects nothing until editing starts.
    _overlays.startEditing();
    ASSERT_TRUE(_overlays.isEditing());
    EXPECT_EQ(_overlays.getToolbar()->getPosition(), osg::Vec2f(10.f, 380.f));

    struct Case
    {
        const char* what;
        Widget* widget;
        osg::Vec2f press;
        osg::Vec2f drag;
        osg::Vec2f position;
        osg::Vec2f size;
    };
    // Each case presses, drags by the offset and releases. A move adds the drag to the position:
    // (100,100) + (30,-20) = (130,80). A resize holds the top edge: 80 + 50 = 130 before and 50 +
    // 80 = 130 after growing by (40,30). A far drag clamps the text at 20 x 20. The image keeps
    // 2:1, so 100 more width gives 50 more height, and width 20 gives height 10, with its top held
    // at 200 (190 + 10).
    const std::vector<Case> cases = {
        {"move", text.get(), {150.f, 130.f}, {30.f, -20.f}, {130.f, 80.f}, {200.f, 50.f}},
        // Corner of the moved text: x >= 130 + 200 - 12, y <= 80 + 12. Down and right: taller.
        {"resize text", text.get(), {325.f, 85.f}, {40.f, -30.f}, {130.f, 50.f}, {240.f, 80.f}},
        {"text minimum", text.get(), {365.f, 55.f}, {-900.f, 900.f}, {130.f, 110.f}, {20.f, 20.f}},
        {"image keeps its aspect", image.get(), {595.f, 105.f}, {100.f, 0.f}, {400.f, 50.f}, {300.f, 150.f}},
        {"image minimum width", image.get(), {695.f, 55.f}, {-900.f, 0.f}, {400.f, 190.f}, {20.f, 10.f}},
    };
    for (const Case& c : cases)
    {
        pointer(c.widget, 1, c.press.x(), c.press.y());
        EXPECT_EQ(_overlays.getSelectedItem(), c.widget) << c.what;
        // The selected item's border turns opaque white. The check after the loop shows the border
        // goes transparent once another item is selected.
        EXPECT_EQ(c.widget->getBorderColor(), osg::Vec4f(1.f, 1.f, 1.f, 1.f)) << c.what;
        // Types 8 and 2 are sent at the same end point, and the exact sizes expected allow the
        // offset to count only once.
        pointer(c.widget, 8, c.press.x() + c.drag.x(), c.press.y() + c.drag.y());
        pointer(c.widget, 2, c.press.x() + c.drag.x(), c.press.y() + c.drag.y());
        EXPECT_EQ(c.widget->getPosition(), c.position) << c.what;
        EXPECT_EQ(c.widget->getSize(), c.size) << c.what;
    }
    EXPECT_EQ(text->getBorderColor(), osg::Vec4f(1.f, 1.f, 1.f, 0.f)) << "the previous selection's border goes";
    // A text narrowed to 20 px still holds at least 10 characters a line.
    EXPECT_NE(text->getText().find('\n'), std::string::npos);
    EXPECT_EQ(text->getText().find("one two three four five"), std::string::npos);

    // The liar reaches the manager like a real item, but it is not selected, and the image stays
    // selected.
    pointer(liar.get(), 1, 710.f, 130.f);
    EXPECT_EQ(_overlays.getSelectedItem(), image.get());

    // Camera movement does not fade the edited overlay away.
    _overlays.hide(true);
    EXPECT_FALSE(_overlays.isFading());

    // "Done": the selection stays, without its border.
    pointer(_overlays.getButton("Done"), 1, 20.f, 20.f);
    // Finishing through the Done button also gives up the listener role.
    EXPECT_FALSE(_overlays.isEditing());
    EXPECT_EQ(WidgetManager::instance()->getListener(), nullptr);
    EXPECT_EQ(_overlays.getSelectedItem(), image.get());
    EXPECT_EQ(image->getBorderColor(), osg::Vec4f(1.f, 1.f, 1.f, 0.f));

    // Another stop clears the selection, and an item of the old one is no longer an item.
    osg::ref_ptr<osg::Group> b = stop();
    // Showing b clears the selection. text still has the manager as its handler, but as part of
    // a's canvas it can no longer be selected.
    _overlays.show(b.get(), false);
    EXPECT_EQ(_overlays.getSelectedItem(), nullptr);
    _overlays.startEditing();
    pointer(text.get(), 1, 150.f, 70.f);
    EXPECT_EQ(_overlays.getSelectedItem(), nullptr);
    // Leaving editing releases the listener role before TearDown.
    _overlays.finishEditing();
}

TEST_F(OverlayManagerTest, ToolbarCommandsNeedAHeldOverlayAndOneEditorAtATime)
{
    _overlays.startEditing();
    // With no overlay shown, the item commands must change nothing. No canvas appears, no
    // animation starts and the style stays at 1.
    const std::size_t before = WidgetAnimator::instance()->getAnimations().size();
    for (const char* button : {"Head1", "Image", "Edit", "Delete"}) pointer(_overlays.getButton(button), 1, 0.f, 0.f);
    EXPECT_EQ(_overlays.getOverlayCanvas(), nullptr);
    EXPECT_EQ(WidgetAnimator::instance()->getAnimations().size(), before);
    EXPECT_EQ(_overlays.getCurrentStyle(), 1);
    _overlays.finishEditing();

    struct Other : osgNewWidget::IWidgetEventHandler
    {
        void handleEvent(Widget*, const osgNewWidget::WidgetEvent&) override {}
    } other;
    // With another listener already installed, startEditing must refuse. Editing stays off and the
    // toolbar is not added to the root canvas.
    WidgetManager::instance()->setListener(&other);
    _overlays.startEditing();
    EXPECT_FALSE(_overlays.isEditing());
    EXPECT_FALSE(WidgetManager::instance()->getRootCanvas()->hasWidget(_overlays.getToolbar()));
    // The local listener is removed before it goes out of scope, since the WidgetManager singleton
    // would otherwise still point at it.
    WidgetManager::instance()->setListener(nullptr);
}

TEST_F(OverlayManagerTest, WrappingALongTextStopsAtTwoHundredLines)
{
    osg::ref_ptr<osg::Group> a = stop();
    _overlays.show(a.get(), false);
    osg::ref_ptr<TextItem> text = item<TextItem>(a.get(), OverlayManager::kTextItemName, {10.f, 10.f}, {100.f, 50.f});
    // At 40 pixels a line holds a few words: 10,000 characters need far more than 200 lines.
    text->setFontSize(40);
    // "word " is appended until the text holds at least 10,000 characters.
    std::string words;
    while (words.size() < 10000) words += "word ";
    text->setText(words);
    // Wrapping caps the text at 200 line breaks and ends it with "...". The width becomes 520 no
    // matter that it was 100 before, and the position stays.
    _overlays.wrapTextItem(text.get());
    const std::string wrapped = text->getText();
    EXPECT_EQ(std::count(wrapped.begin(), wrapped.end(), '\n'), 200);
    EXPECT_EQ(wrapped.substr(wrapped.size() - 3), "...");
    EXPECT_EQ(text->getSize().x(), 520.f);
    EXPECT_EQ(text->getPosition(), osg::Vec2f(10.f, 10.f));
}

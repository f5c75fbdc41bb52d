// The widget manager on a hand-built head-up display, without a window: camera and canvases,
// resizing, the animator's clock, picking with dispatch, and the fading status messages.

#include "common/NodeMasks.h"
#include "overlays/PRLabel.h"
#include "overlays/PRMulti.h"
#include "overlays/PRWidget.h"
#include "settings/GlobalSettings.h"
#include "widgets/WidgetAnimator.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>
#include <osg/Notify>
#include <osgViewer/View>

#include <algorithm>

using namespace osgNewWidget;

namespace
{
// Records every event it is given into one shared vector, so the order across several handlers
// (widget first, listener second) can be checked. calls must point at a vector before the first
// event, or handleEvent dereferences null.
struct Recorder : IWidgetEventHandler
{
    struct Call
    {
        std::string who;
        Widget* widget;
        WidgetEvent event;
    };
    std::vector<Call>* calls = nullptr;
    std::string name;
    void handleEvent(Widget* widget, const WidgetEvent& event) override { calls->push_back({name, widget, event}); }
};

// Collects the text of every notification whatever its severity; the resize test installs it to
// read the manager's diagnostic line.
struct CapturingNotify : osg::NotifyHandler
{
    std::string text;
    void notify(osg::NotifySeverity, const char* message) override { text += message; }
};

class WidgetManagerTest : public testing::Test
{
protected:
    // Clears the animator singleton before building anything, so animations left by another test
    // cannot move widgets here; TearDown clears it again for the next test. The 1280 by 800 size
    // given to setup is the window that every expected position below is worked from.
    void SetUp() override
    {
        WidgetAnimator::instance()->clear();
        view = new osgViewer::View;
        manager = new WidgetManager;
        manager->setup(view.get(), 1280, 800);
        // As the scene set-up does: messages in the program's styled label.
        manager->setMessageLabelFactory([](const std::string& text) {
            return osg::ref_ptr<Label>(new PRLabel(text, WIDGET_BACKGROUND | WIDGET_BORDER));
        });
    }
    void TearDown() override { WidgetAnimator::instance()->clear(); }

    // Sends one FRAME event with the given time stamp; the animator advances by the difference
    // from the previous stamp, so tests send a starting frame before the one they measure.
    void frame(double time)
    {
        osg::ref_ptr<osgGA::GUIEventAdapter> event = new osgGA::GUIEventAdapter;
        event->setEventType(osgGA::GUIEventAdapter::FRAME);
        event->setTime(time);
        manager->handle(*event, *view);
    }

    // Sends a pointer or key event at a window position and returns the manager's answer; callers
    // expect false, so other handlers on the view still receive the event.
    bool pointer(osgGA::GUIEventAdapter::EventType type, float x, float y)
    {
        osg::ref_ptr<osgGA::GUIEventAdapter> event = new osgGA::GUIEventAdapter;
        event->setEventType(type);
        event->setX(x);
        event->setY(y);
        return manager->handle(*event, *view);
    }

    // A message counts as shown while its label is a child of the ui canvas; removal at the end of
    // a fade takes it out of that canvas.
    bool messageShown() { return manager->getUiCanvas()->hasWidget(manager->getMessageLabel()); }

    osg::ref_ptr<osgViewer::View> view;
    osg::ref_ptr<WidgetManager> manager;
};
}

TEST_F(WidgetManagerTest, SetupBuildsTheDisplayCameraAndFullWindowCanvases)
{
    osg::Camera* camera = manager->getHudCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->getProjectionMatrix(), osg::Matrix::ortho2D(0, 1280, 0, 800));
    EXPECT_EQ(camera->getReferenceFrame(), osg::Transform::ABSOLUTE_RF);
    // Only depth and stencil are cleared, never colour, so the scene drawn before this post-render
    // camera stays visible behind the widgets.
    EXPECT_EQ(camera->getClearMask(), static_cast<GLbitfield>(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT));
    EXPECT_EQ(camera->getRenderOrder(), osg::Camera::POST_RENDER);
    // Its own bit keeps world rays off the widgets.
    EXPECT_EQ(camera->getNodeMask(), nodemasks::OVERLAY);
    EXPECT_EQ(camera->getNodeMask() & nodemasks::WORLD_INTERSECTION, 0u);
    ASSERT_EQ(camera->getNumChildren(), 1u);
    EXPECT_EQ(camera->getChild(0), manager->getRootCanvas()->getGroup());
    EXPECT_NE(camera->getStateSet()->getMode(GL_BLEND) & osg::StateAttribute::ON, 0u);

    EXPECT_EQ(manager->getRootCanvas()->getName(), "rootcanvas");
    EXPECT_EQ(manager->getUiCanvas()->getName(), "uicanvas");
    EXPECT_EQ(manager->getUiCanvas()->getParentCanvas(), manager->getRootCanvas());
    EXPECT_EQ(manager->getUiCanvas()->getSize(), osg::Vec2f(1280, 800));
    const auto& handlers = view->getEventHandlers();
    // Setup registers the manager as a handler on the view; without this no FRAME, RESIZE or
    // pointer event would reach it.
    EXPECT_NE(std::find(handlers.begin(), handlers.end(), manager.get()), handlers.end());
}

TEST_F(WidgetManagerTest, ResizeReprojectsAndResizesBothCanvasesAndTheirBars)
{
    // A bar 120 high spanning the full width with its top on the window's top edge (680 + 120 =
    // 800); anchored left and right, and top.
    osg::ref_ptr<PRCanvas> bar = new PRCanvas(1);
    bar->setSize(osg::Vec2f(1280, 120));
    bar->setPosition(osg::Vec2f(0, 680));
    manager->getUiCanvas()->addWidget(bar.get());
    manager->getUiCanvas()->setAnchorH(bar.get(), ANCHOR_LR);
    manager->getUiCanvas()->setAnchorV(bar.get(), ANCHOR_T);

    osg::ref_ptr<CapturingNotify> capture = new CapturingNotify;
    // The previous handler and level are saved and put back after the event, so later tests keep
    // the normal notification output.
    osg::ref_ptr<osg::NotifyHandler> previous = osg::getNotifyHandler();
    osg::setNotifyHandler(capture.get());
    // The size line is a debugging diagnostic: written at the information level only.
    const osg::NotifySeverity level = osg::getNotifyLevel();
    osg::setNotifyLevel(osg::INFO);
    osg::ref_ptr<osgGA::GUIEventAdapter> event = new osgGA::GUIEventAdapter;
    event->setEventType(osgGA::GUIEventAdapter::RESIZE);
    event->setWindowRectangle(0, 0, 1024, 600);
    // Resize returns false, leaving the event to any other handler of the view.
    EXPECT_FALSE(manager->handle(*event, *view));
    osg::setNotifyLevel(level);
    osg::setNotifyHandler(previous.get());

    EXPECT_NE(capture->text.find("Resize 1024 600"), std::string::npos) << capture->text;
    EXPECT_EQ(manager->getHudCamera()->getProjectionMatrix(), osg::Matrix::ortho2D(0, 1024, 0, 600));
    EXPECT_EQ(manager->getRootCanvas()->getSize(), osg::Vec2f(1024, 600));
    EXPECT_EQ(manager->getUiCanvas()->getSize(), osg::Vec2f(1024, 600));
    // Left and right anchors keep both side gaps at zero, so the width follows the window: 1280
    // becomes 1024.
    EXPECT_EQ(bar->getSize(), osg::Vec2f(1024, 120));
    // The top anchor keeps the bar's top on the window's top: 600 - 120 = 480.
    EXPECT_EQ(bar->getPosition(), osg::Vec2f(0, 480));
}

TEST_F(WidgetManagerTest, FramesDriveTheAnimatorByTheirTimeStamps)
{
    osg::ref_ptr<PRWidget> w = new PRWidget(1);
    // Moves x from 0 to 100 over 0.33 seconds with no completion callback.
    WidgetAnimator::instance()->addAnimation(w.get(), PROP_X, 0.0f, 0.33f, 100.0f, nullptr);
    frame(10.0);
    frame(10.0); // same time stamp: nothing moves
    EXPECT_EQ(w->getPosition().x(), 0.0f);
    frame(10.165);
    // Half of the 0.33 seconds has passed (10.165 - 10.0) yet x is 87 rather than 50, so the
    // motion is not linear in time.
    EXPECT_EQ(w->getPosition().x(), 87.0f);
    frame(11.0);
    // Past the end of the animation x stays at its target and does not overshoot.
    EXPECT_EQ(w->getPosition().x(), 100.0f);
}

TEST_F(WidgetManagerTest, MessageStandsInItsCornerFadesAndGoes)
{
    manager->showMessage("Fly mode", CORNER_TOP_RIGHT, false);
    Widget* label = manager->getMessageLabel();
    ASSERT_NE(label, nullptr);
    const float tw = static_cast<PRLabel*>(label)->getTextSize().x();
    EXPECT_GT(tw, 0.0f);
    // The label is the text width plus 20 of padding, and 30 high.
    EXPECT_EQ(label->getSize(), osg::Vec2f(tw + 20, 30));
    // Right edge 20 inside the window: 1280 - 20 - (tw + 20) = 1240 - tw. Its top, 760 + 30 = 790,
    // is 10 below the window's top.
    EXPECT_EQ(label->getPosition(), osg::Vec2f(1240 - tw, 760));
    // The border is made fully transparent for messages.
    EXPECT_EQ(label->getBorderColor().a(), 0.0f);
    EXPECT_EQ(manager->getLastMessageText(), "Fly mode");
    EXPECT_TRUE(messageShown());

    frame(0.0);
    frame(1.4);
    // After 1.4 seconds the message is still at full strength; the fade starts later.
    EXPECT_FLOAT_EQ(label->getAlpha(), 1.0f);
    frame(1.75);
    EXPECT_LT(label->getAlpha(), 0.5f);
    EXPECT_TRUE(messageShown());
    frame(2.0);
    // By 2 seconds the fade has ended, the label is removed and its animation is gone from the
    // animator.
    EXPECT_FALSE(messageShown());
    EXPECT_TRUE(WidgetAnimator::instance()->getAnimations().empty());
}

TEST_F(WidgetManagerTest, CornersKeepClearOfTheBars)
{
    bool narrativeBar = true;
    // The queries are read each time a message is placed: a narrative bar is shown and the
    // resource bar is 180 high.
    manager->setNarrativeBarQuery([&] { return narrativeBar; });
    manager->setResourceBarHeightQuery([] { return 180.0f; });
    const float nb = GlobalSettings::instance->narrativeBarHeight;
    struct Case
    {
        MessageCorner corner;
        bool rightAligned;
        float y;
    };
    // Top corners drop below the narrative bar by its configured height; bottom corners sit 20
    // above the 180 high resource bar (180 + 20 = 200). An out-of-range corner value falls back to
    // the origin.
    const Case cases[] = {
        {CORNER_TOP_LEFT, false, 760 - nb}, {CORNER_TOP_RIGHT, true, 760 - nb},        {CORNER_BOTTOM_LEFT, false, 200},
        {CORNER_BOTTOM_RIGHT, true, 200},   {static_cast<MessageCorner>(7), false, 0},
    };
    for (const Case& c : cases)
    {
        manager->showMessage("Collision On", c.corner, false);
        Widget* label = manager->getMessageLabel();
        // The text width is recovered from the label's size by taking off the 20 of padding added
        // to it.
        const float tw = label->getSize().x() - 20;
        const float x = c.corner > 3 ? 0.0f : (c.rightAligned ? 1240 - tw : 20.0f);
        EXPECT_EQ(label->getPosition(), osg::Vec2f(x, c.y)) << c.corner;
    }
    // A message follows the window's top right corner when the window is resized.
    manager->showMessage("Fly mode", CORNER_TOP_RIGHT, false);
    Widget* label = manager->getMessageLabel();
    const osg::Vec2f before = label->getPosition();
    // Shrinking by 256 by 200 moves the label by the same amount, so its gaps to the right and top
    // edges stay as they were.
    manager->getRootCanvas()->setSize(osg::Vec2f(1024, 600));
    EXPECT_EQ(label->getPosition(), before - osg::Vec2f(256, 200));
}

TEST_F(WidgetManagerTest, ANewMessageReplacesTheCurrentOneAtOnceAndStickyOnesStay)
{
    manager->showMessage("Walk mode", CORNER_TOP_RIGHT, false);
    osg::ref_ptr<Widget> first = manager->getMessageLabel();
    frame(0.0);
    // Half a second into the first message's time, before it has faded.
    frame(0.5);
    manager->showMessage("Caf\xC3\xA9 ferm\xC3\xA9", CORNER_TOP_RIGHT, true);
    // The replaced label is taken off the canvas straight away instead of fading out.
    EXPECT_FALSE(manager->getUiCanvas()->hasWidget(first.get()));
    EXPECT_EQ(static_cast<PRLabel*>(manager->getMessageLabel())->getText(), "Caf\xC3\xA9 ferm\xC3\xA9");
    ASSERT_EQ(WidgetAnimator::instance()->getAnimations().size(), 1u);
    // A sticky message is still shown at full strength long after a normal one would have gone.
    frame(100.0);
    EXPECT_TRUE(messageShown());
    EXPECT_FLOAT_EQ(manager->getMessageLabel()->getAlpha(), 1.0f);
    EXPECT_TRUE(manager->getLastMessageSticky());
}

TEST_F(WidgetManagerTest, MessagesUseTheLabelHandedInElseAPlainKitLabel)
{
    manager->showMessage("Fly mode", CORNER_TOP_RIGHT, false);
    PRLabel* styled = dynamic_cast<PRLabel*>(manager->getMessageLabel());
    ASSERT_NE(styled, nullptr);
    EXPECT_EQ(styled->getText(), "Fly mode");

    // A factory that gives nothing, or none at all, still shows the text.
    for (bool withFactory : {true, false})
    {
        // A second manager on the same view, so the styled factory installed by SetUp is not used.
        osg::ref_ptr<WidgetManager> plain = new WidgetManager;
        plain->setup(view.get(), 1280, 800);
        if (withFactory) plain->setMessageLabelFactory([](const std::string&) { return osg::ref_ptr<Label>(); });
        plain->showMessage("Walk mode", CORNER_TOP_LEFT, false);
        Label* label = dynamic_cast<Label*>(plain->getMessageLabel());
        ASSERT_NE(label, nullptr) << withFactory;
        EXPECT_EQ(dynamic_cast<PRLabel*>(label), nullptr);
        EXPECT_EQ(label->getText(), "Walk mode");
        // Wider than its 20 of padding, so the text was measured.
        EXPECT_GT(label->getSize().x(), 20.0f);
        EXPECT_TRUE(plain->getUiCanvas()->hasWidget(label));
    }
}

TEST_F(WidgetManagerTest, BeforeSetupMessagesAreOnlyRemembered)
{
    osg::ref_ptr<WidgetManager> bare = new WidgetManager;
    // Without setup there is no canvas: the text is only kept, no label is built and picking finds
    // nothing.
    bare->showMessage("Fast speed", CORNER_TOP_RIGHT, false);
    EXPECT_EQ(bare->getLastMessageText(), "Fast speed");
    EXPECT_EQ(bare->getMessageLabel(), nullptr);
    EXPECT_EQ(bare->pick(10, 10), nullptr);
}

TEST_F(WidgetManagerTest, PointerEventsGoToThePickedWidgetThenToTheListener)
{
    std::vector<Recorder::Call> calls;
    Recorder item, back, listener;
    item.calls = back.calls = listener.calls = &calls;
    item.name = "item";
    back.name = "back";
    listener.name = "listener";

    // A panel behind a strip whose second item is scrolled half out of it.
    osg::ref_ptr<PRCanvas> panel = new PRCanvas(1);
    panel->setSize(osg::Vec2f(800, 200));
    panel->setPosition(osg::Vec2f(100, 100));
    panel->setEventHandler(&back);
    manager->getUiCanvas()->addWidget(panel.get());
    osg::ref_ptr<PRMulti> strip = new PRMulti(osg::Vec2f(300, 100));
    strip->setPosition(osg::Vec2f(50, 50));
    panel->addWidget(strip.get());
    osg::ref_ptr<PRWidget> a = new PRWidget(1), b = new PRWidget(1);
    a->setSize(osg::Vec2f(200, 80));
    b->setSize(osg::Vec2f(200, 80));
    a->setEventHandler(&item);
    b->setEventHandler(&item);
    strip->addWidget(a.get());
    strip->addWidget(b.get());
    manager->setListener(&listener);

    // The strip's inner canvas spans x 185 to 415 in the window; b starts at 185 + 220 = 405.
    EXPECT_FALSE(pointer(osgGA::GUIEventAdapter::PUSH, 410, 200));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].who, "item");
    EXPECT_EQ(calls[0].widget, b.get());
    EXPECT_EQ(calls[0].event.type, osgGA::GUIEventAdapter::PUSH);
    EXPECT_EQ(calls[0].event.x, 410.0f);
    EXPECT_EQ(calls[0].event.y, 200.0f);
    EXPECT_EQ(calls[1].who, "listener");
    EXPECT_EQ(calls[1].widget, nullptr);
    EXPECT_EQ(calls[1].event.type, calls[0].event.type);

    // Outside the strip the same item is not there: the panel behind it gets the press.
    calls.clear();
    // At x 500 b is scrolled outside the strip's inner canvas, so picking skips it and the panel
    // behind receives the drag.
    pointer(osgGA::GUIEventAdapter::DRAG, 500, 200);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].widget, panel.get());
    EXPECT_EQ(calls[0].event.type, osgGA::GUIEventAdapter::DRAG);

    // Nothing under the pointer: only the listener hears of it.
    calls.clear();
    // Outside the panel nothing is picked, yet the listener still hears the event.
    pointer(osgGA::GUIEventAdapter::MOVE, 1200, 700);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].who, "listener");

    // A hidden widget is neither drawn nor picked.
    calls.clear();
    panel->hide();
    pointer(osgGA::GUIEventAdapter::RELEASE, 500, 200);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].who, "listener");

    // Wheel and key events never reach widgets.
    panel->show();
    calls.clear();
    pointer(osgGA::GUIEventAdapter::SCROLL, 500, 200);
    pointer(osgGA::GUIEventAdapter::KEYDOWN, 500, 200);
    // Neither the widgets nor the listener receive scroll or key events.
    EXPECT_TRUE(calls.empty());
}

TEST_F(WidgetManagerTest, StripArrowsScrollThroughTheManager)
{
    // Eleven items of 80 cannot fit in 600, so the strip shows arrows.
    osg::ref_ptr<PRMulti> strip = new PRMulti(osg::Vec2f(600, 100));
    manager->getUiCanvas()->addWidget(strip.get());
    for (int i = 0; i < 11; ++i)
    {
        osg::ref_ptr<PRWidget> w = new PRWidget(1);
        w->setSize(osg::Vec2f(80, 80));
        strip->addWidget(w.get());
    }
    // A point 7 in from the arrow's position falls on the arrow, so the press is picked by it
    // through the manager.
    const osg::Vec2f arrow = strip->getRightArrow()->getPosition() + osg::Vec2f(7, 7);
    pointer(osgGA::GUIEventAdapter::PUSH, arrow.x(), arrow.y());
    frame(0.0);
    frame(0.5);
    // After the half second of frames the strip's content has moved 42 to the left.
    EXPECT_EQ(strip->getStrip()->getScrollOffset().x(), -42.0f);
}

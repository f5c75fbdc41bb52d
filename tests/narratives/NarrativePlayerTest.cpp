// Playback on synthetic frame stamps: the state table, the eased levelled path, the loop, and
// data that changes under a running playback.

#include "narratives/NarrativeListEditor.h"
#include "narratives/NarrativeManager.h"
#include "narratives/NarrativePlayer.h"
#include "narratives/NarrativePlayerEventHandler.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>
#include <osg/FrameStamp>
#include <osgGA/EventQueue>
#include <osgGA/TrackballManipulator>
#include <osgViewer/View>

#include <cmath>

namespace
{
// Builds a node pose at (x, 0, 0). OSG multiplies row vectors, so the leftmost factor acts first.
// The order is roll about the camera's viewing axis, then a quarter turn about x that levels the
// default view to look along +y with z up, then heading about world z. The translation comes last,
// so getTrans() is exactly (x, 0, 0) whatever the angles.
osg::Matrixd at(double x, double headingDegrees = 0.0, double rollDegrees = 0.0)
{
    return osg::Matrixd::rotate(osg::DegreesToRadians(rollDegrees), osg::Vec3d(0, 0, -1)) *
           osg::Matrixd::rotate(osg::PI_2, osg::Vec3d(1, 0, 0)) *
           osg::Matrixd::rotate(osg::DegreesToRadians(headingDegrees), osg::Vec3d(0, 0, 1)) *
           osg::Matrixd::translate(x, 0, 0);
}

/** Nodes at x = 0, 10, 20, ... with the given pauses; every transition takes 2 s. */
osg::ref_ptr<Narrative> tour(const std::string& title, std::vector<float> pauses)
{
    osg::ref_ptr<Narrative> narrative = new Narrative;
    narrative->setName(title);
    for (std::size_t i = 0; i < pauses.size(); ++i)
    {
        osg::ref_ptr<NarrativeNode> node = new NarrativeNode(false);
        node->setViewMatrix(at(10.0 * i));
        node->setPause(pauses[i]);
        osg::ref_ptr<NarrativeTransition> transition = new NarrativeTransition;
        transition->setDuration(2.f);
        // Inserting after index i − 1 appends to the end, so node i sits at x = 10·i. Position −1
        // puts the first node at the front of the empty narrative.
        narrative->insertNode(static_cast<int>(i) - 1, node.get(), transition.get());
    }
    return narrative;
}

// The fixture is a view driven by a trackball, with the narrative manager attached to it. Playback
// swaps the view's manipulator for the player's, and the tests check that the trackball comes
// back.
class NarrativePlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        _view = new osgViewer::View;
        // frame() writes the frame stamp's reference time, so the view must have a stamp. A new
        // stamp starts at time 0, which is when the first playback in each test begins.
        if (!_view->getFrameStamp()) _view->setFrameStamp(new osg::FrameStamp);
        _navigation = new osgGA::TrackballManipulator;
        // false keeps the trackball from jumping to its home pose on attach, so its matrix changes
        // only when the player hands the camera back.
        _view->setCameraManipulator(_navigation.get(), false);
        _manager.init(_view.get());
        // A plain pointer into the manager, which holds the player and lives as long as the
        // fixture.
        _player = _manager.player;
    }

    /** One frame at time t, as the view's event traversal delivers it. */
    void frame(double t)
    {
        // The tests drive time entirely through this stamp: they set it before each FRAME event,
        // and also before play() where the start time matters.
        _view->getFrameStamp()->setReferenceTime(t);
        osg::ref_ptr<osgGA::GUIEventAdapter> event = new osgGA::GUIEventAdapter;
        event->setEventType(osgGA::GUIEventAdapter::FRAME);
        // Goes to whichever manipulator the view holds now: the player's during playback, the
        // trackball after it.
        _view->getCameraManipulator()->handle(*event, *_view);
    }

    void start(Narrative* narrative)
    {
        // The entry is appended to the list and so becomes its current one. It is then selected
        // and shown in the editor, and playback starts at the stamp's current time.
        osg::ref_ptr<NarrativeReference> entry = new NarrativeReference("", narrative);
        _manager.listEditor->addReference(entry.get());
        _manager.setNarrative(entry.get());
        _manager.showInEditor(entry.get());
        _manager.play();
    }

    // Reads the position of whatever manipulator the view currently has.
    double cameraX() const { return _view->getCameraManipulator()->getMatrix().getTrans().x(); }

    osg::ref_ptr<osgViewer::View> _view;
    osg::ref_ptr<osgGA::TrackballManipulator> _navigation;
    NarrativeManager _manager;
    NarrativePlayer* _player = nullptr;
};
} // namespace

// The tabled values fit 3t² − 2t³. At t = 0.25 that is 3·0.0625 − 2·0.015625 = 0.15625, and the
// curve is symmetric about (0.5, 0.5), so 0.75 gives 1 − 0.15625 = 0.84375.
TEST(NarrativeEase, RunsFromZeroToOneWithTheTabledValues)
{
    EXPECT_NEAR(NarrativePlayer::ease(0.0), 0.0, 1e-12);
    EXPECT_NEAR(NarrativePlayer::ease(0.25), 0.15625, 1e-12);
    EXPECT_NEAR(NarrativePlayer::ease(0.5), 0.5, 1e-12);
    EXPECT_NEAR(NarrativePlayer::ease(0.75), 0.84375, 1e-12);
    EXPECT_NEAR(NarrativePlayer::ease(1.0), 1.0, 1e-12);
}

TEST_F(NarrativePlayerTest, StepsThroughNodesAndTransitionsAndGivesTheCameraBack)
{
    osg::ref_ptr<Narrative> narrative = tour("Walk", {1.f, 1.f, 1.f});
    start(narrative.get());
    ASSERT_TRUE(_player->isPlaying());
    // During playback the view's manipulator is the player's own.
    EXPECT_EQ(_view->getCameraManipulator(), _player->getManipulator());
    EXPECT_EQ(osgNewWidget::WidgetManager::instance()->getLastMessageText(), "Playing Narrative: Walk");
    EXPECT_EQ(osgNewWidget::WidgetManager::instance()->getLastMessageCorner(), osgNewWidget::CORNER_TOP_RIGHT);
    // The list editor is disabled while a narrative plays and enabled again once it ends.
    EXPECT_FALSE(_manager.listEditor->isEnabled());

    struct Step
    {
        double time;
        int state;
        int index;
        double x;
    };
    // Timeline with pauses of 1 s and transitions of 2 s from t = 0. Node 0 holds until 1, then
    // transition 0 runs from 1 to 3: at 1.5, progress 0.25 eases to 0.15625, times 10 gives
    // 1.5625; at 2.0, 0.5 gives 5. Node 1 holds from 3 to 4, transition 1 runs from 4 to 6, and
    // node 2 is reached at 6.
    const Step steps[] = {
        {0.5, NarrativePlayer::AT_NODE, 0, 0.0},          {1.0, NarrativePlayer::IN_TRANSITION, 0, 0.0},
        {1.5, NarrativePlayer::IN_TRANSITION, 0, 1.5625}, {2.0, NarrativePlayer::IN_TRANSITION, 0, 5.0},
        {3.0, NarrativePlayer::AT_NODE, 1, 10.0},         {4.0, NarrativePlayer::IN_TRANSITION, 1, 10.0},
        {6.0, NarrativePlayer::AT_NODE, 2, 20.0},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.time);
        frame(s.time);
        EXPECT_EQ(_player->getState(), s.state);
        EXPECT_EQ(_player->getIndex(), s.index);
        EXPECT_NEAR(cameraX(), s.x, 1e-9);
    }
    // The player keeps the narrative's selection on the node it stands at.
    EXPECT_EQ(narrative->getSelectionIndex(), 2);

    // Node 2's pause ends at 7 with no node after it, so playback ends. The trackball takes over
    // at the last pose and the selection goes back to the first node.
    frame(7.0);
    EXPECT_FALSE(_player->isPlaying());
    EXPECT_EQ(_view->getCameraManipulator(), _navigation.get());
    EXPECT_NEAR(_navigation->getMatrix().getTrans().x(), 20.0, 1e-6);
    EXPECT_EQ(narrative->getSelectionIndex(), 0);
    EXPECT_FALSE(narrative->getSelectionOnTransition());
    EXPECT_TRUE(_manager.listEditor->isEnabled());
}

TEST_F(NarrativePlayerTest, StartsOnATransitionAndStopsAtANodeMarkedToStay)
{
    osg::ref_ptr<Narrative> narrative = tour("Stay", {1.f, 1.f, 1.f, 1.f});
    narrative->getNode(2)->setStay(true);
    start(narrative.get());
    _player->stop();
    // play() starts from the selection. Index 1 on its transition starts transition 1 with the
    // camera still at node 1, x = 10.
    narrative->setSelection(1, true);
    // play() takes its start time from the stamp, so transition 1 runs from 10 to 12.
    _view->getFrameStamp()->setReferenceTime(10.0);
    _manager.play();
    EXPECT_EQ(_player->getState(), NarrativePlayer::IN_TRANSITION);
    EXPECT_NEAR(cameraX(), 10.0, 1e-9);

    // At 12 the transition reaches node 2, which is marked to stay, so playback ends there instead
    // of pausing, and the trackball holds x = 20.
    frame(12.0);
    EXPECT_FALSE(_player->isPlaying());
    EXPECT_EQ(narrative->getSelectionIndex(), 2);
    EXPECT_NEAR(_navigation->getMatrix().getTrans().x(), 20.0, 1e-6);

    // Started again on the node it stayed at, it leaves at once.
    _manager.play();
    // Index 2 in IN_TRANSITION means the transition out of node 2 is already running at the same
    // time 12.
    frame(12.0);
    EXPECT_EQ(_player->getState(), NarrativePlayer::IN_TRANSITION);
    EXPECT_EQ(_player->getIndex(), 2);
}

TEST_F(NarrativePlayerTest, TransitionPoseHasNoRollAndTinyDurationsJump)
{
    osg::ref_ptr<Narrative> narrative = new Narrative;
    // a is rolled 30° at x = 0; b is turned 90° and rolled −30° at x = 10. Only the first
    // transition is played; the second follows the last node.
    osg::ref_ptr<NarrativeNode> a = new NarrativeNode(false), b = new NarrativeNode(false);
    a->setViewMatrix(at(0, 0, 30));
    b->setViewMatrix(at(10, 90, -30));
    osg::ref_ptr<NarrativeTransition> t = new NarrativeTransition;
    t->setDuration(2.f);
    narrative->insertNode(-1, a.get(), t.get());
    narrative->insertNode(0, b.get(), new NarrativeTransition);
    _player->setNarrative(narrative.get());
    narrative->setSelection(0, true);
    _manager.play();
    // Started at time 0, the frame at 0.7 is 35 % into the 2 s transition. Eased progress there is
    // above zero, so the camera has left x = 0.
    frame(0.7);
    ASSERT_EQ(_player->getState(), NarrativePlayer::IN_TRANSITION);
    const osg::Matrixd m = _player->getManipulator()->getMatrix();
    // The camera's side vector (its local x axis, the first row) stays horizontal, although
    // both ends are rolled.
    EXPECT_NEAR(m(0, 2), 0.0, 1e-9);
    EXPECT_GT(m.getTrans().x(), 0.0);

    _player->stop();
    // A duration this short is not animated: play() puts the camera straight at node b, x = 10,
    // before any frame is sent.
    t->setDuration(0.00005f);
    narrative->setSelection(0, true);
    _manager.play();
    EXPECT_NEAR(cameraX(), 10.0, 1e-9);
}

TEST_F(NarrativePlayerTest, NarrativesWithoutNodesNeverStartAndTheLoopSkipsThem)
{
    osg::ref_ptr<Narrative> empty = new Narrative;
    // A narrative with no nodes is refused by play(), so nothing starts.
    start(empty.get());
    EXPECT_FALSE(_player->isPlaying());

    osg::ref_ptr<Narrative> first = tour("First", {1.f});
    osg::ref_ptr<Narrative> second = tour("Second", {1.f, 1.f});
    // The list now holds the empty narrative from above, "Second" and another empty one; start()
    // below appends "First" as the fourth entry.
    _manager.listEditor->addReference(new NarrativeReference("", second.get()));
    _manager.listEditor->addReference(new NarrativeReference("", new Narrative));
    _player->setLoop(true);
    start(first.get()); // the fourth entry, current
    ASSERT_TRUE(_player->isPlaying());
    // The single node of "First", begun at 0, ends its 1 s pause here with no node after it.
    frame(1.0);
    // From the fourth entry the loop wraps round past the empty first one to "Second".
    EXPECT_TRUE(_player->isPlaying());
    EXPECT_EQ(_player->getNarrative(), second.get());
    EXPECT_EQ(_manager.listEditor->getList().getCurrentIndex(), 1);
    EXPECT_EQ(osgNewWidget::WidgetManager::instance()->getLastMessageText(), "Playing next Narrative: Second");
    EXPECT_EQ(_player->getIndex(), 0);

    // With a single narrative that has a node, the same one starts again.
    _manager.listEditor->clearList();
    _manager.listEditor->addReference(new NarrativeReference("", first.get()));
    // This starts "First" at time 1.0, the stamp's last value, so its pause ends at 2.0.
    _player->setNarrative(first.get());
    _manager.play();
    frame(2.0);
    EXPECT_TRUE(_player->isPlaying());
    EXPECT_EQ(_player->getNarrative(), first.get());
    EXPECT_EQ(osgNewWidget::WidgetManager::instance()->getLastMessageText(), "Playing next Narrative: First");

    // With an empty list the loop has nowhere to go.
    _manager.listEditor->clearList();
    // The restart at 2.0 ends its pause at 3.0, and the emptied list has no entry to go to.
    frame(3.0);
    EXPECT_FALSE(_player->isPlaying());
}

TEST_F(NarrativePlayerTest, ChangesUnderARunningPlaybackStopItFirst)
{
    osg::ref_ptr<Narrative> narrative = tour("A", {1.f, 1.f, 1.f});
    start(narrative.get());
    // Setting the narrative that is already playing leaves playback running.
    _player->setNarrative(narrative.get());
    EXPECT_TRUE(_player->isPlaying());
    // A different narrative stops playback first and returns the camera to the trackball.
    _player->setNarrative(tour("B", {1.f}).get());
    EXPECT_FALSE(_player->isPlaying());
    EXPECT_EQ(_view->getCameraManipulator(), _navigation.get());

    // Nodes taken away under a playback end it instead of stepping past the list.
    _player->setNarrative(narrative.get());
    // No frame has been sent since SetUp, so this play() starts at 0, and the frame at 1.0 ends
    // node 0's pause.
    _manager.play();
    frame(1.0);
    ASSERT_EQ(_player->getState(), NarrativePlayer::IN_TRANSITION);
    // Removing from the end first keeps index 1 naming the original node 1. The running transition
    // 0 then leads to a node that is gone.
    narrative->removeNode(2);
    narrative->removeNode(1);
    frame(1.5);
    EXPECT_FALSE(_player->isPlaying());
}

TEST_F(NarrativePlayerTest, LowerCasePTogglesPlaybackAndPassesTheKeyOn)
{
    osg::ref_ptr<Narrative> narrative = tour("Keys", {1.f, 1.f});
    osg::ref_ptr<NarrativeReference> entry = new NarrativeReference("", narrative.get());
    _manager.setNarrative(entry.get());
    osg::ref_ptr<NarrativePlayerEventHandler> handler = new NarrativePlayerEventHandler;
    // Builds a KEYDOWN for the key and returns the handler's answer; no action adapter or visitor
    // is passed.
    auto press = [&](int key) {
        osg::ref_ptr<osgGA::GUIEventAdapter> event = new osgGA::GUIEventAdapter;
        event->setEventType(osgGA::GUIEventAdapter::KEYDOWN);
        event->setKey(key);
        return handler->handle(*event, *_view, nullptr, nullptr);
    };
    // Upper-case P does nothing. The handler returns false each time, so the key is never reported
    // as handled and later handlers still see it.
    EXPECT_FALSE(press('P'));
    EXPECT_FALSE(_player->isPlaying());
    EXPECT_FALSE(press('p'));
    EXPECT_TRUE(_player->isPlaying());
    EXPECT_FALSE(press('p'));
    EXPECT_FALSE(_player->isPlaying());
}

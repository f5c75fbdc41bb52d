// The editor bar in a 1280 x 800 head-up display without a display: its strip, selections, the
// node commands, the lock, and its hand-over with the list bar.

#include "common/CaptureService.h"
#include "common/DialogScript.h"
#include "narratives/NarrativeEditor.h"
#include "narratives/NarrativeListEditor.h"
#include "narratives/NarrativeManager.h"
#include "narratives/NarrativePlayer.h"
#include "overlays/OverlayManager.h"
#include "widgets/WidgetAnimator.h"
#include "widgets/WidgetEvent.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>
#include <osg/FrameStamp>
#include <osg/GL>
#include <osgGA/TrackballManipulator>
#include <osgViewer/View>

using osgNewWidget::WidgetAnimator;
using osgNewWidget::WidgetManager;

namespace
{
// Fixture that sets up the shared widget manager on a 1280 x 800 view, builds the overlay toolbar,
// initialises the narrative manager and keeps a pointer to its editor bar. Every capture reads
// back a fixed grey picture, so thumbnails can be made in these tests.
class NarrativeEditorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The animator and the listener belong to singletons that outlive each test, so slides or
        // a listener left by an earlier test are cleared before this one builds anything.
        WidgetAnimator::instance()->clear();
        WidgetManager::instance()->setListener(nullptr);
        _view = new osgViewer::View;
        // A frame stamp is only added when the view has none; later steps set its reference time,
        // which the player's clock reads.
        if (!_view->getFrameStamp()) _view->setFrameStamp(new osg::FrameStamp);
        // The false keeps osgViewer from moving the view to the manipulator's home position, so
        // the camera matrix changes only when the narrative code moves it.
        _view->setCameraManipulator(new osgGA::TrackballManipulator, false);
        WidgetManager::instance()->setup(_view.get(), 1280, 800);
        _overlays.buildToolbar();
        _manager.init(_view.get());
        // Not owned here: the manager owns the editor bar, and this pointer is only valid while
        // `_manager` lives.
        _editor = _manager.editor;
        // Each read-back returns a new 320 x 200 RGB image with every byte set to 50; a thumbnail
        // made from it is 160 wide.
        CaptureService::instance()->setReadBack([](osg::RenderInfo*) {
            osg::ref_ptr<osg::Image> image = new osg::Image;
            image->allocateImage(320, 200, 1, GL_RGB, GL_UNSIGNED_BYTE, 1);
            std::fill(image->data(), image->data() + image->getTotalSizeInBytes(), 50);
            return image;
        });
    }
    void TearDown() override
    {
        // The capture hook is uninstalled and the stub removed, so the next test's CaptureService
        // starts without either.
        CaptureService::instance()->uninstall();
        CaptureService::instance()->setReadBack(nullptr);
        WidgetAnimator::instance()->clear();
        WidgetManager::instance()->setListener(nullptr);
    }
    // Hands the event straight to the editor bar's handler, with no picking or dispatch by the
    // widget manager; type 1 is the press used throughout these tests.
    void press(osgNewWidget::Widget* widget, int type = 1)
    {
        osgNewWidget::WidgetEvent event;
        event.type = type;
        _editor->handleEvent(widget, event);
    }
    // Stands in for one drawn frame and then delivers what it captured; pending thumbnails reach
    // their nodes only here.
    void frame()
    {
        CaptureService::instance()->frameDrawn(nullptr);
        CaptureService::instance()->deliver();
    }
    // Steps the animator in fixed 1/60 s ticks until `seconds` have passed; run(0.8f) is about 48
    // ticks, long enough for a bar's slide to end.
    void run(float seconds)
    {
        for (float t = 0.f; t < seconds; t += 1.f / 60.f) WidgetAnimator::instance()->update(1.f / 60.f);
    }
    /** Opens a narrative of `nodes` nodes in the editor bar and ends the slides. */
    osg::ref_ptr<Narrative> open(unsigned int nodes, bool locked = false)
    {
        osg::ref_ptr<Narrative> narrative = new Narrative;
        // Each node goes in after the one before it (index -1 for the first), so node i ends up at
        // index i with its camera at x = 10 * i; with 3 nodes that is x 0, 10 and 20.
        for (unsigned int i = 0; i < nodes; ++i)
        {
            osg::ref_ptr<NarrativeNode> node = new NarrativeNode(true);
            node->setViewMatrix(osg::Matrixd::translate(10.0 * i, 0.0, 0.0));
            narrative->insertNode(static_cast<int>(i) - 1, node.get(), new NarrativeTransition);
        }
        // Starts on node 0 itself, not on the transition after it.
        narrative->setSelection(0, false);
        narrative->setLock(locked);
        _manager.listEditor->addReference(new NarrativeReference("", narrative.get()));
        // The list's current entry is the reference just added, so this opens the narrative built
        // above.
        _manager.openInEditor(_manager.listEditor->getList().getCurrent());
        run(0.8f);
        return narrative;
    }
    // Strip items alternate node and transition: item 2k is node k and item 2k + 1 the transition
    // after it, so 3 nodes give 5 items.
    bool highlighted(std::size_t item) const { return _editor->getItems()[item]->getBorderHighlight(); }
    // A widget counts as shown when its node mask is not zero.
    bool shown(osgNewWidget::Widget* widget) const { return widget->getNodeMask() != 0u; }

    osg::ref_ptr<osgViewer::View> _view;
    OverlayManager _overlays;
    NarrativeManager _manager;
    NarrativeEditor* _editor = nullptr;
};
} // namespace

TEST_F(NarrativeEditorTest, OpeningSlidesTheBarsAndShowsTheStripWithTheSelection)
{
    osg::ref_ptr<Narrative> narrative = open(3);
    EXPECT_TRUE(_editor->isAttached());
    EXPECT_FALSE(_manager.listEditor->isAttached());
    // The editor's panel has slid in fully, to x 0.
    EXPECT_EQ(_editor->getPanel()->getPosition().x(), 0.f);
    EXPECT_TRUE(_manager.isBarVisible());
    ASSERT_EQ(_editor->getItems().size(), 5u);
    EXPECT_EQ(_editor->getItems()[0]->getSize(), osg::Vec2f(120.f, 80.f));
    EXPECT_EQ(_editor->getItems()[1]->getSize(), osg::Vec2f(16.f, 16.f));
    EXPECT_TRUE(highlighted(0));
    EXPECT_FALSE(highlighted(2));
    EXPECT_EQ(_editor->getStrip()->getScrollStep(), 96.f);
    for (PRLabel* button : {_editor->getAddButton(), _editor->getRemoveButton(), _editor->getEditButton()})
        EXPECT_TRUE(shown(button));
    EXPECT_FALSE(shown(_editor->getLockedLabel()));
    // Opening also shows the overlay of the selected node, node 0.
    EXPECT_EQ(_overlays.getCurrentNode(), narrative->getNode(0)) << "the selected node's overlay";

    // The second transition: the camera at node 1, no overlay.
    press(_editor->getItems()[3].get());
    // Item 3 is the transition after node 1, so the selection becomes index 1 on its transition.
    // The camera goes to node 1 (x 10) and no overlay is shown for a transition.
    EXPECT_EQ(narrative->getSelectionIndex(), 1);
    EXPECT_TRUE(narrative->getSelectionOnTransition());
    EXPECT_TRUE(highlighted(3));
    EXPECT_FALSE(highlighted(0));
    EXPECT_EQ(_view->getCameraManipulator()->getMatrix().getTrans(), osg::Vec3d(10.0, 0.0, 0.0));
    EXPECT_EQ(_overlays.getOverlayCanvas(), nullptr);

    // Starts from 7 and true so the asserts show findItem overwrites both: the toggle is not a
    // strip item, so it reports -1 and not on a transition.
    int index = 7;
    bool onTransition = true;
    _editor->findItem(_editor->getToggle(), index, onTransition);
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(onTransition);
}

TEST_F(NarrativeEditorTest, ALockedNarrativeShowsLockedInsteadOfTheEditingButtons)
{
    // A locked one-node narrative: the back button stays, the three editing buttons make way for
    // the "Locked" label.
    open(1, true);
    for (PRLabel* button : {_editor->getAddButton(), _editor->getRemoveButton(), _editor->getEditButton()})
        EXPECT_FALSE(shown(button));
    EXPECT_TRUE(shown(_editor->getLockedLabel()));
    EXPECT_TRUE(shown(_editor->getBackButton()));
    EXPECT_EQ(_editor->getLockedLabel()->getText(), "Locked");
}

TEST_F(NarrativeEditorTest, PlusAddsANodeAfterTheSelectionWithTheNextFramesPicture)
{
    osg::ref_ptr<Narrative> narrative = open(2);
    // The new node takes whatever the camera shows when "+" is pressed, here a view translated to
    // (5, 1, 2).
    _view->getCameraManipulator()->setByMatrix(osg::Matrixd::translate(5.0, 1.0, 2.0));
    // With node 0 selected the new node goes in at index 1 and is selected. Its card waits for its
    // picture, so the strip keeps 3 items and the UI canvas is hidden for the capture.
    press(_editor->getAddButton());
    // Inserted between A and B and selected, but not in the strip before its picture.
    ASSERT_EQ(narrative->getNumNodes(), 3u);
    EXPECT_EQ(narrative->getSelectionIndex(), 1);
    EXPECT_EQ(_editor->getItems().size(), 3u);
    EXPECT_EQ(WidgetManager::instance()->getUiCanvas()->getNodeMask(), 0u) << "no bars in the picture";
    NarrativeNode* added = narrative->getNode(1);
    EXPECT_EQ(added->getViewMatrix().getTrans(), osg::Vec3d(5.0, 1.0, 2.0));
    EXPECT_TRUE(added->getName().empty());
    // The frame brings the bars back, rebuilds the strip to 5 items (3 nodes) with the new node's
    // card, item 2, highlighted and its thumbnail 160 wide.
    frame();
    EXPECT_NE(WidgetManager::instance()->getUiCanvas()->getNodeMask(), 0u);
    ASSERT_EQ(_editor->getItems().size(), 5u);
    ASSERT_NE(added->getThumbnail(), nullptr);
    EXPECT_EQ(added->getThumbnail()->s(), 160);
    EXPECT_TRUE(highlighted(2));
    EXPECT_EQ(_editor->pendingThumbnails(), 0u);

    // Two more before any frame: both arrive with it, none lost.
    press(_editor->getAddButton());
    // Two adds queue two captures; the one frame delivers both, giving 5 nodes, 9 items and
    // nothing left pending.
    press(_editor->getAddButton());
    frame();
    EXPECT_EQ(_editor->getItems().size(), 9u);
    EXPECT_EQ(_editor->pendingThumbnails(), 0u);
}

TEST_F(NarrativeEditorTest, MinusAsksOnNodesOnlyAndTheLastNodeTakesItsOverlayAlong)
{
    osg::ref_ptr<Narrative> narrative = open(2);
    // The script records each dialog shown; with no answer queued, the presses on a transition
    // must show none.
    DialogScript script;
    press(_editor->getItems()[1].get()); // the transition
    press(_editor->getRemoveButton());
    EXPECT_TRUE(script.questions().empty());
    press(_editor->getEditButton());
    EXPECT_FALSE(_overlays.isEditing()) << "no overlay editing on a transition";

    press(_editor->getItems()[0].get());
    // Playback runs before "-" so the test can see it stopped before the question, and the refused
    // answer leaves both nodes.
    _manager.play();
    ASSERT_TRUE(_manager.isPlaying());
    script.answer(false);
    press(_editor->getRemoveButton());
    EXPECT_FALSE(_manager.isPlaying()) << "playback stops before the question";
    EXPECT_EQ(narrative->getNumNodes(), 2u);
    script.answer(true);
    // The two yes answers remove node 0 and then the remaining node; three questions were asked in
    // all. With the last node its overlay leaves the screen.
    press(_editor->getRemoveButton());
    script.answer(true);
    press(_editor->getRemoveButton());
    EXPECT_EQ(script.texts("message"), (std::vector<std::string>{"Delete node?", "Delete node?", "Delete node?"}));
    EXPECT_EQ(narrative->getNumNodes(), 0u);
    EXPECT_TRUE(_editor->getItems().empty());
    EXPECT_EQ(_overlays.getOverlayCanvas(), nullptr);
}

TEST_F(NarrativeEditorTest, EditStartsTheOverlayEditorOnTheSelectedNodeAndDoneRecapturesIt)
{
    osg::ref_ptr<Narrative> narrative = open(2);
    // Item 2 is node 1; the overlay is hidden first, so it is the edit press that brings node 1's
    // overlay back for editing.
    press(_editor->getItems()[2].get());
    _overlays.hide(false);
    press(_editor->getEditButton());
    ASSERT_TRUE(_overlays.isEditing());
    EXPECT_EQ(_overlays.getCurrentNode(), narrative->getNode(1));
    // While the overlay is edited the bar does nothing.
    press(_editor->getItems()[0].get());
    // The press on item 0 was ignored while the overlay is edited, so the selection is still node
    // 1.
    EXPECT_EQ(narrative->getSelectionIndex(), 1);
    osgNewWidget::WidgetEvent done;
    done.type = 1;
    // "Done" on the overlay toolbar ends the editing and queues one recapture of the node; the
    // next frame delivers its thumbnail.
    _overlays.handleEvent(_overlays.getButton("Done"), done);
    EXPECT_EQ(_editor->pendingThumbnails(), 1u);
    frame();
    EXPECT_NE(narrative->getNode(1)->getThumbnail(), nullptr);
}

TEST_F(NarrativeEditorTest, BarsHandOverOnceAndAModelLoadBringsTheListBack)
{
    open(1);
    // "<" and, before its slide ends, "Open": the second is refused, so one bar stays.
    press(_editor->getBackButton());
    // This open comes while the "<" slide is still running and is refused, so after the slide only
    // the list bar is attached, at x 0.
    _manager.openInEditor(_manager.listEditor->getList().getCurrent());
    run(0.8f);
    EXPECT_TRUE(_manager.listEditor->isAttached());
    EXPECT_FALSE(_editor->isAttached());
    EXPECT_EQ(_manager.listEditor->getPanel()->getPosition().x(), 0.f);

    osg::ref_ptr<Narrative> narrative = open(2);
    press(_editor->getEditButton());
    ASSERT_TRUE(_overlays.isEditing());
    osg::ref_ptr<osg::Group> model = new osg::Group;
    // Loading a model, even an empty group, ends overlay editing, empties and detaches the editor
    // bar, brings the list bar back and leaves no widget-manager listener set.
    _manager.loadFromModel(model.get());
    EXPECT_FALSE(_editor->isAttached());
    EXPECT_EQ(_editor->getNarrative(), nullptr);
    EXPECT_TRUE(_editor->getItems().empty());
    EXPECT_TRUE(_manager.listEditor->isAttached());
    EXPECT_FALSE(_overlays.isEditing());
    EXPECT_EQ(_overlays.getOverlayCanvas(), nullptr);
    EXPECT_EQ(WidgetManager::instance()->getListener(), nullptr);
    // A second later the list bar is still attached: no slide is left to bring the editor back.
    run(1.f);
    EXPECT_TRUE(_manager.listEditor->isAttached());
}

TEST_F(NarrativeEditorTest, PlayAndOpenOnTheNarrativeThatPlaysKeepItsClockAndPlace)
{
    // Three nodes 10 apart, pauses of 5 s, transitions of 2 s; the list bar in use.
    osg::ref_ptr<Narrative> narrative = new Narrative;
    // Nodes at x 0, 10 and 20, each with a 5 s pause and a 2 s transition after it.
    for (int i = 0; i < 3; ++i)
    {
        osg::ref_ptr<NarrativeNode> node = new NarrativeNode(true);
        node->setViewMatrix(osg::Matrixd::translate(10.0 * i, 0.0, 0.0));
        node->setPause(5.f);
        osg::ref_ptr<NarrativeTransition> transition = new NarrativeTransition;
        transition->setDuration(2.f);
        narrative->insertNode(i - 1, node.get(), transition.get());
    }
    NarrativeListEditor* list = _manager.listEditor;
    list->addReference(new NarrativeReference("", narrative.get()));
    // Like press, but sent to the list bar's handler.
    auto pressList = [&](osgNewWidget::Widget* widget) {
        osgNewWidget::WidgetEvent event;
        event.type = 1;
        list->handleEvent(widget, event);
    };
    // One frame at reference time t, as the view's event traversal hands it on.
    auto step = [&](double t) {
        _view->getFrameStamp()->setReferenceTime(t);
        osg::ref_ptr<osgGA::GUIEventAdapter> event = new osgGA::GUIEventAdapter;
        event->setEventType(osgGA::GUIEventAdapter::FRAME);
        _view->getCameraManipulator()->handle(*event, *_view);
    };
    NarrativePlayer* player = _manager.player;

    // A hundred seconds into the run, ">" starts it; ">" again a second later changes nothing.
    _view->getFrameStamp()->setReferenceTime(100.0);
    pressList(list->getPlayButton());
    ASSERT_TRUE(player->isPlaying());
    step(101.0);
    pressList(list->getPlayButton());
    step(102.0);
    EXPECT_EQ(player->getState(), NarrativePlayer::AT_NODE);
    // At 102 the player is 2 s into node 0's pause, 102 - 100, so the second ">" at 101 did not
    // restart the clock.
    EXPECT_DOUBLE_EQ(player->getElapsed(), 2.0);

    // In the first transition, ">" and "Open" leave the transition where it is.
    step(105.0);
    step(106.0);
    // The pause runs from 100 to 105, so at 106 the player is inside the transition from node 0 to
    // node 1.
    ASSERT_EQ(player->getState(), NarrativePlayer::IN_TRANSITION);
    pressList(list->getPlayButton());
    EXPECT_EQ(narrative->getSelectionIndex(), 0);
    EXPECT_TRUE(narrative->getSelectionOnTransition());
    pressList(list->getOpenButton());
    EXPECT_TRUE(narrative->getSelectionOnTransition());
    step(106.5);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->getState(), NarrativePlayer::IN_TRANSITION);
    EXPECT_EQ(player->getIndex(), 0);
    EXPECT_DOUBLE_EQ(player->getElapsed(), 1.5);
    // The transition began at 105, so at 106.5 it is 1.5 s in, 1.5 / 2 = 0.75 of its length, and
    // the camera sits at 10 * ease(0.75) on the way from x 0 to x 10.
    EXPECT_NEAR(_view->getCameraManipulator()->getMatrix().getTrans().x(), 10.0 * NarrativePlayer::ease(0.75), 1e-9);
    run(0.8f);
    ASSERT_TRUE(_editor->isAttached());
    // Once the editor's slide ends, item 1, the transition being played, is the highlighted one.
    EXPECT_TRUE(highlighted(1));
    EXPECT_FALSE(highlighted(0));
}

TEST_F(NarrativeEditorTest, DeletingTheNarrativeThePlayerHoldsForgetsItAndTakesItsOverlayAway)
{
    osg::ref_ptr<Narrative> played = open(2);
    // Playing and stopping leaves the narrative held by the player, and its node 0 overlay still
    // on screen.
    _manager.play();
    _manager.stop();
    osg::ref_ptr<Narrative> other = new Narrative;
    _manager.listEditor->addReference(new NarrativeReference("", other.get()));
    press(_editor->getBackButton());
    run(0.8f);
    NarrativeListEditor* list = _manager.listEditor;
    ASSERT_TRUE(list->isAttached());
    ASSERT_EQ(_overlays.getCurrentNode(), played->getNode(0));
    auto pressDelete = [&] {
        osgNewWidget::WidgetEvent event;
        event.type = 1;
        list->handleEvent(list->getDeleteButton(), event);
    };
    DialogScript script;

    // Another narrative goes: the player and the overlay keep theirs.
    script.answer(true);
    // The current entry is `other`, added last; deleting it leaves the player's narrative and the
    // overlay untouched.
    pressDelete();
    ASSERT_EQ(list->getList().size(), 1);
    EXPECT_EQ(_manager.player->getNarrative(), played.get());
    EXPECT_EQ(_overlays.getCurrentNode(), played->getNode(0));

    // The one it holds goes: 'p' plays nothing, and its overlay leaves the screen.
    script.answer(true);
    pressDelete();
    EXPECT_EQ(list->getList().size(), 0);
    EXPECT_EQ(_manager.player->getNarrative(), nullptr);
    EXPECT_EQ(_editor->getNarrative(), nullptr);
    EXPECT_EQ(_overlays.getCurrentNode(), nullptr);
    EXPECT_EQ(_overlays.getOverlayCanvas(), nullptr);
    _manager.play();
    EXPECT_FALSE(_manager.isPlaying());
    // Every dialog shown had an answer queued.
    EXPECT_EQ(script.unexpected(), 0);
}

/*
 * Plays a narrative by putting the player's own camera manipulator on the view in place of the
 * navigation. That manipulator passes each frame event to update(), which adds the frame-stamp
 * time since the last frame and moves between AT_NODE and IN_TRANSITION. At the last node the
 * player either continues with the next list entry that has nodes, when looping, or resets the
 * selection and stops. Stopping gives the saved navigation back at the spot where the camera
 * stands. Calls into the manager keep the editor selection, the bar colours and the enabled state
 * of the bars in step with playback.
 */
#include "narratives/NarrativePlayer.h"

#include "narratives/NarrativeList.h"
#include "narratives/NarrativeListEditor.h"
#include "narratives/NarrativeManager.h"

#include "common/Orientation.h"
#include "overlays/OverlayManager.h"
#include "widgets/WidgetManager.h"

#include <osg/FrameStamp>

#include <cmath>

namespace
{
void showCornerMessage(const std::string& text)
{
    osgNewWidget::WidgetManager::instance()->showMessage(text, osgNewWidget::CORNER_TOP_RIGHT, false);
}

NarrativeManager* manager() { return NarrativeManager::instance; }
} // namespace

bool NarrativeCameraManipulator::handle(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter&)
{
    // Only frame events step the player; returning false leaves every event for the other
    // handlers.
    if (ea.getEventType() == osgGA::GUIEventAdapter::FRAME && _player) _player->update();
    return false;
}

NarrativePlayer::NarrativePlayer(osgViewer::View* view)
    : _view(view), _manipulator(new NarrativeCameraManipulator(this))
{
}

NarrativePlayer::~NarrativePlayer() = default;

double NarrativePlayer::ease(double x)
{
    // The cubic u - u³/2 has slope 1 - 3u²/2, which is zero at u = ±d because d² = 2/3; n is its
    // value at u = d. For x = 0, u = -d, the cubic gives -n and the result is 0.5 - 0.5 = 0; for x
    // = 0.5, u = 0 and the result is 0.5; for x = 1 it is 1.
    static const double d = std::sqrt(2.0 / 3.0);
    static const double n = d - d * d * d / 2.0;
    const double u = d * (2.0 * x - 1.0);
    return 0.5 + 0.5 * (u - u * u * u / 2.0) / n;
}

double NarrativePlayer::frameTime() const
{
    // Without a view or a frame stamp the time is 0.
    const osg::FrameStamp* stamp = _view.valid() ? _view->getFrameStamp() : nullptr;
    return stamp ? stamp->getReferenceTime() : 0.0;
}

void NarrativePlayer::setNarrative(Narrative* narrative)
{
    // The narrative it holds already: the running pause or transition keeps its clock.
    if (narrative == _narrative.get()) return;
    // Stopping first puts the saved navigation back while the old steps still apply.
    if (_playing) stop();
    _narrative = narrative;
    _lastFrameTime = 0.0;
}

void NarrativePlayer::forgetNarrative()
{
    stop();
    _narrative = nullptr;
    _lastFrameTime = 0.0;
}

void NarrativePlayer::play()
{
    // A narrative without nodes has nowhere to start.
    if (!_narrative.valid() || _playing || _narrative->getNumNodes() == 0 || !_view.valid()) return;
    _narrative->clampSelection();

    showCornerMessage("Playing Narrative: " + _narrative->getTitle());
    if (NarrativeManager* m = manager())
    {
        m->setPlayingColours(true);
        m->setBarsEnabled(false);
    }
    _playing = true;
    // The first update measures from this moment, so time spent before play is not counted.
    _lastFrameTime = frameTime();
    // The navigation is kept so that stop can restore it; passing false keeps the view from moving
    // either manipulator to its home position.
    _savedManipulator = _view->getCameraManipulator();
    _view->setCameraManipulator(_manipulator.get(), false);

    _elapsed = 0.0;
    _index = _narrative->getSelectionIndex();
    _state = _narrative->getSelectionOnTransition() ? IN_TRANSITION : AT_NODE;
    // Starting at a stay node sets elapsed to the full pause. The first update then meets pause <=
    // elapsed at once and leaves the node, instead of stopping where playback began.
    if (_state == AT_NODE && _narrative->getNode(_index)->getStay()) _elapsed = _narrative->getNode(_index)->getPause();
    // The camera is placed at the start right away, without waiting for the first frame.
    applyCameraMatrix();
}

void NarrativePlayer::stop()
{
    if (!_playing) return;
    if (NarrativeManager* m = manager())
    {
        m->setPlayingColours(false);
        m->setBarsEnabled(true);
    }
    _playing = false;
    if (_view.valid())
    {
        // The navigation takes over where the narrative left the camera, so the view does not jump
        // back.
        if (_savedManipulator.valid()) _savedManipulator->setByMatrix(_manipulator->getMatrix());
        _view->setCameraManipulator(_savedManipulator.get(), false);
    }
    _savedManipulator = nullptr;
}

bool NarrativePlayer::stepValid() const
{
    if (!_narrative.valid() || _index < 0) return false;
    const int count = static_cast<int>(_narrative->getNumNodes());
    // A transition also needs the node after it. With 3 nodes, index 2 is valid AT_NODE, but in a
    // transition it would need node 3, and 2 + 1 < 3 fails.
    return _state == AT_NODE ? _index < count : _index + 1 < count;
}

void NarrativePlayer::update()
{
    if (!_playing) return;
    // Nodes removed under a running playback leave nothing to step.
    if (!stepValid())
    {
        stop();
        return;
    }
    const double now = frameTime();
    _elapsed += now - _lastFrameTime;
    _lastFrameTime = now;

    if (_state == IN_TRANSITION)
    {
        // Time past the duration is dropped, because elapsed restarts at 0 at the node.
        if (_narrative->getTransition(_index)->getDuration() <= _elapsed)
        {
            ++_index;
            _elapsed = 0.0;
            _state = AT_NODE;
            if (NarrativeManager* m = manager()) m->selectInEditor(_index, false);
            jumpToSelection(_index, false);
            // Arriving at a stay node ends playback with the camera resting there.
            if (_narrative->getNode(_index)->getStay()) stop();
        }
    }
    else if (_narrative->getNode(_index)->getPause() <= _elapsed)
    {
        _elapsed = 0.0;
        leaveNode();
        // With 3 nodes, index 2 gives 3 == 3, so the last node starts no transition and looping or
        // stopping is decided instead.
        if (_index + 1 != static_cast<int>(_narrative->getNumNodes()))
            _state = IN_TRANSITION;
        else if (!(_loop && continueWithNextNarrative()))
        {
            // The selection goes back to the first node, so the next play starts at the beginning.
            _narrative->setSelection(0, false);
            stop();
        }
    }
    // This runs after any state change, so a transition that has just begun is placed at elapsed
    // 0, which is its start node.
    applyCameraMatrix();
}

bool NarrativePlayer::continueWithNextNarrative()
{
    NarrativeManager* m = manager();
    NarrativeListEditor* listEditor = m ? m->listEditor : nullptr;
    if (!listEditor) return false;
    const NarrativeList& list = listEditor->getList();
    const int n = list.size();
    if (n == 0) return false;
    // The next entry that has a node, wrapping round; the one just played comes last.
    const int c = list.getCurrentIndex();
    int next = -1;
    for (int step = 1; step <= n && next < 0; ++step)
    {
        // With n = 3 and c = 1 the candidates are 2, 0, 1; with no current entry (c < 0) they are
        // 0, 1, 2.
        const int candidate = ((c < 0 ? -1 : c) + step) % n;
        const Narrative* narrative = list.at(candidate)->getNarrative();
        if (narrative && narrative->getNumNodes() > 0) next = candidate;
    }
    if (next < 0) return false;

    listEditor->selectIndex(next);
    // The narrative is replaced directly rather than through setNarrative, so playback keeps
    // running and the manipulator stays on the view.
    _narrative = list.at(next)->getNarrative();
    m->switchNarrative(list.at(next));
    showCornerMessage("Playing next Narrative: " + _narrative->getTitle());
    _index = 0;
    _state = AT_NODE;
    restartAtNode();
    return true;
}

void NarrativePlayer::leaveNode()
{
    if (OverlayManager::instance) OverlayManager::instance->hide(true);
    if (NarrativeManager* m = manager())
        if (_index < static_cast<int>(_narrative->getNumNodes()) - 1) m->selectInEditor(_index, true);
}

void NarrativePlayer::restartAtNode()
{
    if (NarrativeManager* m = manager()) m->selectInEditor(_index, false);
    jumpToSelection(_index, false);
}

void NarrativePlayer::jumpToSelection(int index, bool onTransition)
{
    if (index < 0 || !_narrative.valid() || index >= static_cast<int>(_narrative->getNumNodes()) || !_view.valid())
        return;
    if (OverlayManager* overlays = OverlayManager::instance)
        onTransition ? overlays->hide(false) : overlays->show(_narrative->getNode(index), true);
    // This is whichever manipulator the view holds now: the player's own while playing, the
    // navigation otherwise.
    if (osgGA::CameraManipulator* current = _view->getCameraManipulator())
        current->setByMatrix(_narrative->getNode(index)->getViewMatrix());
}

osg::Matrixd NarrativePlayer::computeCameraMatrix() const
{
    if (!stepValid()) return _manipulator->getMatrix();
    const osg::Matrixd& a = _narrative->getNode(_index)->getViewMatrix();
    if (_state == AT_NODE) return a;
    const osg::Matrixd& b = _narrative->getNode(_index + 1)->getViewMatrix();
    const double duration = _narrative->getTransition(_index)->getDuration();
    // A near-zero duration jumps straight to the end and avoids dividing by it. Duration 2 with
    // 0.5 elapsed gives ease(0.25).
    const double t = duration < 0.0001 ? 1.0 : ease(_elapsed / duration);
    const osg::Vec3d position = b.getTrans() * t + a.getTrans() * (1.0 - t);
    osg::Quat orientation;
    orientation.slerp(t, a.getRotate(), b.getRotate());
    // The position is blended linearly and the orientation slerped, then levelled against the z-up
    // axis.
    levelOrientation(orientation, osg::Vec3d(0.0, 0.0, 1.0), false);
    // Rotation followed by translation gives the camera's world matrix; the manipulator stores its
    // inverse.
    return osg::Matrixd::rotate(orientation) * osg::Matrixd::translate(position);
}

void NarrativePlayer::applyCameraMatrix() { _manipulator->setByMatrix(computeCameraMatrix()); }

#pragma once
#include "narratives/Narrative.h"

#include <osg/Matrixd>
#include <osg/observer_ptr>
#include <osg/ref_ptr>
#include <osgGA/CameraManipulator>
#include <osgViewer/View>

class NarrativeCameraManipulator;

/** Flies the view's camera through a narrative: it rests at each node for the node's pause, then
    moves to the next node along an eased, levelled path over the transition's duration. Driven by
    the frame events that reach its own camera manipulator, which replaces the view's navigation
    while it plays; time is the view's frame-stamp reference time. */
class NarrativePlayer
{
public:
    enum State
    {
        IN_TRANSITION = 0,
        AT_NODE = 1
    };

    explicit NarrativePlayer(osgViewer::View* view);
    ~NarrativePlayer();
    NarrativePlayer(const NarrativePlayer&) = delete;
    NarrativePlayer& operator=(const NarrativePlayer&) = delete;

    /** The narrative to play; a different one stops a running playback first, since the steps
        taken so far name nodes of the old one. The one it holds already changes nothing. */
    void setNarrative(Narrative* narrative);
    Narrative* getNarrative() const { return _narrative.get(); }
    /** Stops and lets go of the narrative (a new model: 'p' does nothing until one is given). */
    void forgetNarrative();

    /** Starts at the narrative's selection; nothing without a narrative, without nodes, or while playing. */
    void play();
    /** Gives the navigation back where the camera stands. */
    void stop();
    /** One step, once per frame while playing. */
    void update();
    /** Puts the view's current manipulator at node index; nothing for a negative index. */
    void jumpToSelection(int index, bool onTransition);
    /** Where the camera stands now by the state, the index and the time spent. */
    osg::Matrixd computeCameraMatrix() const;
    void applyCameraMatrix();

    bool isPlaying() const { return _playing; }
    bool getLoop() const { return _loop; }
    void setLoop(bool loop) { _loop = loop; }
    int getState() const { return _state; }
    int getIndex() const { return _index; }
    double getElapsed() const { return _elapsed; }
    NarrativeCameraManipulator* getManipulator() const { return _manipulator.get(); }

    /** 0 at 0, 1 at 1, 0.5 at 0.5, with zero speed at both ends; x is not clamped. */
    static double ease(double x);

private:
    double frameTime() const;
    void leaveNode();
    void restartAtNode();
    /** Moves on to the next entry of the list that has a node; false when none has. */
    bool continueWithNextNarrative();
    /** Whether index (and, in a transition, the node after it) still names nodes of the narrative. */
    bool stepValid() const;

    osg::observer_ptr<osgViewer::View> _view;
    osg::ref_ptr<Narrative> _narrative;
    osg::ref_ptr<NarrativeCameraManipulator> _manipulator;
    osg::ref_ptr<osgGA::CameraManipulator> _savedManipulator;
    bool _playing = false;
    double _lastFrameTime = 0.0;
    int _state = AT_NODE;
    int _index = 0;
    double _elapsed = 0.0;
    bool _loop = false;
};

/** Hands the player's camera to the view and the view's frame events to the player. */
class NarrativeCameraManipulator : public osgGA::CameraManipulator
{
public:
    explicit NarrativeCameraManipulator(NarrativePlayer* player) : _player(player) {}

    const char* className() const override { return "NarrativeCameraManipulator"; }

    /** Steps the player on a frame event; never handles an event. */
    bool handle(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa) override;
    void setByMatrix(const osg::Matrixd& matrix) override { _inverseMatrix = osg::Matrixd::inverse(matrix); }
    void setByInverseMatrix(const osg::Matrixd& matrix) override { _inverseMatrix = matrix; }
    osg::Matrixd getMatrix() const override { return osg::Matrixd::inverse(_inverseMatrix); }
    osg::Matrixd getInverseMatrix() const override { return _inverseMatrix; }

protected:
    ~NarrativeCameraManipulator() override = default;

private:
    osg::Matrixd _inverseMatrix;
    NarrativePlayer* _player;
};

#pragma once
#include <functional>
#include "navigation/NavigationState.h"

#include <osg/Matrixd>
#include <osg/Node>
#include <osg/observer_ptr>
#include <osgGA/CameraManipulator>

#include <vector>

/** Common base of the first-person and the drive mode: the camera as an eye position with a
    pitch and a heading (no roll), one movement step per event (the mode's own motion, then
    collision push-out, ground following and gravity), and the keys both modes share:
    Space, '0', 'T', 'c', 'f' and 'g'. */
class BexaBaseManipulator : public osgGA::CameraManipulator
{
public:
    /** What the collision probe found. */
    struct ProbeResult
    {
        bool found = false;
        osg::Vec3d point;
        osg::Vec3d normal;
        double depth = 0.0;
    };

    /** How far collision holds the eye from a wall, along each horizontal probe ray. */
    static constexpr double kCollisionRadius = 0.5;
    /** How far outside a model's bounding sphere the home eye stands at least: just beyond the
        collision radius, so that collision does not move the eye at start. */
    static constexpr double kHomeClearance = kCollisionRadius * 1.01;

    BexaBaseManipulator();

    const char* className() const override { return "BexaBase"; }

    bool handle(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa) override;
    void getUsage(osg::ApplicationUsage& usage) const override;

    void setByMatrix(const osg::Matrixd& matrix) override;
    void setByInverseMatrix(const osg::Matrixd& matrix) override;
    osg::Matrixd getMatrix() const override;
    osg::Matrixd getInverseMatrix() const override;

    void setNode(osg::Node* node) override;
    const osg::Node* getNode() const override;
    osg::Node* getNode() override;

    /** The library's home, safe for a model whose bound gives no size, and out of the
        collision's reach of a model not much larger than it. */
    void computeHomePosition(const osg::Camera* camera = nullptr, bool useBoundingBox = false) override;
    void home(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa) override;
    void init(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa) override;

    /** The mode's own motion for one step of dt seconds. */
    virtual void move(double dt, osgGA::GUIActionAdapter& aa) = 0;

    /** Gives the mode the navigation state it shares with the other mode (not owned). */
    void setNavigationState(NavigationState* state) { navigationState = state ? state : &ownState; }
    NavigationState* getNavigationState() const { return navigationState; }

    /** Suspends or resumes ground following and falling. */
    void setGroundFollowSuspended(bool value) { navigationState->groundFollowSuspended = value; }

    const osg::Vec3d& getEye() const { return eye; }
    void setEye(const osg::Vec3d& value) { eye = value; }
    double getPitch() const { return pitch; }
    double getHeading() const { return heading; }
    double getSpeed() const { return speed; }
    void setSpeed(double value) { speed = value; }

    /** Look and right directions of the current pitch and heading. */
    osg::Vec3d getLookDirection() const;
    osg::Vec3d getSideDirection() const;

    /** Tests five short segments around a centre against the world (not the overlays) and
        keeps the hit with the deepest penetration; its normal faces back along the ray that met
        it, whichever way the mesh's own normal faces. */
    static ProbeResult probeCollision(osg::Node* node, const osg::Vec3d& centre, double radius, double reach);

    /** The line geodes of the last probe, shown in the debug view. */
    static std::vector<osg::ref_ptr<osg::Node>>& debugRays();

    /** Whether 'c' may toggle collision; a model's content lock clears it. */
    bool collisionAllowed = true;

protected:
    ~BexaBaseManipulator() override = default;

    /** Keeps the event as the latest of the two kept events. */
    void addMouseEvent(const osgGA::GUIEventAdapter& ea);
    /** Drops both kept events, so the next step cannot span a long pause. */
    void flushMouseEventStack();
    /** One movement step over the two kept events; false when there were not two. */
    bool calcMovement(osgGA::GUIActionAdapter& aa);
    /** Puts the camera at the eye, or behind it in the debug view. */
    void placeCamera();
    /** Collision push-out, then ground following or falling. */
    void applyCollision(double dt);
    /** Ends the step from `from` to the eye the collision radius short of the first surface on its way. */
    void stopAtFirstSurface(const osg::Vec3d& from);
    void anglesFromRotation(const osg::Quat& rotation);
    void setByLookAt(const osg::Vec3d& eyePoint, const osg::Vec3d& centre, const osg::Vec3d& up);
    void clampAngles();
    /** The rotation-only camera matrix of the current angles. */
    osg::Matrixd rotationMatrix() const;
    /** Warps the pointer to the middle of the event's input range. */
    static void warpToCentre(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa);
    /** What every user movement does besides moving: ends a ground-follow suspension. */
    void userMoved();

public:
    /** Called whenever the user moves the camera in a navigation mode (the node overlay fades
        out); null clears. */
    static void setUserMovedHook(std::function<void()> hook);

protected:
    /** Shows a status text in the top-right corner. */
    static void showStatus(const std::string& text);

    osg::ref_ptr<const osgGA::GUIEventAdapter> previousEvent;
    osg::ref_ptr<const osgGA::GUIEventAdapter> currentEvent;
    osg::observer_ptr<osg::Node> node;
    double speed = 0.0;
    osg::Vec3d eye;
    NavigationState* navigationState;
    osg::Matrixd axisMatrix;
    osg::Matrixd inverseAxisMatrix;
    double pitch = 0.0;
    double heading = 0.0;

private:
    // Used until the key switch hands over the shared state, so a mode never works on null.
    NavigationState ownState;
};

/*
 * Runs the first-person mode's side of each event and movement step. handle() turns 'w', 'a', 's',
 * 'd' into held flags and 'r' into a speed toggle, then passes every event to the base, whose step
 * calls move(). move() makes the flags into speed targets and the pointer's offset from its
 * reference into angle targets. It moves the eye with the current smoothed values, then advances
 * the four AnimVars by dt. After each offset, centerPointer() warps the pointer back to the middle
 * and waits for a later pointer event to fix the new reference.
 */
#include "navigation/BexaManipulator.h"

#include "settings/GlobalSettings.h"

#include <osgGA/EventQueue>
#include <osgViewer/View>

#include <cmath>

namespace
{
// Keeps the pitch target just short of a right angle up or down.
const double kPitchTargetLimit = osg::PI_2 - 0.01;
// Radians per pixel of offset per second: a 10-pixel offset over a 0.02 s step adds 10 * 0.02 *
// 0.2 = 0.04 rad.
const double kTurnPerPixel = 0.2;
const double kAngleResponse = 8.0;
// Speed rate as a multiple of top speed: slow 4 gives a rate of 6, fast 16 gives 24.
const double kSpeedResponse = 1.5;

// Only these events carry a pointer position that can become the new reference after a warp.
bool isPointerEvent(const osgGA::GUIEventAdapter& ea)
{
    switch (ea.getEventType())
    {
    case osgGA::GUIEventAdapter::MOVE:
    case osgGA::GUIEventAdapter::DRAG:
    case osgGA::GUIEventAdapter::PUSH:
    case osgGA::GUIEventAdapter::RELEASE: return true;
    default: return false;
    }
}
} // namespace

bool BexaManipulator::handle(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa)
{
    typedef osgGA::GUIEventAdapter Event;
    // An event already handled elsewhere skips the walk keys but still reaches the base.
    if (!ea.getHandled())
    {
        const int key = ea.getKey();
        if (ea.getEventType() == Event::KEYDOWN)
        {
            switch (key)
            {
            case 'w': moveForward = true; return true;
            case 'a': moveLeft = true; return true;
            case 's': moveBack = true; return true;
            case 'd': moveRight = true; return true;
            // The top speed changed, so the speed rates are rescaled with it.
            case 'r':
                fastMode = !fastMode;
                showStatus(fastMode ? "Fast speed" : "Slow speed");
                setSpeedRates();
                return true;
            default: break;
            }
        }
        else if (ea.getEventType() == Event::KEYUP)
        {
            switch (key)
            {
            case 'w': moveForward = false; return true;
            case 'a': moveLeft = false; return true;
            case 's': moveBack = false; return true;
            case 'd': moveRight = false; return true;
            default: break;
            }
        }
    }
    // Shared keys, unmatched keys and the movement step itself are left to the base.
    return BexaBaseManipulator::handle(ea, aa);
}

void BexaManipulator::setSpeedRates()
{
    const double rate = kSpeedResponse * getTopSpeed();
    forwardSpeedAnim.rate = rate;
    strafeSpeedAnim.rate = rate;
}

void BexaManipulator::centerPointer(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa)
{
    pointerReferenceX = static_cast<int>((ea.getXmin() + ea.getXmax()) / 2.0f);
    pointerReferenceY = static_cast<int>((ea.getYmin() + ea.getYmax()) / 2.0f);
    aa.requestWarpPointer(static_cast<float>(pointerReferenceX), static_cast<float>(pointerReferenceY));

    // Events already queued before the warp still carry the old pointer position: only a
    // pointer event stamped after this moment can show where the warp really put it.
    warpTime = ea.getTime();
    // The queue's clock can be ahead of this event's time if events are still waiting.
    if (osgViewer::View* view = dynamic_cast<osgViewer::View*>(aa.asView()))
        if (view->getEventQueue()) warpTime = std::max(warpTime, view->getEventQueue()->getTime());
    awaitingWarpedPointer = true;
}

void BexaManipulator::init(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa)
{
    BexaBaseManipulator::init(ea, aa);
    setSpeedRates();
    centerPointer(ea, aa);
    navigationState->strafeSpeed = 0.0;
    // Both speeds start from rest, so walking does not carry over into this mode.
    forwardSpeedAnim.current = forwardSpeedAnim.target = 0.0;
    strafeSpeedAnim.current = strafeSpeedAnim.target = 0.0;
    if (ea.getEventType() == osgGA::GUIEventAdapter::KEYDOWN && ea.getKey() == '1')
        showStatus("First person navigation");
}

void BexaManipulator::home(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa)
{
    BexaBaseManipulator::home(ea, aa);
    // Syncs the smoothed angles to the new pose so smoothing does not swing the view back.
    pitchAnim.current = pitchAnim.target = pitch;
    headingAnim.current = headingAnim.target = heading;
}

void BexaManipulator::setByMatrix(const osg::Matrixd& matrix)
{
    BexaBaseManipulator::setByMatrix(matrix);
    pitchAnim.current = pitchAnim.target = pitch;
    headingAnim.current = headingAnim.target = heading;
}

void BexaManipulator::clampAnimAngles()
{
    pitchAnim.target = osg::clampBetween(pitchAnim.target, -kPitchTargetLimit, kPitchTargetLimit);
    // Shifting current with target keeps their gap, so smoothing never spins the long way round.
    if (headingAnim.target < -osg::PI)
    {
        headingAnim.target += 2.0 * osg::PI;
        headingAnim.current += 2.0 * osg::PI;
    }
    else if (headingAnim.target >= osg::PI)
    {
        headingAnim.target -= 2.0 * osg::PI;
        headingAnim.current -= 2.0 * osg::PI;
    }
}

void BexaManipulator::move(double dt, osgGA::GUIActionAdapter& aa)
{
    const double top = getTopSpeed();
    osg::Vec3d look = getLookDirection();
    const osg::Vec3d side = getSideDirection();
    const osg::Vec3d up = getUpVector(getCoordinateFrame(eye));

    // Holding both opposite keys cancels out to zero.
    const double forwardTarget = (moveForward ? top : 0.0) - (moveBack ? top : 0.0);
    const double sideTarget = (moveRight ? top : 0.0) - (moveLeft ? top : 0.0);
    if (moveForward || moveBack || moveLeft || moveRight) userMoved();

    forwardSpeedAnim.target = forwardTarget;
    strafeSpeedAnim.target = sideTarget;
    // These are last step's smoothed speeds; the update below only affects the next step.
    navigationState->forwardSpeed = forwardSpeedAnim.current;
    navigationState->strafeSpeed = strafeSpeedAnim.current;

    const osgGA::GUIEventAdapter& ea = *currentEvent;
    const int x = static_cast<int>(ea.getX());
    const int y = static_cast<int>(ea.getY());
    // The first pointer event stamped at or after the warp becomes the reference, not the
    // requested centre.
    if (awaitingWarpedPointer && isPointerEvent(ea) && ea.getTime() >= warpTime)
    {
        pointerReferenceX = x;
        pointerReferenceY = y;
        awaitingWarpedPointer = false;
    }
    const int dx = x - pointerReferenceX;
    const int dy = y - pointerReferenceY;

    headingAnim.target += dx * dt * kTurnPerPixel;
    pitchAnim.target += dy * dt * kTurnPerPixel;
    clampAnimAngles();
    heading = headingAnim.current;
    pitch = pitchAnim.current;

    if (navigationState->groundMode)
    {
        // Ground mode removes the look's vertical part so walking stays level. A vertical look
        // leaves zero length and no forward motion.
        look -= up * (look * up);
        if (look.length() > 0.0) look /= look.length();
    }
    eye += look * (dt * navigationState->forwardSpeed) + side * (dt * navigationState->strafeSpeed);

    // The rate scales with the gap, so a 0.1 rad gap gives 0.8: large turns catch up quickly,
    // small ones ease in.
    pitchAnim.rate = std::fabs(pitchAnim.target - pitchAnim.current) * kAngleResponse;
    headingAnim.rate = std::fabs(headingAnim.target - headingAnim.current) * kAngleResponse;
    forwardSpeedAnim.update(dt);
    strafeSpeedAnim.update(dt);
    pitchAnim.update(dt);
    headingAnim.update(dt);

    // Recentres only when the pointer left its reference, so a still pointer causes no warps.
    if (dx != 0 || dy != 0) centerPointer(ea, aa);
}

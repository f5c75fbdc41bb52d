/*
 * Drives the eye each frame from the mouse buttons and the pointer's place. handle takes Left
 * Shift and the middle button before passing events on to the base manipulator. move, given the
 * frame time, changes the speed, turns heading and pitch, picks the travel direction and steps the
 * eye. The Shift flag and the blend that handle sets decide, in move, whether travel keeps its
 * stored direction or eases back toward the view.
 */
#include "navigation/DomaManipulator.h"

#include "settings/GlobalSettings.h"

namespace
{
// With the pointer at the window's side edge (normalized x of ±1), heading turns 50 degrees per
// second. Pitch has no such factor, so it turns one radian per second at the top or bottom edge.
const double kTurnAtEdge = 50.0 * osg::PI / 180.0;
}

bool DomaManipulator::handle(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa)
{
    typedef osgGA::GUIEventAdapter Event;
    // An event another handler already took skips the Shift and middle-button cases but still
    // reaches the base.
    if (ea.getHandled()) return BexaBaseManipulator::handle(ea, aa);

    switch (ea.getEventType())
    {
    case Event::KEYDOWN:
        if (ea.getKey() == Event::KEY_Shift_L)
        {
            lookAround = true;
            return true;
        }
        break;
    case Event::KEYUP:
        if (ea.getKey() == Event::KEY_Shift_L)
        {
            lookAround = false;
            // Restarting the blend at 0 toward 1 makes move mix from the kept travel direction
            // back into the look direction.
            directionBlend.current = 0.0;
            directionBlend.target = 1.0;
            return true;
        }
        break;
    case Event::PUSH:
        if (ea.getButton() == Event::MIDDLE_MOUSE_BUTTON)
        {
            speed = 0.0;
            return true;
        }
        break;
    default: break;
    }
    return BexaBaseManipulator::handle(ea, aa);
}

void DomaManipulator::init(const osgGA::GUIEventAdapter& ea, osgGA::GUIActionAdapter& aa)
{
    BexaBaseManipulator::init(ea, aa);
    if (ea.getEventType() == osgGA::GUIEventAdapter::KEYDOWN && ea.getKey() == '2') showStatus("Doma navigation");
}

void DomaManipulator::move(double dt, osgGA::GUIActionAdapter&)
{
    typedef osgGA::GUIEventAdapter Event;
    const float factor = GlobalSettings::instance->flightAccelerationFactor;

    // The mask must match exactly: left and middle held together match no branch and leave the
    // speed as it is.
    const unsigned int buttons = previousEvent->getButtonMask();
    const unsigned int left = Event::LEFT_MOUSE_BUTTON;
    const unsigned int middle = Event::MIDDLE_MOUSE_BUTTON;
    const unsigned int right = Event::RIGHT_MOUSE_BUTTON;
    if (buttons == left)
    {
        speed += dt * factor;
        userMoved();
    }
    else if (buttons == right)
    {
        speed -= dt * factor;
        userMoved();
    }
    else if (buttons == middle || buttons == (left | right))
        speed = 0.0;

    const osg::Vec3d look = getLookDirection();
    const osg::Vec3d up = getUpVector(getCoordinateFrame(eye));

    heading += currentEvent->getXnormalized() * kTurnAtEdge * dt;
    pitch += currentEvent->getYnormalized() * dt;
    clampAngles();

    osg::Vec3d direction;
    if (lookAround)
        direction = travelDirection;
    else
    {
        const double m = directionBlend.current;
        // Travel follows the view only once the blend has reached 1, so the next Shift press keeps
        // the view direction of that moment. With m = 0.25 the direction is three parts travel and
        // one part look.
        if (m == 1.0) travelDirection = look;
        direction = travelDirection * (1.0 - m) + look * m;
    }
    if (navigationState->groundMode)
    {
        // Ground mode removes the part along the up vector and renormalizes, so all the speed goes
        // along the ground. A direction straight up or down becomes zero, and the eye then does
        // not move.
        direction -= up * (direction * up);
        if (direction.length() > 0.0) direction /= direction.length();
    }
    eye += direction * (speed * dt);
    // The blend advances after the step, so this frame moved with the old mix.
    directionBlend.update(dt);
}

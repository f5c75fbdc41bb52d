/*
 * Removes roll from a camera orientation by turning its side vector onto a horizontal direction,
 * and can roll an upside-down camera upright.
 */
#include "common/Orientation.h"

#include <osg/Math>

void levelOrientation(osg::Quat& q, const osg::Vec3d& up, bool allowFlip)
{
    const osg::Vec3d cameraUp = q * osg::Vec3d(0.0, 1.0, 0.0);
    const osg::Vec3d side = q * osg::Vec3d(1.0, 0.0, 0.0);
    const osg::Vec3d forward = q * osg::Vec3d(0.0, 0.0, -1.0);

    const osg::Vec3d a1 = forward ^ up;
    const osg::Vec3d a2 = cameraUp ^ up;
    // The longer cross product wins, so a camera looking straight up or down still gets a side;
    // the sign flip keeps the turn within 90 degrees.
    osg::Vec3d newSide = (a2.length2() < a1.length2()) ? a1 : a2;
    if (newSide * side < 0.0) newSide = -newSide;

    osg::Quat turn;
    turn.makeRotate(side, newSide);
    q = q * turn;

    if (allowFlip)
    {
        const osg::Vec3d check = newSide ^ forward;
        if (check * up < 0.0) q = osg::Quat(osg::PI, osg::Vec3d(0.0, 0.0, 1.0)) * q;
    }
}

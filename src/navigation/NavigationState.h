#pragma once
#include <osg/Vec3d>

/** Navigation values shared by the first-person and the drive mode, so that both read and
    write the same speeds, ground-mode switch, camera position and falling speed. */
struct NavigationState
{
    double forwardSpeed = 0.0;
    double strafeSpeed = 0.0;
    bool groundMode = false;
    bool groundFollowSuspended = false;
    osg::Vec3d position;
    double fallVelocity = 0.0;
};

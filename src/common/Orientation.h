#pragma once
#include <osg/Quat>
#include <osg/Vec3d>

/** Turns the orientation so that the camera's side vector is perpendicular to up (no roll);
    with allowFlip an upside-down camera is also rolled upright. */
void levelOrientation(osg::Quat& orientation, const osg::Vec3d& up, bool allowFlip);

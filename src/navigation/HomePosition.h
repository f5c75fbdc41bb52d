#pragma once
#include <osg/BoundingSphere>
#include <osg/Camera>
#include <osgGA/CameraManipulator>

/** The library's home view (the bound's centre, seen along +y from where the bounding sphere
    just fills the view), made safe for bounds that give no size: a model with nothing to draw
    has an empty bound, one whose geometry sits in one point has radius 0, and numbers out of a
    file can make the bound infinite or not a number. Any of them would put the camera on the
    centre itself or at a position that is not a number, and every frame would draw nothing. */
class HomePosition
{
public:
    /** The bound itself when it has a finite centre and a finite radius above 0; else a sphere
        of radius 1 around its centre when that is finite, or around the origin. */
    static osg::BoundingSphere usableBound(const osg::BoundingSphere& bound);

    /** Computes the home of the manipulator's node as the library does, over the usable bound
        of the node's bounding sphere (or of its bounding box when `useBoundingBox` is set and
        the box is valid), and sets it as the manipulator's home position. The eye stands at
        least `clearance` outside the bounding sphere, so that a mode whose collision reaches
        that far from the eye starts where it does not push the eye. Does nothing when the
        manipulator has no node. */
    static void compute(osgGA::CameraManipulator& manipulator, const osg::Camera* camera, bool useBoundingBox,
                        double clearance = 0.0);
};

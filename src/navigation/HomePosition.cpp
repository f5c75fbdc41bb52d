#include "navigation/HomePosition.h"

#include <osg/ComputeBoundsVisitor>
#include <osg/Node>

#include <algorithm>
#include <cmath>

osg::BoundingSphere HomePosition::usableBound(const osg::BoundingSphere& bound)
{
    const osg::Vec3d centre = bound.center();
    const bool finiteCentre = std::isfinite(centre.x()) && std::isfinite(centre.y()) && std::isfinite(centre.z());
    const double radius = bound.radius();
    if (finiteCentre && std::isfinite(radius) && radius > 0.0) return bound;
    return osg::BoundingSphere(finiteCentre ? bound.center() : osg::Vec3(0, 0, 0), 1.0f);
}

void HomePosition::compute(osgGA::CameraManipulator& manipulator, const osg::Camera* camera, bool useBoundingBox,
                           double clearance)
{
    const osg::Node* node = manipulator.getNode();
    if (!node) return;

    osg::BoundingSphere bound;
    if (useBoundingBox)
    {
        osg::ComputeBoundsVisitor visitor;
        const_cast<osg::Node*>(node)->accept(visitor);
        if (visitor.getBoundingBox().valid()) bound.expandBy(visitor.getBoundingBox());
    }
    if (!bound.valid()) bound = node->getBound();
    bound = usableBound(bound);

    const double radius = bound.radius();
    double distance = 3.5 * radius;
    double left, right, bottom, top, zNear, zFar;
    if (camera && camera->getProjectionMatrixAsFrustum(left, right, bottom, top, zNear, zFar))
    {
        // The narrower of the two view angles decides how far back the whole sphere shows.
        const double halfWidth = std::fabs(right - left) / zNear / 2.0;
        const double halfHeight = std::fabs(top - bottom) / zNear / 2.0;
        const double viewAngle = std::atan2(std::min(halfWidth, halfHeight), 1.0);
        const double fitted = radius / std::sin(viewAngle);
        if (std::isfinite(fitted) && fitted > 0.0) distance = fitted;
    }
    else if (camera && camera->getProjectionMatrixAsOrtho(left, right, bottom, top, zNear, zFar))
    {
        const double half = std::fabs(zFar - zNear) / 2.0;
        if (std::isfinite(half) && half > 0.0) distance = half;
    }

    // A model not much larger than the clearance would otherwise be seen from within it: the
    // first collision step would push the eye off along whatever surface it met, and the
    // model would start half out of view.
    distance = std::max(distance, radius + clearance);

    const osg::Vec3d centre = bound.center();
    manipulator.setHomePosition(centre + osg::Vec3d(0.0, -distance, 0.0), centre, osg::Vec3d(0.0, 0.0, 1.0),
                                manipulator.getAutoComputeHomePosition());
}

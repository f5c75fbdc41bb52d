#include "navigation/CollisionNearPlaneCallback.h"

#include "navigation/BexaBaseManipulator.h"
#include "settings/GlobalSettings.h"

#include <osgUtil/CullVisitor>

#include <algorithm>
#include <cmath>

namespace
{
// The probe tests eight horizontal directions; a wall that lies between two of them can come
// as close as the radius times cos(22.5 degrees) before a ray touches it.
const double kClosestWall = BexaBaseManipulator::kCollisionRadius * 0.9238795325112867;
// Room to spare for a wall that leans, so that no ray meets it square on.
const double kMargin = 0.9;
} // namespace

double CollisionNearPlaneCallback::nearestNearClip(const osg::Matrixd& projection)
{
    double left, right, bottom, top, zNear, zFar;
    if (!projection.getFrustum(left, right, bottom, top, zNear, zFar) || !(zNear > 0.0)) return 0.0;
    // The near plane's farthest point from the eye is one of its corners, at this many times
    // the plane's distance.
    const double x = std::max(std::fabs(left), std::fabs(right)) / zNear;
    const double y = std::max(std::fabs(bottom), std::fabs(top)) / zNear;
    const double cornerFactor = std::sqrt(1.0 + x * x + y * y);
    if (!std::isfinite(cornerFactor)) return 0.0;
    return kMargin * kClosestWall / cornerFactor;
}

osg::Matrixd CollisionNearPlaneCallback::drawnProjection(const osg::Matrixd& projection, bool collision)
{
    if (!collision) return projection;
    double left, right, bottom, top, zNear, zFar;
    const double limit = nearestNearClip(projection);
    if (!(limit > 0.0) || !projection.getFrustum(left, right, bottom, top, zNear, zFar) || zNear <= limit)
        return projection;
    const double scale = limit / zNear;
    return osg::Matrixd::frustum(left * scale, right * scale, bottom * scale, top * scale, limit, zFar);
}

void CollisionNearPlaneCallback::operator()(osg::Node* node, osg::NodeVisitor* nv)
{
    osgUtil::CullVisitor* cull = dynamic_cast<osgUtil::CullVisitor*>(nv);
    osg::RefMatrix* projection = cull ? cull->getProjectionMatrix() : nullptr;
    if (!projection || !GlobalSettings::instance->collisionEnabled)
    {
        traverse(node, nv);
        return;
    }
    const osg::Matrixd drawn = drawnProjection(*projection, true);
    if (drawn == *projection)
    {
        traverse(node, nv);
        return;
    }
    cull->pushProjectionMatrix(new osg::RefMatrix(drawn));
    traverse(node, nv);
    cull->popProjectionMatrix();
}

#include "navigation/CollisionNearPlaneCallback.h"

#include "navigation/BexaBaseManipulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
struct Perspective
{
    double fov, aspect, zNear, zFar;
};

Perspective perspectiveOf(const osg::Matrixd& m)
{
    Perspective p{};
    EXPECT_TRUE(m.getPerspective(p.fov, p.aspect, p.zNear, p.zFar));
    return p;
}

// The farthest point of the near plane's rectangle from the eye.
double farthestNearPoint(const osg::Matrixd& m)
{
    double left, right, bottom, top, zNear, zFar;
    EXPECT_TRUE(m.getFrustum(left, right, bottom, top, zNear, zFar));
    const double x = std::max(std::fabs(left), std::fabs(right));
    const double y = std::max(std::fabs(bottom), std::fabs(top));
    return std::sqrt(zNear * zNear + x * x + y * y);
}
} // namespace

TEST(CollisionNearPlaneCallbackTest, UnderCollisionNoPartOfTheNearPlaneReachesTheWallTheEyeRestsAgainst)
{
    // Between two of its eight rays the probe lets a wall come this close.
    const double closestWall = BexaBaseManipulator::kCollisionRadius * std::cos(osg::PI / 8.0);
    const Perspective cases[] = {
        {55.0, 1.6, 1.0, 5000.0}, {55.0, 1.6, 0.4, 5000.0}, {120.0, 2.5, 1.0, 100.0}, {20.0, 0.5, 3.0, 1e6}};
    for (const Perspective& c : cases)
    {
        const osg::Matrixd user = osg::Matrixd::perspective(c.fov, c.aspect, c.zNear, c.zFar);
        const osg::Matrixd drawn = CollisionNearPlaneCallback::drawnProjection(user, true);
        EXPECT_LT(farthestNearPoint(drawn), closestWall) << "fov " << c.fov << " near " << c.zNear;
        // Only the near plane moves: the view keeps its shape and its depth.
        const Perspective p = perspectiveOf(drawn);
        EXPECT_NEAR(p.fov, c.fov, 1e-9);
        EXPECT_NEAR(p.aspect, c.aspect, 1e-9);
        EXPECT_NEAR(p.zFar, c.zFar, c.zFar * 1e-6);
        EXPECT_LT(p.zNear, c.zNear);
    }
}

TEST(CollisionNearPlaneCallbackTest, TheUsersProjectionStandsWhereItCutsIntoNoWall)
{
    const osg::Matrixd usual = osg::Matrixd::perspective(55.0, 1.6, 1.0, 5000.0);
    const osg::Matrixd close = osg::Matrixd::perspective(55.0, 1.6, 0.01, 50.0);
    const osg::Matrixd flat = osg::Matrixd::ortho(-10, 10, -5, 5, 1, 100);
    EXPECT_EQ(CollisionNearPlaneCallback::drawnProjection(usual, false), usual) << "collision off";
    EXPECT_EQ(CollisionNearPlaneCallback::drawnProjection(close, true), close) << "near plane already close";
    EXPECT_EQ(CollisionNearPlaneCallback::drawnProjection(flat, true), flat) << "not a perspective view";
    // A near plane of 1 in the usual view lies about 0.3 in.
    EXPECT_NEAR(CollisionNearPlaneCallback::nearestNearClip(usual), 0.297, 0.01);
}

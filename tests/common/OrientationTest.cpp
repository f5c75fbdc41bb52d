/*
 * Checks levelOrientation on camera rotations, with the camera looking along its -z, +x to its
 * right, +y up, and world up +z. The function must remove roll about the viewing direction while
 * keeping that direction, and must leave an already level rotation unchanged. With its last
 * argument true, it must also turn an upside-down camera upright.
 */
#include "common/Orientation.h"

#include <gtest/gtest.h>
#include <osg/Math>

namespace
{
// Each component is compared within 1e-9, because quaternion products carry rounding error.
void expectNear(const osg::Vec3d& a, const osg::Vec3d& b)
{
    EXPECT_NEAR(a.x(), b.x(), 1e-9);
    EXPECT_NEAR(a.y(), b.y(), 1e-9);
    EXPECT_NEAR(a.z(), b.z(), 1e-9);
}
}

TEST(LevelOrientationTest, RemovesRollAndKeepsViewingDirection)
{
    // Looking horizontally along +y (camera -z onto world +y), rolled by 30 degrees.
    const osg::Quat look(osg::PI_2, osg::Vec3d(1, 0, 0));
    const osg::Vec3d forward = look * osg::Vec3d(0, 0, -1);
    // The extra rotation turns about the viewing direction itself, so it adds only roll.
    const osg::Quat rolled = look * osg::Quat(osg::DegreesToRadians(30.0), forward);
    osg::Quat q = rolled;
    levelOrientation(q, osg::Vec3d(0, 0, 1), false);

    expectNear(q * osg::Vec3d(0, 0, -1), forward);
    // The camera's right axis has no component along world up, which means no roll is left.
    EXPECT_NEAR((q * osg::Vec3d(1, 0, 0)) * osg::Vec3d(0, 0, 1), 0.0, 1e-9);
    // The camera's up axis points almost straight along world up, not sideways or down.
    EXPECT_GT((q * osg::Vec3d(0, 1, 0)) * osg::Vec3d(0, 0, 1), 0.99);
}

TEST(LevelOrientationTest, LevelOrientationIsLeftUnchanged)
{
    const osg::Quat level = osg::Quat(osg::PI_2, osg::Vec3d(1, 0, 0)) * osg::Quat(0.7, osg::Vec3d(0, 0, 1));
    osg::Quat q = level;
    levelOrientation(q, osg::Vec3d(0, 0, 1), false);
    expectNear(q * osg::Vec3d(1, 0, 0), level * osg::Vec3d(1, 0, 0));
    expectNear(q * osg::Vec3d(0, 0, -1), level * osg::Vec3d(0, 0, -1));
}

TEST(LevelOrientationTest, FlipRollsAnUpsideDownCameraUpright)
{
    // Horizontal view, rolled by 180 degrees: upside down.
    const osg::Quat look(osg::PI_2, osg::Vec3d(1, 0, 0));
    const osg::Vec3d forward = look * osg::Vec3d(0, 0, -1);
    osg::Quat q = look * osg::Quat(osg::PI, forward);
    levelOrientation(q, osg::Vec3d(0, 0, 1), true);
    // Without the flip, an upside-down camera has no roll to remove, so the up check is what shows
    // the flip happened.
    EXPECT_GT((q * osg::Vec3d(0, 1, 0)) * osg::Vec3d(0, 0, 1), 0.99);
    expectNear(q * osg::Vec3d(0, 0, -1), forward);
}

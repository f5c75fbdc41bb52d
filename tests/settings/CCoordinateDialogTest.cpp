/*
 * Checks the dialog's two static helpers: eyeOf takes the eye position from a camera-to-world
 * matrix, whatever the rotation in it, and formatEye prints the three coordinates joined by
 * commas, each with six significant digits.
 */
#include "settings/CCoordinateDialog.h"

#include <gtest/gtest.h>
#include <osg/Quat>

#include <cmath>

TEST(CCoordinateDialogTest, TheEyeIsTheCameraPositionWhateverTheHeadingAndPitch)
{
    const osg::Vec3d position(12.5, -3.25, 1.5);
    const double headings[] = {0.0, 0.7, -2.4};
    const double pitches[] = {0.0, 0.3, -1.1};
    for (double heading : headings)
        for (double pitch : pitches)
        {
            // A first-person camera: looking along +y at rest, turned about z, then pitched.
            const osg::Quat rotation = osg::Quat(osg::PI_2 + pitch, osg::X_AXIS) * osg::Quat(heading, osg::Z_AXIS);
            // Rotation comes first and translation second, so the translation row holds the
            // position; eyeOf must return it for all nine heading and pitch pairs.
            const osg::Matrixd cameraToWorld = osg::Matrixd::rotate(rotation) * osg::Matrixd::translate(position);
            const osg::Vec3f eye = CCoordinateDialog::eyeOf(cameraToWorld);
            EXPECT_EQ(CCoordinateDialog::formatEye(eye), "12.5,-3.25,1.5") << heading << " " << pitch;
            // The view matrix's own split gives the same eye.
            osg::Vec3f lookEye, centre, up;
            // Inverting gives the view matrix, so the eye that getLookAt derives must agree with
            // eyeOf within 1e-5.
            osg::Matrixd::inverse(cameraToWorld).getLookAt(lookEye, centre, up, 1.0f);
            EXPECT_LT((lookEye - eye).length(), 1e-5f);
        }
}

TEST(CCoordinateDialogTest, EachNumberHasSixSignificantDigits)
{
    const struct
    {
        osg::Vec3f eye;
        const char* text;
    } cases[] = {
        {{12.5f, -3.25f, 1.5f}, "12.5,-3.25,1.5"},
        {{1234567.f, 0.f, 0.0001f}, "1.23457e+06,0,0.0001"},
        {{0.f, 100000.f, 1.0f / 3.0f}, "0,100000,0.333333"},
    };
    for (const auto& c : cases) EXPECT_EQ(CCoordinateDialog::formatEye(c.eye), c.text);
}

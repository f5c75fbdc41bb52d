#include "navigation/BexaManipulator.h"

#include "navigation/NavigationTestSupport.h"
#include "settings/GlobalSettings.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace navtest;

namespace
{
// The first-person mode in empty space with navigation and collision as a user has them
// after pressing Space; every step is one frame event with the pointer where it was put.
class FirstPersonTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GlobalSettings::instance->navigationEnabled = true;
        GlobalSettings::instance->collisionEnabled = true;
        GlobalSettings::instance->debugView = false;
        mode = new BexaManipulator;
        mode->setNavigationState(&state);
        mode->setByMatrix(level());
        mode->init(*keyDown('1', time), adapter);
        // The pointer starts where the warp put it, as the window reports it after a frame.
        mode->handle(*frame(time, 639, 399), adapter);
        time += 0.01;
        mode->handle(*event(osgGA::GUIEventAdapter::MOVE, time, 639, 399), adapter);
    }

    void frameAt(double dt, float x = 639.0f, float y = 399.0f)
    {
        time += dt;
        mode->handle(*frame(time, x, y), adapter);
    }

    void moveAt(double dt, float x, float y)
    {
        time += dt;
        mode->handle(*event(osgGA::GUIEventAdapter::MOVE, time, x, y), adapter);
    }

    bool press(int code) { return mode->handle(*keyDown(code, time), adapter); }
    bool release(int code) { return mode->handle(*keyUp(code, time), adapter); }

    SettingsGuard settings;
    NavigationState state;
    osg::ref_ptr<BexaManipulator> mode;
    RecordingActionAdapter adapter;
    double time = 5.0;
};
} // namespace

TEST_F(FirstPersonTest, ForwardSpeedRisesAtOneAndAHalfTopSpeedPerSecond)
{
    EXPECT_TRUE(press('w'));
    // The shared speed of a step is the smoothed value before that step's update.
    const double dt = 0.05;
    for (int i = 1; i <= 20; ++i)
    {
        frameAt(dt);
        const double t = (i - 1) * dt;
        EXPECT_NEAR(state.forwardSpeed, std::min(6.0 * t, 4.0), 1e-9) << "after " << t << " s";
    }
    EXPECT_TRUE(press('r'));
    EXPECT_EQ(osgNewWidget::WidgetManager::instance()->getLastMessageText(), "Fast speed");
    frameAt(dt);
    EXPECT_NEAR(state.forwardSpeed, 4.0, 1e-9);
    frameAt(dt);
    EXPECT_NEAR(state.forwardSpeed, 4.0 + 24.0 * dt, 1e-9);
    for (int i = 0; i < 20; ++i) frameAt(dt);
    EXPECT_NEAR(state.forwardSpeed, 16.0, 1e-9);

    // Walking goes where the camera looks: along -Y at pitch and heading 0.
    EXPECT_LT(mode->getEye().y(), -1.0);
    EXPECT_NEAR(mode->getEye().x(), 0.0, 1e-9);
}

TEST_F(FirstPersonTest, KeysSetAndClearTheirFlagsOnlyWithoutShift)
{
    press('d');
    frameAt(0.5);
    frameAt(0.5);
    EXPECT_GT(state.strafeSpeed, 0.0) << "'d' walks to the right";
    release('d');
    press('W');
    frameAt(0.5);
    frameAt(0.5);
    EXPECT_EQ(state.forwardSpeed, 0.0) << "an upper-case W is not the walking key";
}

TEST_F(FirstPersonTest, OppositeKeysCancelButStillEndTheSuspension)
{
    state.groundFollowSuspended = true;
    press('w');
    press('s');
    const osg::Vec3d start = mode->getEye();
    frameAt(0.1);
    frameAt(0.1);
    EXPECT_EQ(mode->getEye(), start);
    EXPECT_FALSE(state.groundFollowSuspended);
}

TEST_F(FirstPersonTest, SpeedKeyTogglesEvenWhileFrozen)
{
    GlobalSettings::instance->navigationEnabled = false;
    EXPECT_TRUE(press('r'));
    EXPECT_TRUE(mode->getFastMode());
    EXPECT_EQ(osgNewWidget::WidgetManager::instance()->getLastMessageText(), "Fast speed");
    EXPECT_TRUE(press('r'));
    EXPECT_FALSE(mode->getFastMode());
    EXPECT_EQ(osgNewWidget::WidgetManager::instance()->getLastMessageText(), "Slow speed");
}

TEST_F(FirstPersonTest, PointerOffsetTurnsTheHeadingTargetAndTheViewFollowsItSmoothly)
{
    adapter.warps.clear();
    moveAt(0.02, 649, 399);
    EXPECT_NEAR(mode->getHeadingAnim().target, 0.04, 1e-12);
    ASSERT_EQ(adapter.warps.size(), 1u) << "the pointer goes back to the centre";
    EXPECT_EQ(adapter.warps[0], std::make_pair(639.0f, 399.0f));
    // The window reports the pointer back at the centre; from then on the angle closes 8 dt
    // of the remaining gap per step.
    moveAt(0.02, 639, 399);
    double gap = 0.04 - mode->getHeadingAnim().current;
    for (int i = 0; i < 10; ++i)
    {
        frameAt(0.01);
        const double next = 0.04 - mode->getHeadingAnim().current;
        EXPECT_NEAR(next, gap * (1.0 - 8.0 * 0.01), 1e-12);
        gap = next;
    }
    EXPECT_GT(mode->getHeading(), 0.0);

    // Pointer up looks up.
    moveAt(0.02, 639, 409);
    EXPECT_GT(mode->getPitchAnim().target, 0.0);
}

TEST_F(FirstPersonTest, WarpReportedOnePixelOffDoesNotDrift)
{
    // The window hands the warped pointer back a pixel away from the requested centre. A user
    // who does not touch the mouse must see the view stay put.
    moveAt(0.02, 650, 395); // a real movement, followed by a warp
    moveAt(0.02, 640, 400); // the warp as the window reports it
    for (int i = 0; i < 200; ++i) frameAt(0.01, 640, 400);
    const double heading = mode->getHeadingAnim().target;
    const double pitch = mode->getPitchAnim().target;
    for (int i = 0; i < 200; ++i)
    {
        moveAt(0.01, 640, 400);
        frameAt(0.01, 640, 400);
    }
    EXPECT_EQ(mode->getHeadingAnim().target, heading);
    EXPECT_EQ(mode->getPitchAnim().target, pitch);
}

TEST_F(FirstPersonTest, GroundModeWalksHorizontallyAtFullSpeedWhileLookingDown)
{
    GlobalSettings::instance->collisionEnabled = false;
    state.groundMode = true;
    mode->setByMatrix(level() * osg::Matrixd::rotate(osg::DegreesToRadians(60.0), osg::X_AXIS));
    ASSERT_NEAR(mode->getPitch(), -osg::DegreesToRadians(60.0), 1e-9);
    press('w');
    for (int i = 0; i < 20; ++i) frameAt(0.05);
    const osg::Vec3d before = mode->getEye();
    frameAt(0.1);
    const osg::Vec3d travelled = mode->getEye() - before;
    EXPECT_NEAR(travelled.z(), 0.0, 1e-9);
    EXPECT_NEAR(travelled.length(), 0.4, 1e-9);
}

TEST_F(FirstPersonTest, EnteringByKeyShowsTheModeAndSettlesTheSpeeds)
{
    EXPECT_EQ(osgNewWidget::WidgetManager::instance()->getLastMessageText(), "First person navigation");
    press('w');
    for (int i = 0; i < 10; ++i) frameAt(0.05);
    mode->init(*keyDown(' ', time), adapter);
    EXPECT_EQ(mode->getForwardSpeedAnim().current, 0.0);
    EXPECT_EQ(state.strafeSpeed, 0.0);
}

TEST_F(FirstPersonTest, SetByMatrixResetsTheAngleTargets)
{
    moveAt(0.02, 700, 450);
    mode->setByMatrix(level());
    EXPECT_NEAR(mode->getHeadingAnim().target, 0.0, 1e-12);
    EXPECT_NEAR(mode->getPitchAnim().target, 0.0, 1e-12);
}

// A slow frame makes a long step: walking at 4 per second, a frame of a whole second would carry the
// eye 4 units, through a wall far thinner than that, and the push-out at the end sees no wall.
TEST_F(FirstPersonTest, ALongStepStopsBeforeTheWallItWouldCross)
{
    press('w');
    for (int i = 0; i < 20; ++i) frameAt(0.05);
    ASSERT_NEAR(state.forwardSpeed, 4.0, 1e-9);
    const double y = mode->getEye().y();
    // Face 2 ahead of the eye, 0.2 thick.
    osg::ref_ptr<osg::Group> scene = world(
        {box(osg::Vec3(-20, static_cast<float>(y) - 2.2f, -20), osg::Vec3(20, static_cast<float>(y) - 2.0f, 20))});
    mode->setNode(scene.get());
    frameAt(1.0);
    EXPECT_NEAR(mode->getEye().y(), y - 1.5, 1e-3) << "the eye rests half a unit before the face";

    // Against the wall, further long steps keep it there.
    frameAt(1.0);
    EXPECT_NEAR(mode->getEye().y(), y - 1.5, 1e-3);
}

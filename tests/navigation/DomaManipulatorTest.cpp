/*
 * Drives the Doma mode, entered with key '2', through timed frames that carry the held mouse
 * buttons and the pointer place, and checks its speed, heading, pitch, eye and travel direction.
 * The fixture sets an acceleration factor of 6, places the mode with level(), enters it by key and
 * sends one frame with the pointer at the centre. drive() then advances the clock by dt for each
 * step and sends a frame. The button of the earlier event is the one that counts, so the tests
 * send each new input for one step before they measure.
 */
#include "navigation/DomaManipulator.h"

#include "navigation/NavigationTestSupport.h"
#include "settings/GlobalSettings.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace navtest;

namespace
{
// Button masks: drive() takes them OR-ed together, and 0 means no button is held.
const unsigned int LEFT = osgGA::GUIEventAdapter::LEFT_MOUSE_BUTTON;
const unsigned int MIDDLE = osgGA::GUIEventAdapter::MIDDLE_MOUSE_BUTTON;
const unsigned int RIGHT = osgGA::GUIEventAdapter::RIGHT_MOUSE_BUTTON;

class DriveTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GlobalSettings::instance->navigationEnabled = true;
        GlobalSettings::instance->collisionEnabled = false;
        GlobalSettings::instance->debugView = false;
        // With a factor of 6, one second of the left button held takes the speed from 0 to 6, the
        // figure the tests below check.
        GlobalSettings::instance->flightAccelerationFactor = 6.0f;
        mode = new DomaManipulator;
        mode->setNavigationState(&state);
        mode->setByMatrix(level());
        mode->init(*keyDown('2', time), adapter);
        // The pointer starts at the screen centre, where it steers neither heading nor pitch.
        mode->handle(*frame(time, 639.5f, 399.5f), adapter);
    }

    /** Steps of dt with the buttons held and the pointer at (x, y). */
    void drive(int steps, double dt, unsigned int buttons, float x = 639.5f, float y = 399.5f)
    {
        for (int i = 0; i < steps; ++i)
        {
            // The clock moves before each frame, so the speed and turn rates act over steps
            // exactly dt long.
            time += dt;
            mode->handle(*frameWithButtons(time, buttons, x, y), adapter);
        }
    }

    SettingsGuard settings;
    NavigationState state;
    osg::ref_ptr<DomaManipulator> mode;
    RecordingActionAdapter adapter;
    double time = 3.0;
};
} // namespace

TEST_F(DriveTest, EnteringByKeyShowsTheMode)
{
    EXPECT_EQ(osgNewWidget::WidgetManager::instance()->getLastMessageText(), "Doma navigation");
}

TEST_F(DriveTest, LeftButtonAcceleratesRightButtonBacksUp)
{
    drive(1, 1.0 / 60.0, LEFT); // the first held step only arms the earlier event
    drive(60, 1.0 / 60.0, LEFT);
    // 60 counted steps of 1/60 s at 6 per second per second give 6.0.
    EXPECT_NEAR(mode->getSpeed(), 6.0, 1e-9);
    const osg::Vec3d afterAcceleration = mode->getEye();
    EXPECT_LT(afterAcceleration.y(), 0.0) << "forward is along -Y";

    // The button of the earlier event counts: the first step with the right button held still
    // accelerates once more.
    drive(1, 1.0 / 60.0, RIGHT);
    // This step still uses the earlier left button: 6 + 6/60 = 6.1.
    EXPECT_NEAR(mode->getSpeed(), 6.1, 1e-9);
    // 61 right-button steps each take 0.1 off, so 6.1 - 6.1 = 0. Then 30 more reach -3.0: backing
    // up changes speed at the same rate.
    drive(61, 1.0 / 60.0, RIGHT);
    EXPECT_NEAR(mode->getSpeed(), 0.0, 1e-9);
    drive(30, 1.0 / 60.0, RIGHT);
    EXPECT_NEAR(mode->getSpeed(), -3.0, 1e-9);
}

TEST_F(DriveTest, MiddleButtonOrBothButtonsStop)
{
    // 31 steps of 0.1 s give three counted seconds of acceleration.
    drive(31, 0.1, LEFT);
    ASSERT_GT(mode->getSpeed(), 1.0);
    osg::ref_ptr<osgGA::GUIEventAdapter> push = event(osgGA::GUIEventAdapter::PUSH, time);
    push->setButton(MIDDLE);
    EXPECT_TRUE(mode->handle(*push, adapter));
    EXPECT_EQ(mode->getSpeed(), 0.0);

    drive(31, 0.1, LEFT);
    ASSERT_GT(mode->getSpeed(), 1.0);
    // The first step with both buttons only arms them, and the second one stops.
    drive(2, 0.1, LEFT | RIGHT);
    EXPECT_EQ(mode->getSpeed(), 0.0);
}

TEST_F(DriveTest, PointerPlaceSteersFiftyDegreesPerSecondAtTheEdge)
{
    drive(10, 0.1, 0);
    EXPECT_EQ(mode->getHeading(), 0.0) << "no turning at the centre";
    EXPECT_NEAR(mode->getPitch(), 0.0, 1e-12);
    // This step only arms the pointer at the right edge. The 5 that follow last 0.5 s at 50
    // degrees per second and turn 25 degrees.
    drive(1, 0.1, 0, navtest::kXmax, 399.5f);
    const double before = mode->getHeading();
    drive(5, 0.1, 0, navtest::kXmax, 399.5f);
    EXPECT_NEAR(mode->getHeading() - before, osg::DegreesToRadians(50.0) * 0.5, 1e-9);
    // After this arming step at the top edge, two steps of 0.1 s add 0.2 radians of pitch.
    drive(1, 0.1, 0, 639.5f, navtest::kYmax);
    const double pitch = mode->getPitch();
    drive(2, 0.1, 0, 639.5f, navtest::kYmax);
    EXPECT_NEAR(mode->getPitch() - pitch, 0.2, 1e-9) << "one radian per second at the top edge";
}

TEST_F(DriveTest, ShiftKeepsThePathWhileTheViewTurnsAndReleaseBlendsItBack)
{
    // 21 steps of 0.05 s with the left button, so the eye is moving forward when Shift goes down.
    drive(21, 0.05, LEFT);
    const osg::Vec3d travel = mode->getTravelDirection();
    EXPECT_TRUE(mode->handle(*keyDown(osgGA::GUIEventAdapter::KEY_Shift_L, time), adapter));
    drive(20, 0.05, 0, navtest::kXmax, 399.5f);
    EXPECT_GT(mode->getHeading(), 0.5);
    // One step with the pointer back at the centre: its motion, normalised, must still match the
    // travel direction saved before the turn.
    osg::Vec3d before = mode->getEye();
    drive(1, 0.05, 0);
    osg::Vec3d moved = mode->getEye() - before;
    moved.normalize();
    EXPECT_NEAR((moved - travel).length(), 0.0, 1e-9) << "the path does not turn with the view";

    EXPECT_TRUE(mode->handle(*keyUp(osgGA::GUIEventAdapter::KEY_Shift_L, time), adapter));
    // Release restarts the direction blend at 0. 21 steps of 0.05 s, just over a second, bring it
    // to 1.
    EXPECT_EQ(mode->getDirectionBlend().current, 0.0);
    drive(21, 0.05, 0);
    EXPECT_EQ(mode->getDirectionBlend().current, 1.0);
    // One more step comes first, so the move measured next lies wholly after the blend has ended.
    drive(1, 0.05, 0);
    before = mode->getEye();
    drive(1, 0.05, 0);
    moved = mode->getEye() - before;
    moved.normalize();
    EXPECT_NEAR((moved - mode->getLookDirection()).length(), 0.0, 1e-9) << "after a second the path follows the view";
}

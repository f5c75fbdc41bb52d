/*
 * Tests the key switch that holds the first-person, drive and object modes under the keys '1', '2'
 * and '3', and that shares one navigation state between the first two. The fixture builds the
 * switch over a floor with a box on it, homes it, and leaves a "sentinel" message, so a test can
 * tell whether a key showed a message of its own. The tests cover blocked input, switching modes
 * without moving the camera, a key released in another mode, models with no usable bound,
 * suspended ground following, and the object mode's own keys. AnimVar's linear approach to its
 * target is tested last.
 */
#include "navigation/BexaKeySwitchMatrixManipulator.h"

#include "common/NodeMasks.h"
#include "navigation/AnimVar.h"
#include "navigation/BexaManipulator.h"
#include "navigation/DomaManipulator.h"
#include "navigation/NavigationTestSupport.h"
#include "navigation/ObjectManipulator.h"
#include "settings/GlobalSettings.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace navtest;

namespace
{
// The key switch as the scene controller builds it, over a box standing on a floor.
class KeySwitchTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Each test starts frozen, with collision on and no debug view, whatever an earlier test
        // left.
        GlobalSettings::instance->navigationEnabled = false;
        GlobalSettings::instance->collisionEnabled = true;
        GlobalSettings::instance->debugView = false;
        keySwitch = new BexaKeySwitchMatrixManipulator(nullptr);
        keySwitch->setAutoComputeHomePosition(false);
        bexa = new BexaManipulator;
        doma = new DomaManipulator;
        object = new ObjectManipulator;
        keySwitch->addNavigationManipulator('1', "Bexa", bexa.get(), true);
        keySwitch->addNavigationManipulator('2', "Doma", doma.get(), true);
        keySwitch->addNavigationManipulator('3', "Terrain", object.get(), true);
        // Index 0 is the first mode added, the first-person one under '1'.
        keySwitch->selectManipulatorByIndex(0);
        // A 40 by 40 floor slab with its top at z = 0, and a 2 by 2 by 2 box standing on it at the
        // origin.
        scene =
            world({box(osg::Vec3(-20, -20, -1), osg::Vec3(20, 20, 0)), box(osg::Vec3(-1, -1, 0), osg::Vec3(1, 1, 2))});
        keySwitch->setNode(scene.get());
        keySwitch->home(*frame(time), adapter);
        // Replaces any message from the homing, so a later "sentinel" check proves that no key
        // showed a message.
        message("sentinel");
    }

    bool send(const osgGA::GUIEventAdapter& ea) { return keySwitch->handle(ea, adapter); }
    bool press(int code) { return send(*keyDown(code, time)); }
    void frames(int count, double dt)
    {
        // Time moves forward before each frame event, so the first frame of a call comes dt after
        // the current time.
        for (int i = 0; i < count; ++i)
        {
            time += dt;
            send(*frame(time));
        }
    }
    static void message(const std::string& text)
    {
        osgNewWidget::WidgetManager::instance()->showMessage(text, osgNewWidget::CORNER_TOP_RIGHT, false);
    }
    static std::string lastMessage() { return osgNewWidget::WidgetManager::instance()->getLastMessageText(); }

    SettingsGuard settings;
    osg::ref_ptr<BexaKeySwitchMatrixManipulator> keySwitch;
    osg::ref_ptr<BexaManipulator> bexa;
    osg::ref_ptr<DomaManipulator> doma;
    osg::ref_ptr<ObjectManipulator> object;
    osg::ref_ptr<osg::Group> scene;
    RecordingActionAdapter adapter;
    double time = 1.0;
};

void expectSameMatrix(const osg::Matrixd& a, const osg::Matrixd& b, double tolerance)
{
    // A tolerance of 0.0 demands that every element match exactly.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a(r, c), b(r, c), tolerance) << "element " << r << ", " << c;
}
} // namespace

TEST_F(KeySwitchTest, TheFirstPersonAndDriveModesShareOneState)
{
    EXPECT_EQ(bexa->getNavigationState(), keySwitch->getNavigationState());
    EXPECT_EQ(doma->getNavigationState(), keySwitch->getNavigationState());
    EXPECT_EQ(keySwitch->getModeKeys(), (std::vector<int>{'1', '2', '3'}));
}

TEST_F(KeySwitchTest, NothingReachesTheModesUntilInputIsEnabled)
{
    ASSERT_FALSE(keySwitch->inputEnabled);
    // In ground mode any step that reached the first-person mode would drop the eye, so an exactly
    // unchanged matrix shows that no frame got through.
    keySwitch->getNavigationState()->groundMode = true; // would fall on every step
    const osg::Matrixd before = keySwitch->getMatrix();
    EXPECT_FALSE(press('2'));
    EXPECT_FALSE(press(' '));
    send(*event(osgGA::GUIEventAdapter::MOVE, time, 900, 600));
    frames(10, 0.1);
    EXPECT_EQ(keySwitch->getCurrentMatrixManipulator(), bexa.get());
    EXPECT_EQ(lastMessage(), "sentinel");
    EXPECT_FALSE(GlobalSettings::instance->navigationEnabled);
    expectSameMatrix(keySwitch->getMatrix(), before, 0.0);
}

TEST_F(KeySwitchTest, ModeKeysSwitchAndKeepTheCameraWhereItWas)
{
    keySwitch->inputEnabled = true;
    // Two frames, because after a drop the first frame event only fills the first-person mode's
    // event stack and moves nothing.
    frames(2, 0.1);
    const osg::Matrixd first = keySwitch->getMatrix();

    EXPECT_TRUE(press('2'));
    EXPECT_EQ(keySwitch->getCurrentMatrixManipulator(), doma.get());
    EXPECT_EQ(lastMessage(), "Doma navigation");
    // The looser tolerances below allow for each mode converting the same camera matrix into its
    // own parameters.
    expectSameMatrix(keySwitch->getMatrix(), first, 1e-9);

    EXPECT_TRUE(press('3'));
    EXPECT_EQ(keySwitch->getCurrentMatrixManipulator(), object.get());
    EXPECT_EQ(lastMessage(), "Object navigation");
    expectSameMatrix(keySwitch->getMatrix(), first, 1e-6);

    EXPECT_TRUE(press('1'));
    EXPECT_EQ(lastMessage(), "First person navigation");
    expectSameMatrix(keySwitch->getMatrix(), first, 1e-6);

    // The key of the current mode changes nothing.
    message("sentinel");
    // Pressing the key of the current mode is still consumed, but it neither switches nor shows a
    // message.
    EXPECT_TRUE(press('1'));
    EXPECT_EQ(keySwitch->getCurrentMatrixManipulator(), bexa.get());
    EXPECT_EQ(lastMessage(), "sentinel");
}

TEST_F(KeySwitchTest, AKeyReleasedInAnotherModeDoesNotKeepTheFirstOneWalking)
{
    keySwitch->inputEnabled = true;
    GlobalSettings::instance->navigationEnabled = true;
    // With collision off, the box cannot stop the eye, so a still eye shows that the speed itself
    // has run down to zero.
    GlobalSettings::instance->collisionEnabled = false;
    frames(2, 0.1);
    send(*keyDown('w', time));
    frames(5, 0.1);
    ASSERT_GT(bexa->getForwardSpeedAnim().current, 0.0) << "holding 'w' should walk";

    press('2');
    // The key-up for 'w' arrives while the drive mode is current; the first-person mode must still
    // drop its forward target to zero.
    send(*keyUp('w', time));
    press('1');
    // The speed runs down from where it was; once it has, the eye stands still.
    frames(40, 0.1);
    const osg::Vec3d stopped = bexa->getEye();
    frames(10, 0.1);
    EXPECT_EQ(bexa->getForwardSpeedAnim().target, 0.0);
    EXPECT_NEAR((bexa->getEye() - stopped).length(), 0.0, 1e-9);
}

// Returns false if any of the 16 elements is NaN or infinite.
bool finite(const osg::Matrixd& m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(m(r, c))) return false;
    return true;
}

// Models whose bound gives no size: nothing to draw, everything in one point, a bound the
// file's numbers made up.
TEST_F(KeySwitchTest, AModelWithoutAUsableBoundGetsAFiniteHomeInEveryMode)
{
    osg::ref_ptr<osg::Geometry> point = new osg::Geometry;
    osg::ref_ptr<osg::Vec3Array> same = new osg::Vec3Array;
    // A triangle with all three corners at (3, 4, 5), whose bound therefore has no size.
    for (int i = 0; i < 3; ++i) same->push_back(osg::Vec3(3, 4, 5));
    point->setVertexArray(same.get());
    point->addPrimitiveSet(new osg::DrawArrays(osg::PrimitiveSet::TRIANGLES, 0, 3));
    osg::ref_ptr<osg::Geode> pointGeode = new osg::Geode;
    pointGeode->addDrawable(point.get());
    osg::ref_ptr<osg::Group> madeUp = new osg::Group;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The made-up case sets its initial bound directly to a NaN centre and radius, and it is used
    // without the world wrapper.
    madeUp->setInitialBound(osg::BoundingSphere(osg::Vec3(nan, nan, nan), nan));
    const std::vector<std::pair<std::string, osg::ref_ptr<osg::Node>>> cases = {
        {"empty", world({new osg::Group})}, {"one point", world({pointGeode.get()})}, {"made-up bound", madeUp.get()}};

    keySwitch->inputEnabled = true;
    GlobalSettings::instance->navigationEnabled = true;
    for (const auto& c : cases)
    {
        keySwitch->setNode(c.second.get());
        keySwitch->home(*frame(time), adapter);
        frames(3, 0.1);
        // Visiting '2', '3' and then '1' switches the mode each time and ends back in the
        // first-person mode; the pointer move away from the window centre also asks for a turn.
        for (int mode : {'2', '3', '1'})
        {
            press(mode);
            send(*event(osgGA::GUIEventAdapter::MOVE, time, 700, 420));
            frames(3, 0.1);
            EXPECT_TRUE(finite(keySwitch->getMatrix())) << c.first << ", mode " << char(mode);
            EXPECT_TRUE(finite(keySwitch->getInverseMatrix())) << c.first << ", mode " << char(mode);
        }
        for (osgGA::CameraManipulator* mode :
             {static_cast<osgGA::CameraManipulator*>(bexa.get()), static_cast<osgGA::CameraManipulator*>(object.get())})
        {
            osg::Vec3d eye, centre, up;
            mode->getHomePosition(eye, centre, up);
            // Both the first-person and the object mode must have produced finite home vectors for
            // every degenerate model.
            EXPECT_TRUE(eye.valid() && centre.valid() && up.valid()) << c.first << ", " << mode->className();
            // Not on the centre itself: far enough back to see a thing of unit size there.
            EXPECT_GT((eye - centre).length(), 1.0) << c.first << ", " << mode->className();
        }
    }
}

TEST_F(KeySwitchTest, SelectionByIndexShowsNoMessageAndIgnoresIndicesOutOfRange)
{
    keySwitch->selectManipulatorByIndex(1);
    EXPECT_EQ(keySwitch->getCurrentMatrixManipulator(), doma.get());
    // With three modes, index 7 is out of range: the current mode stays and no message appears.
    keySwitch->selectManipulatorByIndex(7);
    EXPECT_EQ(keySwitch->getCurrentMatrixManipulator(), doma.get());
    EXPECT_EQ(lastMessage(), "sentinel");
}

TEST_F(KeySwitchTest, SuspendedGroundFollowingStopsFallingUntilTheUserPressesG)
{
    keySwitch->inputEnabled = true;
    bexa->setByMatrix(osg::Matrixd(-1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1) *
                      osg::Matrixd::translate(10, 10, 5));
    keySwitch->getNavigationState()->groundMode = true;
    keySwitch->setGroundFollowSuspended(true);
    frames(5, 0.1);
    // While ground following is suspended, five frames leave the height exactly as it was.
    EXPECT_DOUBLE_EQ(bexa->getEye().z(), 5.0);
    press('g');
    frames(5, 0.1);
    // Pressing 'g' ends the suspension, and the eye, well above the floor, starts to fall.
    EXPECT_LT(bexa->getEye().z(), 5.0);
}

TEST_F(KeySwitchTest, ObjectModeOrbitsWhileTheOtherModesAreFrozen)
{
    keySwitch->inputEnabled = true;
    press('3');
    // Switching to the object mode does not turn navigation on.
    ASSERT_FALSE(GlobalSettings::instance->navigationEnabled);
    const osg::Matrixd before = keySwitch->getMatrix();

    // Space and '0' mean nothing here.
    EXPECT_FALSE(press(' '));
    EXPECT_FALSE(press('0'));
    expectSameMatrix(keySwitch->getMatrix(), before, 1e-12);
    EXPECT_FALSE(GlobalSettings::instance->navigationEnabled);

    // The wheel zooms.
    osg::ref_ptr<osgGA::GUIEventAdapter> wheel = event(osgGA::GUIEventAdapter::SCROLL, time);
    wheel->setScrollingMotion(osgGA::GUIEventAdapter::SCROLL_UP);
    EXPECT_TRUE(send(*wheel));
    frames(1, 0.02);
    // The zoom is judged by the camera's distance to the centre of the scene's bound before and
    // after the wheel.
    const double distanceBefore = (before.getTrans() - scene->getBound().center()).length();
    const double distanceAfter = (keySwitch->getMatrix().getTrans() - scene->getBound().center()).length();
    EXPECT_NE(distanceAfter, distanceBefore);

    // 'r' goes home: the library's view of the bounding sphere.
    EXPECT_TRUE(press('r'));
    osg::Vec3d eye, centre, up;
    keySwitch->getInverseMatrix().getLookAt(eye, centre, up);
    const osg::BoundingSphere bound = scene->getBound();
    // Home puts the eye 3.5 bound radii from the centre along -Y.
    EXPECT_NEAR((eye - (bound.center() + osg::Vec3d(0, -3.5 * bound.radius(), 0))).length(), 0.0, 1e-4);
}

TEST_F(KeySwitchTest, OrbitIntersectionsLeaveTheOverlaysOut)
{
    // Both modes' intersect traversal masks must have the overlay bit clear, so rays from the
    // orbit and the first-person probe pass through overlay nodes.
    EXPECT_EQ(object->getIntersectTraversalMask() & nodemasks::OVERLAY, 0u);
    EXPECT_EQ(bexa->getIntersectTraversalMask() & nodemasks::OVERLAY, 0u);
}

struct AnimCase
{
    double current, target, rate, dt;
    std::vector<double> expected;
};

TEST(AnimVarTest, ApproachesItsTargetLinearlyAndStopsOnIt)
{
    // With rate 1 and steps of 0.4 the value goes 0.4, 0.8, then stops on 1.0 instead of
    // overshooting to 1.2, and falling works the same way; a rate of 0 never moves, and a value
    // already on its target stays there.
    const std::vector<AnimCase> cases = {
        {0.0, 1.0, 1.0, 0.4, {0.4, 0.8, 1.0, 1.0}},
        {1.0, 0.0, 1.0, 0.4, {0.6, 0.2, 0.0, 0.0}},
        {0.0, 1.0, 0.0, 0.4, {0.0, 0.0, 0.0}},
        {2.0, 2.0, 5.0, 1.0, {2.0}},
    };
    for (const AnimCase& c : cases)
    {
        // The constructor takes the start value and the rate, and the target is set on its own.
        AnimVar<double> value(c.current, c.rate);
        value.target = c.target;
        for (double expected : c.expected)
        {
            value.update(c.dt);
            EXPECT_NEAR(value.current, expected, 1e-12) << "from " << c.current << " to " << c.target;
        }
    }
}

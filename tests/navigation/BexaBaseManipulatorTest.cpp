#include "navigation/BexaManipulator.h"

#include "common/NodeMasks.h"
#include "navigation/NavigationTestSupport.h"
#include "settings/GlobalSettings.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>
#include <osg/Camera>

#include <cmath>

using namespace navtest;

namespace
{
// The first-person mode with navigation off: only the shared base acts (keys, placement,
// collision, ground following, gravity).
class BaseNavigationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GlobalSettings::instance->navigationEnabled = false;
        GlobalSettings::instance->collisionEnabled = true;
        GlobalSettings::instance->debugView = false;
        GlobalSettings::instance->eyeHeight = 1.5f;
        mode = new BexaManipulator;
        mode->setNavigationState(&state);
    }

    void TearDown() override
    {
        // Leave no debug rays hanging in a world another test might reuse.
        BexaBaseManipulator::probeCollision(nullptr, osg::Vec3d(), 0.5, 1.0);
    }

    void placeEye(const osg::Vec3d& eye)
    {
        mode->setByMatrix(level() * osg::Matrixd::translate(eye));
        state.position = eye;
    }

    /** Runs one movement step of dt seconds (two frame events after a drop). */
    void step(double dt)
    {
        mode->handle(*frame(time), adapter);
        time += dt;
        mode->handle(*frame(time), adapter);
    }

    bool press(int code) { return mode->handle(*keyDown(code, time), adapter); }

    std::string lastMessage() const { return osgNewWidget::WidgetManager::instance()->getLastMessageText(); }

    SettingsGuard settings;
    NavigationState state;
    osg::ref_ptr<BexaManipulator> mode;
    RecordingActionAdapter adapter;
    double time = 10.0;
};

osg::Matrixd matrixProduct(const osg::Matrixd& a, const osg::Matrixd& b) { return a * b; }
} // namespace

TEST_F(BaseNavigationTest, CameraMatrixFollowsPitchHeadingAndPosition)
{
    // With both angles zero the camera looks along -Y with +Z up and its right side toward -X.
    placeEye(osg::Vec3d(1, 2, 3));
    osg::Vec3d eye, centre, up;
    mode->getInverseMatrix().getLookAt(eye, centre, up);
    EXPECT_NEAR((eye - osg::Vec3d(1, 2, 3)).length(), 0.0, 1e-9);
    EXPECT_NEAR(((centre - eye) - osg::Vec3d(0, -1, 0)).length(), 0.0, 1e-9);
    EXPECT_NEAR((up - osg::Vec3d(0, 0, 1)).length(), 0.0, 1e-9);
    EXPECT_NEAR((mode->getSideDirection() - osg::Vec3d(-1, 0, 0)).length(), 0.0, 1e-9);

    // A pitched and turned camera: the matrix and its inverse agree, and the angles survive
    // the round trip through setByMatrix.
    osg::Matrixd turned = level() * osg::Matrixd::rotate(osg::Vec3d(0, -1, 0), osg::Vec3d(-1, -1, 0.5)) *
                          osg::Matrixd::translate(4, 5, 6);
    mode->setByMatrix(turned);
    const osg::Matrixd product = matrixProduct(mode->getMatrix(), mode->getInverseMatrix());
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(product(r, c), r == c ? 1.0 : 0.0, 1e-9);
    EXPECT_GT(mode->getPitch(), 0.0) << "looking upward is a positive pitch";
    EXPECT_GT(mode->getHeading(), 0.0) << "turning from -Y toward -X is turning right";
    const double pitch = mode->getPitch();
    const double heading = mode->getHeading();
    mode->setByMatrix(mode->getMatrix());
    EXPECT_NEAR(mode->getPitch(), pitch, 1e-9);
    EXPECT_NEAR(mode->getHeading(), heading, 1e-9);
}

TEST_F(BaseNavigationTest, LookingStraightUpGivesHeadingZero)
{
    mode->setByMatrix(level() * osg::Matrixd::rotate(-osg::PI_2, osg::X_AXIS) *
                      osg::Matrixd::rotate(-0.7, osg::Z_AXIS));
    EXPECT_NEAR(mode->getPitch(), osg::PI_2, 1e-6);
    EXPECT_EQ(mode->getHeading(), 0.0);
}

TEST_F(BaseNavigationTest, SharedKeysToggleTheirSwitchesAndShowTheirMessages)
{
    GlobalSettings& s = *GlobalSettings::instance;

    EXPECT_TRUE(press(' '));
    EXPECT_TRUE(s.navigationEnabled);
    EXPECT_EQ(lastMessage(), "Navigate");
    ASSERT_FALSE(adapter.warps.empty());
    EXPECT_NEAR(adapter.warps.back().first, 639.5f, 0.5f) << "warped to the window centre";
    EXPECT_NEAR(adapter.warps.back().second, 399.5f, 0.5f);
    EXPECT_TRUE(press(' '));
    EXPECT_FALSE(s.navigationEnabled);
    EXPECT_EQ(lastMessage(), "Freeze");

    EXPECT_TRUE(press('c'));
    EXPECT_FALSE(s.collisionEnabled);
    EXPECT_EQ(lastMessage(), "Collision Off");
    EXPECT_TRUE(press('c'));
    EXPECT_TRUE(s.collisionEnabled);
    EXPECT_EQ(lastMessage(), "Collision On");

    EXPECT_TRUE(press('g'));
    EXPECT_TRUE(state.groundMode);
    EXPECT_EQ(lastMessage(), "Ground mode");
    EXPECT_TRUE(press('f'));
    EXPECT_FALSE(state.groundMode);
    EXPECT_EQ(lastMessage(), "Fly mode");

    EXPECT_TRUE(press('T'));
    EXPECT_TRUE(s.debugView);
    EXPECT_TRUE(press('T'));
    EXPECT_FALSE(s.debugView);

    // Keys that are not the base's pass on; upper-case letters are other keys.
    EXPECT_FALSE(press('x'));
    EXPECT_FALSE(press('G'));
    EXPECT_FALSE(state.groundMode);
}

TEST_F(BaseNavigationTest, GroundKeyEndsASuspendedGroundFollow)
{
    state.groundFollowSuspended = true;
    press('g');
    EXPECT_FALSE(state.groundFollowSuspended);
}

TEST_F(BaseNavigationTest, CollisionKeyDoesNothingWhileTheModelLocksIt)
{
    osgNewWidget::WidgetManager::instance()->showMessage("before", osgNewWidget::CORNER_TOP_RIGHT, false);
    mode->collisionAllowed = false;
    EXPECT_TRUE(press('c')) << "the key is consumed";
    EXPECT_TRUE(GlobalSettings::instance->collisionEnabled);
    EXPECT_EQ(lastMessage(), "before");
}

TEST_F(BaseNavigationTest, EventsAlreadyHandledReachNoKey)
{
    osg::ref_ptr<osgGA::GUIEventAdapter> space = keyDown(' ', time);
    space->setHandled(true);
    EXPECT_FALSE(mode->handle(*space, adapter));
    EXPECT_FALSE(GlobalSettings::instance->navigationEnabled);
}

struct GroundCase
{
    const char* name;
    double floorBelow;
    double expectedHeightAbove; // < 0: the eye falls
};

class GroundFollowingTest : public BaseNavigationTest, public testing::WithParamInterface<GroundCase>
{};

TEST_P(GroundFollowingTest, EyeKeepsItsHeightInsideTheBandAndFallsOutsideIt)
{
    const GroundCase& c = GetParam();
    // A thin floor slab whose top lies floorBelow under the eye at (0, 0, 10).
    const float top = static_cast<float>(10.0 - c.floorBelow);
    osg::ref_ptr<osg::Group> scene = world({box(osg::Vec3(-50, -50, top - 1), osg::Vec3(50, 50, top))});
    mode->setNode(scene.get());
    placeEye(osg::Vec3d(0, 0, 10));
    state.groundMode = true;
    state.fallVelocity = 3.0;

    const double dt = 0.05;
    step(dt);
    if (c.expectedHeightAbove >= 0.0)
    {
        EXPECT_NEAR(mode->getEye().z() - top, c.expectedHeightAbove, 1e-4);
        EXPECT_EQ(state.fallVelocity, 0.0);
    }
    else
    {
        EXPECT_NEAR(state.fallVelocity, 3.0 + 9.8 * dt, 1e-9);
        EXPECT_NEAR(mode->getEye().z(), 10.0 - dt * (3.0 + 9.8 * dt), 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Band, GroundFollowingTest,
                         testing::Values(GroundCase{"InsideTheBandStays", 1.52, 1.52},
                                         GroundCase{"TooCloseRisesToTheMiddle", 1.4, 1.5225},
                                         GroundCase{"BelowTheBandFalls", 1.6, -1.0}),
                         [](const testing::TestParamInfo<GroundCase>& info) { return std::string(info.param.name); });

TEST_F(BaseNavigationTest, FallingStartsFromRestAtGravityTimesTheStepSquared)
{
    osg::ref_ptr<osg::Group> scene = world({box(osg::Vec3(-50, -50, -1), osg::Vec3(50, 50, 0))});
    mode->setNode(scene.get());
    placeEye(osg::Vec3d(0, 0, 1.6));
    state.groundMode = true;
    const double dt = 0.02;
    step(dt);
    EXPECT_NEAR(mode->getEye().z(), 1.6 - 9.8 * dt * dt, 1e-12);
}

TEST_F(BaseNavigationTest, AFastFallStopsAboveTheFloorItWouldFallThrough)
{
    // At 40 units per second a slow frame of a tenth of a second falls 4 units; the floor, a thin
    // slab, lies 2 below the eye, beyond the reach of ground following.
    osg::ref_ptr<osg::Group> scene = world({box(osg::Vec3(-50, -50, -0.1f), osg::Vec3(50, 50, 0))});
    mode->setNode(scene.get());
    placeEye(osg::Vec3d(0, 0, 2));
    state.groundMode = true;
    state.fallVelocity = 40.0;
    step(0.1);
    EXPECT_NEAR(mode->getEye().z(), 0.5, 1e-6) << "the fall ends half a unit above the floor";
    step(0.1);
    EXPECT_NEAR(mode->getEye().z(), 1.5225, 1e-4) << "and the eye then stands on it";
    EXPECT_EQ(state.fallVelocity, 0.0);
}

TEST_F(BaseNavigationTest, FlyModeAndSuspensionNeitherFollowNorFall)
{
    osg::ref_ptr<osg::Group> scene = world({box(osg::Vec3(-50, -50, -1), osg::Vec3(50, 50, 0))});
    mode->setNode(scene.get());
    for (bool suspended : {false, true})
    {
        state.groundMode = suspended;
        state.groundFollowSuspended = suspended;
        state.fallVelocity = 2.0;
        placeEye(osg::Vec3d(0, 0, 5));
        step(0.1);
        EXPECT_EQ(mode->getEye().z(), 5.0);
        EXPECT_EQ(state.fallVelocity, 0.0);
    }
}

TEST_F(BaseNavigationTest, WallPushesTheEyeBackToHalfAUnit)
{
    // Wall face at x = 0.3, facing the eye at the origin.
    osg::ref_ptr<osg::Group> scene = world({box(osg::Vec3(0.3f, -20, -20), osg::Vec3(1.3f, 20, 20))});
    mode->setNode(scene.get());
    placeEye(osg::Vec3d(0, 0, 0));
    step(0.02);
    EXPECT_NEAR(mode->getEye().x(), -0.2, 1e-6);
    EXPECT_NEAR(mode->getEye().y(), 0.0, 1e-9);
    EXPECT_NEAR(mode->getEye().z(), 0.0, 1e-9);
    EXPECT_NEAR((state.position - mode->getEye()).length(), 0.0, 1e-12) << "the view is drawn from there";
}

TEST_F(BaseNavigationTest, CeilingPushesTheEyeDownByTheFullUpwardReach)
{
    // Ceiling underside 0.4 above the eye: the vertical ray starts 1.0 above the eye, inside
    // the ceiling, so the penetration is measured from its start: 0.6.
    osg::ref_ptr<osg::Group> scene = world({box(osg::Vec3(-20, -20, 0.4f), osg::Vec3(20, 20, 3))});
    mode->setNode(scene.get());
    placeEye(osg::Vec3d(0, 0, 0));
    step(0.02);
    EXPECT_NEAR(mode->getEye().z(), -0.6, 1e-6);
}

TEST_F(BaseNavigationTest, ScaledModelPushesByTheTrueDepth)
{
    // The same wall as above, modelled in centimetres under a 0.01 unit scale.
    osg::ref_ptr<osg::MatrixTransform> scaled = new osg::MatrixTransform(osg::Matrixd::scale(0.01, 0.01, 0.01));
    scaled->addChild(box(osg::Vec3(30, -2000, -2000), osg::Vec3(130, 2000, 2000)));
    osg::ref_ptr<osg::Group> scene = world({scaled});
    mode->setNode(scene.get());
    placeEye(osg::Vec3d(0, 0, 0));
    step(0.02);
    EXPECT_NEAR(mode->getEye().x(), -0.2, 1e-5);
}

TEST_F(BaseNavigationTest, HeadUpDisplayNearTheOriginIsNoWall)
{
    // A stand-in head-up display: widgets in window pixels (0..1280, 0..800), so its quads
    // lie around a model placed near the world origin.
    auto makeHud = [](osg::Node::NodeMask mask) {
        osg::ref_ptr<osg::Camera> hud = new osg::Camera;
        hud->setReferenceFrame(osg::Transform::ABSOLUTE_RF);
        hud->setProjectionMatrixAsOrtho2D(0, 1280, 0, 800);
        hud->setViewMatrix(osg::Matrixd::identity());
        hud->setRenderOrder(osg::Camera::POST_RENDER);
        hud->setNodeMask(mask);
        hud->addChild(box(osg::Vec3(0, 0, -0.5f), osg::Vec3(0.3f, 800, 0.5f)));
        hud->addChild(box(osg::Vec3(-200, -200, -1.6f), osg::Vec3(200, 200, -1.4f)));
        return hud;
    };

    // Without the mask bit the probe meets the widgets as if they were a wall: the fixture
    // really puts them in the rays' way.
    {
        osg::ref_ptr<osg::Group> scene = world({makeHud(~0u)});
        ASSERT_TRUE(BexaBaseManipulator::probeCollision(scene.get(), osg::Vec3d(0.1, 1, 0), 0.5, 1.0).found)
            << "the stand-in display must be hit without its mask";
    }

    osg::ref_ptr<osg::Group> scene = world({makeHud(nodemasks::OVERLAY)});
    mode->setNode(scene.get());
    placeEye(osg::Vec3d(0.1, 1, 0));
    state.groundMode = true;
    step(0.02);
    EXPECT_EQ(mode->getEye().x(), 0.1);
    EXPECT_LT(mode->getEye().z(), 0.0) << "no floor of widgets: the eye falls";
}

TEST_F(BaseNavigationTest, DecreasingTimeStampsWarnAndStepByZero)
{
    osg::ref_ptr<osg::Group> scene = world({box(osg::Vec3(0.3f, -20, -20), osg::Vec3(1.3f, 20, 20))});
    mode->setNode(scene.get());
    placeEye(osg::Vec3d(0, 0, 5));
    state.groundMode = true;
    GlobalSettings::instance->navigationEnabled = true;
    ScopedNotifyCapture notices(osg::INFO);
    mode->handle(*frame(20.0), adapter);
    mode->handle(*frame(19.5), adapter);
    EXPECT_TRUE(notices.capture->contains(osg::INFO, "warning dt = -0.5"));
    EXPECT_NEAR(mode->getEye().x(), -0.2, 1e-6) << "collision still applies";
    EXPECT_NEAR(mode->getEye().z(), 5.0, 1e-12) << "a zero step does not fall";
}

TEST_F(BaseNavigationTest, FirstEventAfterADropOnlyFillsTheStack)
{
    osg::ref_ptr<osg::Group> scene = world({box(osg::Vec3(-50, -50, -1), osg::Vec3(50, 50, 0))});
    mode->setNode(scene.get());
    placeEye(osg::Vec3d(0, 0, 5));
    state.groundMode = true;
    mode->handle(*frame(1.0), adapter);
    EXPECT_EQ(mode->getEye().z(), 5.0);
    mode->handle(*frame(1.1), adapter);
    EXPECT_LT(mode->getEye().z(), 5.0);
    // Space drops the kept events: the pause before it never becomes one long step.
    mode->handle(*keyDown(' ', 1.1), adapter);
    const double z = mode->getEye().z();
    mode->handle(*frame(100.0), adapter);
    EXPECT_EQ(mode->getEye().z(), z);
}

TEST_F(BaseNavigationTest, DebugViewPlacesTheCameraBehindTheEyeAndDrawsTheProbe)
{
    osg::ref_ptr<osg::Group> scene = world({box(osg::Vec3(-50, -50, -11), osg::Vec3(50, 50, -10))});
    mode->setNode(scene.get());
    placeEye(osg::Vec3d(0, 0, 0));
    press('T');
    step(0.02);
    EXPECT_NEAR((state.position - osg::Vec3d(0, 4, 0)).length(), 0.0, 1e-9) << "4 units behind, looking along -Y";
    EXPECT_EQ(BexaBaseManipulator::debugRays().size(), 5u);
    EXPECT_EQ(scene->getNumChildren(), 6u);
    for (unsigned int i = 1; i < scene->getNumChildren(); ++i)
        EXPECT_EQ(scene->getChild(i)->getNodeMask(), nodemasks::DEBUG_RAYS);

    press('T');
    step(0.02);
    EXPECT_EQ(scene->getNumChildren(), 1u) << "the rays of the last probe go at the next one";
    EXPECT_NEAR((state.position - mode->getEye()).length(), 0.0, 1e-12);
}

TEST_F(BaseNavigationTest, HomeKeyLooksAtTheModelFromItsBoundingSphere)
{
    osg::ref_ptr<osg::Group> scene = world({box(osg::Vec3(-1, -1, -1), osg::Vec3(1, 1, 1))});
    mode->setNode(scene.get());
    placeEye(osg::Vec3d(30, 30, 30));
    adapter.warps.clear();
    EXPECT_TRUE(press('0'));
    // The library's home looks along +Y at the centre from a distance of 3.5 radii.
    const double radius = scene->getBound().radius();
    EXPECT_NEAR((mode->getEye() - osg::Vec3d(0, -3.5 * radius, 0)).length(), 0.0, 1e-6);
    EXPECT_NEAR(std::fabs(mode->getHeading()), osg::PI, 1e-9);
    EXPECT_NEAR(mode->getPitch(), 0.0, 1e-9);
    ASSERT_EQ(adapter.warps.size(), 1u);
}

TEST_F(BaseNavigationTest, ASmallModelIsSeenFromWhereCollisionLeavesTheHomeEye)
{
    // Models not much larger than the collision radius, one tilted so that its face in front of
    // the eye leans: a push-out along it would move the eye up and the model out of view.
    const struct
    {
        const char* name;
        double size;
        osg::Vec3d centre;
        double tilt;
    } cases[] = {{"15 cm, tilted", 0.15, osg::Vec3d(0, 0, 0), osg::PI / 5},
                 {"10 cm, off the origin", 0.10, osg::Vec3d(3, 4, 1), 0.0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const float half = static_cast<float>(c.size / 2);
        osg::ref_ptr<osg::MatrixTransform> placed =
            new osg::MatrixTransform(osg::Matrixd::rotate(c.tilt, osg::X_AXIS) * osg::Matrixd::translate(c.centre));
        placed->addChild(box(osg::Vec3(-half, -half, -half), osg::Vec3(half, half, half)).get());
        osg::ref_ptr<osg::Group> scene = world({placed.get()});
        mode->setNode(scene.get());
        ASSERT_TRUE(press('0'));
        const osg::Vec3d home = mode->getEye();
        for (int i = 0; i < 5; ++i) step(0.02);
        EXPECT_NEAR((mode->getEye() - home).length(), 0.0, 1e-9) << "collision moved the eye";
        // Still straight in front of the model, looking at it.
        const osg::Vec3d centre = scene->getBound().center();
        EXPECT_NEAR(mode->getEye().x(), centre.x(), 1e-9);
        EXPECT_NEAR(mode->getEye().z(), centre.z(), 1e-9);
        EXPECT_LT(mode->getEye().y(), centre.y());
        EXPECT_NEAR(mode->getPitch(), 0.0, 1e-9);
    }
}

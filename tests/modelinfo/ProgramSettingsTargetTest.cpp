/*
 * Tests that a ProgramSettingsTarget on a viewer without a window passes model settings on to the
 * navigation manipulators, to a recording lock target and to GlobalSettings. SetUp saves the
 * GlobalSettings singleton and installs this fixture's SceneManager as SceneManager::instance. It
 * then sets a known projection and puts a key-switch manipulator with three modes on the viewer
 * before creating the target. TearDown undoes both globals. The last two tests go through
 * ModelInformationManager::applySettings, checking that valid values arrive and that rejected ones
 * leave the fixture's values in place.
 */
#include "modelinfo/ModelInformationManager.h"
#include "modelinfo/ProgramSettingsTarget.h"
#include "navigation/BexaKeySwitchMatrixManipulator.h"
#include "navigation/BexaManipulator.h"
#include "navigation/DomaManipulator.h"
#include "navigation/ObjectManipulator.h"
#include "scene/SceneManager.h"
#include "settings/GlobalSettings.h"

#include <gtest/gtest.h>

#include <osg/ArgumentParser>
#include <osgGA/TrackballManipulator>

#include <string>
#include <vector>

namespace
{
// Each lock call is logged as "<switch> on" or "<switch> off" in call order, so tests compare both
// the values and the sequence.
class RecordingLocks : public ModelLockTarget
{
public:
    std::vector<std::string> calls;
    void setContentCreatorEnabled(bool v) override
    {
        calls.push_back(std::string("contentCreator ") + (v ? "on" : "off"));
    }
    void setImportEnabled(bool v) override { calls.push_back(std::string("import ") + (v ? "on" : "off")); }
    void setFrameResizable(bool v) override { calls.push_back(std::string("resizable ") + (v ? "on" : "off")); }
};

class NoPrompt : public ExportOptionsPrompt
{
public:
    // Leaves both flags exactly as the caller passed them in, so the manager can run without
    // asking anyone.
    void ask(bool&, bool&) override {}
};

// The program's navigation set-up on a viewer without a window, with the scene controller
// that GlobalSettings reaches the projection through.
class ProgramSettingsTargetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Copied before anything changes the settings; TearDown writes it back so values set by
        // one test do not leak into the next.
        saved = *GlobalSettings::instance;
        // An argc of 1 with a null-terminated argv gives the parser only a program name and no
        // options.
        int argc = 1;
        char name[] = "test";
        char* argv[] = {name, nullptr};
        osg::ArgumentParser arguments(&argc, argv);
        scene.viewer = new BexaViewer(arguments);
        // Must be in place before any test reads the projection through GlobalSettings; TearDown
        // sets it back to nullptr.
        SceneManager::instance = &scene;
        // The known projection of 55, 1 and 5000 is what the validation test expects to find again
        // when its values are rejected.
        scene.viewer->getCamera()->setProjectionMatrixAsPerspective(55.0, 1.6, 1.0, 5000.0);
        keySwitch = new BexaKeySwitchMatrixManipulator(scene.viewer.get());
        bexa = new BexaManipulator;
        doma = new DomaManipulator;
        // Modes are added in order, so index 0 selected below is Bexa, and Bexa and Doma are the
        // first two modes that the content lock test checks.
        keySwitch->addNavigationManipulator('1', "Bexa", bexa.get(), true);
        keySwitch->addNavigationManipulator('2', "Doma", doma.get(), true);
        keySwitch->addNavigationManipulator('3', "Terrain", new ObjectManipulator, true);
        keySwitch->selectManipulatorByIndex(0);
        // The false leaves the manipulator where it is instead of sending it to its home position.
        scene.viewer->setCameraManipulator(keySwitch.get(), false);
        // The target is given the viewer rather than keySwitch; the trackball test shows it acts
        // on the key switch only while the view holds it.
        target = new ProgramSettingsTarget(scene.viewer.get(), locks.get());
    }

    void TearDown() override
    {
        SceneManager::instance = nullptr;
        *GlobalSettings::instance = saved;
    }

    void expectProjection(double fov, double zNear, double zFar)
    {
        // Read back from the projection matrix, so a few digits are lost.
        EXPECT_NEAR(GlobalSettings::instance->getFieldOfView(), fov, fov * 1e-9);
        EXPECT_NEAR(GlobalSettings::instance->getNearClip(), zNear, zNear * 1e-9);
        EXPECT_NEAR(GlobalSettings::instance->getFarClip(), zFar, zFar * 1e-9);
    }

    GlobalSettings saved;
    SceneManager scene;
    osg::ref_ptr<BexaKeySwitchMatrixManipulator> keySwitch;
    osg::ref_ptr<BexaManipulator> bexa;
    osg::ref_ptr<DomaManipulator> doma;
    // Created when the member is initialised, before SetUp runs, so it already exists when SetUp
    // hands locks.get() to the target.
    osg::ref_ptr<RecordingLocks> locks = new RecordingLocks;
    osg::ref_ptr<ProgramSettingsTarget> target;
};

TEST_F(ProgramSettingsTargetTest, TheContentCreatorLockStopsCollisionSwitchingInTheFirstTwoModes)
{
    target->setContentCreatorLocked(true);
    EXPECT_FALSE(bexa->collisionAllowed);
    EXPECT_FALSE(doma->collisionAllowed);
    EXPECT_EQ(locks->calls, (std::vector<std::string>{"contentCreator off", "resizable off"}));

    // Cleared so that the second check sees only the calls made by unlocking.
    locks->calls.clear();
    target->setContentCreatorLocked(false);
    EXPECT_TRUE(bexa->collisionAllowed);
    EXPECT_TRUE(doma->collisionAllowed);
    EXPECT_EQ(locks->calls, (std::vector<std::string>{"contentCreator on", "resizable on"}));
}

TEST_F(ProgramSettingsTargetTest, TheRestrictionSwitchesNavigationInputAndTheImports)
{
    // Each call sends one import lock, so the log reads on then off, while inputEnabled follows
    // the opposite of the restriction.
    target->setRestrictedToCurrent(false);
    EXPECT_TRUE(keySwitch->inputEnabled);
    target->setRestrictedToCurrent(true);
    EXPECT_FALSE(keySwitch->inputEnabled);
    EXPECT_EQ(locks->calls, (std::vector<std::string>{"import on", "import off"}));
}

TEST_F(ProgramSettingsTargetTest, TheStartViewMovesTheCurrentMode)
{
    // A pure translation should come back as the key switch's eye position, apart from a 1e-9
    // matrix round-off.
    target->setStartView(osg::Matrixd::translate(10, 20, 30));
    const osg::Vec3d eye = keySwitch->getMatrix().getTrans();
    EXPECT_NEAR(eye.x(), 10, 1e-9);
    EXPECT_NEAR(eye.y(), 20, 1e-9);
    EXPECT_NEAR(eye.z(), 30, 1e-9);
}

// While a narrative plays the view holds another manipulator: the locks still reach the
// window, the navigation switches are left alone.
TEST_F(ProgramSettingsTargetTest, AnotherManipulatorOnTheViewIsLeftToItself)
{
    osg::ref_ptr<osgGA::TrackballManipulator> other = new osgGA::TrackballManipulator;
    scene.viewer->setCameraManipulator(other.get(), false);
    // Set to true first, so the check below shows that the restriction left it alone.
    keySwitch->inputEnabled = true;
    target->setRestrictedToCurrent(true);
    target->setContentCreatorLocked(true);
    EXPECT_TRUE(keySwitch->inputEnabled);
    EXPECT_TRUE(bexa->collisionAllowed);
    // Three calls: import off from the restriction, then content creator off and resizable off
    // from the lock.
    EXPECT_EQ(locks->calls.size(), 3u);
}

TEST_F(ProgramSettingsTargetTest, AppliedModelSettingsReachTheProgram)
{
    ModelInformationManager manager(target.get(), new NoPrompt);
    // An empty group gives the manager a ModelInformation, which the test then fills before
    // applySettings sends it through the target.
    manager.loadFromModel(new osg::Group);
    ModelInformation& info = *manager.information;
    info.setCollisionOn(false);
    info.setFieldView(60);
    info.setEyeHeight(2.5f);
    info.setNearClip(0.5f);
    info.setFarClip(800);
    info.setFlightAccFactor(3);
    manager.applySettings();

    EXPECT_TRUE(keySwitch->inputEnabled);
    EXPECT_FALSE(GlobalSettings::instance->collisionEnabled);
    // The field of view, near plane and far plane all changed to the model's 60, 0.5 and 800.
    expectProjection(60, 0.5, 800);
    EXPECT_EQ(GlobalSettings::instance->eyeHeight, 2.5f);
    EXPECT_EQ(GlobalSettings::instance->flightAccelerationFactor, 3.0f);
}

// A field of view or a near plane of 0 would leave a black view.
TEST_F(ProgramSettingsTargetTest, ViewingValuesThatFailValidationLeaveTheSettingsAsTheyWere)
{
    ModelInformationManager manager(target.get(), new NoPrompt);
    manager.loadFromModel(new osg::Group);
    ModelInformation& info = *manager.information;
    info.setFieldView(0);
    info.setEyeHeight(-2);
    info.setNearClip(0);
    info.setFarClip(0);
    manager.applySettings();
    // Every value is expected to be rejected, leaving SetUp's 55, 1 and 5000 and the saved eye
    // height of 1.5.
    expectProjection(55, 1, 5000);
    EXPECT_EQ(GlobalSettings::instance->eyeHeight, 1.5f);
}
}

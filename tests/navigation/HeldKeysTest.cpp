/*
 * Tests HeldKeys. For each pressed key it remembers the key value the key was pressed as, hands
 * that value back on release, and queues a KEYUP for every key still held when asked to release
 * them all. The first test checks those values and that a release-all empties the set. The second
 * sends the queued releases through a key-switch manipulator to stop a first-person walk that
 * began in another mode.
 */
#include "navigation/HeldKeys.h"

#include "navigation/BexaKeySwitchMatrixManipulator.h"
#include "navigation/BexaManipulator.h"
#include "navigation/DomaManipulator.h"
#include "navigation/NavigationTestSupport.h"

#include <gtest/gtest.h>
#include <osgGA/EventQueue>

#include <algorithm>

using namespace navtest;

namespace
{
// Drains the queue and returns each event as a GUIEventAdapter, the type the assertions and the
// manipulator take.
std::vector<osg::ref_ptr<osgGA::GUIEventAdapter>> takeEvents(osgGA::EventQueue& queue)
{
    osgGA::EventQueue::Events events;
    queue.takeEvents(events);
    std::vector<osg::ref_ptr<osgGA::GUIEventAdapter>> adapters;
    for (const osg::ref_ptr<osgGA::Event>& e : events) adapters.push_back(e->asGUIEventAdapter());
    return adapters;
}
} // namespace

TEST(HeldKeysTest, ReleasesEveryHeldKeyOnceAsItWasPressed)
{
    osg::ref_ptr<osgGA::EventQueue> queue = new osgGA::EventQueue;
    HeldKeys keys;
    // Each press records the key code first and the key to queue second.
    keys.press('W', 'w');
    keys.press('=', '+');
    keys.press('D', 'd');
    // The release carries the pressed key, whatever the key code reads as now.
    EXPECT_EQ(keys.release('=', '='), '+');
    // A key that was never pressed here keeps what the caller would queue.
    EXPECT_EQ(keys.release('Q', 'q'), 'q');

    // '=' was released above and no 'Q' was ever recorded, so only the 'w' and 'd' presses are
    // left to queue.
    keys.releaseAll(*queue);
    std::vector<int> released;
    for (const osg::ref_ptr<osgGA::GUIEventAdapter>& e : takeEvents(*queue))
    {
        ASSERT_EQ(e->getEventType(), osgGA::GUIEventAdapter::KEYUP);
        released.push_back(e->getKey());
    }
    // Sorted because the test does not depend on the order of the queued releases.
    std::sort(released.begin(), released.end());
    EXPECT_EQ(released, (std::vector<int>{'d', 'w'}));
    EXPECT_TRUE(keys.empty());

    // After a release-all nothing is held, so a second call queues nothing.
    keys.releaseAll(*queue);
    EXPECT_TRUE(takeEvents(*queue).empty());
}

TEST(HeldKeysTest, TheQueuedReleasesStopAWalkerInWhicheverModeHoldsTheKey)
{
    SettingsGuard settings;
    GlobalSettings::instance->navigationEnabled = true;
    GlobalSettings::instance->collisionEnabled = false;
    osg::ref_ptr<BexaKeySwitchMatrixManipulator> keySwitch = new BexaKeySwitchMatrixManipulator(nullptr);
    // Keeps home() from computing a home position from the scene's bound.
    keySwitch->setAutoComputeHomePosition(false);
    osg::ref_ptr<BexaManipulator> bexa = new BexaManipulator;
    keySwitch->addNavigationManipulator('1', "Bexa", bexa.get(), true);
    keySwitch->addNavigationManipulator('2', "Doma", new DomaManipulator, true);
    // Bexa, registered on '1', is the active mode when the walk starts.
    keySwitch->selectManipulatorByIndex(0);
    // A 40 by 40 floor, with its top at z = 0, to walk on.
    osg::ref_ptr<osg::Group> scene = world({box(osg::Vec3(-20, -20, -1), osg::Vec3(20, 20, 0))});
    keySwitch->setNode(scene.get());
    RecordingActionAdapter adapter;
    double time = 1.0;
    keySwitch->home(*frame(time), adapter);
    keySwitch->inputEnabled = true;
    // Each frame moves the clock on by 0.1 s.
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) keySwitch->handle(*frame(time += 0.1), adapter);
    };

    // 'w' goes down in the first-person mode, the user switches mode, and the key goes up while
    // another window has the keyboard: only the queued release can reach the walker.
    HeldKeys keys;
    keys.press('W', 'w');
    keySwitch->handle(*keyDown('w', time), adapter);
    frames(5);
    ASSERT_GT(bexa->getForwardSpeedAnim().target, 0.0) << "holding 'w' should walk";
    // Switches to Doma while 'w' is still held down in Bexa.
    keySwitch->handle(*keyDown('2', time), adapter);

    osg::ref_ptr<osgGA::EventQueue> queue = new osgGA::EventQueue;
    keys.releaseAll(*queue);
    // The queued KEYUPs are handled while Doma is the active mode.
    for (const osg::ref_ptr<osgGA::GUIEventAdapter>& e : takeEvents(*queue)) keySwitch->handle(*e, adapter);
    keySwitch->handle(*keyDown('1', time), adapter);
    // Four seconds for Bexa's speed to come to rest. The 10 frames after must not move the eye.
    frames(40);
    const osg::Vec3d stopped = bexa->getEye();
    frames(10);
    EXPECT_EQ(bexa->getForwardSpeedAnim().target, 0.0);
    EXPECT_NEAR((bexa->getEye() - stopped).length(), 0.0, 1e-9);
}

/*
 * Drives ModelInformationManager against a ModelSettingsTarget that logs every call and an
 * ExportOptionsPrompt that replays scripted answers. loadFromModel takes the first
 * ModelInformation among the root's direct children, or appends a new one; for a model without a
 * record it widens the near and far planes to fit the model's bound. applySettings pushes every
 * stored setting to the target in a fixed order and passes the viewing values through the same
 * checks as typed ones, warning about each value it refuses. applyLocks repeats only the two
 * locks, and storeInModel asks about any lock not yet set before copying the target's current
 * viewing values into the record. Nothing happens before the first load.
 */
#include "modelinfo/ModelInformationManager.h"

#include "navigation/CollisionNearPlaneCallback.h"
#include "support/NotifyCapture.h"

#include <gtest/gtest.h>

#include <osg/Geode>
#include <osg/Group>
#include <osg/Notify>
#include <osg/ShapeDrawable>

#include <cmath>

#include <sstream>
#include <string>
#include <vector>

namespace
{
// Default stream formatting, so logged calls read "fov 60" or "near 0.5".
std::string str(double v)
{
    std::ostringstream s;
    s << v;
    return s.str();
}

// Records every call in order; the viewing values behave like a projection whose near plane
// must stay below its far plane.
class RecordingTarget : public ModelSettingsTarget
{
public:
    std::vector<std::string> calls;
    // These starting values are the ones a record from an empty model carries, so a refused stored
    // value shows up as an unchanged number.
    double fov = 55, eye = 1.5, zNear = 1, zFar = 5000, acc = 6;

    void setBrandingShown(bool v) override { log("branding", v); }
    void setNarrativeLoop(bool v) override { log("loop", v); }
    void setCollisionEnabled(bool v) override { log("collision", v); }
    void setNarrativeBarsShown(bool v) override { log("narrativeBars", v); }
    void setResourceBarShown(bool v) override { log("resourceBar", v); }
    void setStartView(const osg::Matrixd& m) override { calls.push_back("startView " + str(m.getTrans().x())); }
    void setContentCreatorLocked(bool v) override { log("contentCreatorLocked", v); }
    void setRestrictedToCurrent(bool v) override { log("restricted", v); }
    double getFieldOfView() const override { return fov; }
    void setFieldOfView(double v) override
    {
        calls.push_back("fov " + str(v));
        fov = v;
    }
    double getEyeHeight() const override { return eye; }
    void setEyeHeight(double v) override
    {
        calls.push_back("eye " + str(v));
        eye = v;
    }
    double getNearClip() const override { return zNear; }
    void setNearClip(double v) override
    {
        calls.push_back("near " + str(v));
        // Refuses a near plane that is not positive or that reaches the current far plane; this is
        // what makes the order of the near and far calls matter.
        if (v > 0 && v < zFar) zNear = v;
    }
    double getFarClip() const override { return zFar; }
    void setFarClip(double v) override
    {
        calls.push_back("far " + str(v));
        // Refuses a far plane at or below the current near plane.
        if (v > zNear) zFar = v;
    }
    double getFlightAccelerationFactor() const override { return acc; }
    void setFlightAccelerationFactor(double v) override
    {
        calls.push_back("acc " + str(v));
        acc = v;
    }

private:
    void log(const char* what, bool v) { calls.push_back(std::string(what) + (v ? " on" : " off")); }
};

class ScriptedPrompt : public ExportOptionsPrompt
{
public:
    int asked = 0;
    bool offeredLock = false, offeredRestrict = false;
    bool answerLock = false, answerRestrict = false;
    // The current lock values come in and the scripted answers go out, while what was offered and
    // how often the prompt was asked are recorded.
    void ask(bool& lock, bool& restrict) override
    {
        ++asked;
        offeredLock = lock;
        offeredRestrict = restrict;
        lock = answerLock;
        restrict = answerRestrict;
    }
};

class ModelInformationManagerTest : public ::testing::Test
{
protected:
    osg::ref_ptr<RecordingTarget> target = new RecordingTarget;
    osg::ref_ptr<ScriptedPrompt> prompt = new ScriptedPrompt;
    // The manager holds raw pointers; the ref_ptr members above own the target and prompt and are
    // declared first, so they exist before the manager is built.
    ModelInformationManager manager{target.get(), prompt.get()};
};

TEST_F(ModelInformationManagerTest, LoadTakesTheFirstRecordAmongTheDirectChildren)
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    osg::ref_ptr<osg::Group> nested = new osg::Group;
    osg::ref_ptr<ModelInformation> deep = new ModelInformation;
    nested->addChild(deep.get());
    osg::ref_ptr<ModelInformation> first = new ModelInformation;
    osg::ref_ptr<ModelInformation> second = new ModelInformation;
    root->addChild(nested.get());
    root->addChild(first.get());
    root->addChild(second.get());

    // The record inside nested is not a direct child and is skipped; of the two direct records the
    // first wins, and since one exists nothing is appended.
    manager.loadFromModel(root.get());
    EXPECT_EQ(manager.information.get(), first.get());
    EXPECT_EQ(root->getNumChildren(), 3u);
}

TEST_F(ModelInformationManagerTest, LoadAppendsANewRecordWhenTheModelHasNone)
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(new osg::Group);
    manager.loadFromModel(root.get());
    ASSERT_TRUE(manager.information.valid());
    ASSERT_EQ(root->getNumChildren(), 2u);
    EXPECT_EQ(root->getChild(1), manager.information.get());
    // A newly appended record starts with a 55 degree field of view.
    EXPECT_EQ(manager.information->getFieldView(), 55.0f);

    // The next load replaces the record.
    osg::ref_ptr<osg::Group> next = new osg::Group;
    // Loading a second model appends a fresh record there instead of reusing the first model's
    // record.
    manager.loadFromModel(next.get());
    EXPECT_EQ(next->getChild(0), manager.information.get());
    EXPECT_NE(root->getChild(1), manager.information.get());
}

// A cube whose bounding sphere has the given radius, under a group.
osg::ref_ptr<osg::Group> cubeOfRadius(double radius)
{
    // A cube with edge s has bounding radius s·√3/2, so an edge of 2r/√3 gives radius r; for r = 1
    // the edge is about 1.155, and the box is centred off the origin.
    const float size = static_cast<float>(2.0 * radius / std::sqrt(3.0));
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    geode->addDrawable(new osg::ShapeDrawable(new osg::Box(osg::Vec3(5, -3, 2), size)));
    osg::ref_ptr<osg::Group> root = new osg::Group;
    root->addChild(geode.get());
    return root;
}

TEST_F(ModelInformationManagerTest, AModelMadeElsewhereGetsPlanesThatShowItWholeFromItsHomeView)
{
    // With a 55 degree view, home is r / sin(27.5°), about 2.17 r; for r = 1 near must fall below
    // 1.17 and far must exceed 3.17, and for r = 100000 far must pass about 317000.
    for (double radius : {0.01, 1.0, 37261.0, 100000.0})
    {
        osg::ref_ptr<osg::Group> root = cubeOfRadius(radius);
        const osg::BoundingSphere bound = root->getBound();
        manager.loadFromModel(root.get());
        const ModelInformation& info = *manager.information;
        // Home: the centre seen from where the sphere fills the height of the view.
        const double home = bound.radius() / std::sin(osg::DegreesToRadians(info.getFieldView() / 2.0));
        EXPECT_LT(info.getNearClip(), home - bound.radius()) << "radius " << radius;
        EXPECT_GT(info.getFarClip(), home + bound.radius()) << "radius " << radius;
        // Fitting only widens the usual planes: near never rises above 1 and far never drops below
        // 5000.
        EXPECT_LE(info.getNearClip(), 1.0f) << "radius " << radius;
        EXPECT_GE(info.getFarClip(), 5000.0f) << "radius " << radius;

        // Under collision the wall the eye rests against stays drawn with these planes too.
        const osg::Matrixd projection = osg::Matrixd::perspective(55.0, 1.6, info.getNearClip(), info.getFarClip());
        double fov, aspect, drawnNear, drawnFar;
        // The near plane actually drawn under collision must not exceed nearestNearClip for that
        // projection, with 1e-6 relative slack for rounding.
        CollisionNearPlaneCallback::drawnProjection(projection, true).getPerspective(fov, aspect, drawnNear, drawnFar);
        EXPECT_LE(drawnNear, CollisionNearPlaneCallback::nearestNearClip(projection) * (1.0 + 1e-6))
            << "radius " << radius;
    }
}

TEST_F(ModelInformationManagerTest, AStoredRecordAndAnEmptyModelKeepTheirPlanes)
{
    osg::ref_ptr<osg::Group> small = cubeOfRadius(0.01);
    osg::ref_ptr<ModelInformation> stored = new ModelInformation;
    // A record that is already in the model keeps its planes, even for a tiny cube that would
    // otherwise be fitted.
    stored->setNearClip(2.0f);
    stored->setFarClip(300.0f);
    small->addChild(stored.get());
    manager.loadFromModel(small.get());
    EXPECT_EQ(manager.information->getNearClip(), 2.0f);
    EXPECT_EQ(manager.information->getFarClip(), 300.0f);

    // Nothing to fit: the usual planes.
    manager.loadFromModel(new osg::Group);
    EXPECT_EQ(manager.information->getNearClip(), 1.0f);
    EXPECT_EQ(manager.information->getFarClip(), 5000.0f);
}

TEST_F(ModelInformationManagerTest, ARootThatHoldsNoChildrenGetsARecordOfItsOwn)
{
    // A plain Node cannot hold children, yet the manager still ends up with a record, and the same
    // holds for a null model.
    osg::ref_ptr<osg::Node> leaf = new osg::Node;
    manager.loadFromModel(leaf.get());
    EXPECT_TRUE(manager.information.valid());
    manager.loadFromModel(nullptr);
    EXPECT_TRUE(manager.information.valid());
}

TEST_F(ModelInformationManagerTest, ApplyActsInOrderOnEverySetting)
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    manager.loadFromModel(root.get());
    ModelInformation& info = *manager.information;
    info.setBrandingOn(false);
    info.setNBarOn(false);
    info.setInitialMatrix(osg::Matrixd::translate(7, 8, 9));
    info.setLockCCreator(true);
    info.setFieldView(60);
    info.setEyeHeight(2);
    info.setNearClip(0.5f);
    info.setFarClip(900);
    info.setFlightAccFactor(3);

    manager.applySettings();
    // The fixed order is the five display toggles, then the start view, the two locks, and finally
    // field of view, eye height, near, far and flight factor; loop, collision and resource bar
    // show their default on.
    const std::vector<std::string> expected = {"branding off",
                                               "loop on",
                                               "collision on",
                                               "narrativeBars off",
                                               "resourceBar on",
                                               "startView 7",
                                               "contentCreatorLocked on",
                                               "restricted off",
                                               "fov 60",
                                               "eye 2",
                                               "near 0.5",
                                               "far 900",
                                               "acc 3"};
    EXPECT_EQ(target->calls, expected);
}

TEST_F(ModelInformationManagerTest, AnIdentityStartViewLeavesTheCameraAtHome)
{
    // A new record's start matrix is identity, and applySettings then makes no setStartView call
    // at all.
    manager.loadFromModel(new osg::Group);
    manager.applySettings();
    for (const std::string& call : target->calls) EXPECT_EQ(call.find("startView"), std::string::npos);
}

TEST_F(ModelInformationManagerTest, NothingIsAppliedOrStoredBeforeALoad)
{
    // Without a loaded record every entry point returns without touching the target or the prompt,
    // including storeInModel with a null model.
    manager.applySettings();
    manager.applyLocks();
    manager.storeInModel(nullptr);
    EXPECT_TRUE(target->calls.empty());
    EXPECT_EQ(prompt->asked, 0);
}

// Near then far as stored would refuse a near plane beyond the current far plane.
TEST_F(ModelInformationManagerTest, AStoredPairOfPlanesBeyondTheCurrentFarPlaneIsApplied)
{
    manager.loadFromModel(new osg::Group);
    // Near 6000 is beyond the target's far of 5000, so a near-then-far order would have the near
    // call refused; both values must still arrive.
    manager.information->setNearClip(6000);
    manager.information->setFarClip(10000);
    manager.applySettings();
    EXPECT_EQ(target->zNear, 6000);
    EXPECT_EQ(target->zFar, 10000);
}

TEST_F(ModelInformationManagerTest, ApplyLocksRepeatsOnlyTheTwoLocks)
{
    manager.loadFromModel(new osg::Group);
    // Only the two lock calls are made: content creator off, its default, and restricted on.
    manager.information->setLockRestrict2Current(true);
    manager.applyLocks();
    EXPECT_EQ(target->calls, (std::vector<std::string>{"contentCreatorLocked off", "restricted on"}));
}

TEST_F(ModelInformationManagerTest, StoreAsksTheLocksAndCopiesTheCurrentViewingValues)
{
    osg::ref_ptr<osg::Group> root = new osg::Group;
    manager.loadFromModel(root.get());
    // The target's live values differ from the record, so the store is seen copying them; the
    // prompt will answer yes to the content creator lock and no to the restriction.
    target->fov = 72.25;
    target->eye = 1.8;
    target->zNear = 0.1;
    target->zFar = 1e5;
    target->acc = 9;
    prompt->answerLock = true;

    manager.storeInModel(root.get());
    EXPECT_EQ(prompt->asked, 1);
    // Neither lock was set, so both are offered unticked.
    EXPECT_FALSE(prompt->offeredLock);
    EXPECT_FALSE(prompt->offeredRestrict);
    const ModelInformation& info = *manager.information;
    EXPECT_TRUE(info.getLockCCreator());
    EXPECT_FALSE(info.getLockRestrict2Current());
    EXPECT_EQ(info.getFieldView(), 72.25f);
    EXPECT_EQ(info.getEyeHeight(), 1.8f);
    EXPECT_EQ(info.getNearClip(), 0.1f);
    EXPECT_EQ(info.getFarClip(), 1e5f);
    EXPECT_EQ(info.getFlightAccFactor(), 9.0f);
    // Storing reads from the target but calls none of its setters.
    EXPECT_TRUE(target->calls.empty());
}

TEST_F(ModelInformationManagerTest, StoreOffersASetLockTickedAndNeverClearsIt)
{
    manager.loadFromModel(new osg::Group);
    // A lock already set is offered ticked and stays set even when the prompt answers no, while
    // the other lock takes the answer given.
    manager.information->setLockRestrict2Current(true);
    prompt->answerLock = false;
    prompt->answerRestrict = false;
    manager.storeInModel(nullptr);
    EXPECT_EQ(prompt->asked, 1);
    EXPECT_FALSE(prompt->offeredLock);
    EXPECT_TRUE(prompt->offeredRestrict);
    EXPECT_FALSE(manager.information->getLockCCreator());
    EXPECT_TRUE(manager.information->getLockRestrict2Current());
}

TEST_F(ModelInformationManagerTest, StoreAsksNothingWhenBothLocksAreSet)
{
    manager.loadFromModel(new osg::Group);
    manager.information->setLockCCreator(true);
    manager.information->setLockRestrict2Current(true);
    target->fov = 40;
    // With both locks set the prompt is skipped, but the viewing values are still copied, so fov
    // 40 reaches the record.
    manager.storeInModel(nullptr);
    EXPECT_EQ(prompt->asked, 0);
    EXPECT_EQ(manager.information->getFieldView(), 40.0f);
}

// A stored value goes through the rules of a typed one: what Navigation Settings refuses keeps
// the current setting, and a warning names it.
TEST_F(ModelInformationManagerTest, StoredViewingValuesPassTheNavigationSettingsRules)
{
    // The NaN stays NaN through the cast to float, so the flight factor check must refuse it by
    // more than a sign test.
    const double nan = std::nan("");
    struct Case
    {
        const char* what;
        float fov, eye, zNear, zFar, acc;
        double expectFov, expectEye, expectNear, expectFar, expectAcc;
        // The expected text follows "The model's " in the captured warnings.
        const char* warning; // "" for none
    };
    // A field of view of 120 is accepted, while 130 and 9 are refused; eye height and near plane
    // must be positive, and far must lie beyond near. In the last case near 6000 is kept, far 100
    // is refused, and far ends just above near, at 6000.1 within 1e-9.
    const Case cases[] = {
        {"valid", 60, 2, 0.5f, 900, 3, 60, 2, 0.5, 900, 3, ""},
        {"reversed flight", 55, 1.5f, 1, 5000, -2, 55, 1.5, 1, 5000, 6, "flight acceleration factor -2"},
        {"no flight", 55, 1.5f, 1, 5000, 0, 55, 1.5, 1, 5000, 6, "flight acceleration factor 0"},
        {"flight not a number", 55, 1.5f, 1, 5000, static_cast<float>(nan), 55, 1.5, 1, 5000, 6,
         "flight acceleration factor nan"},
        {"wide view", 130, 1.5f, 1, 5000, 6, 55, 1.5, 1, 5000, 6, "field of view 130"},
        {"narrow view", 9, 1.5f, 1, 5000, 6, 55, 1.5, 1, 5000, 6, "field of view 9"},
        {"widest view", 120, 1.5f, 1, 5000, 6, 120, 1.5, 1, 5000, 6, ""},
        {"no eye height", 55, 0, 1, 5000, 6, 55, 1.5, 1, 5000, 6, "eye height 0"},
        {"eye below", 55, -2, 1, 5000, 6, 55, 1.5, 1, 5000, 6, "eye height -2"},
        {"near behind", 55, 1.5f, -1, 5000, 6, 55, 1.5, 1, 5000, 6, "near clip -1"},
        {"far before near", 55, 1.5f, 1, 0.5f, 6, 55, 1.5, 1, 5000, 6, "far clip 0.5"},
        {"near beyond far", 55, 1.5f, 6000, 100, 6, 55, 1.5, 6000, 6000.1, 6, "far clip 100"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new target for each case, so values applied in one case cannot leak into the next.
        target = new RecordingTarget;
        // The prompt is null here because applySettings never asks it.
        ModelInformationManager fresh(target.get(), nullptr);
        fresh.loadFromModel(new osg::Group);
        ModelInformation& info = *fresh.information;
        info.setFieldView(c.fov);
        info.setEyeHeight(c.eye);
        info.setNearClip(c.zNear);
        info.setFarClip(c.zFar);
        info.setFlightAccFactor(c.acc);
        // Only WARN output produced during this applySettings call is captured.
        support::ScopedNotifyCapture warnings(osg::WARN);
        fresh.applySettings();
        const std::string text = warnings.capture->text(osg::WARN);
        EXPECT_DOUBLE_EQ(target->fov, c.expectFov);
        EXPECT_DOUBLE_EQ(target->eye, c.expectEye);
        EXPECT_DOUBLE_EQ(target->zNear, c.expectNear);
        EXPECT_NEAR(target->zFar, c.expectFar, 1e-9);
        EXPECT_DOUBLE_EQ(target->acc, c.expectAcc);
        // An empty expected warning means the captured text must be empty too.
        if (*c.warning)
            EXPECT_NE(text.find(std::string("The model's ") + c.warning), std::string::npos) << text;
        else
            EXPECT_EQ(text, "");
    }
}
}

/*
 * Tests NavigationSettingsChange. decide turns the typed navigation fields into one optional value
 * per setting, where an empty optional means the field is ignored. applyTo hands the kept values
 * to GlobalSettings. decide also takes the current near and far planes, because the two planes are
 * judged against each other and against the projection in force. The local decide helper defaults
 * them to 1 and 5000, the viewer's starting projection. The apply fixture builds a real viewer, as
 * the settings tests do, and restores the two record fields it changes.
 */
#include "settings/NavigationSettingsChange.h"

#include "settings/GlobalSettings.h"
#include "scene/SceneManager.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace
{
// The fields as typed (the holder shows 55, 1.5, 1, 5000 and 6 on a model with a default
// record; the level-of-detail field starts empty).
struct Typed
{
    const char* fov = "55";
    const char* eye = "1.5";
    // An empty text is ignored like any unreadable one, so by default the level-of-detail scale is
    // left alone.
    const char* lod = "";
    const char* zNear = "1";
    const char* zFar = "5000";
    const char* flight = "6";
};

NavigationSettingsChange decide(const Typed& t, double currentNear = 1.0, double currentFar = 5000.0)
{
    return NavigationSettingsChange::decide(
        NavigationSettingsForm::fromTexts(t.fov, t.eye, t.lod, t.zNear, t.zFar, t.flight), currentNear, currentFar);
}

// An absent value prints as "ignored", so a failure message tells a refused field from a wrong
// number.
std::string show(const std::optional<double>& value) { return value ? std::to_string(*value) : "ignored"; }

void expectValue(const std::optional<double>& actual, const std::optional<double>& expected, const char* what)
{
    // The ASSERT returns before the dereference below whenever only one side holds a value.
    ASSERT_EQ(actual.has_value(), expected.has_value()) << what << ": " << show(actual) << " for " << show(expected);
    if (expected) { EXPECT_DOUBLE_EQ(*actual, *expected) << what; }
}

// The empty optional that stands for an ignored field.
const std::optional<double> kIgnored;
} // namespace

TEST(NavigationSettingsChangeTest, EachFieldFollowsItsRule)
{
    const struct
    {
        const char* text;
        // fov follows the field-of-view rule. positive follows the rule shared by eye height,
        // level-of-detail scale and flight factor.
        std::optional<double> fov, positive;
    } cases[] = {
        {"55", 55.0, 55.0},           {"10", 10.0, 10.0},          {"120", 120.0, 120.0},
        {"9.99", kIgnored, 9.99},     {"130", kIgnored, 130.0},    {"1.5e1", 15.0, 15.0},
        {"0", kIgnored, kIgnored},    {"-2", kIgnored, kIgnored},  {"-1", kIgnored, kIgnored},
        {"abc", kIgnored, kIgnored},  {"", kIgnored, kIgnored},    {"inf", kIgnored, kIgnored},
        {"-inf", kIgnored, kIgnored}, {"nan", kIgnored, kIgnored}, {"1e999", kIgnored, kIgnored},
        {"0.001", kIgnored, 0.001},
    };
    // The field of view takes 10 to 120 inclusive, so 9.99 and 130 pass only the positive rule.
    // The positive rule takes any finite value above zero. Texts that don't parse, infinities, NaN
    // and 1e999 (out of double range) are ignored by both rules.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string("typed \"") + c.text + "\"");
        Typed t;
        // The same text goes into the four fields that are judged on their own.
        t.fov = t.eye = t.lod = t.flight = c.text;
        const NavigationSettingsChange change = decide(t);
        expectValue(change.fieldOfView, c.fov, "field of view");
        expectValue(change.eyeHeight, c.positive, "eye height");
        expectValue(change.lodScale, c.positive, "level-of-detail scale");
        expectValue(change.flightFactor, c.positive, "flight factor");
    }
}

TEST(NavigationSettingsChangeTest, ThePlanesFollowTheNearAndFarRules)
{
    const struct
    {
        const char* name;
        const char* zNear;
        const char* zFar;
        std::optional<double> expectNear, expectFar;
    } cases[] = {
        {"unchanged fields apply again", "1", "5000", 1.0, 5000.0},
        {"near beyond the old far: far goes 0.1 beyond it", "6000", "100", 6000.0, 6000.1},
        {"near at the old far", "5000", "2", 5000.0, 5000.1},
        {"far below the near, old far still beyond it", "2", "2", 2.0, kIgnored},
        {"far below the old near", "1", "0.5", 1.0, kIgnored},
        {"near refused, far checked against the old near", "0", "0.5", kIgnored, kIgnored},
        {"far beyond a new near", "6000", "9000", 6000.0, 9000.0},
        {"infinite far is ignored", "2", "inf", 2.0, kIgnored},
        {"far of 1e999 is ignored", "1", "1e999", 1.0, kIgnored},
        {"infinite far and near beyond the old far", "8000", "inf", 8000.0, 8000.1},
        {"infinite near keeps both, far alone applies", "inf", "7000", kIgnored, 7000.0},
        {"nan near", "nan", "5000", kIgnored, 5000.0},
        {"far that breaks the matrix is ignored", "1", "1e300", 1.0, kIgnored},
        {"near whose far cannot follow is refused", "1e12", "", kIgnored, kIgnored},
        {"letters", "abc", "xyz", kIgnored, kIgnored},
        {"a typed -1", "-1", "-1", kIgnored, kIgnored},
    };
    // A near plane is kept when it is finite and above zero. If it reaches the old far plane and
    // no typed far lies beyond it, far becomes near + 0.1: 6000 against 5000 gives 6000.1.
    // Otherwise a typed far is kept only when it is finite, small enough for the matrix, and
    // beyond the near plane in force, which is the new one or, if that was refused, the old one. A
    // near too large for any far to follow (1e12) is refused.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Typed t;
        t.zNear = c.zNear;
        t.zFar = c.zFar;
        const NavigationSettingsChange change = decide(t);
        expectValue(change.nearClip, c.expectNear, "near");
        expectValue(change.farClip, c.expectFar, "far");
    }
}

namespace
{
// The change reaches the main camera's projection through the settings' setters.
class NavigationSettingsApplyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::vector<std::string> storage = {"peram"};
        std::vector<char*> argv = {&storage[0][0], nullptr};
        int argc = 1;
        ASSERT_EQ(manager.setUpViewer(argc, argv.data()), 0);
        SceneManager::instance = &manager;
        // A full copy, taken once the viewer exists, so TearDown can put back the two record
        // fields these tests change. The camera values die with this fixture's viewer.
        saved = settings;
    }
    void TearDown() override
    {
        SceneManager::instance = nullptr;
        settings.eyeHeight = saved.eyeHeight;
        settings.flightAccelerationFactor = saved.flightAccelerationFactor;
    }

    // The live near and far planes go to decide, so the new planes are judged against the
    // projection in force rather than the defaults.
    void apply(const Typed& t) { decide(t, settings.getNearClip(), settings.getFarClip()).applyTo(settings); }

    SceneManager manager;
    GlobalSettings& settings = *GlobalSettings::instance;
    GlobalSettings saved;
};
} // namespace

TEST_F(NavigationSettingsApplyTest, ANearPlaneBeyondTheOldFarOneIsApplied)
{
    Typed t;
    t.fov = "60";
    t.eye = "1.8";
    t.zNear = "6000";
    t.zFar = "100";
    t.flight = "2.5";
    // A near plane at or past the current far is refused, so on the way out the far plane of
    // 6000.1 has to reach the camera before the near plane of 6000.
    apply(t);
    EXPECT_NEAR(settings.getFieldOfView(), 60.0, 1e-9);
    EXPECT_FLOAT_EQ(settings.eyeHeight, 1.8f);
    EXPECT_NEAR(settings.getNearClip(), 6000.0, 1e-6);
    EXPECT_NEAR(settings.getFarClip(), 6000.1, 1e-6);
    EXPECT_FLOAT_EQ(settings.flightAccelerationFactor, 2.5f);

    // And back in: the far plane moves in after the near one.
    t.zNear = "0.5";
    t.zFar = "800";
    apply(t);
    EXPECT_NEAR(settings.getNearClip(), 0.5, 1e-9);
    EXPECT_NEAR(settings.getFarClip(), 800.0, 1e-6);
}

TEST_F(NavigationSettingsApplyTest, RejectedValuesLeaveTheProjectionUsable)
{
    Typed t;
    // Every field holds a value that decide ignores, so applyTo must change nothing. The
    // projection keeps 55, 1 and 5000, and the record keeps its saved values.
    t.fov = "inf";
    t.eye = "1e999";
    t.lod = "nan";
    t.zNear = "inf";
    t.zFar = "1e308";
    t.flight = "-inf";
    apply(t);
    EXPECT_NEAR(settings.getFieldOfView(), 55.0, 1e-9);
    EXPECT_NEAR(settings.getNearClip(), 1.0, 1e-9);
    EXPECT_NEAR(settings.getFarClip(), 5000.0, 1e-6);
    EXPECT_FLOAT_EQ(settings.eyeHeight, saved.eyeHeight);
    EXPECT_FLOAT_EQ(settings.flightAccelerationFactor, saved.flightAccelerationFactor);
}

/*
 * Tests GlobalSettings: the defaults of a fresh record, style setters and getters that touch only
 * their own style, refusal of font indices outside the table and of unusable numbers, and the
 * camera values. The camera values are held in the main viewer's projection, not in the record.
 * The projection tests build a viewer through SceneManager and publish it in
 * SceneManager::instance for one test only. The camera setters act through the shared
 * GlobalSettings::instance. Without a viewer, the camera setters fail and the field-of-view getter
 * reports zero.
 */
#include "settings/GlobalSettings.h"

#include "scene/SceneManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
void expectColor(const osg::Vec4f& actual, const osg::Vec4f& expected)
{
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(actual[i], expected[i]) << "component " << i;
}

// One row of expected defaults per text style. style is a pointer to member, so one loop can check
// every style of the same record.
struct StyleDefaults
{
    const char* name;
    TextStyle GlobalSettings::*style;
    const char* file;
    int index, size;
    osg::Vec4f text, background;
    // Text red, green, blue and opacity, then background red, green, blue and opacity, in the
    // order of the array built in the loop. They are checked apart from the float colours and need
    // not agree with them: the background alpha is 0.6 while its opacity is 50.
    int ints[8];
    bool shadow;
};
} // namespace

TEST(GlobalSettingsTest, StartsWithTheDocumentedRecord)
{
    GlobalSettings s;
    EXPECT_TRUE(s.collisionEnabled);
    EXPECT_FALSE(s.navigationEnabled);
    EXPECT_FALSE(s.debugView);
    EXPECT_FLOAT_EQ(s.eyeHeight, 1.5f);
    EXPECT_FLOAT_EQ(s.flightAccelerationFactor, 6.0f);
    EXPECT_FLOAT_EQ(s.narrativeBarHeight, 120.0f);
    EXPECT_FLOAT_EQ(s.resourceBarHeight, 180.0f);
    expectColor(s.textColor, osg::Vec4f(1, 1, 1, 1));
    expectColor(s.backgroundColor, osg::Vec4f(0, 0, 0, 0.5f));
    expectColor(s.highlightColor, osg::Vec4f(0.6f, 0.6f, 0.4f, 0.5f));
    expectColor(s.borderColor, osg::Vec4f(0.5f, 0.5f, 0.5f, 1));
    expectColor(s.darkBorderColor, osg::Vec4f(0.2f, 0.2f, 0.2f, 1));

    const StyleDefaults styles[] = {
        {"Header 1",
         &GlobalSettings::header1Style,
         "arialbd.ttf",
         1,
         36,
         {1, 0, 0, 1},
         {0, 0, 0, 0.6f},
         {255, 0, 0, 100, 0, 0, 0, 50},
         true},
        {"Header 2",
         &GlobalSettings::header2Style,
         "arialbd.ttf",
         1,
         30,
         {1, 1, 1, 1},
         {0, 0, 0, 0.6f},
         {255, 255, 255, 100, 0, 0, 0, 50},
         true},
        {"Body Text",
         &GlobalSettings::bodyStyle,
         "arial.ttf",
         0,
         22,
         {1, 1, 1, 1},
         {0, 0, 0, 0.6f},
         {255, 255, 255, 100, 0, 0, 0, 50},
         true},
        {"Label Text",
         &GlobalSettings::labelStyle,
         "arialbd.ttf",
         1,
         22,
         {0, 0, 0, 1},
         {1, 1, 1, 0.6f},
         {0, 0, 0, 100, 255, 255, 255, 50},
         false},
    };
    for (const StyleDefaults& d : styles)
    {
        SCOPED_TRACE(d.name);
        // s.*d.style picks the member of this record that the row names.
        const TextStyle& style = s.*d.style;
        EXPECT_EQ(style.fontFile, d.file);
        EXPECT_EQ(style.fontIndex, d.index);
        EXPECT_EQ(style.size, d.size);
        expectColor(style.textColor, d.text);
        expectColor(style.backgroundColor, d.background);
        const int ints[8] = {style.textRed,       style.textGreen,       style.textBlue,       style.textOpacity,
                             style.backgroundRed, style.backgroundGreen, style.backgroundBlue, style.backgroundOpacity};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(ints[i], d.ints[i]) << "colour int " << i;
        EXPECT_EQ(style.shadow, d.shadow);
    }

    // fontNames and fontFiles are parallel tables of kFontCount entries. Both ends and one middle
    // entry are pinned, and every entry must be non-empty.
    EXPECT_EQ(s.fontFiles.front(), "arial.ttf");
    EXPECT_EQ(s.fontNames[21], "Georgia Italic Bold");
    EXPECT_EQ(s.fontFiles[21], "georgiaz.ttf");
    EXPECT_EQ(s.fontNames.back(), "Verdana Italic Bold");
    EXPECT_EQ(s.fontFiles.back(), "verdanaz.ttf");
    for (int i = 0; i < GlobalSettings::kFontCount; ++i)
    {
        EXPECT_FALSE(s.fontFiles[i].empty()) << i;
        EXPECT_FALSE(s.fontNames[i].empty()) << i;
    }
    // fontSizes holds texts, not numbers: the first reads 8, the fourteenth 36 and the last 72.
    EXPECT_EQ(s.fontSizes.front(), "8");
    EXPECT_EQ(s.fontSizes[13], "36");
    EXPECT_EQ(s.fontSizes.back(), "72");
}

TEST(GlobalSettingsTest, StyleOperationsChangeOnlyTheirStyle)
{
    GlobalSettings s;
    // A font set by index changes both the file and the name reported for that style only. Header
    // 1 still reports Arial Bold.
    s.setBodyFont(14);
    EXPECT_EQ(s.bodyStyle.fontFile, "framd.ttf");
    EXPECT_EQ(s.getBodyFontName(), "Franklin Gothic");
    EXPECT_EQ(s.getHeader1FontName(), "Arial Bold");

    // Opacity is a percentage, so 50 becomes an alpha of 0.5.
    s.setLabelBackgroundColor(255, 255, 255, 50);
    EXPECT_FLOAT_EQ(s.labelStyle.backgroundColor.a(), 0.5f);
    EXPECT_EQ(s.getLabelBackgroundOpacity(), 50);

    // Colour bytes are divided by 255 (51 gives 0.2, 102 gives 0.4, 204 gives 0.8) and opacity by
    // 100 (25 gives 0.25). Header 1's red text must be untouched.
    s.setHeader2TextColor(51, 102, 204, 25);
    expectColor(s.header2Style.textColor, osg::Vec4f(0.2f, 0.4f, 0.8f, 0.25f));
    EXPECT_EQ(s.getHeader2TextOpacity(), 25);
    expectColor(s.header1Style.textColor, osg::Vec4f(1, 0, 0, 1));

    s.setHeader1Size(48);
    s.setLabelShadow(true);
    EXPECT_EQ(s.getHeader1Size(), 48);
    EXPECT_TRUE(s.getLabelShadow());
    EXPECT_EQ(s.getStyle(STYLE_LABEL), &s.labelStyle);
    // 0 names no style, so getStyle returns nullptr.
    EXPECT_EQ(s.getStyle(0), nullptr);
}

TEST(GlobalSettingsTest, FontIndexOutsideTheTableLeavesTheStyle)
{
    GlobalSettings s;
    // -1, kFontCount (one past the end) and 1000 all lie outside the table. Each must leave header
    // 1 at index 1 with arialbd.ttf.
    for (int index : {-1, GlobalSettings::kFontCount, 1000})
    {
        s.setHeader1Font(index);
        EXPECT_EQ(s.header1Style.fontIndex, 1) << index;
        EXPECT_EQ(s.header1Style.fontFile, "arialbd.ttf") << index;
    }
}

TEST(GlobalSettingsTest, CollisionChoiceAndNavigationValues)
{
    GlobalSettings s;
    // The return value is the new state: selection 0 turns collision off and 1 turns it on.
    EXPECT_FALSE(s.setCollisionFromSelection(0));
    EXPECT_FALSE(s.collisionEnabled);
    EXPECT_TRUE(s.setCollisionFromSelection(1));
    EXPECT_TRUE(s.collisionEnabled);

    EXPECT_TRUE(s.setEyeHeight(1.8));
    // eyeHeight is a float, so the double 1.8 is compared as 1.8f.
    EXPECT_DOUBLE_EQ(s.getEyeHeight(), 1.8f);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Zero, negative, NaN and infinite heights are all refused, and the stored 1.8 stays.
    for (double bad : {0.0, -1.0, nan, std::numeric_limits<double>::infinity()})
    {
        EXPECT_FALSE(s.setEyeHeight(bad)) << bad;
        EXPECT_DOUBLE_EQ(s.getEyeHeight(), 1.8f);
    }
    EXPECT_TRUE(s.setFlightAccelerationFactor(2.5));
    EXPECT_FALSE(s.setFlightAccelerationFactor(nan));
    EXPECT_DOUBLE_EQ(s.getFlightAccelerationFactor(), 2.5);
}

namespace
{
// The camera values live in the main camera's projection, reached through the scene controller.
class ProjectionSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // storage owns the argument text, so the pointer in argv stays valid through the call.
        // argv ends with nullptr, like a real one.
        std::vector<std::string> storage = {"peram"};
        std::vector<char*> argv = {&storage[0][0], nullptr};
        int argc = 1;
        // If setUpViewer fails, the ASSERT ends SetUp before the manager is published.
        ASSERT_EQ(manager.setUpViewer(argc, argv.data()), 0);
        SceneManager::instance = &manager;
    }
    // Clearing the instance keeps later tests, such as the one without a viewer, from reaching
    // this fixture's destroyed manager.
    void TearDown() override { SceneManager::instance = nullptr; }

    void expectProjection(double fov, double aspect, double zNear, double zFar)
    {
        double f, a, n, r;
        ASSERT_TRUE(manager.viewer->getCamera()->getProjectionMatrixAsPerspective(f, a, n, r));
        EXPECT_NEAR(f, fov, 1e-9);
        EXPECT_NEAR(a, aspect, 1e-9);
        EXPECT_NEAR(n, zNear, 1e-9);
        EXPECT_NEAR(r, zFar, 1e-6);
    }

    SceneManager manager;
    // A reference to the shared record, not a copy, so the setters under test act on it.
    GlobalSettings& settings = *GlobalSettings::instance;
};
} // namespace

TEST_F(ProjectionSettingsTest, EachSetterReplacesOneValueAndKeepsTheOtherThree)
{
    // The viewer starts at field of view 55, aspect 1.6, near 1 and far 5000.
    expectProjection(55, 1.6, 1, 5000);
    // A copy taken before the camera setters run, to show that they leave the record's own fields
    // alone.
    const GlobalSettings before = settings;
    EXPECT_TRUE(settings.setFieldOfView(60));
    EXPECT_NEAR(settings.getFieldOfView(), 60, 1e-9);
    expectProjection(60, 1.6, 1, 5000);
    EXPECT_TRUE(settings.setNearClip(0.25));
    expectProjection(60, 1.6, 0.25, 5000);
    EXPECT_TRUE(settings.setFarClip(12000));
    expectProjection(60, 1.6, 0.25, 12000);
    EXPECT_NEAR(settings.getNearClip(), 0.25, 1e-9);
    EXPECT_NEAR(settings.getFarClip(), 12000, 1e-6);

    // The record itself holds none of these values.
    EXPECT_EQ(settings.eyeHeight, before.eyeHeight);
    EXPECT_EQ(settings.collisionEnabled, before.collisionEnabled);
    EXPECT_EQ(settings.bodyStyle.size, before.bodyStyle.size);

    // The level-of-detail scale is not part of the projection, so all four values must stay.
    settings.setLODScale(3.0);
    expectProjection(60, 1.6, 0.25, 12000);
}

TEST_F(ProjectionSettingsTest, ValuesThatBreakTheProjectionAreRejected)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The field of view must lie strictly between 0 and 180. At 180 the half angle is 90 degrees,
    // where the perspective's tangent is unbounded.
    for (double fov : {0.0, -10.0, 180.0, 250.0, nan}) EXPECT_FALSE(settings.setFieldOfView(fov)) << fov;
    // The near plane must be above zero and below the current far plane of 5000.
    for (double zNear : {0.0, -1.0, 5000.0, 6000.0, nan}) EXPECT_FALSE(settings.setNearClip(zNear)) << zNear;
    // A far plane near the double range turns the projection matrix into infinities.
    for (double zFar : {1.0, 0.5, -5.0, nan, 1e300, 1e308}) EXPECT_FALSE(settings.setFarClip(zFar)) << zFar;
    // None of the refusals changed the projection.
    expectProjection(55, 1.6, 1, 5000);
}

TEST(GlobalSettingsWithoutViewerTest, CameraValuesNeedAViewer)
{
    // This relies on the fixtures' TearDown having cleared the instance.
    ASSERT_EQ(SceneManager::instance, nullptr);
    EXPECT_FALSE(GlobalSettings::instance->setFieldOfView(60));
    EXPECT_EQ(GlobalSettings::instance->getFieldOfView(), 0.0);
}

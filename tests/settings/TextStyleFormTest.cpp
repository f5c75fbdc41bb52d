/*
 * Tests TextStyleForm, the editable form of one text style. fromSettings fills it from a stored
 * style, and applyTo writes it back into the style named by a STYLE_ value. The font comes from
 * the selected list entry or, with none selected, from the typed name matched against the font
 * table in any letter case. The size comes from the selected entry or the typed number, kept only
 * above zero and clamped to 256. Colours, opacities and the shadow flag are copied as given.
 */
#include "settings/TextStyleForm.h"

#include "settings/GlobalSettings.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
// Only the two typed texts are set; every other field keeps the form's defaults.
TextStyleForm typedForm(const char* font, const char* size)
{
    TextStyleForm form;
    form.fontText = font;
    form.sizeText = size;
    return form;
}
} // namespace

TEST(TextStyleFormTest, FontIsTheSelectedEntryOrTheListedNameInAnyCapitals)
{
    const struct
    {
        const char* text;
        int selection;
        int expectedIndex;
        const char* expectedFile;
    } cases[] = {
        {"Franklin Gothic", -1, 14, "framd.ttf"},
        {"franklin GOTHIC", -1, 14, "framd.ttf"},
        {"VERDANA ITALIC BOLD", -1, 37, "verdanaz.ttf"},
        {"Comic Sans Serif", -1, 0, "arial.ttf"}, // not listed: the font stays
        {"", -1, 0, "arial.ttf"},
        {"Franklin Gothic ", -1, 0, "arial.ttf"},
        {"Georgia", 26, 26, "times.ttf"}, // a selected entry wins
    };
    // The whole name must match; only letter case is free. Unlisted, empty or trailing-blank names
    // leave the body at Arial, index 0. Selection 26 wins over the typed "Georgia".
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        GlobalSettings settings;
        TextStyleForm form = typedForm(c.text, "");
        form.fontSelection = c.selection;
        form.applyTo(settings, STYLE_BODY);
        EXPECT_EQ(settings.bodyStyle.fontIndex, c.expectedIndex);
        EXPECT_EQ(settings.bodyStyle.fontFile, c.expectedFile);
    }
}

TEST(TextStyleFormTest, SizeIsTakenOnlyAboveZeroAndUpToTheLargestTextSize)
{
    const struct
    {
        const char* text;
        int expected;
    } cases[] = {
        {"100", 100},
        {"48", 48},
        {" 12px", 12},
        {"0", 22},
        {"", 22},
        {"abc", 22},
        {"-5", 22},
        {"256", 256},
        {"257", 256},
        {"2147483647", 256},
        {"99999999999999999999", 256},
    };
    // A leading blank and trailing letters are tolerated, so " 12px" gives 12. Zero, negative or
    // unreadable sizes leave the label at 22. Anything above 256, even past INT_MAX, becomes 256.
    // Header 1 staying at 36 shows that only the label style is written.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        GlobalSettings settings;
        typedForm("", c.text).applyTo(settings, STYLE_LABEL);
        EXPECT_EQ(settings.getLabelSize(), c.expected);
        EXPECT_EQ(settings.getHeader1Size(), 36);
    }
    GlobalSettings settings;
    TextStyleForm selected = typedForm("", "abc");
    // Size entry 15 reads 72 and wins over the unreadable typed text.
    selected.sizeSelection = 15;
    selected.applyTo(settings, STYLE_LABEL);
    EXPECT_EQ(settings.getLabelSize(), 72);
}

TEST(TextStyleFormTest, ColoursOpacitiesAndShadowGoToTheirStyleOnly)
{
    GlobalSettings settings;
    TextStyleForm form = typedForm("Arial", "22");
    form.textRed = 51;
    form.textGreen = 102;
    form.textBlue = 204;
    form.textOpacity = 25;
    form.backgroundRed = 255;
    form.backgroundGreen = 255;
    form.backgroundBlue = 255;
    form.backgroundOpacity = 50;
    form.shadow = true;
    form.applyTo(settings, STYLE_LABEL);

    const TextStyle& label = settings.labelStyle;
    EXPECT_EQ(label.textRed, 51);
    EXPECT_EQ(label.textOpacity, 25);
    EXPECT_FLOAT_EQ(label.textColor.r(), 0.2f);
    EXPECT_FLOAT_EQ(label.textColor.b(), 0.8f);
    EXPECT_FLOAT_EQ(label.textColor.a(), 0.25f);
    // The stored opacity was 50 while the drawn alpha was 0.6: an OK brings them together.
    EXPECT_FLOAT_EQ(label.backgroundColor.a(), 0.5f);
    EXPECT_TRUE(label.shadow);
    EXPECT_EQ(label.fontFile, "arial.ttf");
    // The body style keeps its 0.6 background alpha and its shadow, so only the label was written.
    EXPECT_FLOAT_EQ(settings.bodyStyle.backgroundColor.a(), 0.6f);
    EXPECT_TRUE(settings.bodyStyle.shadow);
}

TEST(TextStyleFormTest, TheFormShownIsTheStoredStyle)
{
    GlobalSettings settings;
    // Font entry 22 is Palatino, in pala.ttf.
    settings.setHeader2Font(22);
    settings.setHeader2Size(48);
    const TextStyleForm form = TextStyleForm::fromSettings(settings, STYLE_HEAD2);
    EXPECT_EQ(form.fontText, "Palatino");
    EXPECT_EQ(form.sizeText, "48");
    // fromSettings selects no entry; the font goes out as its name.
    EXPECT_EQ(form.fontSelection, -1);
    EXPECT_EQ(form.textRed, 255);
    EXPECT_EQ(form.textOpacity, 100);
    EXPECT_EQ(form.backgroundOpacity, 50);
    EXPECT_TRUE(form.shadow);

    // Shown and stored again unchanged, the style keeps its font and size.
    GlobalSettings other;
    form.applyTo(other, STYLE_HEAD2);
    EXPECT_EQ(other.header2Style.fontFile, "pala.ttf");
    EXPECT_EQ(other.getHeader2Size(), 48);

    GlobalSettings untouched;
    // Style numbers 0 and 5 name no style, so reading with one and writing with the other leaves
    // header 1 at font index 1.
    TextStyleForm::fromSettings(untouched, 0).applyTo(untouched, 5);
    EXPECT_EQ(untouched.header1Style.fontIndex, 1);
}

// The record's side of the content creator: what the window is given and what OK stores.
#include "modelinfo/ContentCreatorForm.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
// A fixed "today" is passed to every fromRecord call, so the fallback for an empty stored date
// does not depend on the clock.
const wxDateTime kToday(3, wxDateTime::Mar, 2027);

TEST(ContentCreatorForm, ARecordGoesToTheWindowAndBackUnchanged)
{
    // Every field the form handles gets a value away from its default, so a field dropped by
    // either fromRecord or toRecord shows up as a mismatch below.
    osg::ref_ptr<ModelInformation> info = new ModelInformation;
    info->setModelName("Smith & Jones");
    info->setReleaseDateVersion("v2");
    info->setProjectDate("2026-12-15");
    info->setPrimaryAuthors("Ana");
    info->setContributors("Bo");
    info->setPlaceofPublication("Zürich");
    info->setAccessInformationURL("https://a.example/?x=1&y=2");
    info->setSRSelection(6);
    info->setSRCustomized(true);
    info->setCustomizedSRX(1920);
    info->setCustomizedSRY(1080);
    info->setBrandingOn(true);
    info->setCollisionOn(false);
    info->setLoopOn(true);
    info->setNBarOn(false);
    info->setEBarOn(true);
    info->setInitialMatrix(osg::Matrixd::translate(1, 2, 3));

    // fromRecord turns stored text into what the window controls take: the custom width becomes
    // text, the selection an index, and the stored date string a wxDateTime.
    const ContentCreatorForm form = ContentCreatorForm::fromRecord(*info, kToday);
    EXPECT_EQ(form.placeOfPublication, "Zürich");
    EXPECT_EQ(form.widthText, "1920");
    EXPECT_EQ(form.resolution, 6);
    ASSERT_TRUE(form.projectDate.IsValid());
    EXPECT_TRUE(form.projectDate.IsSameDate(wxDateTime(15, wxDateTime::Dec, 2026)));

    // Writing into a fresh record rather than the source proves that toRecord sets each field
    // itself and does not rely on values already there.
    osg::ref_ptr<ModelInformation> back = new ModelInformation;
    form.toRecord(*back);
    EXPECT_EQ(back->getModelName(), info->getModelName());
    EXPECT_EQ(back->getReleaseDateVersion(), "v2");
    EXPECT_EQ(back->getProjectDate(), "2026-12-15");
    EXPECT_EQ(back->getPrimaryAuthors(), "Ana");
    EXPECT_EQ(back->getContributors(), "Bo");
    EXPECT_EQ(back->getPlaceofPublication(), "Zürich");
    EXPECT_EQ(back->getAccessInformationURL(), info->getAccessInformationURL());
    EXPECT_EQ(back->getSRSelection(), 6);
    EXPECT_TRUE(back->getSRCustomized());
    EXPECT_EQ(back->getCustomizedSRX(), 1920);
    EXPECT_EQ(back->getCustomizedSRY(), 1080);
    EXPECT_EQ(back->getBrandingOn(), true);
    EXPECT_EQ(back->getCollisionOn(), false);
    EXPECT_EQ(back->getLoopOn(), true);
    EXPECT_EQ(back->getNBarOn(), false);
    EXPECT_EQ(back->getEBarOn(), true);
    EXPECT_EQ(back->getInitialMatrix(), osg::Matrixd::translate(1, 2, 3));
}

TEST(ContentCreatorForm, StoredValuesTheWindowCannotShowLeaveItsControlsAlone)
{
    // Each case pairs a stored date text and resolution selection with what the form should hold:
    // whether the date is valid, and the resolution index, where -1 leaves the control as it is.
    struct Case
    {
        const char* projectDate;
        int selection;
        bool dateValid;
        int resolution;
    };
    // Selections 0, 6 and -1 pass through unchanged, while 7 and INT_MIN become -1; a date text
    // that cannot be read gives an invalid wxDateTime rather than today.
    const Case cases[] = {
        {"", 0, true, 0},            // no date yet: today
        {"not a date", 6, false, 6}, // the control keeps what it shows
        {"12/15/26", -1, true, -1},
        {"2026-02-30", 7, false, -1},
        {"\xff\xfe", INT_MIN, false, -1},
    };
    for (const Case& c : cases)
    {
        osg::ref_ptr<ModelInformation> info = new ModelInformation;
        info->setProjectDate(c.projectDate);
        info->setSRSelection(c.selection);
        const ContentCreatorForm form = ContentCreatorForm::fromRecord(*info, kToday);
        EXPECT_EQ(form.projectDate.IsValid(), c.dateValid) << c.projectDate;
        EXPECT_EQ(form.resolution, c.resolution) << c.selection;
    }
    // A new record has an empty date, so the form shows the given today.
    osg::ref_ptr<ModelInformation> info = new ModelInformation;
    EXPECT_TRUE(ContentCreatorForm::fromRecord(*info, kToday).projectDate.IsSameDate(kToday));
    EXPECT_EQ(ContentCreatorForm::fromRecord(*info, kToday).projectDate.GetYear(), 2027);
}

TEST(ContentCreatorForm, StoredTextThatIsNotUtf8IsReadAsWindows1252)
{
    // Mixed input: the model name holds bytes that are not valid UTF-8 and is converted into
    // UTF-8, while the contributors are already valid UTF-8 and must pass through unchanged, not
    // be converted a second time.
    osg::ref_ptr<ModelInformation> info = new ModelInformation;
    info->setModelName("Caf\xe9 \x93quoted\x94");
    info->setContributors("Caf\xc3\xa9");
    const ContentCreatorForm form = ContentCreatorForm::fromRecord(*info, kToday);
    EXPECT_EQ(form.modelName, "Caf\xc3\xa9 \xe2\x80\x9cquoted\xe2\x80\x9d");
    EXPECT_EQ(form.contributors, "Caf\xc3\xa9");
}

TEST(ContentCreatorForm, WhatTheWindowCannotHoldLeavesTheRecordAlone)
{
    osg::ref_ptr<ModelInformation> info = new ModelInformation;
    info->setProjectDate("1999-01-02");
    info->setSRSelection(4);
    // A default form with an invalid date and resolution -1 writes neither of them, so the
    // record's earlier date and selection survive toRecord.
    ContentCreatorForm form;
    form.projectDate = wxDateTime();
    form.resolution = -1;
    form.toRecord(*info);
    EXPECT_EQ(info->getProjectDate(), "1999-01-02");
    EXPECT_EQ(info->getSRSelection(), 4);
}
}

/*
 * Tests ProjectDate's writing and reading of dates. format writes a date as year-month-day with
 * dashes, and an invalid date as an empty string. parse reads that form back, and also reads
 * month/day/year with four- or two-digit years, a written-out month, and dashed dates. Text that
 * is not a date must give an invalid wxDateTime rather than some other date.
 */
#include "modelinfo/ProjectDate.h"

#include <gtest/gtest.h>

namespace
{
TEST(ProjectDate, IsWrittenAsIsoAndReadsBackWithItsCentury)
{
    const wxDateTime date(15, wxDateTime::Dec, 2026);
    EXPECT_EQ(ProjectDate::format(date), "2026-12-15");
    const wxDateTime back = ProjectDate::parse(ProjectDate::format(date));
    ASSERT_TRUE(back.IsValid());
    EXPECT_TRUE(back.IsSameDate(date));
    // A default-constructed wxDateTime is invalid, and format writes it as an empty string.
    EXPECT_EQ(ProjectDate::format(wxDateTime()), "");
}

TEST(ProjectDate, ReadsDatesOfOlderFiles)
{
    struct Case
    {
        const char* text;
        int year;
        wxDateTime::Month month;
        int day;
    };
    const Case cases[] = {
        {"12/15/2026", 2026, wxDateTime::Dec, 15},
        {"12/15/26", 2026, wxDateTime::Dec, 15},
        // Two-digit years as POSIX reads them: 00 to 68 in this century, 69 to 99 in the last.
        {"12/15/68", 2068, wxDateTime::Dec, 15},
        {"12/15/69", 1969, wxDateTime::Dec, 15},
        {"01/02/00", 2000, wxDateTime::Jan, 2},
        {"02/29/00", 2000, wxDateTime::Feb, 29},
        {"15 December 1999", 1999, wxDateTime::Dec, 15},
        {"1998-03-04", 1998, wxDateTime::Mar, 4},
    };
    for (const Case& c : cases)
    {
        const wxDateTime date = ProjectDate::parse(c.text);
        // ASSERT stops at the first case that does not parse, since its fields would mean nothing;
        // streaming c.text names that case.
        ASSERT_TRUE(date.IsValid()) << c.text;
        EXPECT_EQ(date.GetYear(), c.year) << c.text;
        EXPECT_EQ(date.GetMonth(), c.month) << c.text;
        EXPECT_EQ(date.GetDay(), c.day) << c.text;
    }
}

TEST(ProjectDate, TextThatIsNoDateGivesAnInvalidDate)
{
    // "99/99/99" has a month and a day out of range, so it must be rejected rather than read as
    // some date.
    for (const char* text : {"", "not a date", "\xff\xfe", "99/99/99"})
        EXPECT_FALSE(ProjectDate::parse(text).IsValid()) << text;
}
}

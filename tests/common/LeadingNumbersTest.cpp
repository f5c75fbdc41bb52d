/*
 * Tests readLeadingDouble and readLeadingInt, which read a number from the start of a text and
 * ignore whatever follows it. Doubles must agree with atof, including hexadecimal input,
 * infinities, NaN and underflow to zero, and must keep the point as the decimal separator even
 * under a comma locale. Integers stop at the first character that is not a digit and clamp to the
 * int range instead of wrapping.
 */
#include "common/LeadingNumbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>

TEST(LeadingNumbersTest, DoubleReadsTheStartOfTheTextAsAtofDoes)
{
    const struct
    {
        const char* text;
        double expected;
    } cases[] = {
        {"55", 55.0}, {"1.5", 1.5}, {"  -2.25xyz", -2.25}, {"1.5e1", 15.0},    {"1.5E+1", 15.0},   {"0x10", 16.0},
        {"abc", 0.0}, {"", 0.0},    {".5", 0.5},           {"6000,5", 6000.0}, {"+7 apples", 7.0}, {"1e-400", 0.0},
    };
    // The text is streamed in quotes on failure so that empty and space-led cases stay readable.
    // For example, "6000,5" stops at the comma and gives 6000, and "1e-400" underflows to 0.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(readLeadingDouble(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_TRUE(std::isinf(readLeadingDouble("inf")));
    EXPECT_TRUE(std::isinf(readLeadingDouble("1e999")));
    EXPECT_TRUE(std::isnan(readLeadingDouble("nan")));
}

TEST(LeadingNumbersTest, DoubleKeepsThePointUnderACommaLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because the pointer that setlocale returns may be overwritten by the next
    // setlocale call.
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    const double value = readLeadingDouble("1.5");
    // The locale is restored before the check, so a failing expectation cannot leave a comma
    // locale in place for later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_DOUBLE_EQ(value, 1.5);
}

TEST(LeadingNumbersTest, IntTakesTheLeadingDigitsAndSaturates)
{
    const struct
    {
        const char* text;
        int expected;
    } cases[] = {
        {"100", 100},
        {"  +36pt", 36},
        {"-5", -5},
        {"0", 0},
        {"", 0},
        {"abc", 0},
        {"- 5", 0},
        {"12.9", 12},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999999999999999999", INT_MIN},
    };
    // "12.9" stops at the point and gives 12; "2147483648" is one past INT_MAX and clamps to
    // INT_MAX instead of wrapping to a negative number.
    for (const auto& c : cases) EXPECT_EQ(readLeadingInt(c.text), c.expected) << '"' << c.text << '"';
}

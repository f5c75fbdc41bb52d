/*
 * Runs a table of inputs through EResourcesInfoCard::breakIntoLines, which cuts text into lines of
 * at most maxChars characters and at most maxLines lines, and reports the line count and whether
 * it truncated. Each case starts from "stale", 0 lines and truncated set to true, so every output
 * has to be overwritten.
 */
#include "resources/EResourcesInfoCard.h"

#include <gtest/gtest.h>

#include <string>

TEST(EResourcesInfoCard, BreakIntoLinesCutsByCharacters)
{
    const std::string ascii100(100, 'a');
    const std::string ascii200(200, 'b');
    // 40 two-byte letters and 3-byte signs: characters are counted, sequences kept whole.
    std::string accented;
    // 34 two-byte sequences make 68 bytes, so the first line ends at byte 68.
    for (int i = 0; i < 40; ++i) accented += "\xc3\xa9";
    // One three-byte sequence plus 33 x's makes 34 characters in 36 bytes, so the break falls at
    // byte 36.
    const std::string mixed = "\xe2\x82\xac" + std::string(33, 'x') + "\xe2\x82\xac" + "y";
    const struct
    {
        const char* name;
        std::string text;
        int maxChars;
        int maxLines;
        int breakKind;
        std::string out;
        int lines;
        bool truncated;
    } cases[] = {
        {"empty", "", 34, 5, 1, "", 1, false},
        {"100 characters", ascii100, 34, 5, 1,
         std::string(34, 'a') + "\n" + std::string(34, 'a') + "\n" + std::string(32, 'a'), 3, false},
        {"exactly two lines", std::string(68, 'c'), 34, 5, 1, std::string(34, 'c') + "\n" + std::string(34, 'c'), 2,
         false},
        {"200 characters", ascii200, 34, 5, 1,
         [] {
             // 200 characters would need six lines of 34. Five full lines each end in a newline,
             // then "..." makes a sixth, so lines is 6 and truncated is true.
             std::string s;
             for (int i = 0; i < 5; ++i) s += std::string(34, 'b') + "\n";
             return s + "...";
         }(),
         6, true},
        {"double breaks", "abcdef", 3, 5, 2, "abc\n\ndef", 2, false},
        {"no breaks", "abcdef", 3, 5, 0, "abcdef", 2, false},
        {"two-byte letters", accented, 34, 5, 1, accented.substr(0, 68) + "\n" + accented.substr(68), 2, false},
        {"three-byte signs", mixed, 34, 5, 1, mixed.substr(0, 36) + "\n" + mixed.substr(36), 2, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string out = "stale";
        int lines = 0;
        bool truncated = true;
        // breakKind picks the separator: 1 puts one newline, 2 an empty line and 0 nothing, yet
        // "abcdef" still counts as 2 lines.
        EResourcesInfoCard::breakIntoLines(c.text, out, lines, c.maxChars, c.maxLines, truncated, c.breakKind);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(truncated, c.truncated);
    }
}

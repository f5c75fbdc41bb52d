// Word splitting and wrapping of the fixed-size labels' texts, by characters, with the line
// limit and "...".

#include "overlays/TextWrapping.h"

#include <gtest/gtest.h>

namespace
{
using Words = std::vector<std::string>;

Words split(const std::string& text, bool commas)
{
    Words words;
    if (commas)
        splitWords(text, words);
    else
        splitAtSpaces(text, words);
    return words;
}
}

TEST(TextWrapping, SplittersSeparateAtSpacesAndOptionallyCommas)
{
    struct Case
    {
        std::string text;
        Words words;
        Words atSpaces;
    };
    const Case cases[] = {
        {"a, b,,c\nd", {"a", "b", "c", "d"}, {"a,", "b,,c", "d"}},
        {" x", {"", "x"}, {"", "x"}},
        {"", {}, {}},
        {"end  , ", {"end"}, {"end", ","}},
        {"one\n\ntwo", {"one", "two"}, {"one", "two"}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(split(c.text, true), c.words) << "'" << c.text << "'";
        EXPECT_EQ(split(c.text, false), c.atSpaces) << "'" << c.text << "'";
    }
    // Words are appended to what the vector holds.
    Words words{"kept"};
    splitWords("new", words);
    EXPECT_EQ(words, (Words{"kept", "new"}));
}

TEST(TextWrapping, WrapsByCharacterCountWithLineLimit)
{
    struct Case
    {
        std::string text;
        int maxChars;
        int maxLines;
        int breakKind;
        std::string out;
        int lines;
        bool truncated;
    };
    const Case cases[] = {
        // A word that exactly fills a line ends it.
        {"one two three", 7, 3, 1, "one two\nthree ", 2, false},
        // Four words that each fill a line, two lines allowed.
        {"aaaaa bbbbb ccccc ddddd", 5, 2, 1, "aaaaa\nbbbbb\n...", 3, true},
        {"", 10, 2, 1, "", 1, false},
        // A word longer than the line stands alone; as the first word the text starts with a break.
        {"extraordinarily long", 8, 3, 1, "\nextraordinarily \nlong ", 3, false},
        // "..." after a word that exactly fills the last line, even with nothing after it.
        {"abc defgh", 9, 1, 1, "abc defgh\n...", 2, true},
        // Breaks of kind 2 leave an empty line; other kinds write nothing.
        {"ab cd ef", 5, 3, 2, "ab cd\n\nef ", 2, false},
        {"ab cd ef", 5, 3, 0, "ab cdef ", 2, false},
        // Characters, not bytes: "Café" is four characters.
        {"Caf\xC3\xA9 au lait", 7, 2, 1, "Caf\xC3\xA9 au\nlait ", 2, false},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9 x", 5, 1, 1, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\n...", 2,
         true},
    };
    for (const Case& c : cases)
    {
        std::string out = "old";
        int lines = -1;
        bool truncated = true;
        wrapWords(c.text, out, lines, c.maxChars, c.maxLines, truncated, c.breakKind);
        EXPECT_EQ(out, c.out) << "'" << c.text << "'";
        EXPECT_EQ(lines, c.lines) << "'" << c.text << "'";
        EXPECT_EQ(truncated, c.truncated) << "'" << c.text << "'";
    }
}

TEST(TextWrapping, WrapTextKeepsCommasInsideWords)
{
    std::string out;
    int lines = 0;
    bool truncated = false;
    wrapWords("red,green blue", out, lines, 20, 2, truncated, 1);
    EXPECT_EQ(out, "red green blue ");
    wrapText("red,green blue", out, lines, 20, 2, truncated, 1);
    EXPECT_EQ(out, "red,green blue ");
    EXPECT_EQ(utf8Length("Caf\xC3\xA9"), 4);
}

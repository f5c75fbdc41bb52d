// Stored strings of any origin become UTF-8: ours pass as they are, Windows-1252 ones are decoded.

#include "common/TextDecoding.h"

#include <gtest/gtest.h>

using textdecoding::isValidUtf8;
using textdecoding::toUtf8FromStored;

TEST(TextDecoding, ValidUtf8PassesUnchanged)
{
    const char* const texts[] = {"",
                                 "plain ASCII \x01\x7F",
                                 "\xC3\xBF" /* U+00FF */,
                                 "x\xC4\x80y" /* U+0100 */,
                                 "\xEF\xBF\xBF" /* U+FFFF */,
                                 "\xF0\x90\x80\x80" /* U+10000 */,
                                 "\xF4\x8F\xBF\xBF" /* U+10FFFF */,
                                 "K\xC3\xB6ln \xE5\xA4\xA7"};
    for (const char* text : texts)
    {
        EXPECT_TRUE(isValidUtf8(text)) << text;
        EXPECT_EQ(toUtf8FromStored(text), text);
    }
}

TEST(TextDecoding, AnythingElseIsReadAsWindows1252)
{
    struct Case
    {
        std::string stored;
        const char* expected;
    };
    std::string high;
    for (int c = 0x80; c <= 0x9F; ++c) high += static_cast<char>(c);
    const Case cases[] = {
        {"Mod\xE9l \x80", u8"Modél €"},
        // The five bytes the code page leaves undefined become the replacement character.
        {high, u8"€\uFFFD‚ƒ„…†‡ˆ‰Š‹Œ\uFFFDŽ\uFFFD\uFFFD‘’“”•–—˜™š›œ\uFFFDžŸ"},
        {"\xA0\xE9\xFF", u8"\u00A0éÿ"},
        // Byte runs that look like UTF-8 but are not: an overlong form, a surrogate, a code
        // past U+10FFFF, a cut sequence and a stray continuation byte.
        {"\xC0\x80", u8"À\u20AC"},
        {"\xED\xA0\x80", u8"í\u00A0\u20AC"},
        {"\xF4\x90\x80\x80", u8"ô\uFFFD€€"},
        {"ab\xE2\x82", u8"abâ‚"},
        {"\xA9 2024", u8"© 2024"},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(isValidUtf8(c.stored)) << c.stored;
        EXPECT_EQ(toUtf8FromStored(c.stored), c.expected) << c.stored;
        EXPECT_TRUE(isValidUtf8(toUtf8FromStored(c.stored)));
    }
}

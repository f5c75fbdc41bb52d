/*
 * Converts stored text to UTF-8. toUtf8FromStored returns the bytes unchanged when isValidUtf8
 * accepts them. Otherwise it reads each byte as one Windows-1252 character and encodes that
 * character with appendUtf8. Bytes below 0x80 and from 0xA0 up keep their own value as the code
 * point; only bytes 0x80–0x9F are looked up in the table.
 */
#include "common/TextDecoding.h"

namespace textdecoding
{
namespace
{
// The characters Windows-1252 puts at 0x80-0x9F; 0 where it defines none.
const unsigned short kWindows1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                             0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                             0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                             0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

const unsigned int kReplacement = 0xFFFD;

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Windows-1252 decodes to the basic plane only: one to three bytes.
void appendUtf8(std::string& out, unsigned int code)
{
    if (code < 0x80)
        out += static_cast<char>(code);
    else if (code < 0x800)
    {
        // Example: byte 0xE9 is outside 0x80–0x9F, so it stays code point 0xE9 and is written as
        // C3 A9.
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        // Three bytes suffice because every code passed here is below 0x10000: a byte value, a
        // table entry or kReplacement.
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}
} // namespace

bool isValidUtf8(const std::string& bytes)
{
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n)
    {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned int minimum = 0;
        unsigned int code = 0;
        // Stray continuation bytes (0x80–0xBF) and 0xF8–0xFF match none of these lead patterns and
        // make the text invalid.
        if ((c & 0xE0) == 0xC0)
        {
            length = 2;
            minimum = 0x80;
            code = c & 0x1F;
        }
        else if ((c & 0xF0) == 0xE0)
        {
            length = 3;
            minimum = 0x800;
            code = c & 0x0F;
        }
        else if ((c & 0xF8) == 0xF0)
        {
            length = 4;
            minimum = 0x10000;
            code = c & 0x07;
        }
        else
            return false;
        // Checked before any continuation byte is read, so a sequence cut off by the end of the
        // string never reads past it.
        if (n - i < length) return false;
        for (std::size_t k = 1; k < length; ++k)
        {
            const unsigned char next = static_cast<unsigned char>(bytes[i + k]);
            if (!isContinuation(next)) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Rejects overlong forms: C0 80 decodes to 0, which is below its minimum of 0x80. Also
        // rejects values past U+10FFFF and UTF-16 surrogate halves.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

std::string toUtf8FromStored(const std::string& bytes)
{
    if (isValidUtf8(bytes)) return bytes;
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char byte : bytes)
    {
        const unsigned char c = static_cast<unsigned char>(byte);
        unsigned int code = c;
        // A zero table entry marks a byte with no character; it becomes kReplacement.
        if (c >= 0x80 && c <= 0x9F) code = kWindows1252High[c - 0x80] ? kWindows1252High[c - 0x80] : kReplacement;
        appendUtf8(out, code);
    }
    return out;
}
} // namespace textdecoding

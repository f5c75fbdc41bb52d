/*
 * Splits text into words and packs them into lines by character count. Both public wrappers split
 * first and hand the words to wrap, which measures each word with utf8Length, joins lines with the
 * text from lineBreak and stops with "..." once the line count passes maxLines.
 */
#include "overlays/TextWrapping.h"

namespace
{

void split(const std::string& original, std::vector<std::string>& words, const char* separators)
{
    std::string text = original;
    for (char& c : text)
        if (c == '\n') c = ' ';
    std::string::size_type pos = 0;
    while (pos < text.size())
    {
        const std::string::size_type end = text.find_first_of(separators, pos);
        if (end == std::string::npos)
        {
            words.push_back(text.substr(pos));
            return;
        }
        words.push_back(text.substr(pos, end - pos));
        // Skips a whole run of separators; a text that ends in separators ends here without an
        // empty last word, so "a, b," gives "a" and "b".
        pos = text.find_first_not_of(separators, end);
        if (pos == std::string::npos) return;
    }
}

const char* lineBreak(int breakKind)
{
    switch (breakKind)
    {
    case 1: return "\n";
    case 2: return "\n\n";
    default: return "";
    }
}

void wrap(const std::vector<std::string>& words, std::string& out, int& lineCount, int maxChars, int maxLines,
          bool& truncated, int breakKind)
{
    // Counting starts at one line even for an empty word list, which leaves out empty.
    lineCount = 1;
    out.clear();
    truncated = false;
    const char* brk = lineBreak(breakKind);
    int n = 0;
    for (const std::string& word : words)
    {
        const int length = utf8Length(word);
        // n is the current line's characters, each placed word counting one more for its trailing
        // space.
        n += length;
        // Example: maxChars 10, "hello" then "world": after "hello " n is 6, "world" makes it 11,
        // so a new line starts with n = 6.
        if (n > maxChars)
        {
            ++lineCount;
            out += brk;
            // Past maxLines the overflowing word is dropped and "..." follows the break.
            if (lineCount > maxLines)
            {
                out += "...";
                truncated = true;
                return;
            }
            out += word;
            out += ' ';
            n = length + 1;
        }
        else if (n == maxChars)
        {
            // A word ending exactly at maxChars closes its line with no trailing space, and the
            // next line starts at 0.
            ++lineCount;
            out += word;
            out += brk;
            if (lineCount > maxLines)
            {
                out += "...";
                truncated = true;
                return;
            }
            n = 0;
        }
        else
        {
            out += word;
            out += ' ';
            n += 1;
        }
    }
}

} // namespace

void splitWords(const std::string& text, std::vector<std::string>& words) { split(text, words, " ,"); }

void splitAtSpaces(const std::string& text, std::vector<std::string>& words) { split(text, words, " "); }

int utf8Length(const std::string& text)
{
    int count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

void wrapWords(const std::string& text, std::string& out, int& lineCount, int maxChars, int maxLines, bool& truncated,
               int breakKind)
{
    std::vector<std::string> words;
    splitWords(text, words);
    wrap(words, out, lineCount, maxChars, maxLines, truncated, breakKind);
}

void wrapText(const std::string& text, std::string& out, int& lineCount, int maxChars, int maxLines, bool& truncated,
              int breakKind)
{
    std::vector<std::string> words;
    splitAtSpaces(text, words);
    wrap(words, out, lineCount, maxChars, maxLines, truncated, breakKind);
}

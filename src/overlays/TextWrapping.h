#pragma once
// Word wrapping for the fixed-size labels of the head-up display: texts are broken into lines
// by a number of characters before they are put into a label. Texts are UTF-8; lengths count
// characters, not bytes.

#include <string>
#include <vector>

/** Appends the words of `text` to `words`. Newlines count as spaces; a word ends at a space or
    a comma; runs of spaces and commas are skipped. A text that begins with a separator yields
    an empty first word. */
void splitWords(const std::string& text, std::vector<std::string>& words);

/** Like splitWords, but only spaces separate words: commas stay inside them. */
void splitAtSpaces(const std::string& text, std::vector<std::string>& words);

/** The number of characters (not bytes) of a UTF-8 text. */
int utf8Length(const std::string& text);

/**
 * Wraps the words of splitWords(text) into `out`, at most `maxChars` characters a line and
 * `maxLines` lines. `lineCount` receives the number of lines counted, `truncated` whether the
 * text was cut (then "..." ends it). `breakKind` 1 puts "\n" between lines, 2 puts "\n\n", any
 * other value nothing.
 *
 * Lines keep their trailing space; a word longer than a line stands on a line of its own; a
 * word that exactly fills the last allowed line is followed by "..." even when nothing follows.
 */
void wrapWords(const std::string& text, std::string& out, int& lineCount, int maxChars, int maxLines, bool& truncated,
               int breakKind);

/** wrapWords on splitAtSpaces(text): commas never end a word. */
void wrapText(const std::string& text, std::string& out, int& lineCount, int maxChars, int maxLines, bool& truncated,
              int breakKind);

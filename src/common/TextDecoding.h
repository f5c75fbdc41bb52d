#pragma once
#include <string>

/** Stored text from files of any origin, as the UTF-8 that every narrow string of the program is.

    Files written on Windows hold their strings in the system's code page, Windows-1252, while
    ours hold UTF-8. A stored string that is valid UTF-8 is taken as such; any other is read as
    Windows-1252, byte by byte. Left as raw bytes it would show as an empty text in the toolkit. */
namespace textdecoding
{
/** Whether the bytes are well-formed UTF-8 (shortest forms, no surrogates, at most U+10FFFF). */
bool isValidUtf8(const std::string& bytes);
/** The stored bytes unchanged when they are valid UTF-8, else each byte decoded as Windows-1252
    (the five bytes it leaves undefined become U+FFFD). */
std::string toUtf8FromStored(const std::string& bytes);
}

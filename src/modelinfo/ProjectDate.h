#pragma once
#include <wx/datetime.h>

#include <string>

/** How a model's project date is stored. Written as ISO 8601 ("2026-12-15"), which reads back
    the same under every locale; the locale's short format loses the century under the C
    locale ("12/15/26" reads back as the year 26). */
class ProjectDate
{
public:
    /** The stored text of a date; empty for an invalid date. */
    static std::string format(const wxDateTime& date);
    /** Reads a stored date: ISO 8601, or any form the toolkit's date parser accepts (files
        written in a locale's short format). A year given with two digits is taken as
        1969 to 2068. An invalid date when the text is empty or does not parse. */
    static wxDateTime parse(const std::string& text);
};

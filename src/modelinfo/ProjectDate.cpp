#include "modelinfo/ProjectDate.h"

#include "common/Utf8.h"

#include <cctype>

namespace
{
bool hasFourDigitRun(const std::string& text)
{
    int run = 0;
    for (char c : text)
    {
        run = std::isdigit(static_cast<unsigned char>(c)) ? run + 1 : 0;
        if (run >= 4) return true;
    }
    return false;
}
}

std::string ProjectDate::format(const wxDateTime& date)
{
    if (!date.IsValid()) return std::string();
    return fromWx(date.FormatISODate());
}

wxDateTime ProjectDate::parse(const std::string& text)
{
    wxDateTime date;
    if (text.empty()) return date;
    const wxString wide = toWx(text);
    wxString::const_iterator end;
    if (date.ParseISODate(wide)) return date;
    date = wxDateTime();
    if (!date.ParseDate(wide, &end) || !date.IsValid()) return wxDateTime();
    // A short format with a two-digit year ("12/15/26") parses as a year of the first century;
    // such years follow the POSIX rule, 69 to 99 for 1969 to 1999.
    if (date.GetYear() < 100 && !hasFourDigitRun(text))
        date.SetYear(date.GetYear() + (date.GetYear() < 69 ? 2000 : 1900));
    return date;
}

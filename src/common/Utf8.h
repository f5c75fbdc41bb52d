#pragma once
#include <string>
#include <wx/string.h>

// Every narrow string of the program is UTF-8. These two helpers are the only
// way text crosses between toolkit strings and narrow strings: the toolkit's
// default conversion turns non-ASCII text into an empty string under the C locale.
inline wxString toWx(const std::string& utf8) { return wxString::FromUTF8(utf8.c_str(), utf8.size()); }
inline std::string fromWx(const wxString& text)
{
    const wxScopedCharBuffer buffer = text.utf8_str();
    return std::string(buffer.data(), buffer.length());
}

#include "common/LeadingNumbers.h"

#include <climits>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace
{
// The toolkit's start-up may set the user's locale: numbers typed into the program's fields
// always use '.', whatever the C library's current locale says.
locale_t classicLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
}

double readLeadingDouble(const std::string& text)
{
    if (const locale_t locale = classicLocale()) return strtod_l(text.c_str(), nullptr, locale);
    return std::strtod(text.c_str(), nullptr);
}

int readLeadingInt(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        value = value * 10 + (text[i] - '0');
        // Past the range every further digit only makes it larger: stop before the sum overflows.
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) return value > static_cast<long long>(INT_MAX) ? INT_MIN : static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

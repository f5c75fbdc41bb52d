#pragma once
#include <string>

/** The number at the start of `text` as the C library's atof reads it, always with '.' as the
    decimal point: leading blanks, a sign, decimal or hexadecimal digits with an exponent, "inf"
    and "nan"; 0 when the text does not start with a number. An exponent beyond the range gives
    an infinity, which callers must refuse where they need a finite value. */
double readLeadingDouble(const std::string& text);

/** The integer at the start of `text`: optional blanks and one sign, then the decimal digits up
    to the first other character; 0 when there are none. Values beyond the int range saturate at
    its ends (atoi's result is undefined there). */
int readLeadingInt(const std::string& text);

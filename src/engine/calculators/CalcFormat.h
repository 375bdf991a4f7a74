#pragma once
// Number reading and writing for the calculator windows.
// readNumber turns a field's text into a number the forgiving way the calculators want: empty or
// non-numeric text counts as 0. formatFloat writes a number through a picture such as "0.00000" or
// "0.###" with the program's number formats (NumberFormat).
#include <QString>

namespace calvex {

class CalcFormat
{
public:
    // The number in text (surrounding blanks ignored), or 0 when it is empty, not a plain decimal
    // number, or out of range.
    static long double readNumber(const QString &text);
    // True when text holds a plain decimal number; the value goes to *value.
    static bool tryReadNumber(const QString &text, long double *value);
    // value written through picture ("0", "0.00", "0.###", "0.000###" ...).
    static QString formatFloat(long double value, const QString &picture);
};

} // namespace calvex

#pragma once
// Reading cell texts as numbers the way the program always has: surrounding blanks are allowed, then an
// optional sign, digits with at most one decimal point, an optional exponent. Anything else is not a
// number (no thousands separators, no "inf"/"nan", no hex).
#include <QString>
#include <optional>

namespace calvex {

std::optional<long double> parseNumber(const QString &text);

// The number, or the fallback when the text is not a number.
inline long double numberOr(const QString &text, long double fallback)
{
    const auto v = parseNumber(text);
    return v ? *v : fallback;
}

} // namespace calvex

#include "engine/calculators/CalcFormat.h"

#include "engine/calc/NumberFormat.h"

#include <charconv>

namespace calvex {

bool CalcFormat::tryReadNumber(const QString &text, long double *value)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    const char *p = bytes.constData();
    const char *end = p + bytes.size();
    // Accept [sign] digits [. digits] [e [sign] digits] and nothing else (no hex, inf or nan).
    const char *q = p;
    if (q != end && (*q == '+' || *q == '-'))
        ++q;
    int mantissaDigits = 0;
    while (q != end && *q >= '0' && *q <= '9') {
        ++q;
        ++mantissaDigits;
    }
    if (q != end && *q == '.') {
        ++q;
        while (q != end && *q >= '0' && *q <= '9') {
            ++q;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return false;
    if (q != end && (*q == 'e' || *q == 'E')) {
        ++q;
        if (q != end && (*q == '+' || *q == '-'))
            ++q;
        int exponentDigits = 0;
        while (q != end && *q >= '0' && *q <= '9') {
            ++q;
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return false;
    }
    if (q != end)
        return false;
    // from_chars does not take a leading '+'.
    const char *start = (*p == '+') ? p + 1 : p;
    long double v = 0;
    const auto result = std::from_chars(start, end, v);
    if (result.ec != std::errc() || result.ptr != end)
        return false;
    *value = v;
    return true;
}

long double CalcFormat::readNumber(const QString &text)
{
    long double v = 0;
    return tryReadNumber(text, &v) ? v : 0.0L;
}

QString CalcFormat::formatFloat(long double value, const QString &picture)
{
    return NumberFormat::format(picture, value);
}

} // namespace calvex

#include "engine/calculators/CalcFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");

    int minDecimals = 0;
    int maxDecimals = 0;
    const int point = picture.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        for (int i = point + 1; i < picture.size(); ++i) {
            if (picture[i] == QLatin1Char('0')) {
                ++minDecimals;
                ++maxDecimals;
            } else if (picture[i] == QLatin1Char('#')) {
                ++maxDecimals;
            }
        }
    }

    // 18 significant digits of the magnitude: d.ddddddddddddddddde[+-]x
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17Le", std::fabs(value));
    QByteArray digits;
    for (const char *c = buffer; *c && *c != 'e'; ++c)
        if (*c >= '0' && *c <= '9')
            digits.append(*c);
    const char *e = std::strchr(buffer, 'e');
    int exponent = e ? std::atoi(e + 1) : 0;
    if (value == 0)
        exponent = 0;
    if (exponent >= 18) // beyond the digits we keep: write it plainly
        return QString::number(double(value), 'g', 18);

    // digits[0] has weight 10^exponent. Keep the digits down to 10^-maxDecimals.
    int intDigits = exponent + 1; // may be <= 0 for values below 1
    int keep = intDigits + maxDecimals;
    QByteArray kept;
    if (keep >= 0 && value != 0) {
        kept = digits.left(keep);
        while (kept.size() < keep)
            kept.append('0');
        const bool roundUp = keep < digits.size() && digits[keep] >= '5';
        if (roundUp) {
            int i = kept.size() - 1;
            while (i >= 0 && kept[i] == '9') {
                kept[i] = '0';
                --i;
            }
            if (i >= 0) {
                kept[i] = char(kept[i] + 1);
            } else {
                kept.prepend('1');
                ++intDigits;
            }
        }
    }
    // Lay the kept digits out as integer part and fraction.
    QByteArray intPart;
    QByteArray fraction;
    if (intDigits > 0) {
        intPart = kept.left(intDigits);
        fraction = kept.mid(intDigits);
    } else {
        fraction = QByteArray(-intDigits, '0') + kept;
    }
    while (fraction.size() < maxDecimals)
        fraction.append('0');
    fraction.truncate(maxDecimals);
    // Strip leading zeros of the integer part, keep one.
    int lead = 0;
    while (lead < intPart.size() - 1 && intPart[lead] == '0')
        ++lead;
    intPart = intPart.mid(lead);
    if (intPart.isEmpty())
        intPart = "0";
    while (fraction.size() > minDecimals && fraction.endsWith('0'))
        fraction.chop(1);

    const bool zero = intPart == "0" && fraction.count('0') == fraction.size();
    QString out;
    if (value < 0 && !zero)
        out += QLatin1Char('-');
    out += QString::fromLatin1(intPart);
    if (!fraction.isEmpty())
        out += QLatin1Char('.') + QString::fromLatin1(fraction);
    return out;
}

} // namespace calvex

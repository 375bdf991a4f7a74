#include "engine/calculators/CalcFormat.h"

#include "engine/calc/NumberFormat.h"

#include <charconv>

namespace calvex {

QString CalcFormat::halfWidth(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E) // full-width ASCII forms typed with a Chinese input method
            out.append(QChar(char16_t(u - 0xFEE0)));
        else if (u == 0x3002) // the ideographic full stop stands for the decimal point
            out.append(u'.');
        else if (u == 0x3000)
            out.append(u' ');
        else
            out.append(ch);
    }
    return out;
}

bool CalcFormat::tryReadNumber(const QString &text, long double *value)
{
    const QString plain = halfWidth(text).trimmed();
    for (const QChar ch : plain)
        if (ch.unicode() > 0x7F)
            return false;
    const QByteArray bytes = plain.toLatin1();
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

QString CalcFormat::inputProblem(const QString &text, bool negativeAllowed)
{
    if (text.trimmed().isEmpty())
        return QString();
    long double v = 0;
    if (!tryReadNumber(text, &v))
        return QStringLiteral("请输入数字");
    if (!negativeAllowed && v < 0)
        return QStringLiteral("不能为负数");
    return QString();
}

QString CalcFormat::formatFloat(long double value, const QString &picture)
{
    return NumberFormat::format(picture, value);
}

} // namespace calvex

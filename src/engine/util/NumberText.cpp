#include "engine/util/NumberText.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace calvex {

static bool isBlank(QChar c)
{
    return c.unicode() <= ' ';
}

std::optional<long double> parseNumber(const QString &text)
{
    qsizetype i = 0, n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    while (n > i && isBlank(text[n - 1]))
        --n;
    std::string s;
    s.reserve(size_t(n - i));
    qsizetype p = i;
    if (p < n && (text[p] == u'+' || text[p] == u'-'))
        s += char(text[p++].unicode());
    int digits = 0;
    while (p < n && text[p] >= u'0' && text[p] <= u'9') {
        s += char(text[p++].unicode());
        ++digits;
    }
    if (p < n && text[p] == u'.') {
        s += '.';
        ++p;
        while (p < n && text[p] >= u'0' && text[p] <= u'9') {
            s += char(text[p++].unicode());
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (p < n && (text[p] == u'e' || text[p] == u'E')) {
        s += 'e';
        ++p;
        if (p < n && (text[p] == u'+' || text[p] == u'-'))
            s += char(text[p++].unicode());
        int expDigits = 0;
        while (p < n && text[p] >= u'0' && text[p] <= u'9') {
            s += char(text[p++].unicode());
            ++expDigits;
        }
        if (expDigits == 0)
            return std::nullopt;
    }
    if (p != n)
        return std::nullopt;
    errno = 0;
    char *end = nullptr;
    const long double v = std::strtold(s.c_str(), &end);
    if (errno == ERANGE && (v == HUGE_VALL || v == -HUGE_VALL))
        return std::nullopt; // out of the extended range
    return v;
}

} // namespace calvex

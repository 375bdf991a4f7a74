#include "engine/calc/NumberFormat.h"

#include <QStringList>

#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>

namespace calvex {

namespace {

constexpr int kSignificant = 18; // decimal digits an extended is taken to before rounding
constexpr int kFixedLimit = 18;  // more integer digits than this: general form

// A decimal 0.d1d2...dn x 10^exponent; no trailing zeros; count 0 is zero.
struct Decimal {
    char digits[kSignificant + 2];
    int count = 0;
    int exponent = 0;

    void trim()
    {
        while (count > 0 && digits[count - 1] == '0')
            --count;
        if (count == 0)
            exponent = 0;
    }

    // Keeps `keep` digits, rounding half away from zero on the digit after them.
    void roundAt(int keep)
    {
        if (keep >= count)
            return;
        if (keep < 0) {
            count = 0;
            exponent = 0;
            return;
        }
        const bool up = digits[keep] >= '5';
        count = keep;
        if (up) {
            int i = keep - 1;
            while (i >= 0 && digits[i] == '9')
                --i;
            if (i < 0) {
                digits[0] = '1';
                count = 1;
                ++exponent;
            } else {
                ++digits[i];
                count = i + 1;
            }
        }
        trim();
    }

    char at(int i) const { return i >= 0 && i < count ? digits[i] : '0'; }
};

constexpr unsigned long long kPow10u[20] = {
    1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL, 1000000ULL, 10000000ULL, 100000000ULL,
    1000000000ULL, 10000000000ULL, 100000000000ULL, 1000000000000ULL, 10000000000000ULL,
    100000000000000ULL, 1000000000000000ULL, 10000000000000000ULL, 100000000000000000ULL,
    1000000000000000000ULL, 10000000000000000000ULL,
};

// The exact route for the usual magnitudes (0.01 to 1e18): value = M * 2^e with a 64-bit M, so
// value * 10^k is M * 10^k / 2^-e in 128-bit integers, rounded to 18 digits half to even as the
// library conversion rounds. False when the value is outside that range.
bool toDecimalExact(long double value, Decimal &d)
{
    int e2 = 0;
    const long double m = std::frexp(value, &e2); // value = m * 2^e2, 0.5 <= m < 1
    const int shift = 64 - e2;                    // value = M / 2^shift
    const int p10 = int(std::floor((e2 - 1) * 0.30102999566398120)); // floor(log10 value) or one less
    const int k = 17 - p10;                       // value * 10^k has 18 or 19 integer digits
    if (k < 0 || k > 19 || shift <= 0 || shift >= 128)
        return false;
    using u128 = unsigned __int128;
    const auto mantissa = static_cast<unsigned long long>(std::ldexp(m, 64));
    const u128 scaled = u128(mantissa) * kPow10u[k];
    u128 n = scaled >> shift;
    const u128 rest = scaled & ((u128(1) << shift) - 1);
    const u128 half = u128(1) << (shift - 1);
    int exponent = p10 + 1;
    bool up;
    if (n >= u128(kPow10u[18])) {
        const unsigned last = unsigned(n % 10);
        n /= 10;
        ++exponent;
        up = last > 5 || (last == 5 && (rest != 0 || (n & 1)));
    } else {
        up = rest > half || (rest == half && (n & 1));
    }
    unsigned long long digits = static_cast<unsigned long long>(n) + (up ? 1 : 0);
    if (digits == kPow10u[18]) {
        digits = kPow10u[17];
        ++exponent;
    }
    for (int i = kSignificant - 1; i >= 0; --i) {
        d.digits[i] = char('0' + digits % 10);
        digits /= 10;
    }
    d.count = kSignificant;
    d.exponent = exponent;
    d.trim();
    return true;
}

// The 18-significant-digit decimal of a finite, non-negative number (correctly rounded).
Decimal toDecimal(long double value)
{
    Decimal d;
    if (value == 0)
        return d;
    if (toDecimalExact(value, d))
        return d;
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::scientific, kSignificant - 1);
    *res.ptr = '\0';
    // "d.ddddddddddddddddde+XX"
    const char *p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9' && d.count < kSignificant)
            d.digits[d.count++] = *p;
    int e = 0;
    if (*p == 'e') {
        ++p;
        const bool negative = *p == '-';
        if (*p == '-' || *p == '+')
            ++p;
        for (; *p >= '0' && *p <= '9'; ++p)
            e = e * 10 + (*p - '0');
        if (negative)
            e = -e;
    }
    d.exponent = e + 1;
    d.trim();
    return d;
}

bool isPlaceholder(QChar c) { return c == u'0' || c == u'#'; }

// Splits at ";" outside quotes.
QStringList splitSections(const QString &picture)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (QChar c : picture) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

} // namespace

NumberFormat::NumberFormat(const QString &picture) : m_picture(picture)
{
    if (picture.isEmpty())
        return;
    const QStringList parts = splitSections(picture);
    for (qsizetype i = 0; i < parts.size() && i < 3; ++i)
        m_sections.push_back(scan(parts[i]));
}

NumberFormat::Section NumberFormat::scan(const QString &text)
{
    Section s;
    s.text = text;
    s.empty = text.isEmpty();
    bool afterPoint = false;
    int firstIntZero = -1;
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (isPlaceholder(c)) {
            if (afterPoint) {
                ++s.decPlaces;
                if (c == u'0')
                    s.minDec = s.decPlaces;
            } else {
                if (c == u'0' && firstIntZero < 0)
                    firstIntZero = s.intPlaces;
                ++s.intPlaces;
            }
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            s.thousands = true;
        } else if ((c == u'e' || c == u'E') && i + 1 < text.size() && (text[i + 1] == u'+' || text[i + 1] == u'-')) {
            s.scientific = true;
            // the exponent's own digits are not digit placeholders of the number
            i += 2;
            while (i < text.size() && text[i] == u'0')
                ++i;
            --i;
        }
    }
    s.minInt = firstIntZero < 0 ? 0 : s.intPlaces - firstIntZero;
    s.plain = !s.scientific && !s.thousands && s.intPlaces > 0 && s.intPlaces <= 20 && s.decPlaces <= 30;
    for (QChar c : text)
        s.plain = s.plain && (isPlaceholder(c) || c == u'.');
    s.plain = s.plain && text.count(u'.') <= 1;
    return s;
}

QString NumberFormat::formatSection(const Section &s, long double absValue, bool minus, bool *roundsToZero) const
{
    Decimal d = toDecimal(absValue);
    if (!s.scientific && d.exponent > kFixedLimit)
        return general(minus ? -absValue : absValue);

    if (s.plain) {
        // The common pictures: digits, a point and decimals, nothing else.
        d.roundAt(d.exponent + s.decPlaces);
        if (roundsToZero)
            *roundsToZero = d.count == 0;
        char16_t buf[64]; // sign, at most 20 integer digits, point, at most 30 decimals
        int n = 0;
        if (minus && d.count)
            buf[n++] = u'-';
        const int intCount = qMax(d.exponent, 0);
        for (int i = intCount; i < s.minInt; ++i)
            buf[n++] = u'0';
        for (int i = 0; i < intCount; ++i)
            buf[n++] = char16_t(d.at(i));
        int decimals = s.decPlaces;
        while (decimals > s.minDec && d.at(d.exponent + decimals - 1) == '0')
            --decimals;
        if (decimals > 0) {
            buf[n++] = u'.';
            for (int k = 0; k < decimals; ++k)
                buf[n++] = char16_t(d.at(d.exponent + k));
        }
        return QString::fromUtf16(buf, n);
    }

    // The digits of the integer part and of the decimals, rounded as the section shows them.
    QString intDigits, decDigits, expDigits;
    bool expNegative = false;
    if (s.scientific) {
        const int intCount = qMax(s.intPlaces, 1);
        d.roundAt(intCount + s.decPlaces);
        const int exp10 = d.count ? d.exponent - intCount : 0;
        for (int i = 0; i < intCount; ++i)
            intDigits += QLatin1Char(d.at(i));
        // no leading zeros beyond the ones the picture asks for
        while (intDigits.size() > qMax(s.minInt, 1) && intDigits[0] == u'0')
            intDigits.remove(0, 1);
        for (int k = 0; k < s.decPlaces; ++k)
            decDigits += QLatin1Char(d.at(intCount + k));
        expNegative = exp10 < 0;
        expDigits = QString::number(exp10 < 0 ? -exp10 : exp10);
    } else {
        d.roundAt(d.exponent + s.decPlaces);
        for (int i = 0; i < d.exponent; ++i)
            intDigits += QLatin1Char(d.at(i));
        for (int k = 0; k < s.decPlaces; ++k)
            decDigits += QLatin1Char(d.at(d.exponent + k));
    }
    if (roundsToZero)
        *roundsToZero = d.count == 0;
    if (d.count == 0)
        minus = false;
    while (decDigits.size() > s.minDec && decDigits.endsWith(u'0'))
        decDigits.chop(1);
    while (intDigits.size() < s.minInt)
        intDigits.prepend(u'0');

    QString out;
    out.reserve(s.text.size() + intDigits.size() + 8);
    if (minus)
        out += u'-';
    const int intLength = int(intDigits.size());
    int intPlaceholder = 0, decPlaceholder = 0;
    bool afterPoint = false, intWritten = false;
    auto writeInt = [&](int from, int to) { // intDigits[from, to), with thousands separators
        for (int i = from; i < to; ++i) {
            out += intDigits[i];
            const int right = intLength - 1 - i;
            if (s.thousands && right > 0 && right % 3 == 0)
                out += u',';
        }
    };
    QChar quote;
    const QString &t = s.text;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (isPlaceholder(c)) {
            if (!afterPoint) {
                // Placeholders take the integer digits right-aligned; the first takes any surplus.
                const int offset = s.intPlaces - intLength; // placeholder index of digit 0
                const int j = intPlaceholder++;
                if (j == 0)
                    writeInt(0, qMax(0, 1 - offset));
                else if (j - offset >= 0)
                    writeInt(j - offset, j - offset + 1);
                intWritten = true;
            } else {
                if (decPlaceholder < decDigits.size())
                    out += decDigits[decPlaceholder];
                ++decPlaceholder;
            }
        } else if (c == u'.') {
            if (afterPoint)
                continue;
            afterPoint = true;
            if (!intWritten) {
                writeInt(0, intLength);
                intWritten = true;
            }
            if (!decDigits.isEmpty())
                out += u'.';
        } else if (c == u',') {
            // grouping is placed with the digits
        } else if ((c == u'e' || c == u'E') && s.scientific && i + 1 < t.size() && (t[i + 1] == u'+' || t[i + 1] == u'-')) {
            if (!intWritten) {
                writeInt(0, intLength);
                intWritten = true;
            }
            out += c;
            if (expNegative)
                out += u'-';
            else if (t[i + 1] == u'+')
                out += u'+';
            i += 2;
            int zeros = 0;
            while (i < t.size() && t[i] == u'0') {
                ++zeros;
                ++i;
            }
            --i;
            for (qsizetype k = expDigits.size(); k < qMin(zeros, 4); ++k)
                out += u'0';
            out += expDigits;
        } else {
            out += c;
        }
    }
    if (!intWritten)
        writeInt(0, intLength);
    return out;
}

QString NumberFormat::format(long double value) const
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (m_sections.empty())
        return general(value);
    const auto usable = [this](size_t i) { return i < m_sections.size() && !m_sections[i].empty; };
    const long double absValue = std::fabs(value);
    bool zero = false;
    QString text;
    if (value < 0 && usable(1))
        text = formatSection(m_sections[1], absValue, false, &zero);
    else if (value == 0 && usable(2))
        return formatSection(m_sections[2], 0, false, nullptr);
    else
        text = formatSection(m_sections[0], absValue, value < 0, &zero);
    if (zero && value != 0 && usable(2))
        return formatSection(m_sections[2], 0, false, nullptr);
    return text;
}

QString NumberFormat::format(const QString &picture, long double value)
{
    // Pictures come from a handful of constants and the documents' quantity formats.
    static std::mutex mutex;
    static std::vector<NumberFormat> cache;
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const NumberFormat &f : cache)
            if (f.m_picture == picture)
                return f.format(value);
    }
    NumberFormat f(picture);
    QString text = f.format(value);
    std::lock_guard<std::mutex> lock(mutex);
    if (cache.size() >= 16)
        cache.erase(cache.begin());
    cache.push_back(std::move(f));
    return text;
}

QString NumberFormat::general(long double value, int precision)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    precision = qBound(1, precision, kSignificant);
    Decimal d = toDecimal(std::fabs(value));
    d.roundAt(precision);
    if (d.count == 0)
        return QStringLiteral("0");
    QString out;
    if (value < 0)
        out += u'-';
    if (d.exponent > precision || d.exponent < -3) {
        out += QLatin1Char(d.digits[0]);
        if (d.count > 1) {
            out += u'.';
            for (int i = 1; i < d.count; ++i)
                out += QLatin1Char(d.digits[i]);
        }
        out += u'E';
        out += QString::number(d.exponent - 1);
        return out;
    }
    if (d.exponent <= 0) {
        out += u'0';
    } else {
        for (int i = 0; i < d.exponent; ++i)
            out += QLatin1Char(d.at(i));
    }
    if (d.count > d.exponent) {
        out += u'.';
        for (int i = d.exponent; i < d.count; ++i)
            out += QLatin1Char(d.at(i));
    }
    return out;
}

QString NumberFormat::significantDigits(long double value)
{
    const Decimal d = toDecimal(value);
    QString out;
    out += QLatin1Char(d.count ? d.digits[0] : '0');
    out += u'.';
    for (int i = 1; i < kSignificant; ++i)
        out += QLatin1Char(d.at(i));
    const int e = d.count ? d.exponent - 1 : 0;
    out += e < 0 ? QLatin1StringView("e-") : QLatin1StringView("e+");
    const int a = e < 0 ? -e : e;
    if (a < 10)
        out += u'0';
    out += QString::number(a);
    return out;
}

} // namespace calvex

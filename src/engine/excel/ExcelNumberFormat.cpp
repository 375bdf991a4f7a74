#include "engine/excel/ExcelNumberFormat.h"

#include "engine/excel/ExcelValueText.h"

#include <QDate>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <vector>

namespace calvex {

namespace {

struct Token {
    enum Kind { Literal, Digit, Point, Comma, Percent, Exponent, DateCode };
    Kind kind;
    QString text; // literal text, the placeholder, the exponent's sign, or the date code (lower case)
};

QStringList splitSections(const QString &code)
{
    QStringList out;
    QString current;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            const qsizetype close = code.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? code.size() - 1 : close;
            current += code.mid(i, end - i + 1);
            i = end;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            current += code.mid(i, 2);
            ++i;
        } else if (c == u'[') {
            const qsizetype close = code.indexOf(u']', i + 1);
            const qsizetype end = close < 0 ? code.size() - 1 : close;
            current += code.mid(i, end - i + 1);
            i = end;
        } else if (c == u';') {
            out << current;
            current.clear();
        } else {
            current += c;
        }
    }
    out << current;
    return out;
}

bool isDateLetter(QChar c)
{
    const QChar l = c.toLower();
    return l == u'y' || l == u'm' || l == u'd' || l == u'h' || l == u's' || l == u'e';
}

// The tokens of one section; false for what is shown in the general form instead.
bool tokenize(const QString &s, std::vector<Token> &out)
{
    auto literal = [&out](const QString &text) {
        if (!out.empty() && out.back().kind == Token::Literal)
            out.back().text += text;
        else
            out.push_back({Token::Literal, text});
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'"') {
            const qsizetype close = s.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? s.size() : close;
            literal(s.mid(i + 1, end - i - 1));
            i = end;
        } else if (c == u'\\') {
            if (i + 1 < s.size())
                literal(s.mid(++i, 1));
        } else if (c == u'_' || c == u'*') {
            ++i; // alignment padding: shows nothing here
        } else if (c == u'[') {
            const qsizetype close = s.indexOf(u']', i + 1);
            if (close < 0)
                return false;
            const QString inside = s.mid(i + 1, close - i - 1);
            const QString lower = inside.toLower();
            if (inside.startsWith(u'$')) {
                const qsizetype dash = inside.indexOf(u'-');
                literal(inside.mid(1, dash < 0 ? -1 : dash - 1));
            } else if (!lower.isEmpty() && (lower.count(lower[0]) == lower.size())
                       && (lower[0] == u'h' || lower[0] == u'm' || lower[0] == u's')) {
                out.push_back({Token::DateCode, u'[' + lower + u']'});
            } else if (!inside.isEmpty() && (inside[0] == u'<' || inside[0] == u'>' || inside[0] == u'=')) {
                return false; // conditions
            }
            i = close; // colours and other switches show nothing
        } else if (c == u'0' || c == u'#' || c == u'?') {
            out.push_back({Token::Digit, QString(c)});
        } else if (c == u'.') {
            // After seconds, a point with zeros is a fraction of a second.
            if (!out.empty() && out.back().kind == Token::DateCode && out.back().text.startsWith(u's')
                && i + 1 < s.size() && s[i + 1] == u'0') {
                qsizetype j = i + 1;
                while (j < s.size() && s[j] == u'0')
                    ++j;
                out.push_back({Token::DateCode, s.mid(i, j - i)});
                i = j - 1;
            } else {
                out.push_back({Token::Point, QStringLiteral(".")});
            }
        } else if (c == u',') {
            out.push_back({Token::Comma, QStringLiteral(",")});
        } else if (c == u'%') {
            out.push_back({Token::Percent, QStringLiteral("%")});
        } else if ((c == u'E' || c == u'e') && i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-')) {
            out.push_back({Token::Exponent, s.mid(++i, 1)});
        } else if (s.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            out.push_back({Token::DateCode, QStringLiteral("am/pm")});
            i += 4;
        } else if (s.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
            out.push_back({Token::DateCode, QStringLiteral("a/p")});
            i += 2;
        } else if (s.mid(i, 5) == QStringLiteral("上午/下午")) {
            out.push_back({Token::DateCode, QStringLiteral("上午/下午")});
            i += 4;
        } else if (c.toLower() == u'a' && s.mid(i, 3).compare(QLatin1String("aaa"), Qt::CaseInsensitive) == 0) {
            const bool four = s.mid(i, 4).compare(QLatin1String("aaaa"), Qt::CaseInsensitive) == 0;
            out.push_back({Token::DateCode, four ? QStringLiteral("aaaa") : QStringLiteral("aaa")});
            i += four ? 3 : 2;
        } else if (s.mid(i, 7).compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
            return false;
        } else if (isDateLetter(c)) {
            qsizetype j = i;
            while (j < s.size() && s[j].toLower() == c.toLower())
                ++j;
            out.push_back({Token::DateCode, s.mid(i, j - i).toLower()});
            i = j - 1;
        } else if (c == u'@') {
            // the text placeholder: no number goes there
        } else {
            literal(QString(c));
        }
    }
    return true;
}

bool hasDateCodes(const std::vector<Token> &tokens)
{
    return std::any_of(tokens.begin(), tokens.end(), [](const Token &t) { return t.kind == Token::DateCode; });
}

const char16_t *const kNumerals[] = {u"日", u"一", u"二", u"三", u"四", u"五", u"六", u"七", u"八", u"九", u"十", u"十一", u"十二"};

QString twoDigits(qint64 v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

QString formatDate(double serial, std::vector<Token> tokens, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466)
        return ExcelValueText::general(serial);
    // Minutes, not months: "m" right after hours or right before seconds.
    int previous = -1;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != Token::DateCode)
            continue;
        const QString &t = tokens[i].text;
        if ((t == u"m" || t == u"mm")) {
            bool minutes = previous >= 0 && (tokens[size_t(previous)].text.startsWith(u'h') || tokens[size_t(previous)].text == u"[h]");
            for (size_t j = i + 1; !minutes && j < tokens.size(); ++j)
                if (tokens[j].kind == Token::DateCode) {
                    minutes = tokens[j].text.startsWith(u's') || tokens[j].text.startsWith(QLatin1String("[s"));
                    break;
                }
            if (minutes)
                tokens[i].text = t == u"m" ? QStringLiteral("n") : QStringLiteral("nn");
        }
        previous = int(i);
    }
    int secondDecimals = 0;
    bool twelveHours = false;
    for (const Token &t : tokens) {
        if (t.kind != Token::DateCode)
            continue;
        if (t.text.startsWith(u'.'))
            secondDecimals = std::min<int>(3, int(t.text.size()) - 1);
        if (t.text == u"am/pm" || t.text == u"a/p" || t.text == u"上午/下午")
            twelveHours = true;
    }
    const double scale = std::pow(10.0, secondDecimals);
    const qint64 units = qint64(std::llround(serial * 86400.0 * scale)); // whole date-time in rounded units
    const qint64 perDay = qint64(86400 * scale);
    const qint64 days = units / perDay;
    const qint64 dayUnits = units % perDay;
    const qint64 seconds = qint64(dayUnits / scale);
    const qint64 fraction = dayUnits - qint64(double(seconds) * scale);
    const qint64 hour = seconds / 3600, minute = seconds / 60 % 60, second = seconds % 60;
    const double totalSeconds = double(units) / scale;

    int year = 1900, month = 1, day = 0, weekday = 0; // weekday 0 = Sunday
    if (date1904) {
        const QDate d = QDate(1904, 1, 1).addDays(days);
        year = d.year(), month = d.month(), day = d.day(), weekday = d.dayOfWeek() % 7;
    } else if (days == 60) {
        year = 1900, month = 2, day = 29, weekday = 3; // the 1900 system's leap day that never was
    } else if (days > 0) {
        const QDate d = QDate(1899, 12, days < 60 ? 31 : 30).addDays(days);
        year = d.year(), month = d.month(), day = d.day(), weekday = d.dayOfWeek() % 7;
        if (days < 60)
            weekday = int(days % 7); // the 1900 system counts its first day as a Sunday
    }

    QString out;
    for (const Token &t : tokens) {
        if (t.kind != Token::DateCode) {
            out += t.text;
            continue;
        }
        const QString &c = t.text;
        if (c == u"yy" || c == u"y")
            out += twoDigits(year % 100);
        else if (c.startsWith(u'y') || c.startsWith(u'e'))
            out += QString::number(year);
        else if (c == u"m")
            out += QString::number(month);
        else if (c == u"mm")
            out += twoDigits(month);
        else if (c == u"mmm")
            out += QString::number(month) + u'月';
        else if (c.startsWith(QLatin1String("mmm")))
            out += QString::fromUtf16(kNumerals[month]) + u'月';
        else if (c == u"d")
            out += QString::number(day);
        else if (c == u"dd")
            out += twoDigits(day);
        else if (c == u"ddd")
            out += u'周' + QString::fromUtf16(kNumerals[weekday]);
        else if (c.startsWith(QLatin1String("ddd")))
            out += QStringLiteral("星期") + QString::fromUtf16(kNumerals[weekday]);
        else if (c == u"aaa")
            out += QString::fromUtf16(kNumerals[weekday]);
        else if (c == u"aaaa")
            out += QStringLiteral("星期") + QString::fromUtf16(kNumerals[weekday]);
        else if (c == u"h" || c == u"hh") {
            const qint64 h = twelveHours ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
            out += c == u"h" ? QString::number(h) : twoDigits(h);
        } else if (c == u"n")
            out += QString::number(minute);
        else if (c == u"nn")
            out += twoDigits(minute);
        else if (c == u"s")
            out += QString::number(second);
        else if (c.startsWith(u's'))
            out += twoDigits(second);
        else if (c.startsWith(QLatin1String("[h")))
            out += QString::number(qint64(totalSeconds) / 3600);
        else if (c.startsWith(QLatin1String("[m")))
            out += QString::number(qint64(totalSeconds) / 60);
        else if (c.startsWith(QLatin1String("[s")))
            out += QString::number(qint64(totalSeconds));
        else if (c.startsWith(u'.'))
            out += u'.' + QStringLiteral("%1").arg(fraction, secondDecimals, 10, QLatin1Char('0'));
        else if (c == u"am/pm")
            out += hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
        else if (c == u"a/p")
            out += hour < 12 ? QStringLiteral("A") : QStringLiteral("P");
        else if (c == u"上午/下午")
            out += hour < 12 ? QStringLiteral("上午") : QStringLiteral("下午");
    }
    return out;
}

// A non-negative number with `decimals` places, rounded half up on its 15 significant decimal
// digits as a spreadsheet rounds it (2.675 shows as 2.68, although the double is just below).
QString decimalFixed(double v, int decimals)
{
    if (v == 0)
        return decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0");
    const QString e = QString::number(v, 'e', 14); // d.dddddddddddddde±XX
    QString digits = e.left(1) + e.mid(2, 14);
    const int exponent = e.mid(e.indexOf(u'e') + 1).toInt();
    // digits × 10^(exponent - 14): the integer digits are the first exponent + 1.
    int intCount = exponent + 1;
    if (intCount <= 0) {
        digits = QString(-intCount + 1, u'0') + digits;
        intCount = 1;
    } else if (intCount > digits.size()) {
        digits += QString(intCount - digits.size(), u'0');
    }
    const int keep = intCount + decimals;
    if (keep < digits.size()) {
        const bool up = digits[keep] >= u'5';
        digits.truncate(keep);
        for (int i = keep - 1; up && i >= 0; --i) {
            if (digits[i] == u'9') {
                digits[i] = u'0';
                if (i == 0) {
                    digits.prepend(u'1');
                    ++intCount;
                }
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
                break;
            }
        }
    } else {
        digits += QString(keep - digits.size(), u'0');
    }
    QString intPart = digits.left(intCount);
    while (intPart.size() > 1 && intPart[0] == u'0')
        intPart.remove(0, 1);
    return decimals > 0 ? intPart + u'.' + digits.mid(intCount, decimals) : intPart;
}

QString groupThousands(const QString &digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

// A number under the tokens of a section; `value` is already the section's (the sign dropped when
// the section is the negative one).
QString formatNumber(double value, const std::vector<Token> &tokens)
{
    // The positions of the point and the exponent, the placeholders on each side.
    int point = -1, exponent = -1, firstDigit = -1, lastDigit = -1, percents = 0;
    for (int i = 0; i < int(tokens.size()); ++i) {
        const Token &t = tokens[size_t(i)];
        if (t.kind == Token::Point && point < 0 && exponent < 0)
            point = i;
        else if (t.kind == Token::Exponent && exponent < 0)
            exponent = i;
        else if (t.kind == Token::Percent)
            ++percents;
        else if (t.kind == Token::Digit && exponent < 0) {
            if (firstDigit < 0)
                firstDigit = i;
            lastDigit = i;
        }
    }
    const int mantissaEnd = exponent >= 0 ? exponent : int(tokens.size());
    const int intEnd = point >= 0 ? point : mantissaEnd;
    // Commas between integer placeholders group thousands; commas right after the last integer
    // placeholder divide by a thousand each.
    bool grouping = false;
    int scaling = 0;
    int lastIntDigit = -1;
    for (int i = 0; i < intEnd; ++i)
        if (tokens[size_t(i)].kind == Token::Digit)
            lastIntDigit = i;
    for (int i = 0; i < intEnd; ++i)
        if (tokens[size_t(i)].kind == Token::Comma) {
            if (i > firstDigit && i < lastIntDigit)
                grouping = true;
            else if (lastIntDigit >= 0 && i > lastIntDigit)
                ++scaling;
        }
    int intPlaces = 0, intZeros = 0, fracPlaces = 0;
    for (int i = 0; i < mantissaEnd; ++i)
        if (tokens[size_t(i)].kind == Token::Digit) {
            if (i < intEnd) {
                ++intPlaces;
                if (tokens[size_t(i)].text != u"#")
                    ++intZeros;
            } else {
                ++fracPlaces;
            }
        }
    if (firstDigit < 0)
        return [&] { // no placeholder at all: the literals alone
            QString out;
            for (const Token &t : tokens)
                if (t.kind == Token::Literal || t.kind == Token::Percent)
                    out += t.text;
            return out;
        }();

    double v = std::fabs(value) * std::pow(100.0, percents) / std::pow(1000.0, scaling);
    int exp = 0;
    if (exponent >= 0 && v != 0) {
        exp = int(std::floor(std::log10(v)));
        if (intPlaces > 1 && tokens[size_t(firstDigit)].text == u"#")
            exp = int(std::floor(double(exp) / intPlaces)) * intPlaces; // engineering form
        else
            exp -= std::max(0, intZeros - 1);
        v /= std::pow(10.0, exp);
    }
    QString fixed = decimalFixed(v, std::min(fracPlaces, 30));
    if (exponent >= 0 && fixed.startsWith(QLatin1String("10")) && intPlaces <= 1) {
        // Rounding carried into another digit: 9.995E+00 shows as 1.00E+01.
        v /= 10;
        ++exp;
        fixed = decimalFixed(v, std::min(fracPlaces, 30));
    }
    const qsizetype dot = fixed.indexOf(u'.');
    QString intDigits = dot < 0 ? fixed : fixed.left(dot);
    const QString fracDigits = dot < 0 ? QString() : fixed.mid(dot + 1);
    if (intDigits == u"0")
        intDigits.clear();
    const auto nonZero = [](QChar c) { return c >= u'1' && c <= u'9'; };
    const bool negative = value < 0
        && (std::any_of(intDigits.begin(), intDigits.end(), nonZero) || std::any_of(fracDigits.begin(), fracDigits.end(), nonZero));

    // Integer part: digits fill the placeholders from the right; digits left over go in front of the
    // first one; "0" shows a zero where no digit is left, "?" a blank, "#" nothing.
    QString intText;
    if (grouping) {
        QString padded = intDigits;
        if (padded.size() < intZeros)
            padded = QString(intZeros - padded.size(), u'0') + padded;
        intText = groupThousands(padded);
    }
    std::vector<QString> pieces(static_cast<size_t>(intEnd));
    qsizetype next = intDigits.size();
    for (int i = intEnd - 1; i >= 0; --i) {
        const Token &t = tokens[size_t(i)];
        if (t.kind == Token::Literal)
            pieces[size_t(i)] = t.text;
        else if (t.kind == Token::Percent)
            pieces[size_t(i)] = t.text;
        else if (t.kind == Token::Digit && !grouping) {
            if (next > 0)
                pieces[size_t(i)] = intDigits.mid(--next, 1);
            else if (t.text == u"0")
                pieces[size_t(i)] = QStringLiteral("0");
            else if (t.text == u"?")
                pieces[size_t(i)] = QStringLiteral(" ");
            if (i == firstDigit && next > 0)
                pieces[size_t(i)] = intDigits.left(next) + pieces[size_t(i)];
        }
    }
    QString out;
    for (int i = 0; i < intEnd; ++i) {
        if (grouping && i == firstDigit)
            out += intText;
        out += pieces[size_t(i)];
    }
    if (grouping && firstDigit >= intEnd)
        out += intText;
    // Fraction: digits from the left; trailing zeros under "#" go, under "?" become blanks.
    if (point >= 0) {
        std::vector<QString> frac;
        std::vector<int> fracIndex;
        int k = 0;
        for (int i = point + 1; i < mantissaEnd; ++i) {
            const Token &t = tokens[size_t(i)];
            if (t.kind == Token::Digit) {
                frac.push_back(k < fracDigits.size() ? fracDigits.mid(k, 1) : QStringLiteral("0"));
                fracIndex.push_back(i);
                ++k;
            } else {
                frac.push_back(t.kind == Token::Comma ? QString() : t.text);
                fracIndex.push_back(-1);
            }
        }
        for (int j = int(frac.size()) - 1; j >= 0; --j) {
            if (fracIndex[size_t(j)] < 0)
                continue;
            const QString &p = tokens[size_t(fracIndex[size_t(j)])].text;
            if (p == u"0" || frac[size_t(j)] != u"0")
                break;
            frac[size_t(j)] = p == u"?" ? QStringLiteral(" ") : QString();
        }
        out += u'.';
        for (const QString &f : frac)
            out += f;
    }
    if (exponent >= 0) {
        out += u'E';
        out += exp < 0 ? QStringLiteral("-") : (tokens[size_t(exponent)].text == u"+" ? QStringLiteral("+") : QString());
        int expZeros = 0;
        QString tail;
        for (int i = exponent + 1; i < int(tokens.size()); ++i) {
            if (tokens[size_t(i)].kind == Token::Digit)
                ++expZeros;
            else
                tail += tokens[size_t(i)].text;
        }
        out += QStringLiteral("%1").arg(std::abs(exp), std::max(1, expZeros), 10, QLatin1Char('0')) + tail;
    } else {
        for (int i = mantissaEnd; i < int(tokens.size()); ++i)
            out += tokens[size_t(i)].text;
    }
    return negative ? u'-' + out : out;
}

} // namespace

QString ExcelNumberFormat::builtInCode(int id)
{
    switch (id) {
    case 1: return QStringLiteral("0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("#,##0");
    case 4: return QStringLiteral("#,##0.00");
    case 5: return QStringLiteral("¥#,##0;¥-#,##0");
    case 6: return QStringLiteral("¥#,##0;[Red]¥-#,##0");
    case 7: return QStringLiteral("¥#,##0.00;¥-#,##0.00");
    case 8: return QStringLiteral("¥#,##0.00;[Red]¥-#,##0.00");
    case 9: return QStringLiteral("0%");
    case 10: return QStringLiteral("0.00%");
    case 11: return QStringLiteral("0.00E+00");
    case 12: return QStringLiteral("# ?/?");
    case 13: return QStringLiteral("# ??/??");
    case 14: return QStringLiteral("yyyy/m/d");
    case 15: return QStringLiteral("d-mmm-yy");
    case 16: return QStringLiteral("d-mmm");
    case 17: return QStringLiteral("mmm-yy");
    case 18: return QStringLiteral("h:mm AM/PM");
    case 19: return QStringLiteral("h:mm:ss AM/PM");
    case 20: return QStringLiteral("h:mm");
    case 21: return QStringLiteral("h:mm:ss");
    case 22: return QStringLiteral("yyyy/m/d h:mm");
    case 27: case 36: case 50: case 52: case 57: return QStringLiteral("yyyy\"年\"m\"月\"");
    case 28: case 29: case 51: case 53: case 54: case 58: return QStringLiteral("m\"月\"d\"日\"");
    case 30: return QStringLiteral("m-d-yy");
    case 31: return QStringLiteral("yyyy\"年\"m\"月\"d\"日\"");
    case 32: return QStringLiteral("h\"时\"mm\"分\"");
    case 33: return QStringLiteral("h\"时\"mm\"分\"ss\"秒\"");
    case 34: case 55: return QStringLiteral("上午/下午h\"时\"mm\"分\"");
    case 35: case 56: return QStringLiteral("上午/下午h\"时\"mm\"分\"ss\"秒\"");
    case 37: return QStringLiteral("#,##0_);(#,##0)");
    case 38: return QStringLiteral("#,##0_);[Red](#,##0)");
    case 39: return QStringLiteral("#,##0.00_);(#,##0.00)");
    case 40: return QStringLiteral("#,##0.00_);[Red](#,##0.00)");
    case 41: return QStringLiteral("_(* #,##0_);_(* (#,##0);_(* \"-\"_);_(@_)");
    case 42: return QStringLiteral("_(¥* #,##0_);_(¥* (#,##0);_(¥* \"-\"_);_(@_)");
    case 43: return QStringLiteral("_(* #,##0.00_);_(* (#,##0.00);_(* \"-\"??_);_(@_)");
    case 44: return QStringLiteral("_(¥* #,##0.00_);_(¥* (#,##0.00);_(¥* \"-\"??_);_(@_)");
    case 45: return QStringLiteral("mm:ss");
    case 46: return QStringLiteral("[h]:mm:ss");
    case 47: return QStringLiteral("mm:ss.0");
    case 48: return QStringLiteral("##0.0E+0");
    default: return QString();
    }
}

QString ExcelNumberFormat::format(double value, int id, const QString &customCode, bool date1904)
{
    const QString code = customCode.isEmpty() ? builtInCode(id) : customCode;
    if (code.isEmpty() || !std::isfinite(value))
        return ExcelValueText::general(value);
    const QStringList sections = splitSections(code);
    qsizetype index = 0;
    double shown = value;
    if (value < 0 && sections.size() >= 2) {
        index = 1;
        shown = -value;
    } else if (value == 0 && sections.size() >= 3) {
        index = 2;
    }
    std::vector<Token> tokens;
    if (!tokenize(sections[index], tokens))
        return ExcelValueText::general(value);
    if (hasDateCodes(tokens))
        return formatDate(shown, tokens, date1904);
    const bool fraction = std::any_of(tokens.begin(), tokens.end(),
                                      [](const Token &t) { return t.kind == Token::Literal && t.text.contains(u'/'); });
    if (fraction)
        return ExcelValueText::general(value);
    return formatNumber(shown, tokens);
}

} // namespace calvex

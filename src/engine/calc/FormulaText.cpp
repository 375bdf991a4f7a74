#include "engine/calc/FormulaText.h"

namespace calvex::FormulaText {

namespace {

inline char16_t lowerAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c - u'A' + u'a') : c; }
inline bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Brackets balanced by counting: "(" in front while there are fewer "(", ")" appended while fewer ")".
void balance(QString &t, QChar open, QChar close)
{
    qsizetype opens = 0, closes = 0;
    for (QChar c : std::as_const(t)) {
        opens += c == open;
        closes += c == close;
    }
    if (opens < closes)
        t.prepend(QString(closes - opens, open));
    else if (closes < opens)
        t.append(QString(opens - closes, close));
}

} // namespace

qsizetype indexOfNoCase(const QString &text, QLatin1StringView what, qsizetype from)
{
    const qsizetype n = text.size(), m = what.size();
    if (m == 0)
        return from <= n ? from : -1;
    const char16_t *s = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t first = lowerAscii(char16_t(what[0].unicode()));
    for (qsizetype i = qMax<qsizetype>(from, 0); i + m <= n; ++i) {
        if (lowerAscii(s[i]) != first)
            continue;
        qsizetype k = 1;
        while (k < m && lowerAscii(s[i + k]) == lowerAscii(char16_t(what[k].unicode())))
            ++k;
        if (k == m)
            return i;
    }
    return -1;
}

QString replaceNoCase(const QString &text, QLatin1StringView what, const QString &with)
{
    qsizetype at = indexOfNoCase(text, what);
    if (at < 0)
        return text;
    QString out;
    out.reserve(text.size() + with.size());
    qsizetype from = 0;
    while (at >= 0) {
        out += QStringView(text).mid(from, at - from);
        out += with;
        from = at + what.size();
        at = indexOfNoCase(text, what, from);
    }
    out += QStringView(text).mid(from);
    return out;
}

QString trimBlanks(const QString &text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b].unicode() <= u' ')
        ++b;
    while (e > b && text[e - 1].unicode() <= u' ')
        --e;
    return (b == 0 && e == text.size()) ? text : text.mid(b, e - b);
}

QString normalise(const QString &typed)
{
    // One look at the characters decides which of the rules can change anything.
    bool wide = false, brackets = false, letterS = false, point = false;
    for (QChar c : typed) {
        switch (c.unicode()) {
        case u'（': case u'）': case u'。': case u'｛': case u'｝': wide = true; break;
        case u'(': case u')': case u'{': case u'}': brackets = true; break;
        case u's': case u'S': letterS = true; break;
        case u'.': point = true; break;
        default: break;
        }
    }
    QString t = typed;
    if (wide) {
        // Full-width signs typed with a Chinese input method.
        static const char16_t kWide[] = {u'（', u'）', u'。', u'｛', u'｝'};
        static const char16_t kNarrow[] = {u'(', u')', u'.', u'{', u'}'};
        for (int i = 0; i < 5; ++i)
            t.replace(QChar(kWide[i]), QChar(kNarrow[i]));
        brackets = true;
        point = point || t.contains(u'.');
    }
    if (brackets) {
        balance(t, u'(', u')');
        balance(t, u'{', u'}');
    }

    // Function names in upper case, also inside longer words.
    if (letterS && indexOfNoCase(t, QLatin1StringView("su")) >= 0) {
        static const char *const kNames[] = {"sum", "sumj", "sumja", "sumu", "sumd", "sub", "suj", "sun"};
        for (const char *name : kNames) {
            const QLatin1StringView what(name);
            t = replaceNoCase(t, what, QString(what).toUpper());
        }
    }

    if (letterS && t.contains(QLatin1StringView("SUJ")) && !t.contains(QStringLiteral("SUJ[统筹小计]")))
        t.replace(QLatin1StringView("SUJ"), QStringLiteral("SUJ[统筹小计]"));

    if (point && !(letterS && (t.contains(QLatin1StringView("SUN")) || t.contains(QLatin1StringView("SUB"))))) {
        const auto needsZero = [&t](qsizetype i) {
            return t[i] == u'.' && (i == 0 || !(isDigit(t[i - 1]) || t[i - 1] == u'.'));
        };
        qsizetype first = 0;
        while (first < t.size() && !needsZero(first))
            ++first;
        if (first < t.size()) {
            QString out = t.left(first);
            out.reserve(t.size() + 4);
            for (qsizetype i = first; i < t.size(); ++i) {
                if (needsZero(i))
                    out += u'0';
                out += t[i];
            }
            t = out;
        }
    }
    return t;
}

QString forEvaluation(const QString &normalised)
{
    bool p = false, blank = false, percent = false, cr = false, remark = false;
    for (QChar c : normalised) {
        switch (c.unicode()) {
        case u'p': p = true; break;
        case u' ': blank = true; break;
        case u'%': percent = true; break;
        case u'\r': cr = true; break;
        case u'[': remark = true; break;
        default: break;
        }
    }
    QString t = normalised;
    if (p && t.contains(QLatin1StringView("pi")))
        t = replaceNoCase(t, QLatin1StringView("pi"), QStringLiteral("3.141592653589"));
    if (blank)
        t.remove(u' ');
    if (percent)
        t.replace(u'%', QLatin1StringView("*0.01"));
    if (cr)
        t.remove(QLatin1StringView("\r\n"));
    // Remarks: from the first "[" to the first "]", while the "]" does not come before the "[".
    while (remark) {
        const qsizetype open = t.indexOf(u'[');
        const qsizetype close = t.indexOf(u']');
        if (open < 0 || close < 0 || close < open)
            break;
        t.remove(open, close - open + 1);
    }
    return t;
}

} // namespace calvex::FormulaText

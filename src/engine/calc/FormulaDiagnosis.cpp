#include "engine/calc/FormulaDiagnosis.h"

namespace calvex {

namespace {

constexpr char16_t kEnd = 0; // the position after the last character belongs to no set

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isOperator(char16_t c) { return c == u'*' || c == u'+' || c == u'-' || c == u'/'; }
bool oneOf(char16_t c, std::u16string_view set) { return c != kEnd && set.find(c) != std::u16string_view::npos; }

QString quoted(char16_t c) { return QStringLiteral("\"") + QChar(c) + QStringLiteral("\""); }

bool scanCharacters(const QString &t, Diagnosis &d)
{
    const int n = int(t.size());
    for (int i = 1; i <= n; ++i) {
        const char16_t c = t[i - 1].unicode();
        if (i == 1)
            continue; // the first character is never checked
        const char16_t p = t[i - 2].unicode();
        const char16_t next = i < n ? t[i].unicode() : kEnd;
        if (isOperator(c)) {
            const QString msg = QStringLiteral("多出一个运算符号：") + quoted(c);
            if (!(isDigit(p) || oneOf(p, u")[]}"))) {
                d = {msg, i, 2};
                return true;
            }
            if (!(isDigit(next) || oneOf(next, u"([]"))) {
                d = {msg, i + 1, 2};
                return true;
            }
        } else if (c == u'(' || c == u'{') {
            if (!oneOf(p, u"(*+-/[]{")) {
                d = {quoted(c) + QStringLiteral("前面应该为运算符号\"+ - * /、(、{\""), i, 1};
                return true;
            }
            if (!(isDigit(next) || oneOf(next, u"([]{"))) {
                d = {quoted(c) + QStringLiteral("后面应该为运算符号\"(、{、数字0-9\""), i, 1};
                return true;
            }
        } else if (c == u')' || c == u'}') {
            if (!(isDigit(p) || oneOf(p, u")[]}"))) {
                d = {quoted(c) + QStringLiteral("前面应该为符号\"）、}、数字0-9\""), i, 1};
                return true;
            }
            if (!oneOf(next, u")*+-/[]}")) {
                d = {quoted(c) + QStringLiteral("后面应该为运算符号\"+ - * / ) }\""), i, 1};
                return true;
            }
        }
    }
    return false;
}

// Parts separated by "." (and by blanks); the first part after the first "." that holds no operator
// sits between two decimal points, as in 1.3.5.
bool scanDecimalPoints(const QString &t, Diagnosis &d)
{
    const qsizetype firstDot = t.indexOf(u'.');
    if (firstDot < 0)
        return false;
    qsizetype i = firstDot;
    while (i < t.size()) {
        const qsizetype delimiter = i; // a "." or a blank in front of the part
        qsizetype end = delimiter + 1;
        while (end < t.size() && t[end] != u'.' && t[end] != u' ')
            ++end;
        const QString part = t.mid(delimiter + 1, end - delimiter - 1);
        const bool blankRun = t[delimiter] == u' ' && part.isEmpty();
        if (!blankRun) {
            bool hasOperator = false;
            for (QChar ch : part)
                hasOperator = hasOperator || isOperator(ch.unicode());
            if (!hasOperator) {
                d = {QStringLiteral("\"两个小数点之间缺少运算符\"  出现如： 1.3.5  错误"), int(delimiter) + 1,
                     int(part.size()) + 2};
                return true;
            }
        }
        i = end;
    }
    return false;
}

} // namespace

Diagnosis diagnoseFormula(const QString &formula)
{
    QString t = formula;
    t.replace(u'×', u'*');
    t.replace(u'÷', u'/');
    Diagnosis d;
    if (scanCharacters(t, d) || scanDecimalPoints(t, d))
        return d;
    return {QStringLiteral("\"当前计算公式发现错误,程序暂时无法感知？"), 0, 0};
}

} // namespace calvex

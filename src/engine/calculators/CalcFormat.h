#pragma once
// Number reading and writing for the calculator windows.
// readNumber turns a field's text into a number the forgiving way the calculators want: digits, signs
// and points typed with a Chinese input method (full-width "１.５", "。" as the point) read as their
// half-width forms; empty or non-numeric text counts as 0. formatFloat writes a number through a picture such as "0.00000" or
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
    // text with full-width ASCII forms, the ideographic full stop and the ideographic space turned
    // into their half-width forms ("１２。５" -> "12.5").
    static QString halfWidth(const QString &text);
    // Why a field's text cannot be used, or an empty text when it can: empty counts as 0; a text
    // that is not a number gives "请输入数字"; a negative number, where only positive ones make
    // sense, gives "不能为负数".
    static QString inputProblem(const QString &text, bool negativeAllowed = true);
    // value written through picture ("0", "0.00", "0.###", "0.000###" ...).
    static QString formatFloat(long double value, const QString &picture);
};

} // namespace calvex

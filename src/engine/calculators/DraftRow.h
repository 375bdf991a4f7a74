#pragma once
// What a calculator writes into a calculation sheet: one row per result, with the item name, the
// formula that derives the result from the user's figures (factors named in [remarks]) and the unit.
// DraftFormula writes the figures and makes sure that the formula, evaluated as a typed formula is,
// gives the number the calculator shows: where the calculator rounds its result, the formula rounds
// the same way, visibly, instead of showing more decimals than the calculator did.
#include <QString>
#include <QVector>

namespace calvex {

struct DraftRow {
    QString name;    // 项目名称
    QString formula; // 计算公式
    QString unit;    // 单位
    QString part = {};     // 部位, where the user named the location
    QString variable = {}; // 变量, where a row defines a name other formulas use
    QString code = {};     // 定额编号, "*" for a chapter row
};

class DraftFormula
{
public:
    // A figure in a formula: the number in its shortest decimal form ("0.3", "20"), in brackets
    // when negative so that it may follow an operator.
    static QString figure(long double value);
    // The number in a field's text (see CalcFormat::readNumber), written as a figure.
    static QString figure(const QString &fieldText);
    // The value a sheet gives formula when it is typed into a row without variables; false when the
    // formula does not evaluate.
    static bool evaluate(const QString &formula, long double *value);
    // formula, unchanged when it already gives the number shown, otherwise rounded to decimals the
    // way the calculator rounded it (half away from zero, as every number is shown):
    // int((formula)×1000+0.5)÷1000 for three decimals, or formula+0.0005 when its value lies exactly
    // half way. The text returned always evaluates to shown, except when no rounding reaches it.
    static QString showing(const QString &formula, const QString &shown, int decimals);
};

} // namespace calvex

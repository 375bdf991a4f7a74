#include "engine/calculators/DraftRow.h"

#include "engine/calc/FormulaText.h"
#include "engine/calc/TCalcClass.h"
#include "engine/calculators/CalcFormat.h"

#include <QStringList>

namespace calvex {

namespace {
// Compares two values the way a quantity is shown at most: to ten decimals.
bool sameShown(long double a, long double b)
{
    static const QString picture = QStringLiteral("0.##########");
    return CalcFormat::formatFloat(a, picture) == CalcFormat::formatFloat(b, picture);
}
} // namespace

QString DraftFormula::figure(long double value)
{
    const QString text = CalcFormat::formatFloat(value, QStringLiteral("0.###############"));
    return text.startsWith(u'-') ? QStringLiteral("(%1)").arg(text) : text;
}

QString DraftFormula::figure(const QString &fieldText)
{
    return figure(CalcFormat::readNumber(fieldText));
}

bool DraftFormula::evaluate(const QString &formula, long double *value)
{
    QString text = FormulaText::forEvaluation(FormulaText::normalise(formula));
    text.replace(u'×', u'*');
    text.replace(u'÷', u'/');
    TCalcClass calc;
    calc.setFormula(text);
    calc.setVariables({QStringLiteral("0")});
    const long double values[] = {0};
    return calc.evaluate(values, *value) == CalcFault::None;
}

QString DraftFormula::showing(const QString &formula, const QString &shown, int decimals)
{
    long double exact = 0;
    const long double target = CalcFormat::readNumber(shown);
    if (!evaluate(formula, &exact) || sameShown(exact, target))
        return formula;
    const QString scale = QStringLiteral("1") + QString(decimals, u'0');
    const QString half = exact < 0 ? QStringLiteral("-0.5") : QStringLiteral("+0.5");
    static const QStringList numerals = {"零", "一", "二", "三", "四", "五", "六"};
    const QString rounded = QStringLiteral("int((%1)×%2%3)÷%2[取%4位小数]")
                                .arg(formula, scale, half, numerals.value(decimals, QString::number(decimals)));
    long double check = 0;
    // Should the rounding land on the other side of a tie than the calculator's, the sheet keeps
    // the plain derivation rather than a wrong last digit.
    return evaluate(rounded, &check) && sameShown(check, target) ? rounded : formula;
}

} // namespace calvex

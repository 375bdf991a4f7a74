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
    static const QStringList numerals = {"零", "一", "二", "三", "四", "五", "六"};
    const QString places = numerals.value(decimals, QString::number(decimals));
    QStringList candidates;
    // A result exactly half way at the first hidden decimal (0.617×1.5 = 0.9255 shown as 0.926) is
    // rounded by adding that half: int((0.9255)×1000+0.5) may truncate to 925 when the product lies
    // a trace below 925.5 in binary, and the row would then disagree with the window.
    const QString digits = CalcFormat::formatFloat(exact < 0 ? -exact : exact, QStringLiteral("0.##########"));
    const qsizetype point = digits.indexOf(u'.');
    if (point >= 0 && digits.size() - point - 1 == decimals + 1 && digits.endsWith(u'5')) {
        const QString half = QStringLiteral("0.") + QString(decimals, u'0') + u'5';
        candidates << QStringLiteral("%1%2%3[四舍五入取%4位小数]")
                          .arg(formula, exact < 0 ? QStringLiteral("-") : QStringLiteral("+"), half, places);
    }
    const QString scale = QStringLiteral("1") + QString(decimals, u'0');
    const QString half = exact < 0 ? QStringLiteral("-0.5") : QStringLiteral("+0.5");
    candidates << QStringLiteral("int((%1)×%2%3)÷%2[取%4位小数]").arg(formula, scale, half, places);
    // Only a text that evaluates to the number shown is written; failing that the plain derivation
    // stays rather than a wrong last digit.
    for (const QString &candidate : candidates) {
        long double check = 0;
        if (evaluate(candidate, &check) && sameShown(check, target))
            return candidate;
    }
    return formula;
}

} // namespace calvex

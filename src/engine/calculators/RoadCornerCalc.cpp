/*
 * Computes the corner area and kerb length of a road-corner rounding from radius and angle texts,
 * and builds the two sheet rows whose written formulas carry the same handbook constants, so a
 * sheet evaluating them matches the shown results.
 */
#include "engine/calculators/RoadCornerCalc.h"

#include "engine/calculators/CalcFormat.h"

#include <cmath>

namespace calvex {

namespace {
constexpr long double kPi = 3.14159265358979323846264338327950288L;
QString out(long double v) { return CalcFormat::formatFloat(v, QStringLiteral("0.###")); }
} // namespace

QString RoadCornerCalc::area(bool oblique, const QString &radius, const QString &angle)
{
    const long double r = CalcFormat::readNumber(radius);
    // Right angle: radius 10 gives 10×0.2146×10 = 21.46.
    if (!oblique)
        return out(r * 0.2146L * r);
    const long double a = CalcFormat::readNumber(angle);
    // The angle is halved and turned into radians for tan; radius 10 and 90° give 100×(1−0.7857) =
    // 21.43.
    return out(r * r * (std::tan(a / 2 * kPi / 180) - 0.00873L * a));
}

QString RoadCornerCalc::length(bool oblique, const QString &radius, const QString &angle)
{
    const long double r = CalcFormat::readNumber(radius);
    if (!oblique)
        return out(r * 1.5708L);
    // Radius 10 and 90° give 10×0.01745×90 = 15.705, against 15.708 for the right-angle case.
    return out(r * 0.01745L * CalcFormat::readNumber(angle));
}

QString RoadCornerCalc::angleProblem(const QString &angle)
{
    const QString problem = CalcFormat::inputProblem(angle, false);
    if (!problem.isEmpty())
        return problem;
    // CalcFormat's check runs first, so only a readable number reaches the 180° limit.
    if (CalcFormat::readNumber(angle) >= 180)
        return QStringLiteral("应小于180°");
    return QString();
}

QVector<DraftRow> RoadCornerCalc::draftRows(bool oblique, const QString &radius, const QString &angle)
{
    const QString r = DraftFormula::figure(radius);
    const QString a = DraftFormula::figure(angle);
    const QString areaFormula = oblique
        ? QStringLiteral("%1[转角半径]×%1×(tan(%2[中心角]÷2)-0.00873×%2)").arg(r, a)
        : QStringLiteral("%1[转角半径]×0.2146×%1").arg(r);
    const QString lengthFormula = oblique ? QStringLiteral("%1[转角半径]×0.01745×%2[中心角]").arg(r, a)
                                          : QStringLiteral("%1[转角半径]×1.5708").arg(r);
    return {{QStringLiteral("每个转角的路口面积"),
             DraftFormula::showing(areaFormula, area(oblique, radius, angle), 3), QStringLiteral("m2")},
            {QStringLiteral("转角转弯平侧石长度"),
             DraftFormula::showing(lengthFormula, length(oblique, radius, angle), 3), QStringLiteral("m")}};
}

} // namespace calvex

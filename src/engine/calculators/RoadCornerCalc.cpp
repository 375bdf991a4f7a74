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
    if (!oblique)
        return out(r * 0.2146L * r);
    const long double a = CalcFormat::readNumber(angle);
    return out(r * r * (std::tan(a / 2 * kPi / 180) - 0.00873L * a));
}

QString RoadCornerCalc::length(bool oblique, const QString &radius, const QString &angle)
{
    const long double r = CalcFormat::readNumber(radius);
    if (!oblique)
        return out(r * 1.5708L);
    return out(r * 0.01745L * CalcFormat::readNumber(angle));
}

} // namespace calvex

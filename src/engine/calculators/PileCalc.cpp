#include "engine/calculators/PileCalc.h"

#include "engine/calculators/CalcFormat.h"

namespace calvex {

namespace {
long double num(const QString &text) { return CalcFormat::readNumber(text); }
QString out(long double v) { return CalcFormat::formatFloat(v, QStringLiteral("0.###")); }
long double base(const QString &count, const QString &diameter)
{
    return PileCalc::area(num(diameter)) * num(count);
}
} // namespace

long double PileCalc::area(long double diameter)
{
    return (diameter / 2) * (diameter / 2) * kPi;
}

QString PileCalc::fillDepth(const QString &topElevation, const QString &groundElevation,
                            const QString &extraPour)
{
    return out(num(topElevation) - num(groundElevation) - num(extraPour));
}

QString PileCalc::boredVolume(const QString &count, const QString &diameter, const QString &length,
                              const QString &extraPour, const QString &fillDepth)
{
    return out(base(count, diameter) * (num(length) + num(extraPour) + num(fillDepth)));
}

QString PileCalc::coreConcrete(const QString &count, const QString &diameter, const QString &length,
                               const QString &extraPour)
{
    return out(base(count, diameter) * (num(length) + num(extraPour)));
}

QString PileCalc::backfill(const QString &count, const QString &diameter, const QString &fillDepth)
{
    return out(base(count, diameter) * num(fillDepth));
}

QString PileCalc::rockSocket(const QString &count, const QString &diameter, const QString &rockLength)
{
    return out(base(count, diameter) * num(rockLength));
}

} // namespace calvex

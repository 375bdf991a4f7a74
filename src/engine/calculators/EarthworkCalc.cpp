#include "engine/calculators/EarthworkCalc.h"

#include "engine/calculators/CalcFormat.h"

namespace calvex {

long double EarthworkCalc::volume(const Input &in, long double h)
{
    const long double k = in.slope;
    const long double c = in.workingWidth;
    if (in.shape == Shape::Rectangular) {
        const long double b = in.width + k * h + 2 * c;
        const long double l = in.length + k * h + 2 * c;
        return b * l * h + k * k * h * h * h / 3;
    }
    const long double r1 = in.radius + c;
    const long double r2 = in.radius + c + k * h;
    return h * kPi / 3 * (r1 * r1 + r1 * r2 + r2 * r2);
}

EarthworkCalc::Result EarthworkCalc::compute(const Input &in)
{
    static const QString picture = QStringLiteral("0.00000");
    Result r;
    r.volume = CalcFormat::formatFloat(volume(in, in.depth), picture);
    r.wetVolume = CalcFormat::formatFloat(volume(in, in.wetDepth), picture);
    r.dryVolume = CalcFormat::formatFloat(
        CalcFormat::readNumber(r.volume) - CalcFormat::readNumber(r.wetVolume), picture);
    return r;
}

std::optional<QString> EarthworkCalc::proposeSlope(long double depth, int soilClass, int method)
{
    if (depth <= 1.2L)
        return QStringLiteral("0.00");
    static const char *const bands[3][3] = {
        {"0.5", "0.75", "0.33"},  // class I and II, 1.2 < D <= 1.5
        {"0.33", "0.5", "0.25"},  // class III, 1.5 < D <= 2
        {"0.25", "0.33", "0.1"}}; // class IV, D > 2
    int band = -1;
    if (depth <= 1.5L)
        band = 0;
    else if (depth <= 2.0L)
        band = 1;
    else
        band = 2;
    if (soilClass != band || method < 0 || method > 2)
        return std::nullopt;
    return QString::fromLatin1(bands[band][method]);
}

} // namespace calvex

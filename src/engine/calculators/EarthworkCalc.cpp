/*
 * Computes the pit volume numerically in volume(). compute() rounds the total and wet volumes to
 * five decimals and derives the dry volume from those rounded texts. draftRows() writes the same
 * geometry as formula text in the user's figures. It passes each formula through
 * DraftFormula::showing so the row evaluates to the volume shown, which means it needs the Result
 * that compute() produced for the same Input. proposeSlope() is a separate table lookup from
 * depth, soil class and method.
 */
#include "engine/calculators/EarthworkCalc.h"

#include "engine/calculators/CalcFormat.h"

namespace calvex {

long double EarthworkCalc::volume(const Input &in, long double h)
{
    const long double k = in.slope;
    const long double c = in.workingWidth;
    if (in.shape == Shape::Rectangular) {
        // Each plan side grows by k·h plus a margin c on both ends. The k²h³/3 term adds the
        // corners. For width 2, length 3, k=0.5, c=0.3 and h=2: 3.6×4.6×2 + 0.25×8/3 ≈ 33.787.
        const long double b = in.width + k * h + 2 * c;
        const long double l = in.length + k * h + 2 * c;
        return b * l * h + k * k * h * h * h / 3;
    }
    // A round pit is a frustum: radius r1 at the bottom, widened by the margin, and r2 at the top,
    // widened further by k·h.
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
    // Taking the difference of the rounded texts keeps volume = wet + dry exact in the figures
    // shown.
    r.dryVolume = CalcFormat::formatFloat(
        CalcFormat::readNumber(r.volume) - CalcFormat::readNumber(r.wetVolume), picture);
    return r;
}

namespace {
// The volume formula for depth h (its figure and the remark naming it), as the window computes it.
QString volumeFormula(const EarthworkCalc::Input &in, const QString &h, const QString &depthName)
{
    const QString k = DraftFormula::figure(in.slope);
    const QString c = DraftFormula::figure(in.workingWidth);
    if (in.shape == EarthworkCalc::Shape::Rectangular) {
        const QString b = DraftFormula::figure(in.width);
        const QString l = DraftFormula::figure(in.length);
        // (B+KH+2C)×(L+KH+2C)×H+K²H³/3
        return QStringLiteral("(%1[宽]+%2[放坡系数]×%3[%6]+2×%4[工作面])×(%5[长]+%2×%3+2×%4)×%3+%2^2×%3^3÷3")
            .arg(b, k, h, c, l, depthName);
    }
    // H×π/3×((R+C)²+(R+C)(R+C+KH)+(R+C+KH)²), π to the calculator's precision
    const QString r = DraftFormula::figure(in.radius);
    // π is written to twenty digits so the typed formula matches the extended-precision kPi the
    // volume used.
    return QStringLiteral("%1[%5]×3.1415926535897932385[π]÷3×((%2[半径]+%3[工作面])^2+(%2+%3)×(%2+%3+%4[放坡系数]×%1)"
                          "+(%2+%3+%4×%1)^2)")
        .arg(h, r, c, k, depthName);
}
} // namespace

QVector<DraftRow> EarthworkCalc::draftRows(const Input &in, const Result &r)
{
    const QString unit = QStringLiteral("m3");
    QVector<DraftRow> rows;
    rows.append({QStringLiteral("基坑挖土方"),
                 DraftFormula::showing(volumeFormula(in, DraftFormula::figure(in.depth), QStringLiteral("深")),
                                       r.volume, 5),
                 unit});
    // Without a wet depth only the total row is written, and the wet and dry texts of r are not
    // used.
    if (in.wetDepth == 0)
        return rows;
    rows.append({QStringLiteral("基坑挖湿土"),
                 DraftFormula::showing(
                     volumeFormula(in, DraftFormula::figure(in.wetDepth), QStringLiteral("湿土深")), r.wetVolume, 5),
                 unit});
    // The dry part is the difference of the two volumes as shown.
    rows.append({QStringLiteral("基坑挖干土"),
                 QStringLiteral("%1[土方体积]-%2[湿土体积]")
                     .arg(DraftFormula::figure(r.volume), DraftFormula::figure(r.wetVolume)),
                 unit});
    return rows;
}

std::optional<QString> EarthworkCalc::proposeSlope(long double depth, int soilClass, int method)
{
    // Pits up to 1.2 m deep get no slope.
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
    // A slope is proposed only when the chosen soil class is the row of the depth's band. At 1.8 m
    // the band is 1, so class 1 with method 0 gives "0.33", while class 0 gives nothing and leaves
    // the present text.
    if (soilClass != band || method < 0 || method > 2)
        return std::nullopt;
    return QString::fromLatin1(bands[band][method]);
}

} // namespace calvex

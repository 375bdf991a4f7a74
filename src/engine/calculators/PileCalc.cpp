/*
 * Turns the bored-pile window's field texts into volumes and sheet rows. Each volume is the
 * cross-section from area() times the pile count times a sum of lengths; inputs are read through
 * CalcFormat and results written back as "0.###". draftRows first works out the fill depth as
 * text, then feeds that rounded text both to the volume functions and to the written formulas, so
 * each row's formula and its value are built from the same figures.
 */
#include "engine/calculators/PileCalc.h"

#include "engine/calculators/CalcFormat.h"

namespace calvex {

namespace {
// Empty or non-numeric text reads as 0 here, so a blank field drops its term rather than failing.
long double num(const QString &text) { return CalcFormat::readNumber(text); }
QString out(long double v) { return CalcFormat::formatFloat(v, QStringLiteral("0.###")); }
// The A×N factor shared by every volume: diameter 0.8 and count 10 give 0.16×3.1416×10 = 5.02656.
long double base(const QString &count, const QString &diameter)
{
    return PileCalc::area(num(diameter)) * num(count);
}
} // namespace

long double PileCalc::area(long double diameter)
{
    // Uses kPi (3.1416), the same figure draftRows writes literally, so a sheet evaluating the
    // written formula arrives at this result.
    return (diameter / 2) * (diameter / 2) * kPi;
}

QString PileCalc::fillDepth(const QString &topElevation, const QString &groundElevation,
                            const QString &extraPour)
{
    // Example: top 2.0, ground 0.5 and extra pour 0.8 give "0.7"; a pile top at or below ground
    // plus pour gives zero or a negative depth.
    return out(num(topElevation) - num(groundElevation) - num(extraPour));
}

QString PileCalc::boredVolume(const QString &count, const QString &diameter, const QString &length,
                              const QString &extraPour, const QString &fillDepth)
{
    // With the base above, L 20, Lj 0.5 and Hf 0.7: 5.02656×21.2 = 106.563072, shown as "106.563".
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

QVector<DraftRow> PileCalc::draftRows(const Fields &f)
{
    // Computed once as rounded text and passed on as such, so the bored volume, the back-fill and
    // the [填土深度] figure all use the depth the window shows.
    const QString hf = fillDepth(f.topElevation, f.groundElevation, f.extraPour);
    // (D/2)²×3.1416×N: the cross-section times the number of piles.
    const QString base = QStringLiteral("(%1[桩径]÷2)^2×3.1416×%2[根数]")
                             .arg(DraftFormula::figure(f.diameter), DraftFormula::figure(f.count));
    const QString l = DraftFormula::figure(f.length) + QStringLiteral("[有效桩长]");
    const QString lj = DraftFormula::figure(f.extraPour) + QStringLiteral("[加灌长度]");
    // The fill depth enters as shown, with its derivation from the elevations beside it.
    const QString fill = QStringLiteral("%1[填土深度=%2-%3-%4]")
                             .arg(DraftFormula::figure(hf), DraftFormula::figure(f.topElevation),
                                  DraftFormula::figure(f.groundElevation), DraftFormula::figure(f.extraPour));
    const QString unit = QStringLiteral("m3");
    QVector<DraftRow> rows;
    rows.append({QStringLiteral("桩孔体积"),
                 DraftFormula::showing(base + QStringLiteral("×(%1+%2+%3)").arg(l, lj, fill),
                                       boredVolume(f.count, f.diameter, f.length, f.extraPour, hf), 3),
                 unit});
    rows.append({QStringLiteral("桩芯砼灌注量"),
                 DraftFormula::showing(base + QStringLiteral("×(%1+%2)").arg(l, lj),
                                       coreConcrete(f.count, f.diameter, f.length, f.extraPour), 3),
                 unit});
    // The back-fill row is written only for a positive depth; the bored-volume row above includes
    // hf whatever its sign.
    if (num(hf) > 0)
        rows.append({QStringLiteral("桩孔填土量"),
                     DraftFormula::showing(base + QStringLiteral("×") + fill, backfill(f.count, f.diameter, hf), 3),
                     unit});
    // A rock length that is 0, empty or non-numeric writes no rock-socket row.
    if (num(f.rockLength) > 0)
        rows.append({QStringLiteral("入岩桩增加量"),
                     DraftFormula::showing(base + QStringLiteral("×%1[入岩长度]").arg(DraftFormula::figure(f.rockLength)),
                                           rockSocket(f.count, f.diameter, f.rockLength), 3),
                     unit});
    return rows;
}

} // namespace calvex

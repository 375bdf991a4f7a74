#pragma once
// Arithmetic of the bored-pile calculator. Every input is the text of its field (empty or
// non-numeric counts as 0) and every result is the text the field shows, "0.###". The cross-section
// uses pi to four decimals (3.1416), and the back-fill depth enters the volumes as its rounded text,
// so the figures agree with what the user sees.
#include "engine/calculators/DraftRow.h"

#include <QString>

namespace calvex {

class PileCalc
{
public:
    static constexpr long double kPi = 3.1416L;

    // Cross-section area of a pile of diameter d.
    static long double area(long double diameter);

    // Hf = pile top elevation - natural ground elevation - extra pour length.
    static QString fillDepth(const QString &topElevation, const QString &groundElevation,
                             const QString &extraPour);
    // A x N x (L + Lj + Hf)
    static QString boredVolume(const QString &count, const QString &diameter, const QString &length,
                               const QString &extraPour, const QString &fillDepth);
    // A x N x (L + Lj)
    static QString coreConcrete(const QString &count, const QString &diameter, const QString &length,
                                const QString &extraPour);
    // A x N x Hf
    static QString backfill(const QString &count, const QString &diameter, const QString &fillDepth);
    // A x N x Lr
    static QString rockSocket(const QString &count, const QString &diameter, const QString &rockLength);

    // The window's field texts.
    struct Fields {
        QString count, diameter, length, extraPour, rockLength, topElevation, groundElevation;
    };
    // The rows written into a sheet: bored volume (桩孔体积) and core concrete always, back-fill
    // when the fill depth is above 0 and the rock-socket volume when a rock length is given; each
    // formula in the user's figures gives the number the window shows.
    static QVector<DraftRow> draftRows(const Fields &f);
};

} // namespace calvex

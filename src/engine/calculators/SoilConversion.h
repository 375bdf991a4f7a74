#pragma once
// Soil volume conversion between the four states natural, loose, compacted and loose fill, with the
// factor tables that regional quota rules prescribe. Factors are kept as the texts the table shows;
// a conversion multiplies the typed volume by whatever factor text the table cell holds at that
// moment (0 when it is not a number) and writes "0.###".
#include "engine/calculators/DraftRow.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace calvex {

class SoilConversion
{
public:
    enum State { Natural = 0, Loose = 1, Compacted = 2, LooseFill = 3 };
    static constexpr int kStates = 4;

    // Region names in list order: nation-wide first.
    static QStringList regions();
    // The region's 4 x 4 factor texts: row = state converted from, column = state converted to.
    static QVector<QStringList> table(int region);
    // The states written when converting from state, in writing order.
    static QVector<int> targets(int from);
    // factor x volume, "0.###".
    static QString convert(const QString &volume, const QString &factor);
    // The state's name as its field shows it (天然密实度体积, 虚方体积, 夯实后体积, 松填体积).
    static QString stateName(int state);
    // The rows written into a sheet for a conversion from state: one per other state, in writing
    // order, volume × that state's factor (factors[t] is the factor text for state t).
    static QVector<DraftRow> draftRows(int from, const QString &volume, const QStringList &factors);
};

} // namespace calvex

#pragma once
// Soil volume conversion between the four states natural, loose, compacted and loose fill, with the
// factor tables that regional quota rules prescribe. Factors are kept as the texts the table shows;
// a conversion multiplies the typed volume by whatever factor text the table cell holds at that
// moment (0 when it is not a number) and writes "0.###".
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
};

} // namespace calvex

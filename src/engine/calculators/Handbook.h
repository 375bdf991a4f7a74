#pragma once
// The steel and hardware handbook: 21 categories of reference tables for installation estimates
// (unit weights of bars, sections, plates and pipes, pipe insulation volumes and painting areas,
// weight formulas, material densities, fitting prices). Some tables are computed from their sizes
// with the handbook formulas, the others are constant data. Every call builds the table afresh.
#include "engine/calculators/HandbookTable.h"

#include <QString>
#include <QStringList>

namespace calvex {

class Handbook
{
public:
    static QString rootName();
    // The 21 category names in tree order.
    static QStringList categories();
    // Index of the category named text, -1 when it is none.
    static int categoryIndex(const QString &text);
    // The table of category index (0-based, tree order).
    static HandbookTable table(int index);

    // Unit price for a row: weight x market price, "0.00"; empty when either is not a number.
    static QString unitPrice(const QString &weight, const QString &marketPrice);

    // Insulation per 100 m of pipe of outer diameter d with insulation thickness t (metres).
    static long double insulationVolume(long double d, long double t);
    static long double paintArea(long double d, long double t);
    static QString insulationFormula();
};

} // namespace calvex

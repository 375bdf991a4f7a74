#pragma once
// The steel and hardware handbook: 21 categories of reference tables for installation estimates
// (unit weights of bars, sections, plates and pipes, pipe insulation volumes and painting areas,
// weight formulas, material densities, fitting prices). Some tables are computed from their sizes
// with the handbook formulas, the others are constant data. Every call builds the table afresh.
#include "engine/calculators/DraftRow.h"
#include "engine/calculators/HandbookTable.h"

#include <QString>
#include <QStringList>
#include <optional>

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

    // A unit weight chosen in a table, to be written into a sheet.
    struct UnitWeight {
        QString name;   // item name: the weight column's material, else the category
        QString size;   // the row's size as the table writes it (规格)
        QString weight; // the cell's text, kg per metre or per square metre
        bool perArea = false; // kg/m2: multiplied by an area instead of a length
    };
    // The unit weight that cell (row, column) of t picks: the cell itself when it lies in a weight
    // column (a header with "Kg/m" or "理论重量"), else the row's first weight. Nothing for header
    // rows, tables without weights and cells that hold no number. t holds the texts as shown.
    static std::optional<UnitWeight> unitWeight(const HandbookTable &t, const QString &category, int row, int column);
    // The sheet row for amount (a length, or an area for kg/m2) of w: "长度*单重[规格]" in kg.
    static DraftRow draftRow(const UnitWeight &w, const QString &amount);
};

} // namespace calvex

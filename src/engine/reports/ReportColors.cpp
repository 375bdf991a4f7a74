#include "engine/reports/ReportColors.h"

#include "engine/config/Settings.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/Sheet.h"

namespace calvex {

namespace {

// The cell's own background: the first of its style, its row's, its column's and the sheet's that
// sets one, else the grid default.
quint32 ownBackground(const Sheet &g, int col, int row)
{
    const quint32 ids[] = {g.cellStyleId(col, row), g.row(row).style, g.column(col).style, g.sheetStyleId()};
    for (quint32 id : ids)
        if (id && (g.styles().style(id).mask & StyleMask::Background))
            return g.styles().style(id).background;
    return g.defaultStyle().background;
}

} // namespace

quint32 reportCellColor(const Sheet &g, int col, int row, const Settings &settings)
{
    if (settings.printColor != QLatin1String("1") || !g.isValid(col, row))
        return WinColor::Window;
    quint32 color = (col == Col::Variable || col == Col::Quantity) ? WinColor::Window : ownBackground(g, col, row);
    if (col == Col::No)
        return color;
    if (RowKinds::isChapter(g, row))
        color = settings.colorChapter;
    if (RowKinds::isSummaryColour(g, row))
        color = settings.colorSUB;
    if (RowKinds::isSUB(g, row))
        color = settings.colorSUB;
    else if (RowKinds::isSUJ(g, row))
        color = settings.colorSUJ;
    else if (RowKinds::isSUN(g, row))
        color = settings.colorSUN;
    return color;
}

} // namespace calvex

#include "engine/reports/ApplyReportFormat.h"

#include "engine/config/ReportFormat.h"
#include "engine/sheet/Sheet.h"
#include "engine/util/Units.h"

#include <cmath>

namespace calvex {

int fontHeightForPoints(double points)
{
    return -int(std::lround(points * kPixelsPerInch / 72.0));
}

void ApplyReportFormat(Sheet &g, const ReportFormat &format)
{
    g.beginUpdate();
    g.defaultStyle().fontName = format.contentFont;
    g.defaultStyle().fontHeight = fontHeightForPoints(format.contentSize);
    if (g.rowCount() > 0) {
        // The header row's font: a row style that sets the font, over whatever the row had.
        const quint32 own = g.row(0).style;
        CellStyle head = own ? g.styles().style(own) : g.defaultStyle();
        head.fontName = format.headFont;
        head.fontHeight = fontHeightForPoints(format.headSize);
        head.mask |= StyleMask::Font;
        g.rowRef(0).style = g.styles().intern(head);
    }
    g.setDefaultRowHeight(format.contentHeight);
    for (int r = 0; r < g.rowCount(); ++r)
        g.setRowHeight(r, r == 0 ? format.headRowHeight : format.contentHeight);
    g.endUpdate();
}

} // namespace calvex

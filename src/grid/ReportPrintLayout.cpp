#include "grid/ReportPrintLayout.h"

#include "grid/GridPrinter.h"

namespace calvex {

void ReportPrintLayout::apply(GridPrinter &printer, const Sheet *report) const
{
    // The printer's layout is the report's own; the report grid's page setup is never used.
    GridPrintSettings &g = printer.settings();
    g.landscape = landscape;
    g.topMM = topMM;
    g.leftMM = leftMM;
    g.rightMM = rightMM;
    g.bottomMM = bottomMM;
    g.headerMM = headerMM;
    g.footerMM = footerMM;
    g.printBorders = true;
    g.printGridLines = true;
    g.extendToPageHeight = false;
    g.fitToPageWidth = false; // the preview switches it on
    g.monochrome = monochrome;
    g.documentName = title;
    g.titleRow = 0;
    g.titleRowCount = 1;
    g.titleCol = 0;
    g.titleColCount = 1;
    g.firstRow = 1;
    g.lastRow = -1;
    GridReportTitle heading;
    heading.text = title;
    heading.font = QFont(QStringLiteral("黑体"));
    heading.font.setPointSizeF(19 * 72.0 / 96.0); // 19 pixels
    printer.titles() = {heading};
    printer.setSheet(report);
}

} // namespace calvex

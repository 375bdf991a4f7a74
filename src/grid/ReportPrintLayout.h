#pragma once
// The fixed print layout of a report (the summary windows, the comparison, the project summary): its
// title, margins, colour mode and page orientation, applied to a GridPrinter over the report grid so
// that the window's print, preview and PDF and the command line's PDF lay the report out alike.
#include <QString>

namespace calvex {

class GridPrinter;
class Sheet;

struct ReportPrintLayout {
    QString title;          // printed report title and worksheet name of the export
    double topMM, leftMM, rightMM, bottomMM, headerMM, footerMM;
    bool monochrome;
    int dateColumn;         // footer column of the date; -1: no preparer and date footer
    bool landscape = false; // wide reports print across the page

    // Sets up printer for report: the layout's page, the grid's header row repeated on every page,
    // the title in 黑体 above the table.
    void apply(GridPrinter &printer, const Sheet *report) const;
};

} // namespace calvex

#pragma once
// ExcelExport: the sheet exported to a workbook exactly as it prints (导出Excel), and the report grids
// of the summary windows.
//
// Order of the export: the print copy is prepared with the print options (PrepareReport, without the
// optimised recalculation) and the sheet's current cell moves to column 1, row 1; the window then asks
// for the file name; on the print copy the 序号 cells of the print range get the row numbers the
// report prints, every cell from row 1, column 1 to the last row and column gets thin black borders,
// names, parts and formulas wrap, and the hidden row-kind column is deleted; the whole copy, from
// row 0 and column 0, is written as one worksheet "工程量计算稿" that prints like the report (A4, the
// page setup's orientation and margins, the title row on every page, one page wide). ".xlsx" names
// get an Office Open XML workbook, ".csv" names the print range as comma-separated UTF-8 text with a
// byte-order mark, every other name an Excel 97-2003 workbook.
#include <QString>

class QIODevice;

namespace calvex {

class Sheet;
class SheetDocument;
struct ExcelPageSetup;
class WorksheetContent;
struct PageInfo;

class ExcelExport {
public:
    static QString sheetName();           // 工程量计算稿
    static QString summarySheetName();    // 工程量汇总表 (classified summary, summary items)
    static QString directCostSheetName(); // 工程预(决)算书

    // Steps before the file dialog: the print copy and the current cell. False (with the reason) when
    // the copy could not be made. lastRow receives the end of the print range.
    static bool prepare(SheetDocument &doc, Sheet &printGrid, QString *error, int *lastRow = nullptr);
    // Steps after it: row numbers, borders and wrapping from (1, 1) on, row-kind column deleted.
    // Without `styled` the borders and wrapping are left out (comma-separated text shows no styles).
    static void finishPrintGrid(Sheet &printGrid, int lastRow, bool styled = true);
    // Writes the finished print copy in the format of the file name, printing as `page` sets up.
    static bool write(const Sheet &printGrid, int lastRow, const PageInfo &page, const QString &path, QString *error);
    // All of it, for the CLI.
    static bool run(SheetDocument &doc, const PageInfo &page, const QString &path, QString *error);
    // How the workbook prints, from the report's page setup.
    static ExcelPageSetup pageSetup(const PageInfo &page);
    // The workbook's worksheet: the finished print copy, printing as `page` sets up.
    static WorksheetContent content(const Sheet &printGrid, const PageInfo &page);

    // A summary window's report grid as a workbook with the given worksheet name.
    static bool writeReport(const Sheet &report, const QString &sheetName, const QString &path, QString *error);

    // Rows 0..lastRow as RFC 4180 text (UTF-8 with a byte-order mark, CRLF line ends, quotes where needed).
    static QByteArray csv(const Sheet &grid, int lastRow);
    // The same text written to a device a piece at a time; false when the device refuses a write.
    static bool writeCsv(const Sheet &grid, int lastRow, QIODevice *out);
};

} // namespace calvex

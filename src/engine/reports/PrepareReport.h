#pragma once
// PrepareReport: builds the print copy of a sheet (the report grid) that printing, the PDF and the Excel
// export hand on. The sheet is copied whole through the document record stream, so the copy has every
// cell, style, width and hidden column of the sheet; the sheet itself is never changed. The copy is
// then rewritten by the print options of the running settings:
//   PrintRep 1         "*" prints as "×" and "/" as "÷" in formulas, outside [ ] remarks; SUB and SUN
//                      formulas stay as they are;
//   PrintDeh 1         only rows with a quota code;
//   PrintSUB 1 / -1    only the SUB/SUN summary rows / none of them;
//   summary rows       a SUB row of more than 31 formula lines (SUN: 21), or every one with
//                      PrintSUBSplitRow 1, becomes one row per line below the first, marked "!" with
//                      "部位汇总(SUB)" / "名称汇总(SUN)" as the part;
// then the print range ends at the last non-empty row, and the row heights and the font come from
// RowHigh, FontName and FontSize. The selected-rows variant keeps the header row and the selected
// rows and leaves out the PrintDeh and PrintSUB steps. Status text and progress go to the host.
#include <QString>

namespace calvex {

class Sheet;
class SheetHost;
struct Settings;

struct PreparedReport {
    bool copied = true;   // false: the copy through the record stream failed (message says why)
    QString message;
    int lastRow = 0;      // the print range is rows 0..lastRow of the report grid
    // More than the header row is left to print.
    bool printable() const { return copied && lastRow >= 1; }
};

// The whole sheet. `printGrid` is replaced by the copy.
PreparedReport PrepareReport(Sheet &sheet, Sheet &printGrid, const Settings &settings, SheetHost *host);
// The rows firstRow..lastRow of the sheet under the header row ("打印选中行").
PreparedReport PrepareReportRows(Sheet &sheet, int firstRow, int lastRow, Sheet &printGrid,
                                 const Settings &settings, SheetHost *host);

// A formula as PrintRep prints it: "*" -> "×", then "/" -> "÷", except inside [ ] remarks (a remark
// runs from "[" to the next "]", or to the end of the text when none follows).
QString printRepFormula(const QString &formula);

} // namespace calvex

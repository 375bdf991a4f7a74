#pragma once
// XlsxWriter: writes one worksheet as an Office Open XML workbook (.xlsx) with the same content as the
// .xls (values, fonts, formats, column widths, hidden columns and rows, row heights, merged ranges).
//
// The workbook's small parts (styles, workbook, relationships, document properties, the sheet's
// settings around its rows) come from libxlsxwriter, given every format, column, merge and page
// setting but no cell. The worksheet's rows and the shared-string table, which grow with the sheet,
// are written here row by row straight into the archive's deflate stream, in the bytes libxlsxwriter
// gives them, so a large sheet is never held a second time as cells of the library. The file is
// written beside the target and replaces it only when the workbook is complete.
#include "engine/excel/WorksheetContent.h"

#include <QString>

namespace calvex {

class XlsxWriter {
public:
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxCols = 16384;

    static bool write(const WorksheetContent &content, const QString &path, QString *error);

    // The same workbook written by libxlsxwriter alone, every cell through the library: slower and
    // holding every cell in memory. The reference write() is checked against.
    static bool writeThroughLibrary(const WorksheetContent &content, const QString &path, QString *error);
};

} // namespace calvex

#pragma once
// XlsxWriter: writes one worksheet as an Office Open XML workbook (.xlsx) with libxlsxwriter, with the
// same content as the .xls (values, fonts, formats, column widths, hidden columns and rows, row
// heights, merged ranges). libxlsxwriter writes a file by name, so it writes to a temporary file in
// the target's folder that replaces the target only when the workbook is complete.
#include "engine/excel/WorksheetContent.h"

#include <QString>

namespace calvex {

class XlsxWriter {
public:
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxCols = 16384;

    static bool write(const WorksheetContent &content, const QString &path, QString *error);
};

} // namespace calvex

#pragma once
// XlsReader: reads one worksheet of an Excel 97-2003 workbook (.xls, also the older BIFF versions)
// through FreeXL into a preview sheet of shown texts (see WorksheetTexts and ExcelValueText).
// Worksheets are chosen by their position from 0. A damaged file, a password-protected one or a
// missing worksheet gives a message and leaves the preview untouched.
#include <QString>

namespace calvex {

class Sheet;

class XlsReader {
public:
    static bool read(const QString &path, int sheetIndex, Sheet &out, QString *error);
};

} // namespace calvex

#pragma once
// WorkbookFile: the one entry to Excel workbooks for the rest of the program. Writing picks the format
// by the file name (".xlsx" → Office Open XML, anything else → Excel 97-2003); reading picks it by the
// file's first bytes (a zip archive is .xlsx, everything else goes to the .xls reader), so a workbook
// with the wrong extension still reads.
#include <QByteArray>
#include <QString>

namespace calvex {

class Sheet;
class WorksheetCellSink;
class WorksheetContent;

class WorkbookFile {
public:
    // Writes the sheet, from row 0 and column 0, as a workbook with one worksheet of that name.
    static bool write(const Sheet &sheet, const QString &sheetName, const QString &path, QString *error);
    static bool write(const WorksheetContent &content, const QString &path, QString *error);
    // Reads worksheet sheetIndex (from 0) into a preview sheet; see WorksheetTexts for its layout.
    // lastRow (worksheet rows from 0; -1: all) ends the reading early; `notice` receives what the
    // user should know about a read that succeeded (formulas brought in as text).
    static bool read(const QString &path, int sheetIndex, Sheet &out, QString *error, int lastRow = -1,
                     QString *notice = nullptr);
    // The same reading handing each cell's shown text to a sink (an import that keeps only what it
    // maps) instead of building a preview.
    static bool read(const QString &path, int sheetIndex, WorksheetCellSink &sink, QString *error,
                     int lastRow = -1, QString *notice = nullptr);
    static bool isXlsxName(const QString &path);
    // The whole file, refused with a message when it cannot be opened or is larger than maxBytes.
    static bool loadBytes(const QString &path, qint64 maxBytes, QByteArray *data, QString *error);
};

} // namespace calvex

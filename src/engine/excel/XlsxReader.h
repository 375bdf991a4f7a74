#pragma once
// XlsxReader: reads one worksheet of an Office Open XML workbook (.xlsx) into a preview sheet of
// shown texts: shared strings (rich text runs joined, phonetic guides left out), inline strings,
// formula results, booleans, error values, and numbers as their cell format shows them
// (ExcelNumberFormat). The zip container is read through ZipArchive (with its zip-bomb guard), the
// small parts with QXmlStreamReader, the worksheet with WorksheetXml; documents with a DTD are refused.
//
// The worksheet is inflated and parsed as a stream, row by row, and the walk stops after lastRow
// (worksheet rows from 0; -1 reads all), so a large workbook is never held inflated and an import
// of its first rows does not read the rest. Formulas without a stored result (workbooks written by
// scripts) are worked out when they are plain arithmetic over the worksheet (WorksheetFormula);
// the others come in as their formula text ("=…") and `notice` names those cells.
//
// Worksheets are chosen by their position from 0 in the workbook's sheet list. A missing worksheet,
// a damaged file or a refused archive gives a message and leaves the preview untouched.
#include <QByteArray>
#include <QString>

namespace calvex {

class Sheet;
class WorksheetCellSink;

class XlsxReader {
public:
    static bool read(const QString &path, int sheetIndex, Sheet &out, QString *error, int lastRow = -1,
                     QString *notice = nullptr);
    static bool readBytes(const QByteArray &data, int sheetIndex, Sheet &out, QString *error, int lastRow = -1,
                          QString *notice = nullptr);
    // The same walk handing the cells' texts to a sink instead of building a preview.
    static bool read(const QString &path, int sheetIndex, WorksheetCellSink &sink, QString *error,
                     int lastRow = -1, QString *notice = nullptr);
    static bool readBytes(const QByteArray &data, int sheetIndex, WorksheetCellSink &sink, QString *error,
                          int lastRow = -1, QString *notice = nullptr);
    // The largest file read at all.
    static constexpr qint64 kMaxFileBytes = qint64(512) << 20;
};

} // namespace calvex

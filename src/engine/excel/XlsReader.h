#pragma once
// XlsReader: reads one worksheet of an Excel 97-2003 workbook (.xls, BIFF8; Excel 5.0/95 BIFF5 too)
// into a preview sheet of shown texts (see WorksheetTexts and ExcelValueText): shared and inline
// strings, numbers (NUMBER, RK, MULRK) as their cell format shows them (ExcelNumberFormat), formula
// results, booleans and error values.
//
// The workbook stream comes out of the compound file through CompoundFile; every record and string
// is read with its length checked against the record (and its continuations), so a damaged or
// crafted file gives a message, never a read outside the file. Worksheets are chosen by their
// position from 0 among the workbook's sheets. A missing worksheet, a password-protected workbook,
// an older format or a damaged file gives a message and leaves the preview untouched.
#include <QByteArray>
#include <QString>

namespace calvex {

class Sheet;
class WorksheetCellSink;

class XlsReader {
public:
    // Cells below worksheet row lastRow (from 0; -1: none) are left out; the worksheet's records are
    // walked only as far as the row block that begins past it.
    static bool read(const QString &path, int sheetIndex, Sheet &out, QString *error, int lastRow = -1);
    static bool readBytes(const QByteArray &file, int sheetIndex, Sheet &out, QString *error, int lastRow = -1);
    // The same reading handing the cells' texts to a sink instead of building a preview.
    static bool read(const QString &path, int sheetIndex, WorksheetCellSink &sink, QString *error, int lastRow = -1);
    static bool readBytes(const QByteArray &file, int sheetIndex, WorksheetCellSink &sink, QString *error,
                          int lastRow = -1);
    static constexpr qint64 kMaxFileBytes = qint64(512) << 20;
};

} // namespace calvex

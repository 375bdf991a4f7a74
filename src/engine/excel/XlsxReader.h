#pragma once
// XlsxReader: reads one worksheet of an Office Open XML workbook (.xlsx) into a preview sheet of
// shown texts: shared strings (rich text runs joined, phonetic guides left out), inline strings,
// formula results, booleans, error values, and numbers in the general form or as dates when their
// cell format is a date format. The zip container is read through ZipArchive (with its zip-bomb
// guard), the XML with QXmlStreamReader; documents with a DTD are refused.
//
// Worksheets are chosen by their position from 0 in the workbook's sheet list. A missing worksheet,
// a damaged file or a refused archive gives a message and leaves the preview untouched.
#include <QByteArray>
#include <QString>

namespace calvex {

class Sheet;

class XlsxReader {
public:
    static bool read(const QString &path, int sheetIndex, Sheet &out, QString *error);
    static bool readBytes(const QByteArray &data, int sheetIndex, Sheet &out, QString *error);
    // The largest file read at all.
    static constexpr qint64 kMaxFileBytes = qint64(512) << 20;
};

} // namespace calvex

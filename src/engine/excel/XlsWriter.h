#pragma once
// XlsWriter: writes one worksheet as an Excel 97-2003 workbook (.xls): a BIFF8 workbook stream built
// with BiffStream, stored as the "Workbook" stream of an OLE2 compound file (CompoundFileWriter).
//
// Layout rules: font 0 is Arial 10 (the width unit of the columns), the sheet's fonts follow; XF 0-14
// are style XFs, XF 15 the default cell XF, the content's formats start at XF 16. Colours that the
// built-in palette lacks replace palette entries from the end. The stream is padded to 4096 bytes so
// that it lives in the compound file's normal sectors, as older readers expect.
#include "engine/excel/WorksheetContent.h"

#include <QByteArray>
#include <QString>

namespace calvex {

class XlsWriter {
public:
    static constexpr int kMaxRows = 65536;
    static constexpr int kMaxCols = 256;

    // The BIFF8 workbook stream; empty with a message when the content does not fit the format.
    static QByteArray workbookStream(const WorksheetContent &content, QString *error);
    // The whole .xls file (the stream inside an OLE2 compound file).
    static QByteArray fileBytes(const WorksheetContent &content, QString *error);
    // Writes the file; the target is replaced only when everything was written.
    static bool write(const WorksheetContent &content, const QString &path, QString *error);

    // Column width in 1/256 of the width of a digit of font 0.
    static int columnWidth256(int pixels);
};

} // namespace calvex

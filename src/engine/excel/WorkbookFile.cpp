#include "engine/excel/WorkbookFile.h"

#include "engine/excel/WorksheetContent.h"
#include "engine/excel/XlsReader.h"
#include "engine/excel/XlsWriter.h"
#include "engine/excel/XlsxReader.h"
#include "engine/excel/XlsxWriter.h"
#include "engine/util/FileErrorText.h"

#include <QFile>
#include <QFileInfo>

namespace calvex {

bool WorkbookFile::isXlsxName(const QString &path)
{
    return path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive);
}

bool WorkbookFile::write(const Sheet &sheet, const QString &sheetName, const QString &path, QString *error)
{
    return write(WorksheetContent::fromSheet(sheet, sheetName), path, error);
}

bool WorkbookFile::write(const WorksheetContent &content, const QString &path, QString *error)
{
    return isXlsxName(path) ? XlsxWriter::write(content, path, error) : XlsWriter::write(content, path, error);
}

namespace {

// Which reader a file goes to, by its first bytes: false when it cannot be read at all.
bool sniff(const QString &path, bool *isZip, QString *error)
{
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = FileErrorText::readFailed(path, &file);
        return false;
    }
    *isZip = file.read(4) == QByteArrayLiteral("PK\x03\x04");
    return true;
}

} // namespace

bool WorkbookFile::read(const QString &path, int sheetIndex, Sheet &out, QString *error, int lastRow, QString *notice)
{
    bool zip = false;
    if (!sniff(path, &zip, error))
        return false;
    return zip ? XlsxReader::read(path, sheetIndex, out, error, lastRow, notice)
               : XlsReader::read(path, sheetIndex, out, error, lastRow);
}

bool WorkbookFile::read(const QString &path, int sheetIndex, WorksheetCellSink &sink, QString *error, int lastRow,
                        QString *notice)
{
    bool zip = false;
    if (!sniff(path, &zip, error))
        return false;
    return zip ? XlsxReader::read(path, sheetIndex, sink, error, lastRow, notice)
               : XlsReader::read(path, sheetIndex, sink, error, lastRow);
}

bool WorkbookFile::loadBytes(const QString &path, qint64 maxBytes, QByteArray *data, QString *error)
{
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = FileErrorText::readFailed(path, &file);
        return false;
    }
    if (file.size() > maxBytes) {
        if (error)
            *error = QStringLiteral("文件太大，无法读取：%1").arg(path);
        return false;
    }
    *data = file.readAll();
    return true;
}

} // namespace calvex

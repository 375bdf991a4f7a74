#include "engine/excel/XlsReader.h"

#include "engine/excel/ExcelValueText.h"
#include "engine/excel/WorksheetTexts.h"
#include "engine/sheet/Sheet.h"

#include <QFile>
#include <QFileInfo>

#include <freexl.h>

namespace calvex {

namespace {

// Closes the FreeXL handle on every path.
struct Handle {
    const void *h = nullptr;
    ~Handle()
    {
        if (h)
            freexl_close(h);
    }
};

} // namespace

bool XlsReader::read(const QString &path, int sheetIndex, Sheet &out, QString *error)
{
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return fail(QStringLiteral("无法打开文件：%1").arg(path));

    Handle book;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &book.h);
    if (opened == FREEXL_FILE_NOT_FOUND)
        return fail(QStringLiteral("无法打开文件：%1").arg(path));
    if (opened != FREEXL_OK)
        return fail(QStringLiteral("文件已损坏或不是Excel工作簿：%1").arg(path));

    unsigned int value = 0;
    if (freexl_get_info(book.h, FREEXL_BIFF_PASSWORD, &value) == FREEXL_OK && value == FREEXL_BIFF_OBFUSCATED)
        return fail(QStringLiteral("工作簿有密码保护，无法读取：%1").arg(path));
    unsigned int sheets = 0;
    if (freexl_get_info(book.h, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK)
        return fail(QStringLiteral("文件已损坏或不是Excel工作簿：%1").arg(path));
    if (sheetIndex < 0 || unsigned(sheetIndex) >= sheets)
        return fail(QStringLiteral("工作簿中没有第%1个工作表。").arg(sheetIndex + 1));
    if (freexl_select_active_worksheet(book.h, unsigned(sheetIndex)) != FREEXL_OK)
        return fail(QStringLiteral("文件已损坏或不是Excel工作簿：%1").arg(path));
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(book.h, &rows, &cols) != FREEXL_OK)
        return fail(QStringLiteral("文件已损坏或不是Excel工作簿：%1").arg(path));

    WorksheetTexts texts(info.size());
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(book.h, r, c, &cell) != FREEXL_OK)
                return fail(QStringLiteral("文件已损坏或不是Excel工作簿：%1").arg(path));
            QString text;
            switch (cell.type) {
            case FREEXL_CELL_INT:
                text = QString::number(cell.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = ExcelValueText::general(cell.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                if (cell.value.text_value)
                    text = QString::fromUtf8(cell.value.text_value);
                break;
            default:
                break;
            }
            if (!texts.add(int(r), int(c), text))
                return fail(QStringLiteral("文件已损坏或不是Excel工作簿：%1").arg(path));
        }
    }
    return texts.build(out, error);
}

} // namespace calvex

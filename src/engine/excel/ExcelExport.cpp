#include "engine/excel/ExcelExport.h"

#include "engine/config/PageInfo.h"
#include "engine/excel/WorkbookFile.h"
#include "engine/excel/WorksheetContent.h"
#include "engine/reports/PrepareReport.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetDocument.h"
#include "engine/sheet/SheetHost.h"
#include "engine/util/FileErrorText.h"
#include "engine/util/FileReplacer.h"

#include <QBuffer>
#include <QHash>
#include <algorithm>
#include <memory>

namespace calvex {

QString ExcelExport::sheetName()
{
    return QStringLiteral("工程量计算稿");
}

QString ExcelExport::summarySheetName()
{
    return QStringLiteral("工程量汇总表");
}

QString ExcelExport::directCostSheetName()
{
    return QStringLiteral("工程预(决)算书");
}

bool ExcelExport::prepare(SheetDocument &doc, Sheet &printGrid, QString *error, int *lastRow)
{
    const PreparedReport report = PrepareReport(doc.sheet(), printGrid, doc.settings(), doc.host());
    if (!report.copied) {
        if (error)
            *error = report.message;
        return false;
    }
    if (lastRow)
        *lastRow = report.lastRow;
    doc.sheet().setCurrent(Col::Code, 1);
    if (doc.host())
        doc.host()->setCurrentCell(Col::Code, 1);
    return true;
}

void ExcelExport::finishPrintGrid(Sheet &g, int lastRow, bool styled)
{
    g.beginUpdate();
    // The 序号 column carries the row numbers the printed report shows in it.
    for (int r = 1; r <= lastRow && r < g.rowCount(); ++r)
        if (g.text(Col::No, r).isEmpty())
            g.setText(Col::No, r, QString::number(r));
    // Every cell keeps what it shows and gains thin black lines on all four sides; names, parts and
    // formulas wrap in their cells as they do in print. Styles are looked up the way the sheet shows
    // them: the cell's own, the row's, the column's, the sheet's, the default.
    const auto wraps = [](int col) { return col == Col::Name || col == Col::Part || col == Col::Formula; };
    QHash<quint64, quint32> bordered; // (shown style id (0 = the default style), wrap) -> finished style id
    for (int r = 1; styled && r < g.rowCount(); ++r) {
        g.rowRef(r).cells.reserve(size_t(g.colCount())); // every cell gains a style: room for all at once
        for (int c = 1; c < g.colCount(); ++c) {
            quint32 shown = g.cellStyleId(c, r);
            if (!shown)
                shown = g.row(r).style;
            if (!shown)
                shown = g.column(c).style;
            if (!shown)
                shown = g.sheetStyleId();
            const bool wrap = wraps(c);
            const quint64 key = (quint64(shown) << 1) | (wrap ? 1 : 0);
            auto it = bordered.constFind(key);
            if (it == bordered.constEnd()) {
                CellStyle style = shown ? g.styles().style(shown) : g.defaultStyle();
                for (int side = 0; side < 4; ++side) {
                    style.borderStyle[size_t(side)] = 1;
                    style.borderColor[size_t(side)] = WinColor::rgb(0, 0, 0);
                }
                style.mask |= StyleMask::Borders;
                if (wrap) {
                    style.options |= CellOption::WrapText;
                    style.mask |= StyleMask::Alignment;
                }
                it = bordered.insert(key, g.styles().intern(style));
            }
            g.setCellStyleId(c, r, *it);
        }
    }
    if (g.colCount() > Col::Kind)
        g.deleteColumns(Col::Kind, 1);
    g.endUpdate();
}

ExcelPageSetup ExcelExport::pageSetup(const PageInfo &page)
{
    // The report's header band lies below the top margin and its footer band above the bottom one;
    // a spreadsheet measures its header and footer from the paper's edge instead.
    ExcelPageSetup setup;
    setup.landscape = !page.portrait();
    setup.leftMM = page.left;
    setup.rightMM = page.right;
    setup.topMM = page.up + page.header;
    setup.bottomMM = page.down + page.footer;
    setup.headerMM = page.up;
    setup.footerMM = page.down;
    setup.repeatRows = 1;
    setup.fitToWidth = true;
    return setup;
}

namespace {

bool isCsv(const QString &path)
{
    return path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);
}

} // namespace

WorksheetContent ExcelExport::content(const Sheet &printGrid, const PageInfo &page)
{
    WorksheetContent content = WorksheetContent::fromSheet(printGrid, sheetName());
    content.page = pageSetup(page);
    return content;
}

bool ExcelExport::write(const Sheet &printGrid, int lastRow, const PageInfo &page, const QString &path, QString *error)
{
    if (!isCsv(path))
        return WorkbookFile::write(content(printGrid, page), path, error);
    const WriteResult written =
        FileReplacer::replace(path, [&](QIODevice &out) { return writeCsv(printGrid, lastRow, &out); });
    if (!written.ok() && error)
        *error = FileErrorText::writeFailed(path, written);
    return written.ok();
}

bool ExcelExport::run(SheetDocument &doc, const PageInfo &page, const QString &path, QString *error)
{
    auto printGrid = std::make_unique<Sheet>();
    int lastRow = 0;
    if (!prepare(doc, *printGrid, error, &lastRow))
        return false;
    finishPrintGrid(*printGrid, lastRow, !isCsv(path));
    if (isCsv(path))
        return write(*printGrid, lastRow, page, path, error);
    // A workbook is written from its content alone: the print copy is let go before writing starts.
    const WorksheetContent book = content(*printGrid, page);
    printGrid.reset();
    return WorkbookFile::write(book, path, error);
}

bool ExcelExport::writeReport(const Sheet &report, const QString &name, const QString &path, QString *error)
{
    if (isCsv(path))
        return write(report, report.rowCount() - 1, PageInfo(), path, error);
    return WorkbookFile::write(report, name, path, error);
}

QByteArray ExcelExport::csv(const Sheet &grid, int lastRow)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    writeCsv(grid, lastRow, &buffer);
    return out;
}

bool ExcelExport::writeCsv(const Sheet &grid, int lastRow, QIODevice *device)
{
    // The byte-order mark tells spreadsheet programs on Windows that the text is UTF-8 (without it
    // they read it in the local code page and show mojibake).
    QByteArray out("\xEF\xBB\xBF");
    // Encoded a line at a time and written in pieces: the text of a large sheet is never held whole.
    constexpr qsizetype kPiece = 1 << 16;
    out.reserve(kPiece + 4096);
    QString line;
    for (int r = 0; r <= lastRow && r < grid.rowCount(); ++r) {
        line.resize(0); // keeps its room for the next line
        for (int c = 0; c < grid.colCount(); ++c) {
            if (c > 0)
                line += u',';
            const Cell *cell = grid.cell(c, r);
            if (!cell)
                continue;
            const QString &text = cell->text;
            const bool quote = std::any_of(text.cbegin(), text.cend(), [](QChar ch) {
                return ch == u',' || ch == u'"' || ch == u'\n' || ch == u'\r';
            });
            if (quote) {
                QString quoted = text;
                quoted.replace(u'"', QLatin1String("\"\""));
                line += u'"' + quoted + u'"';
            } else {
                line += text;
            }
        }
        line += QLatin1String("\r\n");
        out += line.toUtf8();
        if (out.size() >= kPiece) {
            if (device->write(out) != out.size())
                return false;
            out.resize(0);
        }
    }
    return device->write(out) == out.size();
}

} // namespace calvex

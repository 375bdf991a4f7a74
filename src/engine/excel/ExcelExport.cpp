#include "engine/excel/ExcelExport.h"

#include "engine/excel/WorkbookFile.h"
#include "engine/reports/PrepareReport.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetDocument.h"
#include "engine/sheet/SheetHost.h"

#include <QHash>
#include <QSaveFile>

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

void ExcelExport::finishPrintGrid(Sheet &g)
{
    g.beginUpdate();
    // Every cell keeps what it shows and gains thin black lines on all four sides. Styles are looked
    // up the way the sheet shows them: the cell's own, the row's, the column's, the sheet's, the default.
    QHash<quint32, quint32> bordered; // shown style id (0 = the default style) -> bordered style id
    for (int r = 1; r < g.rowCount(); ++r)
        for (int c = 1; c < g.colCount(); ++c) {
            quint32 shown = g.cellStyleId(c, r);
            if (!shown)
                shown = g.row(r).style;
            if (!shown)
                shown = g.column(c).style;
            if (!shown)
                shown = g.sheetStyleId();
            auto it = bordered.constFind(shown);
            if (it == bordered.constEnd()) {
                CellStyle style = shown ? g.styles().style(shown) : g.defaultStyle();
                for (int side = 0; side < 4; ++side) {
                    style.borderStyle[size_t(side)] = 1;
                    style.borderColor[size_t(side)] = WinColor::rgb(0, 0, 0);
                }
                style.mask |= StyleMask::Borders;
                it = bordered.insert(shown, g.styles().intern(style));
            }
            g.setCellStyleId(c, r, *it);
        }
    if (g.colCount() > Col::Kind)
        g.deleteColumns(Col::Kind, 1);
    g.endUpdate();
}

bool ExcelExport::write(const Sheet &printGrid, int lastRow, const QString &path, QString *error)
{
    if (!path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        return WorkbookFile::write(printGrid, sheetName(), path, error);
    QSaveFile file(path);
    const QByteArray bytes = csv(printGrid, lastRow);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("无法写入文件：%1").arg(path);
        return false;
    }
    return true;
}

bool ExcelExport::run(SheetDocument &doc, const QString &path, QString *error)
{
    Sheet printGrid;
    int lastRow = 0;
    if (!prepare(doc, printGrid, error, &lastRow))
        return false;
    finishPrintGrid(printGrid);
    return write(printGrid, lastRow, path, error);
}

bool ExcelExport::writeReport(const Sheet &report, const QString &name, const QString &path, QString *error)
{
    return WorkbookFile::write(report, name, path, error);
}

QByteArray ExcelExport::csv(const Sheet &grid, int lastRow)
{
    QString out;
    for (int r = 0; r <= lastRow && r < grid.rowCount(); ++r) {
        for (int c = 0; c < grid.colCount(); ++c) {
            if (c > 0)
                out += u',';
            const QString text = grid.text(c, r);
            if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r')) {
                QString quoted = text;
                quoted.replace(u'"', QLatin1String("\"\""));
                out += u'"' + quoted + u'"';
            } else {
                out += text;
            }
        }
        out += QLatin1String("\r\n");
    }
    return out.toUtf8();
}

} // namespace calvex

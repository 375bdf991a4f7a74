/*
 * Builds and runs one report print job. prepare() or prepareRows() reads the project header from
 * the sheet and builds the title, page header and page footer. It then has PrepareReport copy the
 * sheet into the report grid, and finish() records the last row, sets the printed row range and
 * applies page settings. The GridPrinter is bound to the report grid in the constructor and
 * unbound in the destructor, which also empties that grid. ApplyPageSettings replaces the fonts
 * that SetupReportHeader assigned, so it must run after it. preview() can rerun ApplyPageSettings
 * after a page-setup dialog.
 */
#include "grid/PrintReportJob.h"

#include "engine/config/PageInfo.h"
#include "engine/config/ReportFormat.h"
#include "engine/config/Settings.h"
#include "engine/reports/ApplyReportFormat.h"
#include "engine/reports/PrepareReport.h"
#include "engine/reports/ReportColors.h"
#include "engine/sheet/ProjectHeader.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetHost.h"

#include <cstdlib>

namespace calvex {

namespace {

// Gives a font of the family at the given point size, or at 9 points when the size is zero or
// negative.
QFont pointFont(const QString &family, double points)
{
    QFont f(family);
    f.setPointSizeF(points > 0 ? points : 9);
    return f;
}

} // namespace

// m_grid binds to the caller's grid or to m_ownGrid; m_ownGrid is declared before m_grid, so it
// exists when the reference is bound.
PrintReportJob::PrintReportJob(Sheet &sheet, const Settings &settings, QString configPath, SheetHost *host,
                               Sheet *reportGrid)
    : m_sheet(sheet), m_settings(settings), m_configPath(std::move(configPath)), m_host(host),
      m_ownGrid(0, 0), m_grid(reportGrid ? *reportGrid : m_ownGrid)
{
    // The report grid wraps item names, parts and formulas, so those rows grow.
    m_printer.settings().wrapColumns = {Col::Name, Col::Part, Col::Formula};
    // A summary row's units stand beside their keys, line for line.
    m_printer.settings().levelColumns = {{Col::Unit, Col::Formula}};
    m_printer.setSheet(&m_grid);
    // The lambda captures this, so colours are computed from the grid's content when cells are
    // painted, not when the job is built.
    m_printer.setCellColorFunction([this](int col, int row) { return reportCellColor(m_grid, col, row, m_settings); });
}

PrintReportJob::~PrintReportJob()
{
    // The printer is detached before the grid is reset, so it holds no pointer to a grid whose
    // content is being replaced.
    m_printer.setSheet(nullptr);
    // Assigning through the reference empties the caller's report grid too when one was passed in.
    m_grid = Sheet(0, 0);
}

void PrintReportJob::SetupReportHeader(const ProjectHeader &h)
{
    const CellStyle &sheetFont = m_sheet.defaultStyle();
    // The font height's magnitude is taken as pixels and converted to points at 96 pixels per
    // inch, e.g. 12 → 12 × 72 / 96 = 9 points.
    const QFont font = pointFont(sheetFont.fontName, std::abs(sheetFont.fontHeight) * 72.0 / 96.0);
    m_printer.titles() = {{h.reportTitle, pointFont(QStringLiteral("黑体"), 14)}};
    m_printer.settings().documentName = h.reportTitle;
    m_printer.settings().fitToPageWidth = true;

    QList<GridPageItem> header;
    // Only the exact string "1" prints the item; any other value leaves it out.
    if (h.printClient == QLatin1String("1"))
        header.append({QStringLiteral("建设单位：") + h.client, 1, 0, Qt::AlignLeft, font});
    header.append({QStringLiteral("工程名称：") + h.projectName, 2, 0, Qt::AlignLeft, font});
    header.append({QStringLiteral("第&[Page]页 共&[Pages]页"), 2, 1, Qt::AlignRight, font});
    m_printer.pageHeader() = header;

    QList<GridPageItem> footer;
    if (h.printPreparedBy == QLatin1String("1"))
        footer.append({QStringLiteral("编制人：") + h.preparedBy, 1, 0, Qt::AlignLeft, font});
    if (h.printDate == QLatin1String("1"))
        footer.append({QStringLiteral("编制日期:&[date]"), 1, 2, Qt::AlignRight, font});
    m_printer.pageFooter() = footer;
}

void PrintReportJob::ApplyPageSettings()
{
    // Without a configuration file the built-in defaults apply.
    const bool noFile = m_configPath.isEmpty();
    // An empty path yields a default-constructed PageInfo; otherwise both sections are re-read on
    // every call, so settings written by a page-setup dialog take effect.
    const PageInfo page = noFile ? PageInfo() : PageInfo::read(m_configPath);
    GridPrintSettings &g = m_printer.settings();
    g.topMM = page.up;
    g.bottomMM = page.down;
    g.leftMM = page.left;
    g.rightMM = page.right;
    g.headerMM = page.header;
    g.footerMM = page.footer;
    g.centerHorz = page.centerHorzAlign == 1;
    g.centerVert = page.centerVertAlign == 1;
    g.landscape = !page.portrait();
    g.printBorders = page.bordersLine != 0;
    g.extendToPageHeight = page.extendPrint != 0;
    // A non-positive line width keeps the printer's previous grid line width.
    if (page.lineTwips > 0)
        g.gridLineTwips = page.lineTwips;

    const ReportFormat format = noFile ? ReportFormat() : ReportFormat::read(m_configPath);
    // These loops overwrite the fonts SetupReportHeader gave the title, header and footer items.
    for (GridReportTitle &t : m_printer.titles())
        t.font = pointFont(format.captionFont, format.captionSize);
    const QFont content = pointFont(format.contentFont, format.contentSize);
    for (GridPageItem &item : m_printer.pageHeader())
        item.font = content;
    for (GridPageItem &item : m_printer.pageFooter())
        item.font = content;
    ApplyReportFormat(m_grid, format);
}

// Stores lastRow even when nothing will print, then reports the first failure to the host, if any:
// a failed copy with PrepareReport's message, or an empty report with a fixed message.
bool PrintReportJob::finish(bool copied, const QString &message, int lastRow)
{
    m_lastRow = lastRow;
    if (!copied) {
        if (m_host)
            m_host->message(message);
        return false;
    }
    if (lastRow < 1) {
        if (m_host)
            m_host->message(QStringLiteral("\"Calvex工程量计算稿\"未发现可以打印的内容!"));
        return false;
    }
    GridPrintSettings &g = m_printer.settings();
    // Row 0 and column 0 repeat on every page, and rows 1..lastRow print; e.g. lastRow 40 prints
    // rows 1–40 beneath row 0.
    g.titleRow = 0;
    g.titleRowCount = 1;
    g.titleCol = 0;
    g.titleColCount = 1;
    g.firstRow = 1;
    g.lastRow = lastRow;
    ApplyPageSettings();
    return true;
}

bool PrintReportJob::prepare()
{
    // The header is read fresh from the sheet on each prepare, so edits made since the last print
    // are included.
    SetupReportHeader(ProjectHeader::read(m_sheet));
    const PreparedReport rep = PrepareReport(m_sheet, m_grid, m_settings, m_host);
    return finish(rep.copied, rep.message, rep.lastRow);
}

bool PrintReportJob::prepareRows(int firstRow, int lastRow)
{
    SetupReportHeader(ProjectHeader::read(m_sheet));
    const PreparedReport rep = PrepareReportRows(m_sheet, firstRow, lastRow, m_grid, m_settings, m_host);
    return finish(rep.copied, rep.message, rep.lastRow);
}

// The page-setup command is installed only when pageSetup is given; the wrapper reapplies the page
// settings only when the dialog returns true.
void PrintReportJob::preview(QWidget *parent, const std::function<bool(QWidget *)> &pageSetup,
                             const std::function<void(QWidget *)> &print)
{
    GridPrinter::PreviewCommands commands;
    commands.print = print;
    if (pageSetup) {
        commands.pageSetup = [this, pageSetup](QWidget *dialogParent) {
            if (!pageSetup(dialogParent))
                return false;
            ApplyPageSettings();
            return true;
        };
    }
    m_printer.preview(parent, commands);
}

} // namespace calvex

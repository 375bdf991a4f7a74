// calvex-cli compare: the 工程量审核对比表 of a sent and an audited draft, as TSV, or written as the
// window exports it (.csv .xlsx .xls) or prints it (.pdf). --by-name gives the per-item table instead.
#include "cli/CliDocument.h"
#include "engine/compare/DraftComparison.h"
#include "engine/excel/ExcelExport.h"
#include "grid/GridPrinter.h"
#include "grid/ReportPrintLayout.h"

#include <QFileInfo>
#include <QGuiApplication>

namespace calvex::cli {
namespace {

const char *kUsage = "compare [--by-name] [--only-diff] SENT.Fac AUDITED.Fac [-o OUT.csv|.xlsx|.xls|.pdf]";

// The printed table's title and layout: A4 across, like the other reports otherwise.
ReportPrintLayout comparisonLayout(bool byName)
{
    return {byName ? QStringLiteral("工程量审核对比表（按项目汇总）") : QStringLiteral("工程量审核对比表"),
            15, 10, 10, 10, 15, 8, false, -1, !byName};
}

int writePdf(const Sheet &report, bool byName, const QString &sent, const QString &audited, const QString &path, Io &io)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        io.err << "PDF output needs the program's drawing support\n";
        return Failed;
    }
    GridPrinter printer;
    comparisonLayout(byName).apply(printer, &report);
    const QFont font(report.defaultStyle().fontName, report.defaultStyle().fontPointSize());
    printer.pageHeader() = {
        {QStringLiteral("送审：%1　审定：%2").arg(QFileInfo(sent).fileName(), QFileInfo(audited).fileName()), 4, 0,
         Qt::AlignLeft, font},
        {QStringLiteral("第&[Page]页 共&[Pages]页"), 4, 1, Qt::AlignRight, font}};
    printer.settings().fitToPageWidth = true;
    QString error;
    if (!printer.exportPdf(path, &error)) {
        printMessage(io, error.isEmpty() ? QStringLiteral("文件“%1”无法写入。").arg(path) : error);
        return Failed;
    }
    return Done;
}

int runCompare(const QStringList &args, Io &io)
{
    const Args a(args, {QStringLiteral("-o")}, {QStringLiteral("--by-name"), QStringLiteral("--only-diff")});
    if (!a.ok() || a.positional().size() != 2) {
        io.err << (a.ok() ? QString() : a.error() + u'\n') << "usage: calvex-cli " << kUsage << '\n';
        return Usage;
    }
    const QString out = a.value(QStringLiteral("-o"));
    const QString suffix = QFileInfo(out).suffix().toLower();
    if (!out.isEmpty() && !QStringList{"csv", "xlsx", "xls", "pdf"}.contains(suffix)) {
        io.err << "OUT must end in .csv, .xlsx, .xls or .pdf\nusage: calvex-cli " << kUsage << '\n';
        return Usage;
    }
    // Both files must read whole before anything is compared.
    CliDocument sent(io), audited(io);
    if (sent.open(a.positional()[0]) != TZcLoadResult::Ok || audited.open(a.positional()[1]) != TZcLoadResult::Ok)
        return Failed;
    const QVector<ComparisonLine> lines = DraftComparison::compare(sent.doc.sheet(), audited.doc.sheet());
    const bool byName = a.has(QStringLiteral("--by-name"));
    const Sheet report = byName ? DraftComparison::itemGrid(DraftComparison::byItem(lines))
                                : DraftComparison::lineGrid(lines, a.has(QStringLiteral("--only-diff")));
    if (!out.isEmpty()) {
        if (suffix == QLatin1String("pdf"))
            return writePdf(report, byName, a.positional()[0], a.positional()[1], out, io);
        QString error;
        if (!ExcelExport::writeReport(report, comparisonLayout(byName).title, out, &error)) {
            printMessage(io, error);
            return Failed;
        }
        return Done;
    }
    if (byName) {
        // 项目名称 单位 送审数量 审定数量 增减 增减率
        for (int r = 0; r < report.rowCount(); ++r) {
            QStringList cells;
            for (int c : {2, 3, 4, 5, 6, 7})
                cells << escapeText(report.text(c, r));
            io.out << cells.join(u'\t') << '\n';
        }
        return Done;
    }
    io.out << "序号\t定额编号\t项目名称\t部位\t单位\t送审公式\t送审数量\t审定公式\t审定数量\t增减\t状态\n";
    for (int r = 1; r < report.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < report.colCount(); ++c)
            cells << escapeText(report.text(c, r));
        io.out << cells.join(u'\t') << '\n';
    }
    return Done;
}

} // namespace
} // namespace calvex::cli

CALVEX_CLI_COMMAND("compare", "compare [--by-name] [--only-diff] SENT.Fac AUDITED.Fac [-o OUT.csv|.xlsx|.xls|.pdf]",
                   calvex::cli::runCompare)

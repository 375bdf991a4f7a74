// calvex-cli report KIND [--config FILE] FILE.Fac: a report grid of a document as TSV. "print" is the
// print copy as the print options of the configuration rewrote it, "print-rows A-B" the print copy of
// the rows A to B; both run the optimised recalculation first when Recalc is "1", as printing does,
// and end at the print range. The summaries (by-name … direct-cost) and "check" read the sheet's texts
// as they stand. A document that does not read whole is not reported.
#include "cli/CliDocument.h"
#include "engine/calc/DocumentCheck.h"
#include "engine/compare/ProjectSummary.h"
#include "engine/reports/DirectCostNotice.h"
#include "engine/reports/PrepareReport.h"
#include "engine/reports/SummaryReports.h"

#include <QFileInfo>

#include <memory>
#include <vector>

namespace calvex::cli {
namespace {

const char *kUsage =
    "usage: calvex-cli report KIND [--config FILE] FILE.Fac\n"
    "       calvex-cli report by-name|by-code|by-part [--config FILE] FILE.Fac FILE2.Fac...\n"
    "  KIND: by-name by-code by-part sub sun suj direct-cost print print-rows A-B check\n";

bool parseRowRange(const QString &text, int &first, int &last)
{
    const QStringList parts = text.split(u'-');
    if (parts.size() != 2)
        return false;
    bool ok1 = false, ok2 = false;
    first = parts[0].toInt(&ok1);
    last = parts[1].toInt(&ok2);
    return ok1 && ok2 && first >= 1 && last >= first;
}

void dumpRows(const Sheet &s, int lastRow, QTextStream &out)
{
    for (int r = 0; r <= lastRow && r < s.rowCount(); ++r) {
        QString line;
        for (int c = 0; c < s.colCount(); ++c) {
            if (c)
                line += u'\t';
            line += escapeText(s.text(c, r));
        }
        out << line << '\n';
    }
    out.flush();
}

// print / print-rows: rows < 0 means the whole sheet.
int printReport(const QString &file, const QString &config, int firstRow, int lastRow, Io &io)
{
    CliDocument d(io);
    if (!d.loadConfig(config))
        return Failed;
    if (d.open(file) != TZcLoadResult::Ok)
        return Failed;
    if (d.settings.recalc == QLatin1String("1"))
        d.calc.OptimisedRecalc();
    Sheet grid;
    const PreparedReport rep = firstRow < 0
        ? PrepareReport(d.doc.sheet(), grid, d.settings, &d.host)
        : PrepareReportRows(d.doc.sheet(), firstRow, lastRow, grid, d.settings, &d.host);
    if (!rep.copied) {
        printMessage(io, rep.message);
        return Failed;
    }
    if (!rep.printable()) {
        printMessage(io, QStringLiteral("\"Calvex工程量计算稿\"未发现可以打印的内容!"));
        return Failed;
    }
    dumpRows(grid, rep.lastRow, io.out);
    return Done;
}

// The summaries and the document check read the sheet's texts as they are: no recalculation.
int summaryReport(const QString &kind, const QString &file, const QString &config, Io &io)
{
    CliDocument d(io);
    if (!d.loadConfig(config))
        return Failed;
    if (d.open(file) != TZcLoadResult::Ok)
        return Failed;
    const Sheet &sheet = d.doc.sheet();
    if (kind == QLatin1String("check")) {
        for (const DocumentCheck::Line &line : DocumentCheck::count(sheet).lines())
            io.out << line.text << '\n';
        io.out.flush();
        return Done;
    }
    using namespace SummaryReports;
    Sheet report;
    if (kind == QLatin1String("by-name"))
        report = classifiedSummary(sheet, Grouping::ByName, &d.host);
    else if (kind == QLatin1String("by-code"))
        report = classifiedSummary(sheet, Grouping::ByCode, &d.host);
    else if (kind == QLatin1String("by-part"))
        report = classifiedSummary(sheet, Grouping::ByPart, &d.host);
    else if (kind == QLatin1String("sub"))
        report = summaryItems(sheet, SubtotalKind::SUB, &d.host);
    else if (kind == QLatin1String("sun"))
        report = summaryItems(sheet, SubtotalKind::SUN, &d.host);
    else if (kind == QLatin1String("suj"))
        report = summaryItems(sheet, SubtotalKind::SUJ, &d.host);
    else {
        const DirectCost cost = directCost(sheet, &d.host);
        report = cost.report;
        // As in the window: the bill is shown with what could be totalled, and one message.
        if (!cost.unreadableRows.isEmpty())
            printMessage(io, DirectCostNotice::unreadablePrices(cost.unreadableRows));
    }
    dumpRows(report, report.rowCount() - 1, io.out);
    return Done;
}

// by-name, by-code or by-part over several drafts: a quantity column per draft and 合计. Every file
// must read whole; nothing is summed otherwise.
int projectReport(const QString &kind, const QStringList &files, const QString &config, Io &io)
{
    std::vector<std::unique_ptr<CliDocument>> documents;
    QVector<ProjectSummary::Draft> drafts;
    for (const QString &file : files) {
        auto d = std::make_unique<CliDocument>(io);
        if (!d->loadConfig(config))
            return Failed;
        if (d->open(file) != TZcLoadResult::Ok)
            return Failed;
        drafts.append({QFileInfo(file).fileName(), &d->doc.sheet()});
        documents.push_back(std::move(d));
    }
    using SummaryReports::Grouping;
    const Grouping grouping = kind == QLatin1String("by-name") ? Grouping::ByName
                            : kind == QLatin1String("by-code") ? Grouping::ByCode
                                                               : Grouping::ByPart;
    const Sheet report = ProjectSummary::build(drafts, grouping, &documents.front()->host);
    dumpRows(report, report.rowCount() - 1, io.out);
    return Done;
}

int runReport(const QStringList &args, Io &io)
{
    const Args a(args, {QStringLiteral("--config")});
    const QStringList pos = a.positional();
    if (!a.ok() || pos.isEmpty()) {
        io.err << (a.ok() ? QString() : a.error() + u'\n') << kUsage;
        return Usage;
    }
    const QString kind = pos.first();
    const QString config = a.value(QStringLiteral("--config"));
    if (kind == QLatin1String("print")) {
        if (pos.size() != 2) {
            io.err << kUsage;
            return Usage;
        }
        return printReport(pos[1], config, -1, -1, io);
    }
    if (kind == QLatin1String("print-rows")) {
        int first = 0, last = 0;
        if (pos.size() != 3 || !parseRowRange(pos[1], first, last)) {
            io.err << "print-rows takes A-B, data rows from 1 with A <= B\n" << kUsage;
            return Usage;
        }
        return printReport(pos[2], config, first, last, io);
    }
    static const QStringList kOtherKinds{QStringLiteral("by-name"), QStringLiteral("by-code"), QStringLiteral("by-part"),
                                         QStringLiteral("sub"),     QStringLiteral("sun"),     QStringLiteral("suj"),
                                         QStringLiteral("direct-cost"), QStringLiteral("check")};
    static const QStringList kGroupings{QStringLiteral("by-name"), QStringLiteral("by-code"), QStringLiteral("by-part")};
    if (kGroupings.contains(kind) && pos.size() > 2)
        return projectReport(kind, pos.mid(1), config, io);
    if (kOtherKinds.contains(kind)) {
        if (pos.size() != 2) {
            io.err << kUsage;
            return Usage;
        }
        return summaryReport(kind, pos[1], config, io);
    }
    io.err << "unknown report kind: " << kind << '\n' << kUsage;
    return Usage;
}

} // namespace
} // namespace calvex::cli

CALVEX_CLI_COMMAND("report", "report KIND [--config FILE] FILE.Fac [FILE2.Fac...]   (KIND: by-name by-code by-part sub sun suj direct-cost print print-rows A-B check; several files: by-name by-code by-part)",
                   calvex::cli::runReport)

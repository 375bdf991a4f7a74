// calvex-cli export: a document prepared as for printing (print options of the configuration), written
// as an Excel 97-2003 workbook (.xls), an Office Open XML workbook (.xlsx) or comma-separated text
// (.csv, the print range), or laid out as printed into a PDF. A document that does not read whole is not exported.
#include "cli/CliDocument.h"
#include "cli/CmdExportPdf.h"
#include "engine/config/PageInfo.h"
#include "engine/excel/ExcelExport.h"

namespace calvex::cli {
namespace {

int runExport(const QStringList &args, Io &io)
{
    const Args a(args, {QStringLiteral("--config")});
    const char *usage = "usage: calvex-cli export [--config FILE] FILE.Fac OUT.xls|OUT.xlsx|OUT.pdf|OUT.csv\n";
    if (!a.ok() || a.positional().size() != 2) {
        io.err << (a.ok() ? QString() : a.error() + u'\n') << usage;
        return Usage;
    }
    const QString out = a.positional()[1];
    const QString suffix = out.section(u'.', -1).toLower();
    if (suffix == QLatin1String("pdf"))
        return exportReportPdf(a.positional()[0], out, a.value(QStringLiteral("--config")), io);
    if (suffix != QLatin1String("xls") && suffix != QLatin1String("xlsx") && suffix != QLatin1String("csv")) {
        io.err << "OUT must end in .xls, .xlsx, .pdf or .csv\n" << usage;
        return Usage;
    }
    CliDocument d(io);
    if (!d.loadConfig(a.value(QStringLiteral("--config"))))
        return Failed;
    if (d.open(a.positional()[0]) != TZcLoadResult::Ok)
        return Failed;
    QString error;
    if (!ExcelExport::run(d.doc, PageInfo::read(a.value(QStringLiteral("--config"))), out, &error)) {
        printMessage(io, error);
        return Failed;
    }
    return Done;
}

} // namespace
} // namespace calvex::cli

CALVEX_CLI_COMMAND("export", "export [--config FILE] FILE.Fac OUT.xls|OUT.xlsx|OUT.pdf|OUT.csv",
                   calvex::cli::runExport)

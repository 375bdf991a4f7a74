#include "cli/CmdExportPdf.h"

#include "cli/CliDocument.h"
#include "grid/PrintReportJob.h"

#include <QGuiApplication>

namespace calvex::cli {

int exportReportPdf(const QString &facPath, const QString &pdfPath, const QString &configPath, Io &io)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        io.err << "export to PDF needs the program's drawing support\n";
        return Failed;
    }
    CliDocument d(io);
    if (!d.loadConfig(configPath))
        return Failed;
    if (d.open(facPath) != TZcLoadResult::Ok)
        return Failed;
    if (d.settings.recalc == QLatin1String("1"))
        d.calc.OptimisedRecalc();
    PrintReportJob job(d.doc.sheet(), d.settings, configPath, &d.host);
    if (!job.prepare())
        return Failed; // the host has written why
    QString error;
    if (!job.exportPdf(pdfPath, &error)) {
        printMessage(io, error);
        return Failed;
    }
    return Done;
}

} // namespace calvex::cli

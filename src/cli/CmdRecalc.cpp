// calvex-cli recalc: N whole-sheet recalculations of a document, then save (to OUT.Fac, or over the
// document itself through the safe-save protocol). A document that reads only partly is not saved.
#include "cli/CliDocument.h"

namespace calvex::cli {
namespace {

int runRecalc(const QStringList &args, Io &io)
{
    const Args a(args, {QStringLiteral("--passes"), QStringLiteral("-o"), QStringLiteral("--config")},
                 {QStringLiteral("--optimised")});
    const char *usage = "usage: calvex-cli recalc [--optimised] [--passes N] [-o OUT.Fac] FILE.Fac\n";
    bool passesOk = true;
    const int passes = a.value(QStringLiteral("--passes"), QStringLiteral("1")).toInt(&passesOk);
    if (!a.ok() || a.positional().size() != 1 || !passesOk || passes < 0) {
        io.err << (a.ok() ? QString() : a.error() + u'\n') << usage;
        return Usage;
    }
    CliDocument d(io);
    if (!d.loadConfig(a.value(QStringLiteral("--config"))))
        return Failed;
    const QString path = a.positional().first();
    const TZcLoadResult::Status status = d.open(path);
    if (status != TZcLoadResult::Ok)
        return Failed; // never write back a document that was not read whole
    for (int i = 0; i < passes; ++i) {
        if (a.has(QStringLiteral("--optimised")))
            d.calc.OptimisedRecalc();
        else
            d.calc.FullRecalc();
    }
    const bool saved = a.has(QStringLiteral("-o")) ? d.saveAs(a.value(QStringLiteral("-o"))) : d.saveInPlace(path);
    return saved ? Done : Failed;
}

} // namespace
} // namespace calvex::cli

CALVEX_CLI_COMMAND("recalc", "recalc [--optimised] [--passes N] [-o OUT.Fac] FILE.Fac", calvex::cli::runRecalc)

// calvex-cli diagnose FORMULA: the diagnosis scan's message, then "START LENGTH" or "-".
#include "cli/CliCommand.h"
#include "engine/calc/FormulaDiagnosis.h"

namespace calvex::cli {

static int diagnose(const QStringList &args, Io &io)
{
    Args a(args, {});
    if (!a.ok() || a.positional().size() != 1) {
        io.err << "usage: calvex-cli diagnose FORMULA\n";
        return Usage;
    }
    const Diagnosis d = diagnoseFormula(unescapeText(a.positional().first()));
    io.out << escapeText(d.message) << '\n';
    if (d.start > 0)
        io.out << d.start << ' ' << d.length << '\n';
    else
        io.out << "-\n";
    return Done;
}

CALVEX_CLI_COMMAND("diagnose", "diagnose FORMULA", diagnose)

} // namespace calvex::cli

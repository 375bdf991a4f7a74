// calvex-cli new OUT.Fac: a new sheet from the new-sheet template, saved.
#include "cli/CliCommand.h"
#include "engine/gridfile/TZcGridFile.h"
#include "engine/sheet/DocumentFiles.h"
#include "engine/sheet/SheetDocument.h"

namespace calvex::cli {
namespace {

int runNew(const QStringList &args, Io &io)
{
    const Args a(args, {});
    if (!a.ok() || a.positional().size() != 1) {
        io.err << "usage: calvex-cli new OUT.Fac\n";
        return Usage;
    }
    SheetDocument doc;
    doc.applyNewSheetTemplate();
    TZcGridFile file(doc.sheet());
    if (!file.SaveToFile(a.positional().first(), true)) {
        printMessage(io, DocumentFiles::saveFailedMessage(DocumentFiles::saveFailedCause(file)));
        return Failed;
    }
    return Done;
}

} // namespace
} // namespace calvex::cli

CALVEX_CLI_COMMAND("new", "new OUT.Fac", calvex::cli::runNew)

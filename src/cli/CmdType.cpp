// calvex-cli type: opens a document (or a new sheet), applies the input script on stdin as committed
// inputs of the user, optionally saves, and dumps the sheet.
//
// Script lines: ROW<TAB>COL<TAB>TEXT (TEXT escaped) moves the current cell there and commits TEXT, so
// the sheet's value-changed rules run as in the window; "!recalc full" and "!recalc optimised" run a
// whole-sheet pass; lines starting with "#" and empty lines are skipped.
#include "cli/CliDocument.h"

namespace calvex::cli {
namespace {

int runType(const QStringList &args, Io &io)
{
    const Args a(args, {QStringLiteral("--config"), QStringLiteral("-o"), QStringLiteral("--answer")});
    const char *usage = "usage: calvex-cli type [--config FILE] [-o OUT.Fac] [IN.Fac]   (script on stdin: ROW<TAB>COL<TAB>TEXT)\n";
    bool answer = true;
    if (!a.ok() || a.positional().size() > 1 || !readAnswer(a, answer)) {
        io.err << (a.ok() ? QString() : a.error() + u'\n') << usage;
        return Usage;
    }
    CliDocument d(io, answer);
    if (!d.loadConfig(a.value(QStringLiteral("--config"))))
        return Failed;
    bool partial = false;
    if (a.positional().isEmpty()) {
        d.newSheet();
    } else {
        const TZcLoadResult::Status status = d.open(a.positional().first());
        if (status == TZcLoadResult::Failed)
            return Failed;
        partial = status == TZcLoadResult::Partial;
    }

    Sheet &s = d.doc.sheet();
    int lineNumber = 0;
    while (!io.in.atEnd()) {
        const QString line = io.in.readLine();
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'!')) {
            if (line == QLatin1String("!recalc full")) {
                d.calc.FullRecalc();
            } else if (line == QLatin1String("!recalc optimised")) {
                d.calc.OptimisedRecalc();
            } else {
                io.err << "line " << lineNumber << ": unknown command " << line << '\n';
                return Usage;
            }
            continue;
        }
        const qsizetype tab1 = line.indexOf(u'\t');
        const qsizetype tab2 = tab1 < 0 ? -1 : line.indexOf(u'\t', tab1 + 1);
        bool rowOk = false, colOk = false;
        const int row = line.left(tab1).toInt(&rowOk);
        const int col = tab1 < 0 ? 0 : line.mid(tab1 + 1, tab2 < 0 ? -1 : tab2 - tab1 - 1).toInt(&colOk);
        if (tab1 < 0 || !rowOk || !colOk) {
            io.err << "line " << lineNumber << ": expected ROW<TAB>COL<TAB>TEXT\n";
            return Usage;
        }
        if (!s.isValid(col, row) || !s.isDataCell(col, row)) {
            io.err << "line " << lineNumber << ": no such data cell (column " << col << ", row " << row << ")\n";
            return Usage;
        }
        const QString text = tab2 < 0 ? QString() : unescapeText(line.mid(tab2 + 1));
        s.setCurrent(col, row);
        s.inputText(col, row, text);
    }

    bool saved = true;
    if (a.has(QStringLiteral("-o")))
        saved = d.saveAs(a.value(QStringLiteral("-o")));
    d.dump(io.out);
    return saved && !partial ? Done : Failed;
}

} // namespace
} // namespace calvex::cli

CALVEX_CLI_COMMAND("type", "type [--config FILE] [-o OUT.Fac] [IN.Fac]   (script on stdin: ROW<TAB>COL<TAB>TEXT)",
                   calvex::cli::runType)

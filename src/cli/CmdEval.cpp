// calvex-cli eval: one formula typed into a new sheet below the given variables; prints the formula
// cell as normalised and the quantity cell.
#include "cli/CliDocument.h"
#include "engine/sheet/RowKinds.h"

namespace calvex::cli {
namespace {

int runEval(const QStringList &args, Io &io)
{
    const Args a(args, {QStringLiteral("--config"), QStringLiteral("--format"), QStringLiteral("--var"),
                        QStringLiteral("--answer")});
    const char *usage = "usage: calvex-cli eval [--config FILE] [--format FMT] [--var NAME=QTY]... FORMULA\n";
    bool answer = true;
    if (!a.ok() || a.positional().size() != 1 || !readAnswer(a, answer)) {
        io.err << (a.ok() ? QString() : a.error() + u'\n') << usage;
        return Usage;
    }
    QList<QPair<QString, QString>> variables;
    for (const QString &v : a.values(QStringLiteral("--var"))) {
        const qsizetype eq = v.indexOf(u'=');
        if (eq <= 0) {
            io.err << "--var takes NAME=QTY\n" << usage;
            return Usage;
        }
        variables.append({unescapeText(v.left(eq)), unescapeText(v.mid(eq + 1))});
    }

    CliDocument d(io, answer);
    if (!d.loadConfig(a.value(QStringLiteral("--config"))))
        return Failed;
    d.newSheet();
    if (a.has(QStringLiteral("--format")))
        d.doc.quantityFormat = a.value(QStringLiteral("--format"));
    Sheet &s = d.doc.sheet();
    const int row = int(variables.size()) + 1;
    if (s.rowCount() <= row)
        s.setRowCount(row + 1);
    // The variable rows are laid out as a sheet would hold them; nothing is evaluated.
    s.beginUpdate();
    for (int i = 0; i < variables.size(); ++i) {
        s.setText(Col::Variable, i + 1, variables[i].first);
        s.setText(Col::Quantity, i + 1, variables[i].second);
    }
    s.endUpdate();

    s.setCurrent(Col::Formula, row);
    s.inputText(Col::Formula, row, unescapeText(a.positional().first()));
    io.out << escapeText(s.text(Col::Formula, row)) << '\n' << escapeText(s.text(Col::Quantity, row)) << '\n';
    return Done;
}

} // namespace
} // namespace calvex::cli

CALVEX_CLI_COMMAND("eval", "eval [--config FILE] [--format FMT] [--var NAME=QTY]... FORMULA", calvex::cli::runEval)

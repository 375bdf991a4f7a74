// calvex-cli dump: a document (or quota book) as TSV, one line per grid row, cell texts escaped.
// A file that reads only partly prints what was read, then the reader's message, and fails.
#include "cli/CliCommand.h"
#include "engine/gridfile/TZcGridFile.h"
#include "engine/sheet/Sheet.h"

#include <optional>

namespace calvex::cli {
namespace {

std::optional<std::pair<int, int>> parseRows(const QString &text)
{
    const QStringList parts = text.split(u'-');
    if (parts.size() != 2)
        return std::nullopt;
    bool ok1 = false, ok2 = false;
    const int a = parts[0].toInt(&ok1), b = parts[1].toInt(&ok2);
    if (!ok1 || !ok2 || a < 0 || b < 0)
        return std::nullopt;
    return std::make_pair(a, b);
}

std::optional<QList<int>> parseCols(const QString &text)
{
    QList<int> cols;
    for (const QString &part : text.split(u',')) {
        bool ok = false;
        const int c = part.trimmed().toInt(&ok);
        if (!ok || c < 0)
            return std::nullopt;
        cols << c;
    }
    return cols;
}

int runDump(const QStringList &args, Io &io)
{
    const Args a(args, {QStringLiteral("--rows"), QStringLiteral("--cols")});
    const char *usage = "usage: calvex-cli dump [--rows A-B] [--cols 1,2,5] FILE.Fac|FILE.DEK\n";
    if (!a.ok() || a.positional().size() != 1) {
        io.err << (a.ok() ? QString() : a.error() + u'\n') << usage;
        return Usage;
    }
    std::optional<std::pair<int, int>> rows;
    if (a.has(QStringLiteral("--rows")) && !(rows = parseRows(a.value(QStringLiteral("--rows"))))) {
        io.err << "--rows takes A-B (row numbers from 0)\n" << usage;
        return Usage;
    }
    std::optional<QList<int>> cols;
    if (a.has(QStringLiteral("--cols")) && !(cols = parseCols(a.value(QStringLiteral("--cols"))))) {
        io.err << "--cols takes column numbers separated by commas\n" << usage;
        return Usage;
    }

    Sheet sheet;
    TZcGridFile file(sheet);
    const TZcLoadResult result = file.LoadFromFile(a.positional().first(), 0, false);
    if (result.status == TZcLoadResult::Failed) {
        printMessage(io, result.message);
        return Failed;
    }
    const int first = rows ? rows->first : 0;
    const int last = rows ? std::min(rows->second, sheet.rowCount() - 1) : sheet.rowCount() - 1;
    QList<int> columns;
    if (cols) {
        columns = *cols;
    } else {
        for (int c = 0; c < sheet.colCount(); ++c)
            columns << c;
    }
    for (int r = first; r <= last; ++r) {
        QString line;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (i)
                line += u'\t';
            line += escapeText(sheet.text(columns[i], r));
        }
        io.out << line << '\n';
    }
    io.out.flush();
    if (result.status == TZcLoadResult::Partial) {
        printMessage(io, result.message);
        return Failed;
    }
    return Done;
}

} // namespace
} // namespace calvex::cli

CALVEX_CLI_COMMAND("dump", "dump [--rows A-B] [--cols 1,2,5] FILE.Fac|FILE.DEK", calvex::cli::runDump)

// calvex-cli import: rows of a worksheet inserted into a document (a new sheet, or --into IN.Fac) below
// a row, with the columns mapped to sheet fields as in the import dialog, then the whole sheet
// recalculated and saved to OUT.Fac. --sheet counts worksheets from 1 (the dialog's Sheet1 … Sheet10);
// --start and --end take the dialog's ranges (1-10000, 1-30000), --end defaulting to the worksheet's
// last row as the dialog sets it after loading.
#include "cli/CliDocument.h"
#include "engine/excel/ExcelImport.h"

namespace calvex::cli {
namespace {

bool readInt(const Args &a, const QString &option, int low, int high, int *value)
{
    if (!a.has(option))
        return true;
    bool ok = false;
    *value = a.value(option).toInt(&ok);
    return ok && *value >= low && *value <= high;
}

// "计算公式=C,项目名称=A" (also given as several --map options) into the seven letter cells.
bool readMapping(const Args &a, std::array<QString, ExcelImport::kFields> &letters, QString *problem)
{
    for (const QString &option : a.values(QStringLiteral("--map")))
        for (const QString &pair : option.split(u',', Qt::SkipEmptyParts)) {
            const QString field = pair.section(u'=', 0, 0).trimmed();
            const QString letter = pair.section(u'=', 1).trimmed();
            const int index = int(ExcelImport::fieldNames().indexOf(field));
            if (index < 0) {
                *problem = QStringLiteral("unknown field: %1 (fields: %2)").arg(field, ExcelImport::fieldNames().join(u' '));
                return false;
            }
            if (letter.size() != 1 || !ExcelImport::acceptsKey(letter[0])) {
                *problem = QStringLiteral("a field takes one capital letter A-Z: %1").arg(pair);
                return false;
            }
            letters[size_t(index)] = letter;
        }
    return true;
}

int runImport(const QStringList &args, Io &io)
{
    const Args a(args, {QStringLiteral("--map"), QStringLiteral("--sheet"), QStringLiteral("--start"),
                        QStringLiteral("--end"), QStringLiteral("--into"), QStringLiteral("--below"),
                        QStringLiteral("-o"), QStringLiteral("--config")});
    const char *usage = "usage: calvex-cli import BOOK.xls|BOOK.xlsx --map FIELD=LETTER[,FIELD=LETTER...] "
                        "[--sheet N] [--start A] [--end B] [--into IN.Fac] [--below ROW] -o OUT.Fac\n";
    if (!a.ok() || a.positional().size() != 1 || !a.has(QStringLiteral("-o")) || !a.has(QStringLiteral("--map"))) {
        io.err << (a.ok() ? QString() : a.error() + u'\n') << usage;
        return Usage;
    }
    ExcelImportRequest request;
    QString problem;
    if (!readMapping(a, request.letters, &problem)) {
        io.err << problem << '\n' << usage;
        return Usage;
    }
    int sheetNumber = 1, below = 0;
    bool endGiven = a.has(QStringLiteral("--end"));
    if (!readInt(a, QStringLiteral("--sheet"), 1, 10, &sheetNumber)
        || !readInt(a, QStringLiteral("--start"), 1, 10000, &request.startRow)
        || !readInt(a, QStringLiteral("--end"), 1, 30000, &request.endRow)
        || !readInt(a, QStringLiteral("--below"), 0, INT_MAX, &below)) {
        io.err << "--sheet takes 1-10, --start 1-10000, --end 1-30000, --below a row number from 0\n" << usage;
        return Usage;
    }

    CliDocument d(io);
    if (!d.loadConfig(a.value(QStringLiteral("--config"))))
        return Failed;
    if (a.has(QStringLiteral("--into"))) {
        if (d.open(a.value(QStringLiteral("--into"))) != TZcLoadResult::Ok)
            return Failed; // never build on a document that was not read whole
    } else {
        d.newSheet();
    }
    if (below >= d.doc.sheet().rowCount()) {
        io.err << "--below: the sheet has rows 0-" << d.doc.sheet().rowCount() - 1 << '\n';
        return Usage;
    }

    // The worksheet's rows go into the document as they are read: a large worksheet is never held
    // whole beside the document.
    request.endRow = endGiven ? request.endRow : -1;
    request.belowRow = below;
    QString error, notice;
    if (ExcelImport::runFromWorkbook(d.doc, d.calc, a.positional().first(), sheetNumber - 1, request, &error, &notice) < 0) {
        if (!error.isEmpty())
            printMessage(io, error);
        return Failed;
    }
    if (!notice.isEmpty())
        printMessage(io, notice);
    return d.saveAs(a.value(QStringLiteral("-o"))) ? Done : Failed;
}

} // namespace
} // namespace calvex::cli

CALVEX_CLI_COMMAND("import",
                   "import BOOK.xls|BOOK.xlsx --map FIELD=LETTER[,FIELD=LETTER...] [--sheet N] [--start A] "
                   "[--end B] [--into IN.Fac] [--below ROW] -o OUT.Fac",
                   calvex::cli::runImport)

// calvex-cli quota-import and quota-export: a quota book from a workbook into a library file (*.DEK)
// the quota panel reads, and a library back into a workbook with the same columns.
#include "cli/CliDocument.h"
#include "engine/excel/ExcelImport.h"
#include "engine/excel/WorkbookFile.h"
#include "engine/quota/QuotaCatalogue.h"

#include <QFileInfo>

namespace calvex::cli {
namespace {

const char *kImportUsage = "usage: calvex-cli quota-import BOOK.xls|BOOK.xlsx --map 编号=A,名称=B,单位=C,基价=D "
                           "[--sheet N] [--start ROW] [--title TEXT] -o OUT.DEK\n";

int runQuotaImport(const QStringList &args, Io &io)
{
    const Args a(args, {QStringLiteral("--map"), QStringLiteral("--sheet"), QStringLiteral("--start"),
                        QStringLiteral("--title"), QStringLiteral("-o")});
    if (!a.ok() || a.positional().size() != 1 || !a.has(QStringLiteral("-o")) || !a.has(QStringLiteral("--map"))) {
        io.err << (a.ok() ? QString() : a.error() + u'\n') << kImportUsage;
        return Usage;
    }
    QuotaCatalogue::ExcelMap map;
    map.code = map.name = map.unit = map.price = 0;
    for (const QString &option : a.values(QStringLiteral("--map"))) {
        for (const QString &pair : option.split(u',', Qt::SkipEmptyParts)) {
            const QString field = pair.section(u'=', 0, 0).trimmed();
            const QString letter = pair.section(u'=', 1).trimmed();
            int *target = field == QStringLiteral("编号") ? &map.code : field == QStringLiteral("名称") ? &map.name
                        : field == QStringLiteral("单位") ? &map.unit : field == QStringLiteral("基价") ? &map.price
                                                                                                      : nullptr;
            if (!target || letter.size() != 1 || !ExcelImport::acceptsKey(letter[0])) {
                io.err << "--map takes 编号, 名称, 单位 and 基价, each one capital letter A-Z: " << pair << '\n'
                       << kImportUsage;
                return Usage;
            }
            *target = ExcelImport::previewColumn(letter);
        }
    }
    if (map.code == 0 || map.name == 0) {
        io.err << "--map must name the columns of 编号 and 名称\n" << kImportUsage;
        return Usage;
    }
    bool ok = true;
    const int sheetNumber = a.value(QStringLiteral("--sheet"), QStringLiteral("1")).toInt(&ok);
    bool startOk = true;
    map.startRow = a.value(QStringLiteral("--start"), QStringLiteral("1")).toInt(&startOk);
    if (!ok || !startOk || sheetNumber < 1 || map.startRow < 1) {
        io.err << "--sheet and --start take numbers from 1\n" << kImportUsage;
        return Usage;
    }
    const QString book = a.positional().first();
    map.bookTitle = a.value(QStringLiteral("--title"), QFileInfo(book).completeBaseName());

    Sheet worksheet;
    QString error, notice;
    if (!WorkbookFile::read(book, sheetNumber - 1, worksheet, &error, -1, &notice)) {
        printMessage(io, error);
        return Failed;
    }
    const QuotaCatalogue catalogue = QuotaCatalogue::fromWorksheet(worksheet, map);
    // Errors stop the import; a duplicate code is only reported.
    bool refused = false;
    for (const QuotaCatalogue::Problem &p : catalogue.check()) {
        printMessage(io, p.text);
        refused = refused || !p.warning;
    }
    if (refused)
        return Failed;
    if (!catalogue.save(a.value(QStringLiteral("-o")), &error)) {
        printMessage(io, error);
        return Failed;
    }
    return Done;
}

int runQuotaExport(const QStringList &args, Io &io)
{
    const Args a(args, {});
    if (!a.ok() || a.positional().size() != 2) {
        io.err << (a.ok() ? QString() : a.error() + u'\n') << "usage: calvex-cli quota-export IN.DEK OUT.xlsx|OUT.xls\n";
        return Usage;
    }
    QuotaCatalogue catalogue;
    QString error;
    if (!QuotaCatalogue::load(a.positional()[0], &catalogue, &error)) {
        printMessage(io, error);
        return Failed;
    }
    if (!WorkbookFile::write(catalogue.worksheet(), QStringLiteral("定额库"), a.positional()[1], &error)) {
        printMessage(io, error);
        return Failed;
    }
    return Done;
}

} // namespace
} // namespace calvex::cli

CALVEX_CLI_COMMAND("quota-import",
                   "quota-import BOOK.xls|BOOK.xlsx --map 编号=A,名称=B,单位=C,基价=D [--sheet N] [--start ROW] "
                   "[--title TEXT] -o OUT.DEK",
                   calvex::cli::runQuotaImport)
CALVEX_CLI_COMMAND("quota-export", "quota-export IN.DEK OUT.xlsx|OUT.xls", calvex::cli::runQuotaExport)

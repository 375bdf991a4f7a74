// The export on the 100 000-row draft: the print copy with every summary split into its lines, the
// worksheet content, the .xlsx streamed into its archive against libxlsxwriter writing every cell
// itself (the earlier way), and the .csv text.
// Whole export jobs through calvex-cli, with peak memory, are in bench/compare.sh.
#include "BenchDraft.h"
#include "engine/excel/ExcelExport.h"
#include "engine/excel/WorksheetContent.h"
#include "engine/excel/XlsxWriter.h"
#include "engine/config/Settings.h"
#include "engine/reports/PrepareReport.h"
#include "engine/sheet/RowKinds.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace calvex;

namespace {

const Sheet &draft()
{
    static const Sheet sheet = [] {
        Sheet s;
        bench::fillDraft(s);
        return s;
    }();
    return sheet;
}

const WorksheetContent &content()
{
    static const WorksheetContent c = [] {
        WorksheetContent out = WorksheetContent::fromSheet(draft(), ExcelExport::sheetName());
        out.page = ExcelPageSetup{};
        return out;
    }();
    return c;
}

template <bool (*Write)(const WorksheetContent &, const QString &, QString *)>
void writeXlsx(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("draft.xlsx"));
    content();
    for (auto _ : state) {
        QString error;
        if (!Write(content(), path, &error))
            state.SkipWithError(qPrintable(error));
    }
    state.counters["bytes"] = double(QFile(path).size());
}

} // namespace

// A summary row every 20 rows (5 000 of them, four lines each), all split for print.
static void BM_PrintCopySplitting5000Summaries(benchmark::State &state)
{
    Sheet sheet = draft();
    for (int r = 20; r < sheet.rowCount(); r += 20) {
        sheet.setText(Col::Formula, r, QStringLiteral("SUB\r\n一层=1\r\n二层=2\r\n三层=3"));
        sheet.setText(Col::Unit, r, QStringLiteral("\r\nm3\r\nm3\r\nm3"));
    }
    Settings settings;
    settings.printSUBSplitRow = 1;
    for (auto _ : state) {
        Sheet grid;
        if (!PrepareReport(sheet, grid, settings, nullptr).copied)
            state.SkipWithError("not copied");
    }
}
BENCHMARK(BM_PrintCopySplitting5000Summaries)->Unit(benchmark::kMillisecond);

static void BM_WorksheetContent100k(benchmark::State &state)
{
    draft();
    for (auto _ : state)
        benchmark::DoNotOptimize(WorksheetContent::fromSheet(draft(), ExcelExport::sheetName()));
}
BENCHMARK(BM_WorksheetContent100k)->Unit(benchmark::kMillisecond);

static void BM_XlsxStreamed100k(benchmark::State &state)
{
    writeXlsx<&XlsxWriter::write>(state);
}
BENCHMARK(BM_XlsxStreamed100k)->Unit(benchmark::kMillisecond);

static void BM_XlsxThroughLibrary100k(benchmark::State &state)
{
    writeXlsx<&XlsxWriter::writeThroughLibrary>(state);
}
BENCHMARK(BM_XlsxThroughLibrary100k)->Unit(benchmark::kMillisecond);

static void BM_Csv100k(benchmark::State &state)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("draft.csv")));
    draft();
    for (auto _ : state) {
        if (!file.open(QIODevice::WriteOnly) || !ExcelExport::writeCsv(draft(), draft().rowCount() - 1, &file))
            state.SkipWithError("cannot write");
        file.close();
    }
}
BENCHMARK(BM_Csv100k)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

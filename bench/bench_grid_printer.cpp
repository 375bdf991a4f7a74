// The print path on a 100 000-row draft: PrepareReport with the default options and with PrintDeh
// dropping every other row, the printer's layout (row heights and pagination) of the result, and the
// whole report written as a PDF (about 3 900 pages).
// Goals: each step well under a few seconds, so printing a large draft never looks hung; the PDF in at
// most 8 s with the process's peak memory (peak_MB, the draft included) at most 300 MB.
#include "engine/config/Settings.h"
#include "engine/reports/PrepareReport.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetDocument.h"
#include "grid/GridPrinter.h"

#include <QApplication>
#include <QDir>
#include <QPrinter>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

using namespace calvex;

namespace {

constexpr int kRows = 100000;

SheetDocument &draft()
{
    static SheetDocument doc;
    static bool made = false;
    if (!made) {
        made = true;
        doc.applyNewSheetTemplate();
        Sheet &s = doc.sheet();
        s.beginUpdate();
        s.setRowCount(kRows + 1);
        for (int r = 1; r <= kRows; ++r) {
            if (r % 2)
                s.setText(Col::Code, r, QStringLiteral("01-%1").arg(r % 97));
            s.setText(Col::Name, r, QStringLiteral("砖墙%1").arg(r % 13));
            s.setText(Col::Part, r, QStringLiteral("一层"));
            s.setText(Col::Formula, r, QStringLiteral("0.24*(3.0-0.12)*(24.6+12.5)*2-1.5*1.8*%1[扣窗]").arg(r % 9));
            s.setText(Col::Quantity, r, QStringLiteral("35.08704"));
            s.setText(Col::Unit, r, QStringLiteral("m3"));
        }
        s.endUpdate();
    }
    return doc;
}

void BM_PrepareReport(benchmark::State &state)
{
    Settings settings;
    settings.printDeh = int(state.range(0));
    for (auto _ : state) {
        Sheet grid;
        const PreparedReport rep = PrepareReport(draft().sheet(), grid, settings, nullptr);
        benchmark::DoNotOptimize(rep.lastRow);
    }
}
BENCHMARK(BM_PrepareReport)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PrinterLayout(benchmark::State &state)
{
    Sheet grid;
    PrepareReport(draft().sheet(), grid, Settings{}, nullptr);
    GridPrinter printer;
    printer.setSheet(&grid);
    printer.settings().wrapColumns = {Col::Name, Col::Part, Col::Formula};
    QPrinter device(QPrinter::HighResolution);
    device.setOutputFormat(QPrinter::PdfFormat);
    printer.setupPrinter(device);
    for (auto _ : state)
        benchmark::DoNotOptimize(printer.pageCount(device));
}
BENCHMARK(BM_PrinterLayout)->Unit(benchmark::kMillisecond);

void BM_PdfExport(benchmark::State &state)
{
    Sheet grid;
    PrepareReport(draft().sheet(), grid, Settings{}, nullptr);
    GridPrinter printer;
    printer.setSheet(&grid);
    printer.settings().wrapColumns = {Col::Name, Col::Part, Col::Formula};
    QTemporaryDir dir;
    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("draft.pdf"));
    for (auto _ : state)
        benchmark::DoNotOptimize(printer.exportPdf(pdf));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024.0;
    QPrinter probe(QPrinter::HighResolution);
    printer.setupPrinter(probe);
    state.counters["pages"] = printer.pageCount(probe);
    state.counters["file_MB"] = double(QFileInfo(pdf).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_PdfExport)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Saving and loading a 100 000-row calculation draft through the document record stream (goal:
// each within 0.3 s), in memory and through a file.
#include "engine/gridfile/TZcGridFile.h"
#include "engine/sheet/SheetDocument.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace calvex;

static constexpr int kRows = 100000;

// A draft as users grow it: the new-sheet template, then rows with item names, parts, formulas,
// quantities and units; a variable every tenth row (coloured cell), a comment every hundredth.
static void fill(Sheet &s)
{
    SheetDocument doc;
    doc.applyNewSheetTemplate();
    s = doc.sheet();
    s.beginUpdate();
    const int first = s.rowCount();
    s.setRowCount(kRows);
    for (int r = first; r < kRows; ++r)
        s.setCellType(5, r, CellType::TextBox);
    for (int r = 1; r < kRows; ++r) {
        s.setText(1, r, QStringLiteral("1-%1").arg(r % 300));
        s.setText(2, r, QStringLiteral("混凝土基础 C%1").arg(20 + r % 5 * 5));
        s.setText(3, r, QStringLiteral("%1层").arg(r % 30));
        if (r % 10 == 0) {
            s.setText(4, r, QStringLiteral("v%1").arg(r));
            s.setCellColor(4, r, 0x0000FF00);
        }
        s.setText(5, r, QStringLiteral("1.2*3.4*(5+%1)[墙]").arg(r));
        s.setText(6, r, QString::number(4.08 * (5 + r), 'f', 2));
        s.setText(7, r, QStringLiteral("m3"));
        if (r % 100 == 0)
            s.setComment(5, r, QStringLiteral("核对第%1行").arg(r));
    }
    s.endUpdate();
}

static void BM_SaveDraft(benchmark::State &state)
{
    Sheet s;
    fill(s);
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray out = TZcGridFile(s).SaveToBytes();
        bytes = out.size();
        benchmark::DoNotOptimize(out.constData());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_SaveDraft)->Unit(benchmark::kMillisecond);

static void BM_LoadDraft(benchmark::State &state)
{
    Sheet s;
    fill(s);
    const QByteArray data = TZcGridFile(s).SaveToBytes();
    for (auto _ : state) {
        Sheet loaded;
        const TZcLoadResult r = TZcGridFile(loaded).LoadFromBytes(data);
        if (!r.ok())
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded.rowCount());
    }
}
BENCHMARK(BM_LoadDraft)->Unit(benchmark::kMillisecond);

// Through a file, as a document save and open do it.
static void BM_SaveAndLoadFile(benchmark::State &state)
{
    Sheet s;
    fill(s);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("draft.Fac"));
    for (auto _ : state) {
        if (!TZcGridFile(s).SaveToFile(path))
            state.SkipWithError("save failed");
        Sheet loaded;
        if (!TZcGridFile(loaded).LoadFromFile(path).ok())
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded.rowCount());
    }
}
BENCHMARK(BM_SaveAndLoadFile)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

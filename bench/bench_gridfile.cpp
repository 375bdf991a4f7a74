// Saving and loading a 100 000-row calculation draft through the document record stream (goal:
// each within 0.3 s), in memory and through a file.
#include "engine/gridfile/TZcGridFile.h"
#include "BenchDraft.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace calvex;

using bench::fillDraft;

static void BM_SaveDraft(benchmark::State &state)
{
    Sheet s;
    fillDraft(s);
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
    fillDraft(s);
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
    fillDraft(s);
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

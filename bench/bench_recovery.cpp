// Recovery snapshots of a 100 000-row draft. Goal: a snapshot costs the document window's thread at
// most 50 ms (BM_SnapshotWindowThread: the tracker's tick, which copies the sheet and hands the copy
// to the writer). BM_SnapshotWrite is the writer thread's part, for reference: serialising the copy
// and writing it through the safe-save path with its record.
#include "BenchDraft.h"
#include "engine/recovery/RecoverySession.h"
#include "engine/recovery/SnapshotTracker.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace calvex;
using namespace std::chrono_literals;

static void BM_SnapshotWindowThread(benchmark::State &state)
{
    Sheet sheet;
    bench::fillDraft(sheet);
    QTemporaryDir dir;
    RecoverySession session(dir.filePath(QStringLiteral("恢复文件")));
    SnapshotTracker tracker(session, sheet, 0ms);
    int k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Finish and collect the previous write (the first tick may start one of its own).
        for (int i = 0; i < 2; ++i) {
            session.waitForIdle();
            tracker.tick(true, QStringLiteral("未命名文件1"), QString());
        }
        ++k;
        sheet.setText(2, 1 + k % 1000, QStringLiteral("改动%1").arg(k));
        state.ResumeTiming();
        if (!tracker.tick(true, QStringLiteral("未命名文件1"), QString()))
            state.SkipWithError("no snapshot started");
    }
    session.waitForIdle();
}
BENCHMARK(BM_SnapshotWindowThread)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_SnapshotWrite(benchmark::State &state)
{
    Sheet sheet;
    bench::fillDraft(sheet);
    QTemporaryDir dir;
    RecoverySession session(dir.filePath(QStringLiteral("恢复文件")));
    const int doc = session.addDocument();
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = std::make_shared<Sheet>(sheet);
        state.ResumeTiming();
        auto ticket = session.write(doc, std::move(copy), {QString(), QString(), QStringLiteral("未命名文件1"), {}});
        session.waitForIdle();
        if (ticket->load() != RecoverySession::Write::Done)
            state.SkipWithError("snapshot write failed");
    }
}
BENCHMARK(BM_SnapshotWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();

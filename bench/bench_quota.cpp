// A quota library of 20 000 item rows: building the tree when a window opens (books, chapters and
// sections only) and expanding every section ("全部展开").
#include "engine/quota/QuotaTree.h"

#include <benchmark/benchmark.h>

using namespace calvex;

static Sheet makeLibrary(int items)
{
    Sheet s(5, 1);
    s.beginUpdate();
    int row = 1;
    auto put = [&](const QString &code, const QString &name, const QString &unit, const QString &price) {
        s.setRowCount(row + 1);
        s.setText(1, row, code);
        s.setText(2, row, name);
        s.setText(3, row, unit);
        s.setText(4, row, price);
        ++row;
    };
    int made = 0;
    for (int b = 0; made < items; ++b) {
        put(QStringLiteral("#"), QStringLiteral("册%1").arg(b), {}, {});
        for (int c = 0; c < 10 && made < items; ++c) {
            put(QStringLiteral("*"), QStringLiteral("第%1章").arg(c + 1), {}, {});
            for (int sec = 0; sec < 10 && made < items; ++sec) {
                put(QStringLiteral("**"), QStringLiteral("第%1节").arg(sec + 1), {}, {});
                for (int i = 0; i < 20 && made < items; ++i, ++made)
                    put(QStringLiteral("%1-%2").arg(c + 1).arg(made), QStringLiteral("项目%1").arg(made),
                        QStringLiteral("m3"), QStringLiteral("12.50"));
            }
        }
    }
    s.endUpdate();
    return s;
}

static void BM_BuildTree(benchmark::State &state)
{
    const Sheet library = makeLibrary(20000);
    for (auto _ : state) {
        QuotaTree tree;
        tree.build(library);
        benchmark::DoNotOptimize(tree.roots().size());
    }
}
BENCHMARK(BM_BuildTree)->Unit(benchmark::kMillisecond);

static void BM_ExpandAll(benchmark::State &state)
{
    const Sheet library = makeLibrary(20000);
    for (auto _ : state) {
        state.PauseTiming();
        QuotaTree tree;
        tree.build(library);
        state.ResumeTiming();
        tree.expandAll();
        benchmark::DoNotOptimize(tree.roots().size());
    }
}
BENCHMARK(BM_ExpandAll)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

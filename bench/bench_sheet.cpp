// Builds a 100 000 x 12 calculation sheet and reads every cell back; also row insertion near the top
// of such a sheet, the structural edit users make most often.
#include "engine/sheet/Sheet.h"
#include "engine/sheet/VariableTable.h"

#include <benchmark/benchmark.h>

using namespace calvex;

static constexpr int kRows = 100000, kCols = 12;

static void fill(Sheet &s)
{
    s.beginUpdate();
    s.setRowCount(kRows);
    s.setColCount(kCols);
    for (int r = 1; r < kRows; ++r) {
        s.setText(2, r, QStringLiteral("混凝土基础"));
        s.setText(3, r, QStringLiteral("一层"));
        if (r % 10 == 0)
            s.setText(4, r, QStringLiteral("v%1").arg(r));
        s.setText(5, r, QStringLiteral("1.2*3.4*(5+6)[墙]"));
        s.setText(6, r, QString::number(r * 0.5));
        s.setText(7, r, QStringLiteral("m3"));
    }
    s.endUpdate();
}

static void BM_BuildSheet(benchmark::State &state)
{
    for (auto _ : state) {
        Sheet s(kCols, 1);
        fill(s);
        benchmark::DoNotOptimize(s.rowCount());
    }
}
BENCHMARK(BM_BuildSheet)->Unit(benchmark::kMillisecond);

static void BM_ReadEveryCell(benchmark::State &state)
{
    Sheet s(kCols, 1);
    fill(s);
    for (auto _ : state) {
        qsizetype total = 0;
        for (int r = 0; r < s.rowCount(); ++r)
            for (int c = 0; c < s.colCount(); ++c)
                total += s.text(c, r).size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ReadEveryCell)->Unit(benchmark::kMillisecond);

static void BM_InsertRowNearTop(benchmark::State &state)
{
    Sheet s(kCols, 1);
    fill(s);
    for (auto _ : state) {
        s.insertRows(2, 1);
        s.deleteRows(2, 1);
    }
}
BENCHMARK(BM_InsertRowNearTop)->Unit(benchmark::kMicrosecond);

static void BM_BuildVariableTable(benchmark::State &state)
{
    Sheet s(kCols, 1);
    fill(s);
    VariableTable table;
    for (auto _ : state) {
        table.build(s);
        benchmark::DoNotOptimize(table.values.data());
    }
}
BENCHMARK(BM_BuildVariableTable)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

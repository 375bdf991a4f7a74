// 审核对比 of two 100 000-row drafts (1 % of rows changed, inserted or deleted, and wholly different
// drafts), and the project summary over ten drafts.
#include "BenchDraft.h"
#include "engine/compare/DraftComparison.h"
#include "engine/compare/ProjectSummary.h"

#include <benchmark/benchmark.h>

using namespace calvex;

namespace {
// The audited copy: every hundredth row's formula changed, every 300th deleted, a row inserted
// after every 250th.
Sheet audit(const Sheet &sent)
{
    Sheet out = sent;
    out.beginUpdate();
    for (int r = out.rowCount() - 1; r >= 1; --r) {
        if (r % 300 == 0) {
            out.deleteRows(r, 1);
            continue;
        }
        if (r % 100 == 0)
            out.setText(5, r, out.text(5, r) + QStringLiteral("+1"));
        if (r % 250 == 0) {
            out.insertRows(r + 1, 1);
            out.setText(2, r + 1, QStringLiteral("新增项目%1").arg(r));
            out.setText(5, r + 1, QStringLiteral("2"));
        }
    }
    out.endUpdate();
    return out;
}

const Sheet &sentDraft()
{
    static const Sheet sheet = [] {
        Sheet s;
        bench::fillDraft(s);
        return s;
    }();
    return sheet;
}
} // namespace

static void BM_CompareOnePercentChanged(benchmark::State &state)
{
    const Sheet &sent = sentDraft();
    const Sheet audited = audit(sent);
    for (auto _ : state) {
        const QVector<ComparisonLine> lines = DraftComparison::compare(sent, audited);
        benchmark::DoNotOptimize(lines.size());
    }
}
BENCHMARK(BM_CompareOnePercentChanged)->Unit(benchmark::kMillisecond);

static void BM_CompareWhollyDifferent(benchmark::State &state)
{
    const Sheet &sent = sentDraft();
    Sheet other = sent;
    other.beginUpdate();
    for (int r = 1; r < other.rowCount(); ++r)
        other.setText(2, r, QStringLiteral("其他项目%1").arg(r % 977));
    other.endUpdate();
    for (auto _ : state) {
        const QVector<ComparisonLine> lines = DraftComparison::compare(sent, other);
        benchmark::DoNotOptimize(lines.size());
    }
}
BENCHMARK(BM_CompareWhollyDifferent)->Unit(benchmark::kMillisecond);

static void BM_ProjectSummaryTenDrafts(benchmark::State &state)
{
    std::vector<Sheet> sheets(10);
    for (Sheet &s : sheets)
        bench::fillDraft(s, 10000);
    QVector<ProjectSummary::Draft> drafts;
    for (size_t i = 0; i < sheets.size(); ++i)
        drafts.append({QStringLiteral("专业%1.Fac").arg(i + 1), &sheets[i]});
    for (auto _ : state) {
        const Sheet grid = ProjectSummary::build(drafts, SummaryReports::Grouping::ByName);
        benchmark::DoNotOptimize(grid.rowCount());
    }
}
BENCHMARK(BM_ProjectSummaryTenDrafts)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

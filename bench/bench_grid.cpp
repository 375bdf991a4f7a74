// The spreadsheet control on a 100 000-row draft: time from setting the sheet to the first painted
// screen, and painting after scrolling by a page and by a jump (goal: first screen within 0.3 s,
// scrolling without stutter, i.e. a page well under a frame).
#include "engine/sheet/Sheet.h"
#include "grid/SheetGrid.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <cstdlib>

using namespace calvex;

namespace {

Sheet &bigSheet()
{
    static Sheet sheet = [] {
        Sheet s(12, 100001);
        const QStringList titles{"序号", "定额编号", "项目名称", "部位", "变量", "计算公式", "数量",
                                 "单位", "基价", "合价", "备注", ""};
        for (int c = 0; c < 12; ++c)
            s.setText(c, 0, titles[c]);
        for (int r = 1; r < s.rowCount(); ++r) {
            s.setText(1, r, QStringLiteral("1-%1").arg(r % 500));
            s.setText(2, r, QStringLiteral("现浇混凝土矩形柱 %1").arg(r));
            s.setText(3, r, QStringLiteral("一层"));
            s.setText(5, r, QStringLiteral("0.4*0.5*3.6*%1[柱]").arg(r % 17 + 1));
            s.setText(6, r, QStringLiteral("%1").arg(0.72 * (r % 17 + 1)));
            s.setText(7, r, QStringLiteral("m3"));
        }
        return s;
    }();
    return sheet;
}

// Sized and set up as a document window sets up its sheet grid.
void setUpAsDocumentWindow(SheetGrid &grid)
{
    grid.resize(1200, 800);
    grid.setAutoRowHeight(true);
    for (int c : {2, 3, 4, 5, 10})
        grid.setColumnWordWrap(c, true);
}

void paintOnce(SheetGrid &grid, QImage &image)
{
    QPainter p(&image);
    grid.viewport()->render(&p);
}

void BM_FirstScreen(benchmark::State &state)
{
    Sheet &sheet = bigSheet();
    QImage image(1200, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        SheetGrid grid;
        setUpAsDocumentWindow(grid);
        grid.setSheet(&sheet);
        paintOnce(grid, image);
        benchmark::DoNotOptimize(image.bits());
        grid.setSheet(nullptr);
    }
}
BENCHMARK(BM_FirstScreen)->Unit(benchmark::kMillisecond);

// The pass a document window makes once after loading a file: every row measured, rows that need it
// grown (compare with bench_gridfile's load of a draft this size). With the window's column widths
// (range 0), and with every column at the default 73 pixels (range 1), where most item names and
// formulas wrap and are laid out in full: the heavy case.
void BM_GrowRowsAfterLoad(benchmark::State &state)
{
    Sheet sheet = bigSheet();
    if (state.range(0) == 0) {
        const int widths[] = {30, 70, 200, 120, 40, 310, 70, 40, 60, 60, 70, 0};
        for (int c = 0; c < 12; ++c)
            sheet.setColWidth(c, widths[c]);
    }
    SheetGrid grid;
    setUpAsDocumentWindow(grid);
    grid.setSheet(&sheet);
    for (auto _ : state)
        grid.growRowsToContents();
    grid.setSheet(nullptr);
}
BENCHMARK(BM_GrowRowsAfterLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ScrollPage(benchmark::State &state)
{
    Sheet &sheet = bigSheet();
    SheetGrid grid;
    grid.resize(1200, 800);
    grid.setSheet(&sheet);
    QImage image(1200, 800, QImage::Format_ARGB32_Premultiplied);
    int top = 1;
    for (auto _ : state) {
        top = top + 40 < sheet.rowCount() - 50 ? top + 40 : 1;
        grid.scrollToRow(top);
        paintOnce(grid, image);
    }
    grid.setSheet(nullptr);
}
BENCHMARK(BM_ScrollPage)->Unit(benchmark::kMillisecond);

void BM_ScrollJump(benchmark::State &state)
{
    Sheet &sheet = bigSheet();
    SheetGrid grid;
    grid.resize(1200, 800);
    grid.setSheet(&sheet);
    QImage image(1200, 800, QImage::Format_ARGB32_Premultiplied);
    int top = 1;
    for (auto _ : state) {
        top = (top * 7919 + 12345) % (sheet.rowCount() - 60) + 1;
        grid.scrollToRow(top);
        paintOnce(grid, image);
    }
    grid.setSheet(nullptr);
}
BENCHMARK(BM_ScrollJump)->Unit(benchmark::kMillisecond);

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

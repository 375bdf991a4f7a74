// The document window's path for one committed formula in a 20 000-row draft: the editor's commit,
// the sheet's rules, the row's evaluation with its dependants and summary rows, row heights, status
// bar and repaint (goal: within 30 ms at row 13 501).
#include "app/shell/TFrmMain.h"
#include "app/sheet/TFrmChild.h"
#include "engine/sheet/RowKinds.h"
#include "grid/SheetGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace calvex;

namespace {

constexpr int kRows = 20000;

// A draft as users grow it: parts of 50 rows, each closed by a SUB row summing it by part, item
// names, formulas with remarks, a variable every tenth row and SUM rows over them.
void fill(Sheet &s)
{
    s.beginUpdate();
    s.setRowCount(kRows + 1);
    for (int r = 1; r <= kRows; ++r) {
        s.setCellType(Col::Formula, r, CellType::TextBox);
        if (r % 50 == 1) {
            s.setText(Col::Formula, r, QStringLiteral("SUB"));
            s.setText(Col::Kind, r, QStringLiteral("SUB"));
            continue;
        }
        s.setText(Col::Code, r, QStringLiteral("1-%1").arg(r % 300));
        s.setText(Col::Name, r, QStringLiteral("混凝土基础 C%1").arg(20 + r % 5 * 5));
        s.setText(Col::Part, r, QStringLiteral("%1层").arg(r / 50 % 30));
        if (r % 10 == 0)
            s.setText(Col::Variable, r, QStringLiteral("v%1").arg(r));
        s.setText(Col::Formula, r, QStringLiteral("1.2*3.4*(5+%1)[墙]").arg(r % 97));
        s.setText(Col::Quantity, r, QString::number(4.08 * (5 + r % 97), 'f', 2));
        s.setText(Col::Unit, r, QStringLiteral("m3"));
    }
    s.endUpdate();
}

void BM_CommitFormula(benchmark::State &state)
{
    TFrmMain main;
    main.resize(1280, 800);
    main.show();
    TFrmChild *child = main.NewDocument();
    Sheet &sheet = child->document().sheet();
    fill(sheet);
    SheetGrid *grid = child->EGrid;
    const int row = 13501;
    grid->setCurrentCell(Col::Formula, row);
    QApplication::processEvents();
    int n = 0;
    for (auto _ : state) {
        grid->setCurrentCell(Col::Formula, row);
        grid->openEditor();
        grid->editorLineEdit()->setText(QStringLiteral("2.5*3.6*(4+%1)[柱]").arg(++n % 50));
        grid->commitEditor();
        QApplication::processEvents(); // the repaint and whatever else the commit posted
    }
    child->document().modified = 0;
}
BENCHMARK(BM_CommitFormula)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("CALVEX_HOME", home.path().toUtf8());
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Calculation engine benchmarks.
//
// - One typical row formula parsed and evaluated (TCalcClass, the way a row is evaluated: set Formula,
//   set Variables, Evaluate), side by side with muParser parsing and evaluating the same formula once.
//   Target: a median of at most 1 us per formula, and no slower than muParser.
// - FullRecalc of a generated 100 000-row draft (70 % plain formulas, 20 % using variables, 10 % SUM,
//   SUMU and SUB rows). Target: at most 0.3 s.
// - One edit with its cascade in a 10 000-row draft. Target: at most 30 ms.
// - A draft typed row by row through the value-changed rules, 2 000 and 16 000 rows (as calvex-cli
//   type does). Target: 8 times the rows in at most 12 times the time (linear).
// - The quantity format alone.
#include "engine/calc/NumberFormat.h"
#include "engine/calc/SheetCalculator.h"
#include "engine/calc/TCalcClass.h"
#include "engine/config/Settings.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetDocument.h"
#include "engine/sheet/SheetHost.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <QCoreApplication>
#include <memory>
#include <string>
#include <vector>

using namespace calvex;

namespace {

// Row formulas as the evaluator receives them (after normalisation and expansion): 30-60 characters,
// a function and a variable each.
const char *const kFormulas[] = {
    "(3.6+0.24*2)*2.8*1.5-0.12*wall_h*2+sqrt(2.25)",
    "2*(4.5+3.3)*(l1-0.24)*0.365+abs(-0.5)*1.2",
    "sin(30)*l1*2.4+(1.2+0.6)*0.9*h2-0.45*0.45",
    "(l1+0.5*2)*(h2+0.3)*0.15*exp(0.1)+12.5/4",
    "3.1416*0.6*0.6/4*wall_h*12+int(7.8)*0.25",
    "(0.37+0.24)*2*(6.6-l1)*1.05+sqr(1.2)-0.36",
    "ln(2.5)*h2+(1.5+2.7+3.3)*0.24*0.5-0.12^2",
    "cos(60)*(12.4-0.24*2)*(wall_h-0.1)+1.5e1/3",
};
constexpr int kFormulaCount = int(sizeof kFormulas / sizeof kFormulas[0]);

const QStringList kNames{QStringLiteral("0"), QStringLiteral("wall_h"), QStringLiteral("l1"), QStringLiteral("h2")};
const std::vector<long double> kValues{0, 2.9L, 4.2L, 3.1L};

void BM_TCalcClassParseEvaluate(benchmark::State &state)
{
    std::vector<QString> formulas;
    for (const char *f : kFormulas)
        formulas.push_back(QString::fromLatin1(f));
    TCalcClass calc;
    calc.setVariables(kNames);
    int i = 0;
    long double sum = 0;
    for (auto _ : state) {
        calc.setFormula(formulas[size_t(i)]);
        calc.setVariables(kNames);
        sum += calc.Evaluate(kValues);
        i = (i + 1) % kFormulaCount;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TCalcClassParseEvaluate)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_MuParserParseEvaluate(benchmark::State &state)
{
    std::vector<std::string> formulas(kFormulas, kFormulas + kFormulaCount);
    double wall = 2.9, l1 = 4.2, h2 = 3.1;
    mu::Parser parser;
    parser.DefineVar("wall_h", &wall);
    parser.DefineVar("l1", &l1);
    parser.DefineVar("h2", &h2);
    // The names muParser does not know by these spellings.
    parser.DefineFun("sqr", [](double x) { return x * x; });
    parser.DefineFun("int", [](double x) { return double(static_cast<long long>(x)); });
    parser.DefineFun("ln", [](double x) { return std::log(x); });
    int i = 0;
    double sum = 0;
    for (auto _ : state) {
        parser.SetExpr(formulas[size_t(i)]);
        sum += parser.Eval();
        i = (i + 1) % kFormulaCount;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MuParserParseEvaluate)->Repetitions(5)->ReportAggregatesOnly(true);

// A draft of `rows` data rows in blocks of ten: seven plain formulas, two using variables, one
// summation (SUM, SUMU, SUB in turn), each block defining one variable.
struct Draft {
    Settings settings;
    RecordingHost host;
    SheetDocument doc{&host, &settings};
    SheetCalculator calc{doc};

    explicit Draft(int rows)
    {
        Sheet &s = doc.sheet();
        doc.applyNewSheetTemplate();
        s.beginUpdate();
        s.setRowCount(rows + 1);
        static const char *const parts[] = {"墙", "柱", "梁", "板"};
        for (int r = 1; r <= rows; ++r) {
            const int block = (r - 1) / 10, k = (r - 1) % 10;
            QString f;
            if (k == 0) {
                s.setText(Col::Name, r, QStringLiteral("砖墙%1").arg(block % 50));
                s.setText(Col::Variable, r, QStringLiteral("v%1").arg(block));
                f = QStringLiteral("(3.6+0.24*2)*2.8*%1").arg(1 + block % 7);
            } else if (k < 7) {
                f = QStringLiteral("(%1+0.24)*2*(6.6-0.37)*1.05+sqrt(2.25)[墙%2]").arg(k).arg(r);
            } else if (k < 9) {
                f = QStringLiteral("v%1*1.05+v%2/2").arg(block).arg(block > 0 ? block - 1 : 0);
            } else {
                switch (block % 3) {
                case 0: f = QStringLiteral("SUM(v%1)").arg(block); break;
                case 1: f = QStringLiteral("SUMU(5)"); break;
                default: f = QStringLiteral("SUB"); break;
                }
            }
            s.setText(Col::Part, r, QString::fromUtf8(parts[r % 4]));
            s.setText(Col::Formula, r, f);
            s.setText(Col::Unit, r, QStringLiteral("m3"));
        }
        s.endUpdate();
    }
};

void BM_FullRecalc100k(benchmark::State &state)
{
    Draft draft(100000);
    draft.calc.FullRecalc(); // the first pass creates the quantity cells and their styles
    for (auto _ : state)
        draft.calc.FullRecalc();
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_FullRecalc100k)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FullRecalc100kFirstPass(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto draft = std::make_unique<Draft>(100000);
        state.ResumeTiming();
        draft->calc.FullRecalc();
        state.PauseTiming();
        draft.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FullRecalc100kFirstPass)->Unit(benchmark::kMillisecond)->Iterations(3);

// A variable that twenty rows use, edited in a 10 000-row draft: the row, its dependents and the
// summary rows above.
void BM_EditWithCascade10k(benchmark::State &state)
{
    Draft draft(10000);
    draft.calc.FullRecalc();
    Sheet &s = draft.doc.sheet();
    const int row = 5001; // defines v500, used by rows 5008, 5009, 5018, 5019 and SUM(v500)
    int n = 0;
    for (auto _ : state) {
        s.setCurrent(Col::Formula, row);
        s.inputText(Col::Formula, row, QStringLiteral("(3.6+0.24*2)*2.8*%1").arg(1 + (n++ % 5)));
    }
}
BENCHMARK(BM_EditWithCascade10k)->Unit(benchmark::kMillisecond);

// A row inserted in the middle of a 100 000-row draft and a formula typed into it that uses a
// variable: the structural change and the edit after it.
void BM_InsertRowAndType100k(benchmark::State &state)
{
    Draft draft(100000);
    draft.calc.FullRecalc();
    Sheet &s = draft.doc.sheet();
    int n = 0;
    for (auto _ : state) {
        const int row = 50001 + (n++ % 100) * 10;
        s.insertRows(row, 1);
        s.setCurrent(Col::Formula, row);
        s.inputText(Col::Formula, row, QStringLiteral("v5000*%1").arg(1 + n % 5));
    }
}
BENCHMARK(BM_InsertRowAndType100k)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(20);

// Types the draft's rows one cell at a time as the user would: item name, part, variable, formula,
// unit. The formulas follow Draft (variables of this and the previous block, SUM, SUMU and SUB rows).
void BM_TypeDraft(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const Draft model(rows);
    const Sheet &from = model.doc.sheet();
    for (auto _ : state) {
        state.PauseTiming();
        Settings settings;
        RecordingHost host;
        SheetDocument doc(&host, &settings);
        SheetCalculator calc(doc);
        doc.applyNewSheetTemplate();
        Sheet &s = doc.sheet();
        state.ResumeTiming();
        for (int r = 1; r <= rows; ++r) {
            for (const int col : {int(Col::Name), int(Col::Part), int(Col::Variable), int(Col::Formula), int(Col::Unit)}) {
                const QString text = from.text(col, r);
                if (text.isEmpty())
                    continue;
                s.setCurrent(col, r);
                s.inputText(col, r, text);
            }
        }
        benchmark::DoNotOptimize(s.text(Col::Quantity, rows));
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_TypeDraft)->Arg(2000)->Arg(16000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(1);

void BM_QuantityFormat(benchmark::State &state)
{
    const NumberFormat format(QStringLiteral("0.######"));
    long double v = 1.0L / 3;
    for (auto _ : state) {
        benchmark::DoNotOptimize(format.format(v));
        v += 1.25L;
    }
}
BENCHMARK(BM_QuantityFormat);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Fuzz target: arbitrary text through formula normalisation, function expansion and evaluation on a
// small sheet. The input, split at byte 0x01, gives the formulas of rows 1-4 and the 部位, 项目名称,
// 变量 and 数量 cells of rows 2-5. Every formula is typed (cascade included), then both whole-sheet
// passes run. Whatever happens, every evaluated row shows a number, "公式错误" or nothing, and the
// evaluator alone never reads outside its values.
#include "engine/calc/SheetCalculator.h"
#include "engine/calc/TCalcClass.h"
#include "engine/config/Settings.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetDocument.h"
#include "engine/sheet/SheetHost.h"
#include "engine/util/NumberText.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace calvex;

namespace {

void check(const Sheet &s, int row)
{
    if (s.text(Col::Formula, row).isEmpty())
        return;
    const QString q = s.text(Col::Quantity, row);
    if (q.isEmpty() || q == QStringLiteral("公式错误") || parseNumber(q))
        return;
    std::fprintf(stderr, "row %d shows %s for %s\n", row, qPrintable(q), qPrintable(s.text(Col::Formula, row)));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return 0;
    const QList<QByteArray> pieces = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)).split('\x01');
    const auto piece = [&pieces](int i) { return i < pieces.size() ? QString::fromUtf8(pieces[i]) : QString(); };

    // The evaluator on its own, with a short values array.
    TCalcClass calc;
    calc.setFormula(piece(0));
    calc.setVariables({QStringLiteral("0"), QStringLiteral("a1"), QStringLiteral("x")});
    const long double values[] = {0, 2, 3};
    long double result = 0;
    calc.evaluate(values, result);

    Settings settings;
    RecordingHost host;
    SheetDocument doc(&host, &settings);
    SheetCalculator engine(doc);
    doc.applyNewSheetTemplate();
    Sheet &s = doc.sheet();
    s.beginUpdate();
    s.setText(Col::Variable, 1, QStringLiteral("a1"));
    s.setText(Col::Quantity, 1, QStringLiteral("2"));
    s.setText(Col::Part, 2, piece(4));
    s.setText(Col::Name, 3, piece(5));
    s.setText(Col::Variable, 4, piece(6));
    s.setText(Col::Quantity, 5, piece(7));
    s.endUpdate();
    for (int r = 1; r <= 4; ++r) {
        s.setCurrent(Col::Formula, r);
        s.inputText(Col::Formula, r, piece(r - 1));
        check(s, r);
    }
    engine.FullRecalc();
    engine.OptimisedRecalc();
    for (int r = 1; r <= 4; ++r)
        check(s, r);
    return 0;
}

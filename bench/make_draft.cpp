// make_draft: writes the calculation drafts that the command-line benchmarks load (bench/compare.sh).
//
//   make_draft plain  ROWS OUT.Fac   rows as users type them: item names, parts, formulas with remarks,
//                                    units; a variable every tenth row and formulas using it
//   make_draft blocks ROWS OUT.Fac   the same in blocks of 1 000 rows, each opened by a SUB row, with
//                                    a SUM over the block's variables and a SUJ row at its end
//
// The quantities are left empty: the recalculation fills them.
#include "engine/gridfile/TZcGridFile.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetDocument.h"

#include <QCoreApplication>
#include <cstdio>

using namespace calvex;

namespace {

const char *const kParts[] = {"基础", "一层", "二层", "屋面"};
const char *const kNames[] = {"挖基础土方", "C20混凝土垫层", "砖基础", "C30混凝土柱", "M5混合砂浆砌砖墙"};
const char *const kUnits[] = {"m3", "m3", "m3", "m3", "m2"};

// The formula of a plain row: plain arithmetic with a remark, or the block's variable used.
QString plainFormula(int r)
{
    const int k = r % 10;
    if (k == 0)
        return QStringLiteral("(3.6+0.24*2)*2.8*%1[外墙]").arg(1 + r % 7);
    if (k < 8)
        return QStringLiteral("(%1+0.24)*2*(6.6-0.37)*1.05[轴线%2]").arg(k).arg(r % 40);
    return QStringLiteral("v%1*1.05+0.5").arg(r / 10);
}

void fillRow(Sheet &s, int r, bool blocks)
{
    s.setText(Col::Code, r, QStringLiteral("01-%1").arg(r % 300, 3, 10, QLatin1Char('0')));
    s.setText(Col::Name, r, QString::fromUtf8(kNames[(r / 10) % 5]));
    s.setText(Col::Part, r, QString::fromUtf8(kParts[r % 4]));
    s.setText(Col::Unit, r, QString::fromUtf8(kUnits[(r / 10) % 5]));
    if (r % 10 == 0)
        s.setText(Col::Variable, r, QStringLiteral("v%1").arg(r / 10));
    s.setText(Col::Formula, r, plainFormula(r));
    if (!blocks)
        return;
    const int k = (r - 1) % 1000;
    if (k == 0) {
        s.setText(Col::Name, r, QString());
        s.setText(Col::Variable, r, QString());
        s.setText(Col::Formula, r, QStringLiteral("SUB"));
    } else if (k == 998) {
        s.setText(Col::Variable, r, QString());
        s.setText(Col::Formula, r, QStringLiteral("SUM(v%1)").arg(r / 1000));
    } else if (k == 999) {
        s.setText(Col::Name, r, QStringLiteral("本段合计"));
        s.setText(Col::Variable, r, QString());
        s.setText(Col::Formula, r, QStringLiteral("SUJ"));
    }
}

int usage()
{
    std::fputs("usage: make_draft plain|blocks ROWS OUT.Fac\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return usage();
    const QString kind = QString::fromLocal8Bit(argv[1]);
    bool ok = false;
    const int rows = QString::fromLocal8Bit(argv[2]).toInt(&ok);
    const QString out = QString::fromLocal8Bit(argv[3]);
    if (!ok || rows < 1 || (kind != u"plain" && kind != u"blocks"))
        return usage();

    SheetDocument doc;
    doc.applyNewSheetTemplate();
    Sheet &s = doc.sheet();
    s.beginUpdate();
    s.setRowCount(rows + 1);
    for (int r = 1; r <= rows; ++r) {
        s.setCellType(Col::Formula, r, CellType::TextBox);
        fillRow(s, r, kind == u"blocks");
    }
    s.endUpdate();
    TZcGridFile file(s);
    if (!file.SaveToFile(out, true)) {
        std::fprintf(stderr, "%s\n", qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}

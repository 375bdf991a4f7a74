// The indexed look-ups of the calculation engine against straightforward scans of the rows, on random
// drafts under random edits: the variable table, SUM(X), the rows an edit re-evaluates, the
// evaluator's name lookup, and the summary rows (SUB, SUN, plain SUJ) that an edit leaves alone as
// current.
#include "support/TestRegistry.h"

#include "CalcFixture.h"
#include "engine/calc/DependencyIndex.h"

#include <QRandomGenerator>
#include <QTest>

using namespace calvex;
using calvex::test::CalcFixture;

namespace {

// Names meant to collide: prefixes, digits at the end, letter case, Chinese, signs, digits only,
// and a name that holds a function's letters.
const QStringList kNames = {"a", "a1", "a10", "a11", "ab", "b", "B", "x_1", "长度", "长", "a+b", "12", "Sum", ""};

const QStringList kPieces = {
    "a", "a1", "a11", "ab", "b", "B", "x_1", "长度", "2", "0.5", "SUM(a)", "SUM(a1)", "SUM(a1:3)", "SUM(长",
    "SUM()", "SUM(b)+SUM(a)", "SUMJ(a)", "SUMJA(a1)", "SUB", "SUN", "suj", "[备注a]", "(a+1)", "SUMU(1)",
    "a+b", "12", "sum(x)", "xa1b"};

QString pick(QRandomGenerator &rng, const QStringList &list)
{
    return list[int(rng.bounded(int(list.size())))];
}

QString randomFormula(QRandomGenerator &rng)
{
    static const QStringList ops = {"+", "*", "-", "×", " "};
    QString f = pick(rng, kPieces);
    for (int n = int(rng.bounded(3)); n > 0; --n)
        f += pick(rng, ops) + pick(rng, kPieces);
    return f;
}

// The rows RecalcDependents visits, by a scan of every row.
std::vector<SheetCalculator::Dependent> scanDependents(const Sheet &s, int row)
{
    std::vector<SheetCalculator::Dependent> out;
    const QString name = s.text(Col::Variable, row);
    for (int i = s.fixedRows(); i < s.rowCount(); ++i) {
        const QString formula = s.text(Col::Formula, i);
        if (i == row || formula.isEmpty())
            continue;
        if (!name.isEmpty()) {
            bool uses = formula.contains(name);
            const qsizetype at = formula.indexOf(QLatin1StringView("SUM("));
            if (!uses && at >= 0) {
                const qsizetype close = formula.indexOf(u')', at + 4);
                const QString argument = formula.mid(at + 4, close < 0 ? -1 : close - at - 4);
                uses = name.contains(argument);
                const qsizetype colon = argument.indexOf(u':');
                if (!uses && colon >= 0) {
                    qsizetype digit = 0;
                    while (digit < colon && !argument[digit].isDigit())
                        ++digit;
                    uses = name.contains(argument.left(digit));
                }
            }
            if (uses)
                out.push_back({i, false});
        }
        if (i < row && (formula.contains(QLatin1StringView("SUB")) || formula.contains(QLatin1StringView("SUN"))
                        || formula.contains(QLatin1StringView("SUJ"))))
            out.push_back({i, true});
    }
    return out;
}

// SUM(X) written out by a scan of every row.
QString scanSum(const Sheet &s, const QString &x)
{
    const bool exact = !x.isEmpty() && x.back().isDigit();
    QString out = QStringLiteral("(0");
    for (int r = 1; r < s.rowCount(); ++r) {
        const QString v = s.text(Col::Variable, r);
        if (v.isEmpty() || !(exact ? v == x : v.startsWith(x)))
            continue;
        const QString q = s.text(Col::Quantity, r);
        if (!q.isEmpty())
            out += q.startsWith(u'-') ? q : u'+' + q;
    }
    return out + u')';
}

// The evaluator's rule: the first name that its scanner can read and that equals, lower-cased.
int scanLookup(const VariableTable &t, const QString &lower)
{
    for (int i = 1; i < t.names.size(); ++i) {
        const QString &n = t.names[i];
        bool readable = !n.isEmpty() && (n[0].isLetter() || n[0] == u'_') && n[0].unicode() < 128;
        for (QChar c : n)
            readable = readable && c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_');
        if (readable && n.toLower() == lower)
            return i;
    }
    return -1;
}

QStringList texts(const Sheet &s)
{
    QStringList out;
    for (int r = 0; r < s.rowCount(); ++r)
        for (int c = 0; c < s.colCount(); ++c)
            out << s.text(c, r);
    return out;
}

void randomEdit(CalcFixture &f, QRandomGenerator &rng)
{
    Sheet &s = f.s;
    const int rows = s.rowCount();
    const int row = 1 + int(rng.bounded(rows - 1));
    switch (rng.bounded(14)) {
    case 0:
    case 1:
    case 2: f.type(row, Col::Formula, randomFormula(rng)); break;
    case 3: f.put(row, Col::Formula, randomFormula(rng)); break;
    case 4:
    case 5: f.put(row, Col::Variable, pick(rng, kNames)); break;
    case 6: f.type(row, Col::Variable, pick(rng, kNames)); break;
    case 7: f.put(row, Col::Quantity, QString::number(int(rng.bounded(20)) - 5)); break;
    case 8:
        if (rng.bounded(2))
            s.insertRows(row, 1 + int(rng.bounded(3)));
        else
            s.deleteRows(row, 1 + int(rng.bounded(3)));
        break;
    case 9: s.moveRow(row, 1 + int(rng.bounded(s.rowCount() - 1))); break;
    case 10:
        if (rng.bounded(2))
            s.cellRef(Col::Variable, row).text = pick(rng, kNames);
        else
            s.clearCell(Col::Formula, row);
        break;
    case 11:
    case 12: {
        // What subtotals read beside the formula and the quantity: parts, names, "&", units.
        static const int cols[] = {Col::Code, Col::Name, Col::Part, Col::Unit};
        f.type(row, cols[rng.bounded(4)], pick(rng, {"", "一层", "A", "a", "&", " & ", "墙", "m2"}));
        break;
    }
    default:
        if (rng.bounded(4) == 0)
            f.calc.FullRecalc();
        else
            f.type(row, Col::Quantity, QString::number(int(rng.bounded(9))));
        break;
    }
}

} // namespace

class DependencyIndexTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void indexedLookupsMatchScans()
    {
        QRandomGenerator rng(20261213);
        for (int draft = 0; draft < 30; ++draft) {
            CalcFixture f;
            f.settings.errorInduct = 0;
            f.s.setRowCount(20 + int(rng.bounded(40)));
            for (int r = 1; r < f.s.rowCount(); ++r) {
                if (rng.bounded(2))
                    f.put(r, Col::Variable, pick(rng, kNames));
                if (rng.bounded(3))
                    f.put(r, Col::Formula, randomFormula(rng));
            }
            f.calc.FullRecalc();
            for (int edit = 0; edit < 80; ++edit) {
                randomEdit(f, rng);
                const QString where = QStringLiteral("draft %1 edit %2").arg(draft).arg(edit);
                if (rng.bounded(3) == 0) {
                    f.doc.BuildVariableTable();
                    VariableTable scanned;
                    scanned.build(f.s);
                    QVERIFY2(f.doc.variables.names == scanned.names, qPrintable(where));
                    QVERIFY2(f.doc.variables.values == scanned.values, qPrintable(where));
                    QVERIFY2(f.doc.variables.rows == scanned.rows, qPrintable(where));
                    for (const char *n : {"a", "b", "x_1", "a11", "sum"})
                        QVERIFY2(f.doc.variables.firstIndexOfLower(QByteArray(n))
                                     == scanLookup(scanned, QString::fromLatin1(n)),
                                 qPrintable(where + u' ' + QString::fromLatin1(n)));
                }
                for (int k = 0; k < 3; ++k) {
                    const int r = 1 + int(rng.bounded(f.s.rowCount() - 1));
                    QVERIFY2(f.calc.dependentsOf(r) == scanDependents(f.s, r),
                             qPrintable(where + QStringLiteral(" row %1").arg(r)));
                }
                // A summary row that edits skip as current shows what evaluating it writes.
                for (int r = 1; r < f.s.rowCount(); ++r) {
                    if (!f.calc.summaryCurrent(r))
                        continue;
                    const QStringList before = texts(f.s);
                    f.calc.EvaluateRow(r, false);
                    QVERIFY2(texts(f.s) == before, qPrintable(where + QStringLiteral(" summary row %1").arg(r)));
                }
                const QString x = pick(rng, {"a", "a1", "a10", "长", "b", "x_", "a+", "Su", "B"});
                QCOMPARE(f.calc.ExpandFunctions(QStringLiteral("SUM(%1)").arg(x), 1), scanSum(f.s, x));
            }
        }
    }

    // A summary row rewrites its numbers on every evaluation: the index keeps what the formulas hold
    // now, not every number they ever held.
    void rewrittenFormulasDoNotPileUp()
    {
        Sheet sheet;
        sheet.setColCount(12);
        sheet.setRowCount(4);
        DependencyIndex index(sheet);
        sheet.setText(Col::Formula, 2, QStringLiteral("长度*2"));
        for (int i = 0; i < 2000; ++i) {
            sheet.setText(Col::Formula, 1, QStringLiteral("SUB\n一层=%1.%2\n二层=%3").arg(i).arg(i * 7).arg(i * 13));
            QCOMPARE(index.rowsUsing(QStringLiteral("长度")), std::vector<int>{2});
        }
        QCOMPARE(index.rowsUsing(QStringLiteral("1999")), std::vector<int>{1});
        QCOMPARE(index.rowsUsing(QStringLiteral("1998")), std::vector<int>{});
        QVERIFY2(index.segmentCount() < 10, qPrintable(QString::number(index.segmentCount())));
    }
};

CALVEX_TEST(DependencyIndexTest)
#include "DependencyIndexTest.moc"

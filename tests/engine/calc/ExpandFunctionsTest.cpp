// The summation and subtotal functions: what each expands to and what the rows show.
#include "support/TestRegistry.h"

#include "CalcFixture.h"

#include <QTest>

using namespace calvex;
using calvex::test::CalcFixture;

class ExpandFunctionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sumOverVariables_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("quantity");
        QTest::newRow("prefix") << "sum(a)" << "45";
        QTest::newRow("exact when ending in a digit, not a11") << "SUM(a1)" << "2";
        QTest::newRow("case-sensitive") << "SUM(A)" << "0";
        QTest::newRow("range through the variables") << "SUM(a1:2)" << "5";
        QTest::newRow("range of one") << "SUM(a2:1)" << "3";
        QTest::newRow("range beyond the names") << "SUM(a1:3)" << "公式错误";
        QTest::newRow("two calls") << "SUM(a)*SUM(b)" << "225";
        QTest::newRow("any continuation") << "SUM(b)" << "5";
        QTest::newRow("prefix of longer names") << "SUM(c)" << "7";
        QTest::newRow("empty quantity adds nothing") << "SUM(d)" << "0";
        QTest::newRow("negative quantity") << "SUM(n)" << "-1.5";
        QTest::newRow("failed row fails the sum") << "SUM(e)" << "公式错误";
    }
    void sumOverVariables()
    {
        QFETCH(QString, formula);
        QFETCH(QString, quantity);
        CalcFixture f;
        f.variable(1, QStringLiteral("a1"), QStringLiteral("2"));
        f.variable(2, QStringLiteral("a2"), QStringLiteral("3"));
        f.variable(3, QStringLiteral("b1"), QStringLiteral("5"));
        f.variable(4, QStringLiteral("cx"), QStringLiteral("7"));
        f.variable(5, QStringLiteral("d"), QString());
        f.variable(6, QStringLiteral("n"), QStringLiteral("-1.5"));
        f.variable(7, QStringLiteral("e"), QStringLiteral("公式错误"));
        f.variable(8, QStringLiteral("a11"), QStringLiteral("40"));
        f.type(9, Col::Formula, formula);
        QCOMPARE(f.quantity(9), quantity);
    }

    void sumAndSumuTogether()
    {
        CalcFixture f;
        f.variable(1, QStringLiteral("a1"), QStringLiteral("2"));
        f.variable(2, QStringLiteral("a2"), QStringLiteral("3"));
        f.put(3, Col::Quantity, QStringLiteral("4"));
        QCOMPARE(f.calc.ExpandFunctions(QStringLiteral("2*SUM(a)+SUMU(1)"), 4), QStringLiteral("2*(0+2+3)+4"));
        f.type(4, Col::Formula, QStringLiteral("2*sum(a)+sumu(1)"));
        QCOMPARE(f.formula(4), QStringLiteral("2*SUM(a)+SUMU(1)"));
        QCOMPARE(f.quantity(4), QStringLiteral("14"));
    }

    void sumIncludesItsOwnRow()
    {
        CalcFixture f;
        f.variable(1, QStringLiteral("x1"), QStringLiteral("2"));
        f.variable(2, QStringLiteral("x2"), QStringLiteral("10"));
        f.type(2, Col::Formula, QStringLiteral("SUM(x)"));
        QCOMPARE(f.quantity(2), QStringLiteral("12"));
        f.type(2, Col::Formula, QStringLiteral("SUM(x)"));
        QCOMPARE(f.quantity(2), QStringLiteral("14"));
    }

    void sumRangeErrors()
    {
        CalcFixture f;
        // The bounds cannot be read: the row is marked, the text comes back unexpanded.
        QCOMPARE(f.calc.ExpandFunctions(QStringLiteral("1+SUM(a:3)"), 5), QStringLiteral("1+SUM(a:3)"));
        QCOMPARE(f.quantity(5), QStringLiteral("SUM中变量非法"));
        QCOMPARE(f.calc.ExpandFunctions(QStringLiteral("SUM(a1:x)"), 6), QStringLiteral("SUM(a1:x)"));
        QCOMPARE(f.quantity(6), QStringLiteral("SUM中变量非法"));
        QCOMPARE(f.calc.ExpandFunctions(QStringLiteral("SUM(a1.5:3)"), 7), QStringLiteral("SUM(a1.5:3)"));
        QCOMPARE(f.quantity(7), QStringLiteral("SUM中变量非法"));
        // The evaluation that follows shows the failure.
        f.type(5, Col::Formula, QStringLiteral("SUM(a:3)"));
        QCOMPARE(f.quantity(5), QStringLiteral("公式错误"));
        // The range form is written out, not scanned.
        QCOMPARE(f.calc.ExpandFunctions(QStringLiteral("SUM(A1:3)"), 5), QStringLiteral("(A1+A2+A3)"));
        QCOMPARE(f.calc.ExpandFunctions(QStringLiteral("SUM(A2:1)"), 5), QStringLiteral("(A2)"));
    }

    void sumuSumd_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("quantity");
        QTest::newRow("two above") << 4 << "SUMU(2)" << "5";
        QTest::newRow("more than there are") << 2 << "SUMU(5)" << "1";
        QTest::newRow("first row") << 1 << "SUMU(2)" << "0";
        QTest::newRow("not a number") << 4 << "SUMU(x)" << "0";
        QTest::newRow("not whole") << 4 << "SUMU(1.5)" << "0";
        QTest::newRow("failed row counts 0") << 6 << "SUMU(2)" << "4";
        QTest::newRow("below") << 1 << "SUMD(2)" << "5";
        QTest::newRow("below to the end") << 55 << "SUMD(100)" << "7";
        QTest::newRow("negative result after operator") << 9 << "2*SUMU(1)" << "公式错误";
        QTest::newRow("negative result first") << 9 << "SUMU(1)*2" << "-6";
    }
    void sumuSumd()
    {
        QFETCH(int, row);
        QFETCH(QString, formula);
        QFETCH(QString, quantity);
        CalcFixture f;
        f.s.setRowCount(60);
        const char *q[] = {nullptr, "1", "2", "3", "4", "公式错误", "", "", "-3", ""};
        for (int r = 1; r <= 9; ++r)
            if (r != row)
                f.put(r, Col::Quantity, QString::fromUtf8(q[r]));
        f.put(59, Col::Quantity, QStringLiteral("7"));
        f.type(row, Col::Formula, formula);
        QCOMPARE(f.quantity(row), quantity);
    }

    void sumjAndSumja()
    {
        CalcFixture f;
        // SUMJ walks up to the next row using SUMJ.
        f.variable(2, QStringLiteral("L1"), QStringLiteral("1"));
        f.variable(4, QStringLiteral("L"), QStringLiteral("4"));
        f.variable(3, QStringLiteral("LA"), QStringLiteral("100"));
        f.type(5, Col::Formula, QStringLiteral("sumj(L)"));
        QCOMPARE(f.formula(5), QStringLiteral("SUMJ(L)"));
        QCOMPARE(f.quantity(5), QStringLiteral("5"));
        f.put(3, Col::Formula, QStringLiteral("SUMJ(X)"));
        f.type(5, Col::Formula, QStringLiteral("SUMJ(L)"));
        QCOMPARE(f.quantity(5), QStringLiteral("4"));
        f.type(5, Col::Formula, QStringLiteral("SUMJ(L1)"));
        QCOMPARE(f.quantity(5), QStringLiteral("0"));
        // The walk up reaches the first data row.
        f.put(3, Col::Formula, QString());
        f.variable(1, QStringLiteral("L2"), QStringLiteral("20"));
        f.type(5, Col::Formula, QStringLiteral("SUMJ(L)"));
        QCOMPARE(f.quantity(5), QStringLiteral("25"));

        // SUMJA walks down; LA is not an L row, an empty quantity adds +0, a SUMJA row stops.
        CalcFixture g;
        g.variable(2, QStringLiteral("L"), QStringLiteral("1"));
        g.variable(3, QStringLiteral("LA"), QStringLiteral("10"));
        g.variable(4, QStringLiteral("L12"), QStringLiteral("-3"));
        g.variable(5, QStringLiteral("L2"), QString());
        g.variable(6, QStringLiteral("l3"), QStringLiteral("1000"));
        g.variable(8, QStringLiteral("L3"), QStringLiteral("50"));
        QCOMPARE(g.calc.ExpandFunctions(QStringLiteral("SUMJA(L)"), 1), QStringLiteral("(0+1-3+0+50)"));
        g.put(7, Col::Formula, QStringLiteral("SUMJA(Q)"));
        g.type(1, Col::Formula, QStringLiteral("sumja(L)"));
        QCOMPARE(g.quantity(1), QStringLiteral("-2"));
        g.type(1, Col::Formula, QStringLiteral("SUMJA(L12)"));
        QCOMPARE(g.quantity(1), QStringLiteral("-3"));
        // A failed row taking part fails the sum.
        g.put(4, Col::Quantity, QStringLiteral("公式错误"));
        g.type(1, Col::Formula, QStringLiteral("SUMJA(L)"));
        QCOMPARE(g.quantity(1), QStringLiteral("公式错误"));
    }

    void subByPart()
    {
        CalcFixture f;
        const char *parts[] = {"A", "B", "a", "", "B", "&", "A"};
        const char *qty[] = {"1", "2", "3", "9", "公式错误", "5", "100"};
        const char *units[] = {" m3 ", "m2", "t", "x", "kg", "y", "z"};
        for (int i = 0; i < 7; ++i) {
            f.put(2 + i, Col::Part, QString::fromUtf8(parts[i]));
            f.put(2 + i, Col::Quantity, QString::fromUtf8(qty[i]));
            f.put(2 + i, Col::Unit, QString::fromUtf8(units[i]));
        }
        f.type(1, Col::Formula, QStringLiteral("sub"));
        QCOMPARE(f.formula(1), QStringLiteral("SUB\r\nA=4\r\nB=2"));
        QCOMPARE(f.s.text(Col::Unit, 1), QStringLiteral("\r\nm3\r\nm2"));
        QCOMPARE(f.s.text(Col::Part, 1), QStringLiteral("部位汇总"));
        QCOMPARE(f.s.text(Col::Kind, 1), QStringLiteral("SUB"));
        QCOMPARE(f.quantity(1), QString());
        // Evaluating it again regenerates the same texts.
        f.type(1, Col::Formula, f.formula(1));
        QCOMPARE(f.formula(1), QStringLiteral("SUB\r\nA=4\r\nB=2"));
        // A row whose formula holds SUB ends the block as well.
        f.put(4, Col::Formula, QStringLiteral("SUB"));
        f.type(1, Col::Formula, QStringLiteral("SUB"));
        QCOMPARE(f.formula(1), QStringLiteral("SUB\r\nA=1\r\nB=2"));
    }

    void subFirstQuantityAsItStands()
    {
        CalcFixture f;
        f.put(2, Col::Part, QStringLiteral("墙"));
        f.put(2, Col::Quantity, QStringLiteral("1.50"));
        f.put(3, Col::Part, QStringLiteral("柱"));
        f.put(3, Col::Quantity, QStringLiteral("公式错误"));
        f.put(4, Col::Part, QStringLiteral("柱"));
        f.put(4, Col::Quantity, QStringLiteral("2"));
        f.type(1, Col::Formula, QStringLiteral("SUB"));
        QCOMPARE(f.formula(1), QStringLiteral("SUB\r\n墙=1.50\r\n柱=2"));
        // No rows at all.
        CalcFixture g;
        g.type(1, Col::Formula, QStringLiteral("SUB"));
        QCOMPARE(g.formula(1), QStringLiteral("SUB\r\n"));
        QCOMPARE(g.s.text(Col::Unit, 1), QStringLiteral("\r\n"));
    }

    void sunByItemName()
    {
        CalcFixture f;
        f.put(2, Col::Name, QStringLiteral("砖墙"));
        f.put(2, Col::Quantity, QStringLiteral("1.5"));
        f.put(2, Col::Unit, QStringLiteral("m3"));
        f.put(3, Col::Name, QStringLiteral("砖墙"));
        f.put(3, Col::Quantity, QStringLiteral("2"));
        f.put(4, Col::Name, QStringLiteral(" & "));
        f.put(5, Col::Name, QStringLiteral("砖墙"));
        f.put(5, Col::Quantity, QStringLiteral("100"));
        f.type(1, Col::Formula, QStringLiteral("sun"));
        QCOMPARE(f.formula(1), QStringLiteral("SUN\r\n砖墙=3.5"));
        QCOMPARE(f.s.text(Col::Unit, 1), QStringLiteral("\r\nm3"));
        QCOMPARE(f.s.text(Col::Part, 1), QStringLiteral("名称汇总"));
        QCOMPARE(f.s.text(Col::Kind, 1), QStringLiteral("SUN"));
        QCOMPARE(f.quantity(1), QString());
    }

    void sujDetailRows()
    {
        CalcFixture f;
        f.put(2, Col::Quantity, QStringLiteral("1.5"));
        f.put(3, Col::Code, QStringLiteral("&"));
        f.put(3, Col::Name, QStringLiteral("不算"));
        f.put(3, Col::Quantity, QStringLiteral("100"));
        f.put(4, Col::Quantity, QStringLiteral("2"));
        f.put(5, Col::Name, QStringLiteral("下一项"));
        f.put(5, Col::Quantity, QStringLiteral("7"));
        f.type(1, Col::Formula, QStringLiteral("suj"));
        QCOMPARE(f.formula(1), QStringLiteral("SUJ[统筹小计]"));
        QCOMPARE(f.s.text(Col::Kind, 1), QStringLiteral("SUJ"));
        QCOMPARE(f.quantity(1), QStringLiteral("3.5"));
        f.type(1, Col::Formula, QStringLiteral("2*suj"));
        QCOMPARE(f.quantity(1), QStringLiteral("7"));
    }

    // SUJ, SUMU and SUMD add in double, SUB and SUN in extended, SUM leaves it to the evaluator.
    void precisionOfTheSums()
    {
        CalcFixture f;
        f.doc.quantityFormat = QStringLiteral("0.##################");
        f.put(2, Col::Quantity, QStringLiteral("0.1"));
        f.put(2, Col::Part, QStringLiteral("A"));
        f.put(3, Col::Quantity, QStringLiteral("0.1"));
        f.put(3, Col::Part, QStringLiteral("A"));
        f.put(3, Col::Variable, QStringLiteral("v"));
        f.type(4, Col::Formula, QStringLiteral("SUMU(1)"));
        QCOMPARE(f.quantity(4), QStringLiteral("0.100000000000000006"));
        f.type(1, Col::Formula, QStringLiteral("SUMD(1)"));
        QCOMPARE(f.quantity(1), QStringLiteral("0.100000000000000006"));
        f.type(5, Col::Formula, QStringLiteral("SUM(v)"));
        QCOMPARE(f.quantity(5), QStringLiteral("0.1"));
        f.type(1, Col::Formula, QStringLiteral("SUB"));
        QCOMPARE(f.formula(1), QStringLiteral("SUB\r\nA=0.2"));
    }

    void timesAndDivideSigns()
    {
        CalcFixture f;
        QCOMPARE(f.calc.ExpandFunctions(QStringLiteral("{2×3}÷4"), 1), QStringLiteral("(2*3)/4"));
    }
};

CALVEX_TEST(ExpandFunctionsTest)
#include "ExpandFunctionsTest.moc"

// Dependent rows after an edit (one level) and the two whole-sheet passes.
#include "support/TestRegistry.h"

#include "CalcFixture.h"

#include <QTest>

using namespace calvex;
using calvex::test::CalcFixture;

namespace {
// Rows 1-3: a = 2, b = a*2, c = b*2, all evaluated.
void chain(CalcFixture &f)
{
    f.type(1, Col::Variable, QStringLiteral("a"));
    f.type(2, Col::Variable, QStringLiteral("b"));
    f.type(3, Col::Variable, QStringLiteral("c"));
    f.type(1, Col::Formula, QStringLiteral("2"));
    f.type(2, Col::Formula, QStringLiteral("a*2"));
    f.type(3, Col::Formula, QStringLiteral("b*2"));
}
} // namespace

class RecalcTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dependentsOneLevelDeep()
    {
        CalcFixture f;
        chain(f);
        QCOMPARE(f.quantity(3), QStringLiteral("8"));
        f.type(1, Col::Formula, QStringLiteral("3"));
        QCOMPARE(f.quantity(1), QStringLiteral("3"));
        QCOMPARE(f.quantity(2), QStringLiteral("6")); // uses a
        QCOMPARE(f.quantity(3), QStringLiteral("8")); // uses b: not re-evaluated
    }

    void realTimeCalcOffAndTwoPasses()
    {
        CalcFixture f;
        chain(f);
        f.settings.realTimeCalc = 0;
        f.type(1, Col::Formula, QStringLiteral("3"));
        QCOMPARE(f.quantity(1), QStringLiteral("3"));
        QCOMPARE(f.quantity(2), QStringLiteral("4"));
        QCOMPARE(f.quantity(3), QStringLiteral("8"));
        // The pass reads the variables once: c still sees the b of before.
        f.calc.FullRecalc();
        QCOMPARE(f.quantity(2), QStringLiteral("6"));
        QCOMPARE(f.quantity(3), QStringLiteral("8"));
        f.calc.FullRecalc();
        QCOMPARE(f.quantity(3), QStringLiteral("12"));
    }

    void dependentsBySumArgument()
    {
        CalcFixture f;
        f.type(1, Col::Variable, QStringLiteral("a1"));
        f.type(2, Col::Variable, QStringLiteral("a2"));
        f.type(1, Col::Formula, QStringLiteral("1"));
        f.type(2, Col::Formula, QStringLiteral("2"));
        f.type(3, Col::Formula, QStringLiteral("SUM(a)"));
        f.type(4, Col::Formula, QStringLiteral("SUM(a1:2)"));
        f.type(5, Col::Formula, QStringLiteral("SUMU(3)"));
        f.type(6, Col::Formula, QStringLiteral("SUM(b)"));
        QCOMPARE(f.quantity(3), QStringLiteral("3"));
        QCOMPARE(f.quantity(4), QStringLiteral("3"));
        QCOMPARE(f.quantity(5), QStringLiteral("8"));
        f.type(2, Col::Formula, QStringLiteral("10"));
        QCOMPARE(f.quantity(3), QStringLiteral("11")); // "a" lies within "a2"
        QCOMPARE(f.quantity(4), QStringLiteral("11")); // the start name's prefix "a" lies within "a2"
        QCOMPARE(f.quantity(5), QStringLiteral("8"));  // SUMU waits for a whole-sheet pass
        f.calc.FullRecalc();
        QCOMPARE(f.quantity(5), QStringLiteral("32"));
    }

    void summaryRowsAboveFollow()
    {
        CalcFixture f;
        f.type(1, Col::Formula, QStringLiteral("SUB"));
        f.type(2, Col::Part, QStringLiteral("墙"));
        f.type(2, Col::Formula, QStringLiteral("2"));
        QCOMPARE(f.formula(1), QStringLiteral("SUB\r\n墙=2"));
        f.type(3, Col::Part, QStringLiteral("墙"));
        f.type(3, Col::Formula, QStringLiteral("3"));
        QCOMPARE(f.formula(1), QStringLiteral("SUB\r\n墙=5"));
        // Rows below the edited one are not summary rows of it.
        f.type(10, Col::Formula, QStringLiteral("SUJ"));
        f.type(11, Col::Formula, QStringLiteral("4"));
        QCOMPARE(f.quantity(10), QStringLiteral("4"));
        f.type(9, Col::Formula, QStringLiteral("1"));
        QCOMPARE(f.quantity(10), QStringLiteral("4"));
    }

    void dependentsSeeEachOthersResults()
    {
        // Within one edit the variable table follows the quantities the cascade writes.
        CalcFixture f;
        f.type(1, Col::Variable, QStringLiteral("x"));
        f.type(1, Col::Formula, QStringLiteral("1"));
        f.type(2, Col::Variable, QStringLiteral("xy"));
        f.type(2, Col::Formula, QStringLiteral("x+1"));   // uses x
        f.type(3, Col::Formula, QStringLiteral("xy*10")); // "x" lies within "xy*10": re-evaluated after row 2
        f.type(1, Col::Formula, QStringLiteral("5"));
        QCOMPARE(f.quantity(2), QStringLiteral("6"));
        QCOMPARE(f.quantity(3), QStringLiteral("60"));
        QCOMPARE(f.doc.variables.values.back(), 6.0L);
    }

    void passStatusProgressAndCleanUp()
    {
        CalcFixture f;
        f.host.panels[1] = QStringLiteral("行:1  列:1");
        f.put(1, Col::Formula, QStringLiteral("1+1"));
        f.put(2, Col::Formula, QStringLiteral("1/0"));
        f.put(3, Col::Formula, QStringLiteral("3"));
        f.calc.FullRecalc();
        QCOMPARE(f.host.trace, (QStringList{QStringLiteral("status 1 正在进行全部重算"), QStringLiteral("begin 50"),
                                            QStringLiteral("end"), QStringLiteral("status 1 行:1  列:1"),
                                            QStringLiteral("trim")}));
        QCOMPARE(f.host.lastStep, 50);
        QCOMPARE(f.doc.batchRecalc, 0);
        QVERIFY(!f.s.isUpdating());
        // An error does not stop the pass.
        QCOMPARE(f.quantity(1), QStringLiteral("2"));
        QCOMPARE(f.quantity(2), QStringLiteral("公式错误"));
        QCOMPARE(f.quantity(3), QStringLiteral("3"));
        QCOMPARE(f.s.rowCount(), 51); // no growth during a pass
        f.host.trace.clear();
        f.calc.OptimisedRecalc();
        QCOMPARE(f.host.trace.first(), QStringLiteral("status 1 正在进行优化重算"));
    }

    void optimisedPassSkipsShownQuantities()
    {
        CalcFixture f;
        f.put(1, Col::Formula, QStringLiteral("2"));
        f.put(1, Col::Quantity, QStringLiteral("5")); // stale, but shown
        f.put(2, Col::Formula, QStringLiteral("3"));  // no quantity yet
        f.put(3, Col::Formula, QStringLiteral("SUMU(2)"));
        f.put(3, Col::Quantity, QStringLiteral("0"));
        f.put(4, Col::Part, QStringLiteral("墙"));
        f.put(4, Col::Quantity, QStringLiteral("1"));
        f.put(5, Col::Formula, QStringLiteral("SUN"));
        f.calc.OptimisedRecalc();
        QCOMPARE(f.quantity(1), QStringLiteral("5"));
        QCOMPARE(f.quantity(2), QStringLiteral("3"));
        QCOMPARE(f.quantity(3), QStringLiteral("8")); // sums read the quantities as the pass leaves them
        QCOMPARE(f.s.text(Col::Kind, 5), QStringLiteral("SUN"));
        f.calc.FullRecalc();
        QCOMPARE(f.quantity(1), QStringLiteral("2"));
        QCOMPARE(f.quantity(3), QStringLiteral("5"));
    }

    void passIsNotReentered()
    {
        CalcFixture f;
        f.put(1, Col::Formula, QStringLiteral("1"));
        f.doc.batchRecalc = -1;
        f.calc.FullRecalc();
        QCOMPARE(f.quantity(1), QString());
        QVERIFY(f.host.trace.isEmpty());
    }
};

CALVEX_TEST(RecalcTest)
#include "RecalcTest.moc"

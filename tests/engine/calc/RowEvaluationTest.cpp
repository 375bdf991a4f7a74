// Evaluating one row as the user types a formula: the text written back, the quantity and its colour,
// the total price, failures, chapter rows, growth and Modified.
#include "support/TestRegistry.h"

#include "CalcFixture.h"

#include <QTest>

using namespace calvex;
using calvex::test::CalcFixture;

class RowEvaluationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typedFormula_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("quantity");
        QTest::newRow("full-width and times") << "（2+3）×4" << "(2+3)×4" << "20";
        QTest::newRow("divide sign") << "6÷2×3" << "6÷2×3" << "9";
        QTest::newRow("missing close") << "(2+3" << "(2+3)" << "5";
        QTest::newRow("missing open") << "2+3)" << "(2+3)" << "5";
        QTest::newRow("reversed brackets") << ")2(" << ")2(" << "公式错误";
        QTest::newRow("braces") << "{2+3}*2" << "{2+3}*2" << "10";
        QTest::newRow("leading point") << ".5*2" << "0.5*2" << "1";
        QTest::newRow("pi") << "2*pi" << "2*pi" << "6.283185";
        QTest::newRow("upper PI is a name") << "2*PI" << "2*PI" << "公式错误";
        QTest::newRow("percent") << "50%" << "50%" << "0.5";
        QTest::newRow("spaces kept in the cell") << "3 * 4" << "3 * 4" << "12";
        QTest::newRow("remark") << "3*4[长度]" << "3*4[长度]" << "12";
        QTest::newRow("remarks around") << "[a]2[b]*3" << "[a]2[b]*3" << "6";
        QTest::newRow("only a remark") << "[说明]" << "[说明]" << "";
        QTest::newRow("stray bracket") << "3]*[4" << "3]*[4" << "公式错误";
        QTest::newRow("one third") << "1/3" << "1/3" << "0.333333";
        QTest::newRow("whole") << "2" << "2" << "2";
        QTest::newRow("division by zero") << "1/0" << "1/0" << "公式错误";
        QTest::newRow("spaces join digits") << "2 3" << "2 3" << "23";
        QTest::newRow("no implicit product") << "2(3)" << "2(3)" << "公式错误";
        QTest::newRow("sum without variables") << "sum(a)" << "SUM(a)" << "0";
        QTest::newRow("sum without argument") << "SUM()" << "SUM()" << "公式错误";
        QTest::newRow("sumu without argument") << "SUMU()" << "SUMU()" << "公式错误";
        QTest::newRow("sumja without argument") << "SUMJA()" << "SUMJA()" << "公式错误";
        QTest::newRow("sumu not a number") << "sumu(x)" << "SUMU(x)" << "0";
        QTest::newRow("sumu not a number ends all") << "5+SUMU(x)" << "5+SUMU(x)" << "0";
        QTest::newRow("sumu without call") << "sumu" << "SUMU" << "公式错误";
        QTest::newRow("sum without call") << "2*sum" << "2*SUM" << "公式错误";
        QTest::newRow("second sumu") << "SUMU(1)+SUMU(1)" << "SUMU(1)+SUMU(1)" << "公式错误";
        QTest::newRow("nested sum") << "SUM(SUM(a))" << "SUM(SUM(a))" << "公式错误";
        QTest::newRow("range without digit") << "SUM(a:3)" << "SUM(a:3)" << "公式错误";
        QTest::newRow("huge range") << "SUM(a1:999999999)" << "SUM(a1:999999999)" << "公式错误";
        QTest::newRow("suj alone") << "suj" << "SUJ[统筹小计]" << "0";
    }
    void typedFormula()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QString, quantity);
        CalcFixture f;
        f.type(3, Col::Formula, typed);
        QCOMPARE(f.formula(3), written);
        QCOMPARE(f.quantity(3), quantity);
        if (quantity == QStringLiteral("公式错误"))
            QCOMPARE(f.quantityColour(3), WinColor::rgb(255, 0, 0));
        else if (!quantity.isEmpty())
            QCOMPARE(f.quantityColour(3), f.settings.colorAmount);
    }

    void chapterRowsAndEmptiedFormulas()
    {
        CalcFixture f;
        f.put(2, Col::Code, QStringLiteral("*"));
        f.type(2, Col::Formula, QStringLiteral("2*3"));
        QCOMPARE(f.quantity(2), QString());
        QCOMPARE(f.formula(2), QStringLiteral("2*3")); // not normalised either

        f.type(4, Col::Formula, QStringLiteral("suj"));
        QCOMPARE(f.s.text(Col::Kind, 4), QStringLiteral("SUJ"));
        QCOMPARE(f.quantity(4), QStringLiteral("0"));
        f.type(4, Col::Formula, QString());
        QCOMPARE(f.quantity(4), QString());
        QCOMPARE(f.s.text(Col::Kind, 4), QString());
        QCOMPARE(f.quantityColour(4), WinColor::Window);
    }

    void totalPriceUsesTheRoundedQuantity()
    {
        CalcFixture f;
        f.put(1, Col::UnitPrice, QStringLiteral("1.5"));
        f.type(1, Col::Formula, QStringLiteral("1/3"));
        QCOMPARE(f.quantity(1), QStringLiteral("0.333333"));
        QCOMPARE(f.s.text(Col::TotalPrice, 1), QStringLiteral("0.50"));
        // A failure keeps the previous total price.
        f.type(1, Col::Formula, QStringLiteral("1/0"));
        QCOMPARE(f.s.text(Col::TotalPrice, 1), QStringLiteral("0.50"));
        // An unreadable base price counts as 0.
        f.put(2, Col::UnitPrice, QStringLiteral("元"));
        f.type(2, Col::Formula, QStringLiteral("4"));
        QCOMPARE(f.s.text(Col::TotalPrice, 2), QStringLiteral("0.00"));
        // No base price, no total price.
        f.type(3, Col::Formula, QStringLiteral("4"));
        QCOMPARE(f.s.text(Col::TotalPrice, 3), QString());
    }

    void quantityFormatOfTheDocument()
    {
        CalcFixture f;
        f.doc.quantityFormat = QStringLiteral("0.00");
        f.type(1, Col::Formula, QStringLiteral("1/3"));
        QCOMPARE(f.quantity(1), QStringLiteral("0.33"));
        f.doc.quantityFormat = QStringLiteral("0.000");
        f.type(1, Col::Formula, QStringLiteral("2"));
        QCOMPARE(f.quantity(1), QStringLiteral("2.000"));
    }

    void failuresOpenTheDiagnosis()
    {
        CalcFixture f;
        f.type(2, Col::Formula, QStringLiteral("1/0"));
        QCOMPARE(f.host.diagnosedRows, QList<int>{2});
        f.settings.errorInduct = 0;
        f.type(3, Col::Formula, QStringLiteral("1/0"));
        QCOMPARE(f.host.diagnosedRows, QList<int>{2});
        QCOMPARE(f.quantity(3), QStringLiteral("公式错误"));
        // Never during a whole-sheet pass.
        f.settings.errorInduct = 1;
        f.calc.FullRecalc();
        QCOMPARE(f.host.diagnosedRows, QList<int>{2});
        QCOMPARE(f.quantity(2), QStringLiteral("公式错误"));
    }

    void modifiedAndDirectCalls()
    {
        CalcFixture f;
        f.put(5, Col::Formula, QStringLiteral("2+2"));
        QCOMPARE(f.doc.modified, 0);
        // A direct call outside a report writes its cells without evaluating them again.
        f.calc.EvaluateRow(5, true);
        QCOMPARE(f.quantity(5), QStringLiteral("4"));
        QCOMPARE(f.doc.modified, 1);
        f.doc.modified = 0;
        f.calc.EvaluateRow(6, true); // empty formula: nothing evaluated
        QCOMPARE(f.doc.modified, 0);
        f.put(7, Col::Formula, QStringLiteral("[只有说明]"));
        f.calc.EvaluateRow(7, true);
        QCOMPARE(f.doc.modified, 0);
        f.put(8, Col::Formula, QStringLiteral("1/0"));
        f.calc.EvaluateRow(8, true);
        QCOMPARE(f.doc.modified, 1);
        // Rows outside the sheet are ignored.
        f.calc.EvaluateRow(0, true);
        f.calc.EvaluateRow(f.s.rowCount(), true);
        QCOMPARE(f.s.text(Col::Quantity, 0), QStringLiteral("数量"));
    }

    void growsBelowTheCurrentCell()
    {
        CalcFixture f;
        f.s.setRowCount(100);
        f.put(10, Col::Formula, QStringLiteral("1"));
        f.s.setCurrent(Col::Formula, 75); // 25 rows left below the current cell
        f.calc.EvaluateRow(10, false);
        QCOMPARE(f.s.rowCount(), 130);
        f.s.setCurrent(Col::Formula, 10);
        f.calc.EvaluateRow(10, false);
        QCOMPARE(f.s.rowCount(), 130);
    }
};

CALVEX_TEST(RowEvaluationTest)
#include "RowEvaluationTest.moc"

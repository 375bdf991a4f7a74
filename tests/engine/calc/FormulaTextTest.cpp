// The two text stages before expansion: what is written back into the formula cell, and the copy
// that is evaluated.
#include "support/TestRegistry.h"

#include "engine/calc/FormulaText.h"

#include <QTest>

using namespace calvex;

class FormulaTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void normalise_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("full-width signs") << "（2+3）×4。5" << "(2+3)×4.5";
        QTest::newRow("full-width braces") << "｛1+2｝" << "{1+2}";
        QTest::newRow("missing close") << "(2+3" << "(2+3)";
        QTest::newRow("missing open") << "2+3)" << "(2+3)";
        QTest::newRow("two missing") << "((1" << "((1))";
        QTest::newRow("counted not matched") << ")2(" << ")2(";
        QTest::newRow("braces") << "{2+3" << "{2+3}";
        QTest::newRow("braces without parens") << "2+3}" << "{2+3}";
        QTest::newRow("sum") << "sum(a)" << "SUM(a)";
        QTest::newRow("mixed case") << "Sumu(1)+sUmD(2)" << "SUMU(1)+SUMD(2)";
        QTest::newRow("sumja") << "sumja(L)+sumj(L)" << "SUMJA(L)+SUMJ(L)";
        QTest::newRow("inside a word") << "subtotal*2" << "SUBtotal*2";
        QTest::newRow("sun") << "sun" << "SUN";
        QTest::newRow("suj marked") << "suj" << "SUJ[统筹小计]";
        QTest::newRow("suj marked once") << "SUJ[统筹小计]" << "SUJ[统筹小计]";
        QTest::newRow("suj twice") << "suj+suj" << "SUJ[统筹小计]+SUJ[统筹小计]";
        QTest::newRow("leading point") << ".5*2" << "0.5*2";
        QTest::newRow("point after sign") << "2*.5" << "2*0.5";
        QTest::newRow("point after letter") << "a.5" << "a0.5";
        QTest::newRow("double point") << "1..5" << "1..5";
        QTest::newRow("no points in SUB") << "SUB.5" << "SUB.5";
        QTest::newRow("spaces kept") << "3 * 4" << "3 * 4";
        QTest::newRow("non-ASCII case untouched") << "ｓｕｍ(a)" << "ｓｕｍ(a)";
    }
    void normalise()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QCOMPARE(FormulaText::normalise(typed), written);
    }

    void forEvaluation_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("evaluated");
        QTest::newRow("pi") << "2*pi" << "2*3.141592653589";
        QTest::newRow("PI alone stays") << "2*PI" << "2*PI";
        QTest::newRow("every pi once one is lower case") << "pi+PI+Pi" << "3.141592653589+3.141592653589+3.141592653589";
        QTest::newRow("percent") << "50%" << "50*0.01";
        QTest::newRow("spaces") << "3 * 4" << "3*4";
        QTest::newRow("line breaks") << "1\r\n+2" << "1+2";
        QTest::newRow("remark") << "3*4[长度]" << "3*4";
        QTest::newRow("two remarks") << "2[a]+3[b c]" << "2+3";
        QTest::newRow("only a remark") << "[说明]" << "";
        QTest::newRow("stray close first") << "3]*[4" << "3]*[4";
        QTest::newRow("unclosed remark") << "2[a" << "2[a";
        QTest::newRow("suj mark") << "SUJ[统筹小计]" << "SUJ";
    }
    void forEvaluation()
    {
        QFETCH(QString, written);
        QFETCH(QString, evaluated);
        QCOMPARE(FormulaText::forEvaluation(written), evaluated);
    }

    void trimBlanks()
    {
        QCOMPARE(FormulaText::trimBlanks(QStringLiteral("\r\n A=1\r\n")), QStringLiteral("A=1"));
        // Only blanks and control characters: a full-width space is text.
        QCOMPARE(FormulaText::trimBlanks(QStringLiteral("　&")), QStringLiteral("　&"));
    }
};

CALVEX_TEST(FormulaTextTest)
#include "FormulaTextTest.moc"

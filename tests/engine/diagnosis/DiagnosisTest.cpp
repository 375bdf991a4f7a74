// The formula diagnosis scan and the document check counts.
#include "support/TestRegistry.h"

#include "engine/calc/DocumentCheck.h"
#include "engine/calc/FormulaDiagnosis.h"
#include "engine/sheet/SheetDocument.h"

#include <QTest>

using namespace calvex;

class DiagnosisTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scan_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        const QString tooMany = QStringLiteral("多出一个运算符号：\"%1\"");
        const QString points = QStringLiteral("\"两个小数点之间缺少运算符\"  出现如： 1.3.5  错误");
        const QString cannotTell = QStringLiteral("\"当前计算公式发现错误,程序暂时无法感知？");
        QTest::newRow("operator at the end") << "(2+3)*" << tooMany.arg('*') << 7 << 2;
        QTest::newRow("letter after operator") << "2*a" << tooMany.arg('*') << 3 << 2;
        QTest::newRow("letter before operator") << "a*2" << tooMany.arg('*') << 2 << 2;
        QTest::newRow("doubled operator") << "2+-3" << tooMany.arg('+') << 3 << 2;
        QTest::newRow("× counts as *") << "2××3" << tooMany.arg('*') << 3 << 2;
        QTest::newRow("first character unchecked") << "-2" << cannotTell << 0 << 0;
        QTest::newRow("bracket after a digit") << "3(2+1)" << "\"(\"前面应该为运算符号\"+ - * /、(、{\"" << 2 << 1;
        QTest::newRow("operator after opening bracket") << "2*(+1)" << "\"(\"后面应该为运算符号\"(、{、数字0-9\"" << 3 << 1;
        QTest::newRow("digit after closing bracket") << "(2+3)4" << "\")\"后面应该为运算符号\"+ - * / ) }\"" << 5 << 1;
        QTest::newRow("closing bracket ends the formula") << "(2+3)" << "\")\"后面应该为运算符号\"+ - * / ) }\"" << 5 << 1;
        QTest::newRow("closing brace after operator") << "{2+}" << tooMany.arg('+') << 4 << 2;
        QTest::newRow("remarks pass") << "2[a]*3[b]" << cannotTell << 0 << 0;
        QTest::newRow("two decimal points") << "1.3.5" << points << 2 << 3;
        QTest::newRow("decimal at the end") << "2*1.5" << points << 4 << 3;
        QTest::newRow("operator after the point") << "1.5/0" << cannotTell << 0 << 0;
        QTest::newRow("no point, nothing found") << "2/0" << cannotTell << 0 << 0;
        QTest::newRow("empty") << "" << cannotTell << 0 << 0;
    }
    void scan()
    {
        QFETCH(QString, formula);
        QFETCH(QString, message);
        QFETCH(int, start);
        QFETCH(int, length);
        const Diagnosis d = diagnoseFormula(formula);
        QCOMPARE(d.message, message);
        QCOMPARE(d.start, start);
        QCOMPARE(d.length, length);
    }

    void documentCheck()
    {
        SheetDocument doc;
        doc.applyNewSheetTemplate();
        Sheet &s = doc.sheet();
        s.beginUpdate(); // plain writes, no growth
        s.setRowCount(21); // 20 data rows
        for (int r : {2, 5, 9})
            s.setText(4, r, QStringLiteral("v%1").arg(r));
        s.setText(11, 7, QStringLiteral("SUB"));
        s.setText(6, 3, QStringLiteral("公式错误"));
        s.setText(6, 4, QStringLiteral("公式错误"));
        s.setText(6, 6, QStringLiteral("公式错误 ")); // not exact
        s.endUpdate();
        const DocumentCheck check = DocumentCheck::count(s);
        QStringList texts;
        for (const auto &line : check.lines())
            texts << line.text;
        QCOMPARE(texts, (QStringList{"", "━━━ 当前文档检查信息：━━━ ", "总行数：20行", "变量数：3个", "SUB汇总数：1个",
                                     "公式错误数：2行"}));
        QCOMPARE(check.lines().last().colour, DocumentCheck::Colour::Red);
    }
};

CALVEX_TEST(DiagnosisTest)
#include "DiagnosisTest.moc"

// Editing commands: Enter moves, × ÷, symbols and brackets on the editor text, rows and columns.
#include "support/TestRegistry.h"

#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetDocument.h"
#include "engine/sheet/SheetEditing.h"

#include <QTest>

using namespace calvex;
using namespace calvex::SheetEditing;

namespace {
struct Recorder : RowEvaluator {
    QList<int> rows;
    void evaluateRow(int row, bool) override { rows << row; }
};
} // namespace

class SheetEditingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void enterMoves_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("toCol");
        QTest::addColumn<int>("toRow");
        QTest::newRow("code to formula") << 0 << 1 << 3 << 5 << 3;
        QTest::newRow("name to formula") << 0 << 2 << 3 << 5 << 3;
        QTest::newRow("formula to unit") << 0 << 5 << 3 << 7 << 3;
        QTest::newRow("unit to next code") << 0 << 7 << 3 << 1 << 4;
        QTest::newRow("part to variable") << 0 << 3 << 3 << 4 << 3;
        QTest::newRow("last column to next code") << 0 << 13 << 3 << 1 << 4;
        QTest::newRow("down") << 1 << 5 << 3 << 5 << 4;
        QTest::newRow("right") << 2 << 5 << 3 << 6 << 3;
        QTest::newRow("up") << 3 << 5 << 3 << 5 << 2;
        QTest::newRow("left") << 4 << 5 << 3 << 4 << 3;
    }
    void enterMoves()
    {
        QFETCH(int, mode);
        QFETCH(int, col);
        QFETCH(int, row);
        int c = 0, r = 0;
        moveCursorTarget(mode, col, row, 14, &c, &r);
        QTEST(c, "toCol");
        QTEST(r, "toRow");
    }

    void editorText()
    {
        QCOMPARE(autoSign(QStringLiteral("2*3/4")), QStringLiteral("2×3÷4"));
        // F5 with the caret after the 2 in 2+3.
        EditorText e = insertPair(EditorText::at(QStringLiteral("2+3"), 1), QStringLiteral("()"));
        QCOMPARE(e.text, QStringLiteral("2()+3"));
        QCOMPARE(e.caret(), 2);
        // F6 with 3+4 selected.
        e = wrapSelection({QStringLiteral("3+4"), 0, 3}, QStringLiteral("("), QStringLiteral(")"));
        QCOMPARE(e.text, QStringLiteral("(3+4)"));
        QCOMPARE(e.caret(), 5);
        // A symbol replaces the selection.
        e = insertText({QStringLiteral("2x3"), 1, 1}, QStringLiteral("*"));
        QCOMPARE(e.text, QStringLiteral("2*3"));
        QCOMPARE(e.caret(), 2);
        // Editor closed.
        e = pairAroundCell(QStringLiteral("a"), QStringLiteral("[]"));
        QCOMPARE(e.text, QStringLiteral("[a]"));
        QCOMPARE(e.caret(), 2);
        e = wrapCell(QStringLiteral("a"), QStringLiteral("{"), QStringLiteral("}"));
        QCOMPARE(e.text, QStringLiteral("{a}"));
        QCOMPARE(e.caret(), 3);
    }

    void summaryRowAndLimits()
    {
        SheetDocument doc;
        Recorder eval;
        doc.setRowEvaluator(&eval);
        doc.applyNewSheetTemplate();
        Sheet &s = doc.sheet();
        s.setText(Col::Name, 5, QStringLiteral("旧第5行"));
        s.setCurrent(2, 5);
        QCOMPARE(insertSummaryRow(doc, QStringLiteral("SUN")), 5);
        QCOMPARE(s.text(Col::Formula, 5), QStringLiteral("SUN"));
        QCOMPARE(s.text(Col::Name, 6), QStringLiteral("旧第5行"));
        QCOMPARE(eval.rows.last(), 5);

        s.setSelection({CellRange{1, 3, 4, 4}}); // two rows selected: two inserted above row 3
        const int before = s.rowCount();
        QCOMPARE(insertRows(s, true), 3);
        QCOMPARE(s.rowCount(), before + 2);
        s.beginUpdate();
        s.setRowCount(252);
        s.endUpdate();
        QCOMPARE(insertRows(s, true), -1); // the menu command does nothing past 251 rows
        QCOMPARE(s.rowCount(), 252);
    }

    void rowCountAnswers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("count");
        QTest::newRow("default") << "100" << 100;
        QTest::newRow("capped") << "2500" << 1000;
        QTest::newRow("text") << "abc" << 0;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("blanks") << " 7 " << 7;
    }
    void rowCountAnswers()
    {
        QFETCH(QString, answer);
        QTEST(rowCountFromAnswer(answer), "count");
    }

    void duplicateAndDeleteBlank()
    {
        Sheet s(12, 8);
        s.setText(2, 2, QStringLiteral("a"));
        s.setText(5, 3, QStringLiteral("1+1"));
        s.setSelection({CellRange{1, 2, 5, 3}});
        duplicateSelectedRows(s);
        QCOMPARE(s.rowCount(), 10);
        QCOMPARE(s.text(2, 4), QStringLiteral("a"));
        QCOMPARE(s.text(5, 5), QStringLiteral("1+1"));
        QCOMPARE(deleteBlankRows(s), 5); // rows 1, 6, 7, 8, 9
        QCOMPARE(s.rowCount(), 5);
        QCOMPARE(s.text(2, 1), QStringLiteral("a"));
    }

    void clearFormulaEmptiesQuantityAndKind()
    {
        SheetDocument doc;
        doc.applyNewSheetTemplate();
        Sheet &s = doc.sheet();
        s.beginUpdate();
        for (int r = 2; r <= 4; ++r) {
            s.setText(Col::Formula, r, QStringLiteral("SUB"));
            s.setText(Col::Quantity, r, QStringLiteral("3"));
            s.setText(Col::Kind, r, QStringLiteral("SUB"));
        }
        s.endUpdate();
        s.setCurrent(Col::Formula, 2);
        s.setSelection({CellRange{5, 2, 5, 3}});
        ClearSelection(doc);
        QCOMPARE(s.text(Col::Formula, 2), QString());
        QCOMPARE(s.text(Col::Quantity, 3), QString());
        QCOMPARE(s.text(Col::Kind, 3), QString());
        QCOMPARE(s.text(Col::Quantity, 4), QStringLiteral("3")); // outside the selection
        QCOMPARE(s.effectiveStyle(Col::Quantity, 2).background, WinColor::Window);
    }

    void columnsHeightsComments()
    {
        Sheet s(12, 5);
        QCOMPARE(addCustomColumn(s, QStringLiteral("  "), 1), -1);
        QCOMPARE(addCustomColumn(s, QStringLiteral("材料"), 2), 12);
        QCOMPARE(s.text(12, 0), QStringLiteral("材料"));
        QCOMPARE(s.effectiveStyle(12, 2).horzAlign, HorzAlign::Center);

        QVERIFY(!applyRowHeightAnswer(s, QStringLiteral("19\r\n"), 1, 3));
        QVERIFY(applyRowHeightAnswer(s, QStringLiteral("30\r\n"), 1, 3));
        QCOMPARE(s.rowHeight(3), 30);
        QVERIFY(applyRowHeightAnswer(s, QStringLiteral("abc"), 1, 1));
        QCOMPARE(s.rowHeight(1), 19);

        applyCommentAnswer(s, 2, 2, QStringLiteral("第一行\r\n第二行\r\n"));
        QCOMPARE(s.comment(2, 2), QStringLiteral("第一行\r\n第二行\r\n"));
        applyCommentAnswer(s, 2, 2, QStringLiteral(" \r\n"));
        QVERIFY(s.comment(2, 2).isEmpty());
    }
};

CALVEX_TEST(SheetEditingTest)
#include "SheetEditingTest.moc"

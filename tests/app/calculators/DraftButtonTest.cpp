// 写入计算稿 in every calculator window: the rows land below the current row of the active sheet,
// evaluated at once to the number the window shows, as one undo step; the button is off without a
// sheet and writes nothing from unusable input.
#include "app/calc/SheetWindowFixture.h"
#include "app/calculators/CalcStringGrid.h"
#include "app/calculators/DraftButton.h"
#include "app/calculators/TFrmEarthwork.h"
#include "app/calculators/TFrmPeg.h"
#include "app/calculators/TFrmSZCalc.h"
#include "app/calculators/TFrmScale.h"
#include "app/calculators/TFrmTSf.h"
#include "app/shell/MessageBoxes.h"
#include "engine/calculators/CalcFormat.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>

using namespace calvex;
using test::SheetWindow;

namespace {

// Focus first so the key presses reach this field, as a user's typing would, and any handlers
// bound to typed keys run.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    QTest::keyClicks(edit, text);
}

// A sheet with two rows of its own; the current cell on the first, so the calculator's rows go
// between them.
void prepare(SheetWindow &w)
{
    // Every write depends on an active sheet, so the test stops here if the window cannot become
    // active. Row 1 gets a formula whose quantity, 96, is checked later to show that the write
    // left it alone.
    QVERIFY(w.showActive());
    w.input(Col::Name, 1, QStringLiteral("平整场地"));
    w.input(Col::Formula, 1, QStringLiteral("12*8"));
    w.input(Col::Name, 2, QStringLiteral("回填土"));
    // The current row is row 1, which holds content, so the calculator's rows are inserted from
    // row 2 and push the second own row down.
    w.grid->setCurrentCell(Col::Code, 1);
    // The history is cleared so that the write must add exactly one command; checkWritten counts
    // on this.
    w.grid->commandHistory()->clear();
}

// The number a result field shows, as the sheet writes quantities.
QString asQuantity(const SheetWindow &w, const QLineEdit *result)
{
    // Reads the window's text back as a number and formats it the way the sheet writes quantities.
    // For example, the earthwork window shows "22.14000" and the sheet shows "22.14".
    return CalcFormat::formatFloat(CalcFormat::readNumber(result->text()), w.doc.quantityFormat);
}

// Rows 2.. hold names, units and the quantities of the results; the sheet's own row follows them;
// one undo takes them all away again.
void checkWritten(SheetWindow &w, const QStringList &names, const QList<const QLineEdit *> &results,
                  const QStringList &units)
{
    // The rows have already been written, so subtracting their count gives the row count before
    // the write. After the undo the sheet must have at least that many rows.
    const int rowsBefore = w.s.rowCount() - int(names.size());
    for (int i = 0; i < names.size(); ++i) {
        const int row = 2 + i;
        QCOMPARE(w.s.text(Col::Name, row), names[i]);
        QCOMPARE(w.s.text(Col::Unit, row), units[i]);
        // Compares the sheet's quantity, which comes from evaluating the written row, with the
        // window's own result. This shows that the row is evaluated at once rather than left for a
        // later recalculation.
        QVERIFY2(w.s.text(Col::Quantity, row) == asQuantity(w, results[i]),
                 qPrintable(QStringLiteral("%1: sheet %2, window %3")
                                .arg(names[i], w.s.text(Col::Quantity, row), results[i]->text())));
    }
    // The sheet's own second row must come directly after the written ones, so nothing was
    // overwritten.
    QCOMPARE(w.s.text(Col::Name, 2 + int(names.size())), QStringLiteral("回填土"));
    QCOMPARE(w.s.text(Col::Quantity, 1), QStringLiteral("96"));
    // All rows written in one click must form a single command, so that one undo removes all of
    // them.
    QCOMPARE(w.grid->commandHistory()->count(), 1);
    w.grid->undo();
    QCOMPARE(w.s.text(Col::Name, 2), QStringLiteral("回填土"));
    QVERIFY(w.s.rowCount() >= rowsBefore);
    // After the undo, the rows that held written entries must be empty in the formula column.
    for (int row = 3; row < 3 + names.size(); ++row)
        QVERIFY(w.s.text(Col::Formula, row).isEmpty());
}

// Replaces the amount question with a fixed answer so the test needs no modal prompt. It records
// how often the question was asked and whether it was asked per area.
class ScriptedScale : public TFrmScale {
public:
    QString amount;
    int asked = 0;
    bool askedForArea = false;

protected:
    bool askAmount(bool perArea, QString *answer) override
    {
        ++asked;
        askedForArea = perArea;
        *answer = amount;
        // Returning true accepts the answer, just as confirming a real prompt would.
        return true;
    }
};

} // namespace

class DraftButtonTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void earthwork()
    {
        SheetWindow w;
        prepare(w);
        TFrmEarthwork f;
        f.setSheetLink(w.link());
        f.show();
        // The button is enabled because setSheetLink gave the window an active sheet;
        // offWithoutSheet covers the disabled case.
        QVERIFY(f.BtnDraft->isEnabled());
        QCOMPARE(f.BtnDraft->text(), QStringLiteral("写入计算稿"));
        f.TxtWidth->setText(QStringLiteral("0.3"));
        f.TxtGDepth->setText(QStringLiteral("1.5"));
        f.TxtSDepth->setText(QStringLiteral("0.8"));
        f.TxtKLength->setText(QStringLiteral("3"));
        f.TxtKWith->setText(QStringLiteral("2"));
        f.TxtUp->setText(QStringLiteral("0.5"));
        // No compute click comes first: the draft click computes the results itself before writing
        // them.
        QTest::mouseClick(f.BtnDraft, Qt::LeftButton);
        // With 2 and 3 as B and L, 1.5 as H, 0.3 as C and 0.5 as K, the square formula on
        // LblFormula gives 3.35 × 4.35 × 1.5 + 0.25 × 3.375 / 3 = 21.85875 + 0.28125 = 22.14.
        QCOMPARE(f.Txtbulk->text(), QStringLiteral("22.14000"));
        QCOMPARE(w.s.text(Col::Quantity, 2), QStringLiteral("22.14"));
        test::saveShot(&f, QStringLiteral("draft-earthwork"));
        test::saveShot(&w.window, QStringLiteral("draft-earthwork-sheet"));
        checkWritten(w, {"基坑挖土方", "基坑挖湿土", "基坑挖干土"}, {f.Txtbulk, f.TxtSbulk, f.TxtGbulk},
                     QStringList(3, QStringLiteral("m3")));

        // Unusable input writes nothing.
        f.TxtGDepth->setText(QStringLiteral("-1.5"));
        // The row count is taken after checkWritten's undo, so any new row would show up as a
        // change.
        const int rows = w.s.rowCount();
        QTest::mouseClick(f.BtnDraft, Qt::LeftButton);
        QCOMPARE(w.s.rowCount(), rows);
        QCOMPARE(w.s.text(Col::Name, 2), QStringLiteral("回填土"));
        // After the undo, the stack still holds the undone command at index 0. A new write would
        // push a command and move the index to 1.
        QCOMPARE(w.grid->commandHistory()->index(), 0);
    }

    void pile()
    {
        SheetWindow w;
        prepare(w);
        TFrmPeg f;
        f.setSheetLink(w.link());
        f.show();
        typeInto(f.TxtZS, QStringLiteral("10"));
        typeInto(f.TxtZD, QStringLiteral("0.8"));
        typeInto(f.TxtZYXC, QStringLiteral("20"));
        typeInto(f.TxtZZCD, QStringLiteral("0.5"));
        typeInto(f.TxytZRYC, QStringLiteral("2"));
        typeInto(f.TxtZDBG, QStringLiteral("2.5"));
        typeInto(f.TXTZRBG, QStringLiteral("0.3"));
        QTest::mouseClick(f.BtnDraft, Qt::LeftButton);
        // Row 2 holds the first written result, the bored volume, with its quantity written to
        // three decimals.
        QCOMPARE(w.s.text(Col::Quantity, 2), QStringLiteral("111.59"));
        test::saveShot(&f, QStringLiteral("draft-pile"));
        test::saveShot(&w.window, QStringLiteral("draft-pile-sheet"));
        checkWritten(w, {"桩孔体积", "桩芯砼灌注量", "桩孔填土量", "入岩桩增加量"},
                     {f.TxtRFL, f.TxtRGZL, f.TxtRTTL, f.TxtRZJL}, QStringList(4, QStringLiteral("m3")));
    }

    void soilConversion()
    {
        SheetWindow w;
        prepare(w);
        TFrmTSf f;
        f.setSheetLink(w.link());
        f.show();
        // Nothing has been converted yet, so the click must explain why in the hint and push no
        // command.
        QTest::mouseClick(f.BtnDraft, Qt::LeftButton); // nothing converted yet
        QVERIFY(!f.LblHint->text().isEmpty());
        QCOMPARE(w.grid->commandHistory()->count(), 0);
        typeInto(f.TxtXF, QStringLiteral("1.2345"));
        QTest::mouseClick(f.BtnDraft, Qt::LeftButton);
        QCOMPARE(w.s.text(Col::Quantity, 2), QStringLiteral("0.951"));
        test::saveShot(&f, QStringLiteral("draft-soil"));
        test::saveShot(&w.window, QStringLiteral("draft-soil-sheet"));
        checkWritten(w, {"天然密实度体积", "夯实后体积", "松填体积"}, {f.TxtTMS, f.TxtHS, f.TxtST},
                     QStringList(3, QStringLiteral("m3")));
    }

    void roadCorner()
    {
        SheetWindow w;
        prepare(w);
        TFrmSZCalc f;
        f.setSheetLink(w.link());
        f.show();
        // This choice selects the two-field case, so only TxtVar1 and TxtVar2 are filled.
        QTest::mouseClick(f.RadioButton2, Qt::LeftButton);
        typeInto(f.TxtVar1, QStringLiteral("10"));
        typeInto(f.TxtVar2, QStringLiteral("60"));
        QTest::mouseClick(f.BtnDraft, Qt::LeftButton);
        QCOMPARE(w.s.text(Col::Quantity, 2), QStringLiteral("5.355"));
        test::saveShot(&f, QStringLiteral("draft-corner"));
        test::saveShot(&w.window, QStringLiteral("draft-corner-sheet"));
        // The two results have different units, area and length, so the units are listed one by
        // one.
        checkWritten(w, {"每个转角的路口面积", "转角转弯平侧石长度"}, {f.TxtMJ, f.TxtLD}, {"m2", "m"});
    }

    void handbook()
    {
        SheetWindow w;
        prepare(w);
        ScriptedScale f;
        f.setSheetLink(w.link());
        f.show();
        // Nothing chosen: a message, no question, nothing written.
        QVERIFY(f.BtnDraft->isEnabled());
        QVERIFY(f.BtnDraft->isVisible());
        // The script records message texts instead of showing boxes. It is removed right after the
        // click so that later boxes are not captured.
        MessageBoxes::Script script;
        MessageBoxes::setScript(&script);
        QTest::mouseClick(f.BtnDraft, Qt::LeftButton);
        MessageBoxes::setScript(nullptr);
        QCOMPARE(script.texts, QStringList{QStringLiteral("请先在表格中选择一个规格的理论重量。")});
        // When no weight is selected, the amount question is never reached.
        QCOMPARE(f.asked, 0);
        QCOMPARE(w.grid->commandHistory()->count(), 0);

        QTreeWidgetItem *root = f.TreeView1->topLevelItem(0);
        f.TreeView1->setCurrentItem(root->child(0)); // 圆钢、方钢
        // A cell in the table picks one size and one bar form. The table's cell value becomes the
        // factor in the written formula.
        f.asgrid->setCurrentCell(8, 3);             // size 10, square bar
        f.amount = QStringLiteral("12");
        QTest::mouseClick(f.BtnDraft, Qt::LeftButton);
        QCOMPARE(f.asked, 1);
        QVERIFY(!f.askedForArea);
        QCOMPARE(w.s.text(Col::Name, 2), QStringLiteral("方钢"));
        // The formula column holds the amount times the table weight with the size in brackets.
        // Its quantity is 12 × 0.785 = 9.42.
        QCOMPARE(w.s.text(Col::Formula, 2), QStringLiteral("12*0.785[10]"));
        QCOMPARE(w.s.text(Col::Quantity, 2), QStringLiteral("9.42"));
        QCOMPARE(w.s.text(Col::Unit, 2), QStringLiteral("Kg"));
        // With one written row, the sheet's own row moves from row 2 to row 3.
        QCOMPARE(w.s.text(Col::Name, 3), QStringLiteral("回填土"));

        // A plate weight asks for an area.
        f.TreeView1->setCurrentItem(root->child(5)); // 薄钢板
        // A plate weight is per area, so the question is asked with perArea set, and the answer is
        // taken as an area.
        f.asgrid->setCurrentCell(7, 1);             // 0.5 mm
        f.amount = QStringLiteral("3.2");
        QTest::mouseClick(f.BtnDraft, Qt::LeftButton);
        QVERIFY(f.askedForArea);
        // The second write lands in row 3, below the row written the first time. Its quantity is
        // 3.2 × 3.925 = 12.56.
        QCOMPARE(w.s.text(Col::Formula, 3), QStringLiteral("3.2*3.925[0.5]"));
        QCOMPARE(w.s.text(Col::Quantity, 3), QStringLiteral("12.56"));
        test::saveShot(&f, QStringLiteral("draft-handbook"));
        test::saveShot(&w.window, QStringLiteral("draft-handbook-sheet"));
    }

    // An empty current row takes the first row written instead of staying blank above them; a row
    // holding anything, a hidden column included, gets the rows below it. One undo puts it back.
    void emptyCurrentRowIsFilled_data()
    {
        // Data rows that write into the hidden column check that content in any column, not just
        // the visible ones, makes a row count as occupied.
        QTest::addColumn<int>("hiddenColumn"); // a column typed into row 2 first, -1 for none
        QTest::addColumn<int>("rowsWritten");
        QTest::addColumn<int>("firstRow");
        // firstRow is 2 when the empty current row is taken over, and 3 when the rows go below it.
        QTest::newRow("empty row, two rows") << -1 << 2 << 2;
        QTest::newRow("empty row, one row") << -1 << 1 << 2;
        QTest::newRow("only 合价 set") << int(Col::TotalPrice) << 2 << 3;
        QTest::newRow("only 备注 set") << int(Col::Remark) << 1 << 3;
    }
    void emptyCurrentRowIsFilled()
    {
        QFETCH(int, hiddenColumn);
        QFETCH(int, rowsWritten);
        QFETCH(int, firstRow);
        SheetWindow w;
        QVERIFY(w.showActive());
        w.input(Col::Name, 1, QStringLiteral("平整场地"));
        w.input(Col::Name, 3, QStringLiteral("回填土"));
        // A value in a column that is not shown is still content, so row 2 counts as occupied.
        if (hiddenColumn >= 0)
            w.input(hiddenColumn, 2, QStringLiteral("8"));
        // Row 2 becomes current, with the sheet's own rows sitting at 1 and 3 on either side of
        // it.
        w.grid->setCurrentCell(Col::Formula, 2);
        w.grid->commandHistory()->clear();
        const int rowsBefore = w.s.rowCount();
        const QVector<DraftRow> rows = {{"挖土方", "2×3", "m3"}, {"回填", "4×5", "m3"}};
        // write returns the first row it filled. The row descriptions carry a formula such as
        // "2×3", which the sheet evaluates to 6.
        QCOMPARE(DraftButton::write(w.link().active(), rows.mid(0, rowsWritten)), firstRow);
        for (int i = 0; i < rowsWritten; ++i) {
            QCOMPARE(w.s.text(Col::Name, firstRow + i), rows[i].name);
            QCOMPARE(w.s.text(Col::Quantity, firstRow + i), i == 0 ? QStringLiteral("6") : QStringLiteral("20"));
        }
        QCOMPARE(w.s.text(Col::Name, firstRow + rowsWritten), QStringLiteral("回填土"));
        // When the empty row 2 is reused, one fewer row is added. For example, two rows written
        // into an empty current row add only one row.
        QCOMPARE(w.s.rowCount(), rowsBefore + rowsWritten - (firstRow == 2 ? 1 : 0));
        QCOMPARE(w.grid->commandHistory()->count(), 1);
        w.grid->undo();
        // The undo also restores the empty row that the write took over, so the count and row 2
        // return to their earlier state.
        QCOMPARE(w.s.rowCount(), rowsBefore);
        QCOMPARE(w.s.text(Col::Name, 2), QString());
        QCOMPARE(w.s.text(Col::Formula, 2), QString());
        QCOMPARE(w.s.text(Col::Name, 3), QStringLiteral("回填土"));
    }

    // Off while no sheet is open; on again when the window comes back to the front with a sheet.
    void offWithoutSheet()
    {
        SheetWindow w;
        bool open = false;
        // The link asks for the sheet each time through the lambda, so switching open on or off
        // changes what the window sees without building a new link.
        ActiveSheetLink link{[&] { return open ? ActiveSheet{&w.doc, w.grid} : ActiveSheet{}; }};
        TFrmSZCalc f;
        f.setSheetLink(link);
        f.show();
        QVERIFY(!f.BtnDraft->isEnabled());
        typeInto(f.TxtVar1, QStringLiteral("10"));
        // With no sheet, write returns -1 and does nothing, even when the window has input.
        QCOMPARE(DraftButton::write(link.active(), {{"x", "1", "m"}}), -1);
        open = true;
        QEvent activate(QEvent::WindowActivate);
        // The button state is only refreshed when activation is sent. Changing open alone does not
        // toggle the button, as the disabled state before this event shows.
        QApplication::sendEvent(&f, &activate);
        QVERIFY(f.BtnDraft->isEnabled());
        open = false;
        QApplication::sendEvent(&f, &activate);
        QVERIFY(!f.BtnDraft->isEnabled());
    }
};

CALVEX_TEST(DraftButtonTest)
#include "DraftButtonTest.moc"

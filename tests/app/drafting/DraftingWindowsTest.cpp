// 构件算量, 保温刷油计算 and 门窗表 driven as a user drives them: fields typed, results read off the
// window, 写入计算稿 clicked, and the rows the sheet then holds and evaluates.
#include "app/calc/SheetWindowFixture.h"
#include "app/calculators/CalcWidgets.h"
#include "app/calculators/DraftButton.h"
#include "app/drafting/TFrmDoor.h"
#include "app/drafting/TFrmGjGcl.h"
#include "app/drafting/TFrmHeat.h"
#include "support/TestRegistry.h"

#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>
#include <QUndoStack>

using namespace calvex;
using calvex::test::SheetWindow;

namespace {
QStringList rowTexts(const Sheet &s, int row)
{
    return {s.text(Col::Code, row),    s.text(Col::Name, row),     s.text(Col::Part, row), s.text(Col::Variable, row),
            s.text(Col::Formula, row), s.text(Col::Quantity, row), s.text(Col::Unit, row)};
}

void typeInto(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    edit->setFocus();
    QTest::keyClicks(edit, text);
}
} // namespace

class DraftingWindowsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void componentWindowWritesItsRows()
    {
        SheetWindow w;
        QVERIFY(w.showActive());
        w.grid->setCurrentCell(Col::Formula, 1);
        TFrmGjGcl f;
        f.setSheetLink(w.link());
        f.show();
        f.LstComponent->setCurrentRow(0);
        QCOMPARE(f.LstComponent->currentItem()->text(), QStringLiteral("矩形柱"));
        typeInto(f.field(QStringLiteral("a")), QStringLiteral("0.5"));
        typeInto(f.field(QStringLiteral("b")), QStringLiteral("0.4"));
        typeInto(f.field(QStringLiteral("H")), QStringLiteral("3.6"));
        typeInto(f.field(QStringLiteral("n")), QStringLiteral("4"));
        f.TxtPart->setText(QStringLiteral("一层"));
        QCOMPARE(f.resultText(0), QStringLiteral("2.88"));
        QCOMPARE(f.resultText(1), QStringLiteral("25.92"));
        QVERIFY(f.LblHint->text().isEmpty());
        test::saveShot(&f, QStringLiteral("component-window"));

        QTest::mouseClick(f.BtnDraft, Qt::LeftButton);
        QCOMPARE(rowTexts(w.s, 1), (QStringList{"", "矩形柱砼", "一层", "", "0.5*0.4*3.6*4[a*b*H*n]", "2.88", "m3"}));
        QCOMPARE(rowTexts(w.s, 2),
                 (QStringList{"", "矩形柱模板", "一层", "", "2*(0.5+0.4)*3.6*4[2*(a+b)*H*n]", "25.92", "m2"}));
        // One undo step takes both rows away.
        w.grid->commandHistory()->undo();
        QVERIFY(w.s.text(Col::Name, 1).isEmpty());
        QVERIFY(w.s.text(Col::Name, 2).isEmpty());
    }

    void componentWindowRefusesBadInput()
    {
        SheetWindow w;
        QVERIFY(w.showActive());
        TFrmGjGcl f;
        f.setSheetLink(w.link());
        f.show();
        f.LstComponent->setCurrentRow(8); // 砖墙
        QCOMPARE(f.LstComponent->currentItem()->text(), QStringLiteral("砖墙"));
        typeInto(f.field(QStringLiteral("L")), QStringLiteral("2"));
        typeInto(f.field(QStringLiteral("H")), QStringLiteral("3"));
        typeInto(f.field(QStringLiteral("S0")), QStringLiteral("7"));
        QCOMPARE(f.LblHint->text(), QStringLiteral("扣减大于构件本身"));
        QVERIFY(f.resultText(0).isEmpty());
        typeInto(f.field(QStringLiteral("S0")), QStringLiteral("x"));
        QVERIFY(CalcWidgets::hasProblem(f.field(QStringLiteral("S0"))));
        QVERIFY(f.LblHint->text().endsWith(QStringLiteral("请输入数字")));
        QTest::mouseClick(f.BtnDraft, Qt::LeftButton);
        QVERIFY(w.s.text(Col::Name, 1).isEmpty()); // nothing written
        // Typed texts stay with their component.
        f.LstComponent->setCurrentRow(0);
        f.LstComponent->setCurrentRow(8);
        QCOMPARE(f.field(QStringLiteral("L"))->text(), QStringLiteral("2"));
    }

    void pipeWindowWritesEveryLine()
    {
        SheetWindow w;
        QVERIFY(w.showActive());
        TFrmHeat f;
        f.setSheetLink(w.link());
        f.show();
        f.TxtPart->setText(QStringLiteral("给水"));
        f.setLine(0, {QStringLiteral("DN100"), QString(), QStringLiteral("10"), QStringLiteral("50")});
        f.setLine(f.addLine(), {QString(), QStringLiteral("21.3"), QStringLiteral("3.5"), QString()});
        f.addLine(); // left empty: no pipe
        QCOMPARE(f.GridPipes->item(0, TFrmHeat::ColD)->text(), QStringLiteral("114.3"));
        QCOMPARE(f.GridPipes->item(0, TFrmHeat::ColPaint)->text(), QStringLiteral("3.59084"));
        QCOMPARE(f.GridPipes->item(0, TFrmHeat::ColInsulation)->text(), QStringLiteral("0.269276"));
        QCOMPARE(f.GridPipes->item(1, TFrmHeat::ColPaint)->text(), QStringLiteral("0.234206"));
        QVERIFY(f.GridPipes->item(1, TFrmHeat::ColInsulation)->text().isEmpty());
        QVERIFY(f.LblTotals->text().contains(QStringLiteral("刷油/除锈面积 3.825046 m2")));
        test::saveShot(&f, QStringLiteral("pipe-window"));
        QTest::mouseClick(f.BtnDraft, Qt::LeftButton);
        QCOMPARE(w.s.text(Col::Name, 1), QStringLiteral("刷油/除锈面积"));
        QCOMPARE(w.s.text(Col::Part, 1), QStringLiteral("给水 DN100"));
        QCOMPARE(w.s.text(Col::Name, 3), QStringLiteral("保护层/防潮层面积"));
        QCOMPARE(w.s.text(Col::Part, 4), QStringLiteral("给水 D21.3"));
        QCOMPARE(w.s.text(Col::Quantity, 4), QStringLiteral("0.234206"));
        QVERIFY(w.s.text(Col::Name, 5).isEmpty());
    }

    // Written, used by a wall row, changed and written again in place, a row edited by hand kept.
    void openingScheduleLivesInTheDraft()
    {
        SheetWindow w;
        QVERIFY(w.showActive());
        w.grid->setCurrentCell(Col::Formula, 1);
        TFrmDoor f;
        f.setSheetLink(w.link());
        f.show();
        // A new schedule's empty line is not complained about until it is edited.
        QVERIFY(f.LblHint->text().isEmpty());
        f.GridDoors->item(0, 2)->setText(QStringLiteral("x"));
        QCOMPARE(f.LblHint->text(), QStringLiteral("第1行：宽应为大于0的数字"));
        OpeningSchedule schedule;
        schedule.locations = {QStringLiteral("一层"), QStringLiteral("二层")};
        schedule.lines = {{QStringLiteral("M1"), QStringLiteral("门"), QStringLiteral("0.9"), QStringLiteral("2.1"), {"2", "3"}},
                          {QStringLiteral("C1"), QStringLiteral("窗"), QStringLiteral("1.5"), QStringLiteral("1.8"), {"4", "4"}}};
        f.setSchedule(schedule);
        QVERIFY(f.LblHint->text().isEmpty());
        test::saveShot(&f, QStringLiteral("opening-window"));
        QTest::mouseClick(f.BtnDraft, Qt::LeftButton);
        QCOMPARE(rowTexts(w.s, 1), (QStringList{"*", "门窗表", "", "", "", "", ""}));
        QCOMPARE(w.s.text(Col::Variable, 2), QStringLiteral("M1"));
        QCOMPARE(w.s.text(Col::Quantity, 2), QStringLiteral("9.45"));
        QCOMPARE(w.s.text(Col::Quantity, 3), QStringLiteral("21.6"));
        // A wall elsewhere deducts the openings by name.
        w.input(Col::Name, 5, QStringLiteral("砖墙"));
        w.input(Col::Formula, 5, QStringLiteral("100-M1-C1"));
        QCOMPARE(w.s.text(Col::Quantity, 5), QStringLiteral("68.95"));

        // Re-opened on the draft, the window reads the block back; a third location, written in place.
        f.readFromSheet();
        QCOMPARE(f.schedule().lines.size(), 2);
        QCOMPARE(f.schedule().locations, schedule.locations);
        f.addLocation(QStringLiteral("三层"));
        f.GridDoors->item(0, 6)->setText(QStringLiteral("1")); // M1 in 三层
        QCOMPARE(f.schedule().lines[0].counts, (QStringList{"2", "3", "1"}));
        QTest::mouseClick(f.BtnDraft, Qt::LeftButton);
        QCOMPARE(w.s.text(Col::Formula, 2), QStringLiteral("0.9*2.1*(2+3+1)[宽*高*(一层+二层+三层)]"));
        QCOMPARE(w.s.text(Col::Quantity, 2), QStringLiteral("11.34"));
        QCOMPARE(w.s.text(Col::Name, 5), QStringLiteral("砖墙")); // nothing moved
        QCOMPARE(w.s.text(Col::Quantity, 5), QStringLiteral("67.06"));

        // A row of the block edited by hand is listed read-only and survives the next write.
        w.input(Col::Formula, 3, QStringLiteral("1.5*1.8*8+0.3"));
        f.readFromSheet();
        QCOMPARE(f.schedule().lines.size(), 1);
        QCOMPARE(f.LstForeign->count(), 1);
        QTest::mouseClick(f.BtnDraft, Qt::LeftButton);
        QCOMPARE(w.s.text(Col::Formula, 3), QStringLiteral("1.5*1.8*8+0.3"));
        QCOMPARE(w.s.text(Col::Variable, 2), QStringLiteral("M1"));
    }
};

CALVEX_TEST(DraftingWindowsTest)
#include "DraftingWindowsTest.moc"

// The before/after dialog: check boxes enabling their fields, the exclusive bracket choices, the
// formula rule over the selected rows (f becomes (B(f))A with both parts and round brackets) and
// each change as an undoable input that evaluates the row.
#include "support/TestRegistry.h"

#include "SheetWindowFixture.h"
#include "app/calc/TFrmAddExp.h"

#include <QCheckBox>
#include <QPushButton>

using namespace calvex;
using namespace calvex::test;

class TFrmAddExpTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void controls()
    {
        SheetWindow w;
        TFrmAddExp d(w.grid);
        QCOMPARE(d.windowTitle(), QStringLiteral("公式前后添加内容"));
        QVERIFY(!d.TxtBefore->isEnabled() && !d.TxtAfter->isEnabled());
        QCOMPARE(d.TxtBefore->palette().color(QPalette::Disabled, QPalette::Base),
                 d.palette().color(QPalette::Active, QPalette::Button));
        d.CkBoxBefore->setChecked(true);
        QVERIFY(d.TxtBefore->isEnabled() && !d.TxtAfter->isEnabled());
        d.CkBoxAfter->setChecked(true);
        QVERIFY(d.TxtAfter->isEnabled());
        d.CkBoxRound->setChecked(true);
        d.CkBoxCurly->setChecked(true);
        QVERIFY(!d.CkBoxRound->isChecked());
        d.CkBoxRound->setChecked(true);
        QVERIFY(!d.CkBoxCurly->isChecked());
        d.CkBoxRound->setChecked(false);
        QVERIFY(!d.CkBoxRound->isChecked() && !d.CkBoxCurly->isChecked()); // neither is allowed
        d.CkBoxAfter->setChecked(false);
        saveShot(&d, QStringLiteral("AddExp"));
    }

    void rewritesSelectedFormulas_data()
    {
        QTest::addColumn<bool>("before");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("after");
        QTest::addColumn<QString>("a");
        QTest::addColumn<int>("brackets"); // 0 none, 1 ( ), 2 { }
        QTest::addColumn<QString>("row2");
        QTest::addColumn<QString>("quantity2");
        QTest::newRow("both with round brackets") << true << " 2* " << true << "*3" << 1 << "(2*(1+2))*3" << "18";
        QTest::newRow("both with curly brackets") << true << "2*" << true << "*3" << 2 << "{2*{1+2}}*3" << "18";
        QTest::newRow("before only, no brackets") << true << "10-" << false << "*3" << 0 << "10-1+2" << "11";
        QTest::newRow("after only") << false << "2*" << true << "/3" << 1 << "(1+2)/3" << "1";
        QTest::newRow("unchecked text is ignored") << false << "2*" << false << "*3" << 1 << "1+2" << "3";
        QTest::newRow("blank text is ignored") << true << "   " << true << "" << 1 << "1+2" << "3";
    }
    void rewritesSelectedFormulas()
    {
        QFETCH(bool, before);
        QFETCH(QString, b);
        QFETCH(bool, after);
        QFETCH(QString, a);
        QFETCH(int, brackets);
        QFETCH(QString, row2);
        QFETCH(QString, quantity2);
        SheetWindow w;
        w.input(Col::Formula, 2, QStringLiteral("1+2"));
        w.input(Col::Formula, 3, QStringLiteral("4"));
        w.input(Col::Formula, 5, QStringLiteral("5"));
        w.grid->selectRange({3, 2, 6, 3});
        w.grid->selectRange({2, 5, 2, 5}, true);
        TFrmAddExp d(w.grid);
        d.CkBoxBefore->setChecked(before);
        d.TxtBefore->setText(b);
        d.CkBoxAfter->setChecked(after);
        d.TxtAfter->setText(a);
        d.CkBoxRound->setChecked(brackets == 1);
        d.CkBoxCurly->setChecked(brackets == 2);
        QTest::mouseClick(d.BtnOK, Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(w.s.text(Col::Formula, 2), row2);
        QCOMPARE(w.s.text(Col::Quantity, 2), quantity2);
        QVERIFY(w.s.text(Col::Formula, 4).isEmpty()); // not selected
    }

    void eachChangeIsAnUndoableInput()
    {
        SheetWindow w;
        w.input(Col::Formula, 1, QStringLiteral("2"));
        w.input(Col::Formula, 2, QStringLiteral("3"));
        w.grid->selectRange({1, 1, 7, 2});
        const int commands = w.grid->commandHistory()->count();
        TFrmAddExp d(w.grid);
        d.CkBoxAfter->setChecked(true);
        d.TxtAfter->setText(QStringLiteral("*10"));
        QTest::mouseClick(d.BtnOK, Qt::LeftButton);
        QCOMPARE(w.s.text(Col::Formula, 1), QStringLiteral("2*10"));
        QCOMPARE(w.s.text(Col::Formula, 2), QStringLiteral("3*10"));
        QCOMPARE(w.s.text(Col::Quantity, 2), QStringLiteral("30"));
        QCOMPARE(w.grid->commandHistory()->count(), std::min(commands + 2, int(SheetGrid::kHistoryLimit)));
        w.grid->undo();
        QCOMPARE(w.s.text(Col::Formula, 2), QStringLiteral("3"));
        QCOMPARE(w.s.text(Col::Formula, 1), QStringLiteral("2*10"));
    }

    void cancelChangesNothing()
    {
        SheetWindow w;
        w.input(Col::Formula, 1, QStringLiteral("2"));
        w.grid->setCurrentCell(Col::Formula, 1);
        TFrmAddExp d(w.grid);
        d.CkBoxBefore->setChecked(true);
        d.TxtBefore->setText(QStringLiteral("3*"));
        QTest::mouseClick(d.BtnCancel, Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QCOMPARE(w.s.text(Col::Formula, 1), QStringLiteral("2"));
    }
};

CALVEX_TEST(TFrmAddExpTest)
#include "TFrmAddExpTest.moc"

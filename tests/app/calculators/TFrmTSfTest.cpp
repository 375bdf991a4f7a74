// The soil conversion window: conversion on key release, region tables, edited factors, and the
// single instance.
#include "app/calculators/CalcStringGrid.h"
#include "app/calculators/TFrmTSf.h"
#include "app/calc/SheetWindowFixture.h"
#include "support/TestRegistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace calvex;

namespace {
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    QTest::keyClicks(edit, text);
}
QStringList gridRow(const TFrmTSf &f, int row)
{
    QStringList out;
    for (int c = 1; c <= 4; ++c)
        out << f.FGrid->cellText(row, c);
    return out;
}
} // namespace

class TFrmTSfTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void layout()
    {
        TFrmTSf f;
        f.show();
        QCOMPARE(f.windowTitle(), QStringLiteral("土石方体积折算"));
        QCOMPARE(f.size(), QSize(436, 285));
        QCOMPARE(f.FGrid->rowCount(), 5);
        QCOMPARE(f.FGrid->columnCount(), 5);
        QCOMPARE(f.FGrid->columnWidth(0), 30);
        QCOMPARE(f.FGrid->columnWidth(4), 90);
        QCOMPARE(f.FGrid->cellText(0, 1), QStringLiteral("天然密实度体积"));
        QCOMPARE(f.FGrid->cellText(0, 3), QStringLiteral("夯实体积"));
        QVERIFY(f.FGrid->cellText(1, 0).isEmpty());
        QVERIFY(f.RadioGroup1->button(0)->isChecked());
        QCOMPARE(gridRow(f, 3), (QStringList{"1.15", "1.5", "1", "1.25"}));
    }

    void convert_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("volume");
        QTest::addColumn<QStringList>("fields"); // natural, loose, compacted, loose fill
        QTest::newRow("natural 100") << 0 << "100" << QStringList{"100", "130", "87", "108"};
        QTest::newRow("compacted 10") << 2 << "10" << QStringList{"11.5", "15", "10", "12.5"};
        QTest::newRow("loose 1.2345") << 1 << "1.2345" << QStringList{"0.951", "1.2345", "0.827", "1.025"};
    }
    // Typing converts from that field only: the written fields do not convert onward (from
    // loose 130 the natural field would read 100.1).
    void convert()
    {
        QFETCH(int, from);
        QFETCH(QString, volume);
        QFETCH(QStringList, fields);
        TFrmTSf f;
        f.show();
        QLineEdit *edits[] = {f.TxtTMS, f.TxtXF, f.TxtHS, f.TxtST};
        typeInto(edits[from], volume);
        QStringList got;
        for (QLineEdit *e : edits)
            got << e->text();
        QCOMPARE(got, fields);
    }

    // Keys that type nothing into a field holding a derived figure (Tab released in the next field,
    // arrows, End) leave every field as it is: the field typed last keeps exactly what was typed
    // (100 then Tab once gave natural 100.1, from the loose field's 130).
    void navigationKeepsTypedFigure_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier);
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier);
        QTest::newRow("End") << int(Qt::Key_End) << int(Qt::NoModifier);
        QTest::newRow("Left") << int(Qt::Key_Left) << int(Qt::NoModifier);
    }
    void navigationKeepsTypedFigure()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        TFrmTSf f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QLineEdit *edits[] = {f.TxtTMS, f.TxtXF, f.TxtHS, f.TxtST};
        const QStringList expected{"100", "130", "87", "108"};
        typeInto(f.TxtTMS, QStringLiteral("100"));
        // The key goes down in the typed field and comes up wherever the focus went; then once more
        // in every derived field.
        for (QLineEdit *e : edits) {
            e->setFocus();
            QTest::keyPress(e, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            QWidget *up = QApplication::focusWidget() ? QApplication::focusWidget() : e;
            QTest::keyRelease(up, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            QStringList got;
            for (QLineEdit *g : edits)
                got << g->text();
            QCOMPARE(got, expected);
        }
        // Typing into a derived field converts from it.
        f.TxtXF->clear();
        typeInto(f.TxtXF, QStringLiteral("13"));
        QCOMPARE(f.TxtTMS->text(), QStringLiteral("10.01"));
        QCOMPARE(f.TxtXF->text(), QStringLiteral("13"));
    }

    // Figures typed with a Chinese input method convert; a volume that is not a number is marked
    // and the other fields are emptied rather than showing 0.
    void forgivingInput()
    {
        TFrmTSf f;
        f.show();
        f.TxtTMS->setFocus();
        f.TxtTMS->insert(QStringLiteral("１００"));
        QTest::keyClick(f.TxtTMS, Qt::Key_End);
        QCOMPARE(f.TxtXF->text(), QStringLiteral("130"));
        QCOMPARE(f.TxtST->text(), QStringLiteral("108"));
        QVERIFY(f.LblHint->text().isEmpty());

        f.TxtHS->setFocus();
        f.TxtHS->clear();
        f.TxtHS->insert(QStringLiteral("1O"));
        QTest::keyClick(f.TxtHS, Qt::Key_End);
        QCOMPARE(f.LblHint->text(), QStringLiteral("夯实后体积：请输入数字"));
        test::saveShot(&f, QStringLiteral("hint-soil-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
        QVERIFY(!f.TxtHS->styleSheet().isEmpty());
        QCOMPARE(f.TxtTMS->text(), QString());
        QCOMPARE(f.TxtXF->text(), QString());
        QCOMPARE(f.TxtST->text(), QString());

        QTest::keyClick(f.TxtHS, Qt::Key_Backspace);
        QCOMPARE(f.TxtTMS->text(), QStringLiteral("1.15"));
        QVERIFY(f.TxtHS->styleSheet().isEmpty());
        QVERIFY(f.LblHint->text().isEmpty());
    }

    void clearedFieldGivesZeros()
    {
        TFrmTSf f;
        f.show();
        typeInto(f.TxtST, QStringLiteral("50"));
        f.TxtST->selectAll();
        QTest::keyClick(f.TxtST, Qt::Key_Delete);
        QCOMPARE(f.TxtTMS->text(), QStringLiteral("0"));
        QCOMPARE(f.TxtXF->text(), QStringLiteral("0"));
        QCOMPARE(f.TxtHS->text(), QStringLiteral("0"));
    }

    void regionsRewriteTheGrid()
    {
        TFrmTSf f;
        f.show();
        typeInto(f.TxtTMS, QStringLiteral("100"));
        QTest::mouseClick(f.RadioGroup1->button(3), Qt::LeftButton);
        QCOMPARE(gridRow(f, 2), (QStringList{"0.8", "1", "0.7", "0.86"}));
        // Fields wait for the next key.
        QCOMPARE(f.TxtXF->text(), QStringLiteral("130"));
        QTest::mouseClick(f.RadioGroup1->button(1), Qt::LeftButton);
        QCOMPARE(gridRow(f, 1), (QStringList{"1", "1.3", "0.87", "1.08"}));
        QCOMPARE(gridRow(f, 2), (QStringList{"0.77", "1", "0.67", "0.83"}));
        QCOMPARE(gridRow(f, 3), (QStringList{"1.15", "1.49", "1", "1.24"}));
        QCOMPARE(gridRow(f, 4), (QStringList{"0.93", "1.2", "0.81", "1"}));
        f.TxtHS->clear();
        typeInto(f.TxtHS, QStringLiteral("100"));
        QCOMPARE(f.TxtXF->text(), QStringLiteral("149"));
    }

    // The conversion reads the factors the grid holds, edits included; non-numbers count as 0.
    void editedFactorsAreUsed()
    {
        TFrmTSf f;
        f.show();
        f.FGrid->item(1, 2)->setText(QStringLiteral("2"));
        f.FGrid->item(1, 3)->setText(QStringLiteral("abc"));
        typeInto(f.TxtTMS, QStringLiteral("10"));
        QCOMPARE(f.TxtXF->text(), QStringLiteral("20"));
        QCOMPARE(f.TxtHS->text(), QStringLiteral("0"));
        QCOMPARE(f.TxtST->text(), QStringLiteral("10.8"));
        QVERIFY(f.FGrid->item(1, 2)->flags() & Qt::ItemIsEditable);
        QVERIFY(!(f.FGrid->item(0, 2)->flags() & Qt::ItemIsEditable));
    }

    void singleInstance()
    {
        QVERIFY(!TFrmTSf::instance());
        TFrmTSf::showCalculator(nullptr);
        QPointer<TFrmTSf> first = TFrmTSf::instance();
        QVERIFY(first && first->isVisible());
        typeInto(first->TxtTMS, QStringLiteral("7"));
        first->showMinimized();
        TFrmTSf::showCalculator(nullptr);
        QCOMPARE(TFrmTSf::instance(), first.data());
        QVERIFY(!(first->windowState() & Qt::WindowMinimized));
        QCOMPARE(first->TxtTMS->text(), QStringLiteral("7"));
        first->close();
        QTRY_VERIFY(first.isNull());
        QVERIFY(!TFrmTSf::instance());
        TFrmTSf::showCalculator(nullptr);
        QVERIFY(TFrmTSf::instance() && TFrmTSf::instance()->TxtTMS->text().isEmpty());
        TFrmTSf::instance()->close();
        QTRY_VERIFY(!TFrmTSf::instance());
    }
};

CALVEX_TEST(TFrmTSfTest)
#include "TFrmTSfTest.moc"

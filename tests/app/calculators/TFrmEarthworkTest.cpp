// The earthwork dialog: typing, slope proposal, compute, clear, the radius field, modal use.
#include "app/calculators/TFrmEarthwork.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace calvex;

namespace {
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    QTest::keyClicks(edit, text);
}
// Picks list entry index the way a user does, with the arrow key on the closed list.
void choose(QComboBox *box, int index)
{
    while (box->currentIndex() < index)
        QTest::keyClick(box, Qt::Key_Down);
}
QStringList slopes(const TFrmEarthwork &f)
{
    return {f.TxtUp->text(), f.TxtDown->text(), f.TxtLeft->text(), f.TxtRight->text()};
}
} // namespace

class TFrmEarthworkTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startState()
    {
        TFrmEarthwork f;
        f.show();
        QCOMPARE(f.windowTitle(), QStringLiteral("土方计算"));
        QCOMPARE(f.CBoxType->currentIndex(), -1);
        QCOMPARE(f.CBoxConst->currentIndex(), -1);
        QCOMPARE(f.CBoxType->itemText(0), QStringLiteral("一、二类土"));
        QCOMPARE(f.CBoxConst->itemText(2), QStringLiteral("机施坑内"));
        QVERIFY(f.RBtnPower->isChecked());
        QVERIFY(!f.TxtPI->isEnabled());
        QVERIFY(!f.LblFormula->isEnabled());
        QVERIFY(f.LblFormula->text().startsWith(QStringLiteral("方形公式：V=(B+KH+2C)×(L+KH+2C)H+K^2H^3/3 \n圆形公式")));
    }

    void workedExample()
    {
        TFrmEarthwork f;
        f.show();
        typeInto(f.TxtWidth, QStringLiteral("0.3"));
        typeInto(f.TxtGDepth, QStringLiteral("1.5"));
        typeInto(f.TxtKLength, QStringLiteral("3"));
        typeInto(f.TxtKWith, QStringLiteral("2"));
        choose(f.CBoxType, 0);
        choose(f.CBoxConst, 0);
        QCOMPARE(slopes(f), QStringList(4, QStringLiteral("0.5")));
        QTest::mouseClick(f.BtnCalc, Qt::LeftButton);
        QCOMPARE(f.Txtbulk->text(), QStringLiteral("22.14000"));
        QCOMPARE(f.TxtSbulk->text(), QStringLiteral("0.00000"));
        QCOMPARE(f.TxtGbulk->text(), QStringLiteral("22.14000"));

        // Wet layer as deep as the pit: nothing is dry.
        typeInto(f.TxtSDepth, QStringLiteral("1.5"));
        QTest::mouseClick(f.BtnCalc, Qt::LeftButton);
        QCOMPARE(f.TxtGbulk->text(), QStringLiteral("0.00000"));
    }

    void emptyFormComputesZero()
    {
        TFrmEarthwork f;
        f.show();
        QTest::mouseClick(f.BtnCalc, Qt::LeftButton);
        QCOMPARE(f.Txtbulk->text(), QStringLiteral("0.00000"));
        QCOMPARE(f.TxtSbulk->text(), QStringLiteral("0.00000"));
        QCOMPARE(f.TxtGbulk->text(), QStringLiteral("0.00000"));
    }

    // Typing the depth proposes slopes with the typed character included; class III at 1.3 m
    // leaves whatever the fields hold.
    void slopeFollowsTypedDepth()
    {
        TFrmEarthwork f;
        f.show();
        typeInto(f.TxtGDepth, QStringLiteral("1."));
        QCOMPARE(slopes(f), QStringList(4, QStringLiteral("0.00")));
        choose(f.CBoxType, 1);
        choose(f.CBoxConst, 2);
        f.TxtUp->setText(QStringLiteral("0.7"));
        typeInto(f.TxtGDepth, QStringLiteral("3"));
        QCOMPARE(f.TxtGDepth->text(), QStringLiteral("1.3"));
        QCOMPARE(f.TxtUp->text(), QStringLiteral("0.7"));
        QCOMPARE(f.TxtDown->text(), QStringLiteral("0.00"));
        // Into class III's band.
        f.TxtGDepth->clear();
        typeInto(f.TxtGDepth, QStringLiteral("1.8"));
        QCOMPARE(slopes(f), QStringList(4, QStringLiteral("0.25")));
        // Choosing another method proposes again.
        QTest::keyClick(f.CBoxConst, Qt::Key_Up);
        QCOMPARE(slopes(f), QStringList(4, QStringLiteral("0.5")));
    }

    void roundPitUsesRadius()
    {
        TFrmEarthwork f;
        f.show();
        QTest::mouseClick(f.RBtnRound, Qt::LeftButton);
        QVERIFY(f.TxtPI->isEnabled());
        typeInto(f.TxtPI, QStringLiteral("1"));
        typeInto(f.TxtGDepth, QStringLiteral("2"));
        typeInto(f.TxtSDepth, QStringLiteral("1"));
        f.TxtUp->clear();
        QTest::mouseClick(f.BtnCalc, Qt::LeftButton);
        QCOMPARE(f.Txtbulk->text(), QStringLiteral("6.28319"));
        QCOMPARE(f.TxtGbulk->text(), QStringLiteral("3.14160"));
        QTest::mouseClick(f.RBtnPower, Qt::LeftButton);
        QVERIFY(!f.TxtPI->isEnabled());
        QCOMPARE(f.TxtPI->text(), QStringLiteral("1"));
        QVERIFY(f.TxtPI->palette().color(QPalette::Base) != f.TxtWidth->palette().color(QPalette::Base));
    }

    void clearEmptiesInputsAndLists()
    {
        TFrmEarthwork f;
        f.show();
        for (QLineEdit *e : {f.TxtWidth, f.TxtGDepth, f.TxtSDepth, f.TxtKLength, f.TxtKWith})
            typeInto(e, QStringLiteral("2.5"));
        choose(f.CBoxType, 2);
        choose(f.CBoxConst, 1);
        QTest::mouseClick(f.RBtnRound, Qt::LeftButton);
        typeInto(f.TxtPI, QStringLiteral("3"));
        QTest::mouseClick(f.BtnCalc, Qt::LeftButton);
        QTest::mouseClick(f.BtnClear, Qt::LeftButton);
        for (QLineEdit *e : {f.TxtWidth, f.TxtGDepth, f.TxtSDepth, f.TxtKLength, f.TxtKWith, f.TxtUp, f.TxtDown,
                             f.TxtLeft, f.TxtRight, f.Txtbulk, f.TxtSbulk, f.TxtGbulk})
            QVERIFY2(e->text().isEmpty(), qPrintable(e->text()));
        QCOMPARE(f.CBoxType->currentIndex(), -1);
        QCOMPARE(f.CBoxConst->currentIndex(), -1);
        QCOMPARE(f.TxtPI->text(), QStringLiteral("3"));
        QVERIFY(f.RBtnRound->isChecked());
    }

    // Each opening is a fresh modal dialog, gone when it returns.
    void showCalculatorIsModalPerUse()
    {
        QWidget main;
        main.show();
        for (int round = 0; round < 2; ++round) {
            bool sawModal = false;
            QTimer::singleShot(0, &main, [&] {
                auto *dialog = qobject_cast<TFrmEarthwork *>(QApplication::activeModalWidget());
                sawModal = dialog && dialog->TxtWidth->text().isEmpty();
                if (dialog) {
                    dialog->TxtWidth->setText(QStringLiteral("9"));
                    dialog->reject();
                }
            });
            TFrmEarthwork::showCalculator(&main);
            QVERIFY(sawModal);
            QVERIFY(main.findChildren<TFrmEarthwork *>().isEmpty());
        }
    }
};

CALVEX_TEST(TFrmEarthworkTest)
#include "TFrmEarthworkTest.moc"

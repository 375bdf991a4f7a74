// The earthwork dialog: typing, slope proposal, compute, clear, the radius field, modal use.
#include "app/calculators/TFrmEarthwork.h"
#include "app/calc/SheetWindowFixture.h"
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
    // Each Down press moves one entry from the current one, starting at -1 for an unchosen list.
    // The helper never moves upward.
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
        // Both lists start with nothing chosen, which is index -1, and the slope fields are then
        // proposed from the typed depth alone.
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
        // Choosing a soil class and a method proposes the same slope for all four sides.
        QCOMPARE(slopes(f), QStringList(4, QStringLiteral("0.5")));
        QTest::mouseClick(f.BtnCalc, Qt::LeftButton);
        QCOMPARE(f.Txtbulk->text(), QStringLiteral("22.14000"));
        // An empty wet depth counts as zero, so no wet volume is computed and all of the volume is
        // dry.
        QCOMPARE(f.TxtSbulk->text(), QStringLiteral("0.00000"));
        QCOMPARE(f.TxtGbulk->text(), QStringLiteral("22.14000"));

        // Wet layer as deep as the pit: nothing is dry.
        typeInto(f.TxtSDepth, QStringLiteral("1.5"));
        QTest::mouseClick(f.BtnCalc, Qt::LeftButton);
        QCOMPARE(f.TxtGbulk->text(), QStringLiteral("0.00000"));
    }

    // Figures typed with a Chinese input method compute as the half-width numbers, and Enter in
    // the last field computes without a click.
    void fullWidthFiguresAndEnter()
    {
        TFrmEarthwork f;
        f.show();
        // The text is set directly, as an input method would commit it, with full-width digits and
        // two kinds of full-width decimal point.
        f.TxtWidth->setText(QStringLiteral("０．３"));
        f.TxtGDepth->setText(QStringLiteral("１。５"));
        f.TxtKLength->setText(QStringLiteral("３"));
        f.TxtUp->setText(QStringLiteral("0。5"));
        typeInto(f.TxtKWith, QStringLiteral("2"));
        // Return in the last field computes without a click, and the full-width text reads as 0.3,
        // 1.5, 3 and 0.5, giving the same 22.14 as workedExample.
        QTest::keyClick(f.TxtKWith, Qt::Key_Return);
        QCOMPARE(f.Txtbulk->text(), QStringLiteral("22.14000"));
        // A successful compute leaves the hint empty.
        QVERIFY(f.LblHint->text().isEmpty());
        typeInto(f.TxtSDepth, QStringLiteral("1.5"));
        typeInto(f.TxtRight, QStringLiteral("0.5"));
        // Enter on the keypad computes as well as Return does.
        QTest::keyClick(f.TxtRight, Qt::Key_Enter);
        QCOMPARE(f.TxtGbulk->text(), QStringLiteral("0.00000"));
    }

    // A field that is not a number, or a negative depth or length, is marked red with the reason,
    // and no result is shown until it is mended.
    void unusableInputShowsNoResult_data()
    {
        // Fields are found by accessible name so that each data row can name a field, and the hint
        // begins with that same name.
        QTest::addColumn<QString>("field"); // accessible name of the field
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hint");
        QTest::newRow("depth with unit") << "挖土深度(m)" << "1.5m" << "挖土深度(m)：请输入数字";
        QTest::newRow("negative depth") << "挖土深度(m)" << "-1.5" << "挖土深度(m)：不能为负数";
        QTest::newRow("negative wet depth") << "湿土深度(m)" << "-0.2" << "湿土深度(m)：不能为负数";
        QTest::newRow("comma in width") << "坑底宽度(m)" << "2,5" << "坑底宽度(m)：请输入数字";
        QTest::newRow("negative slope") << "上 边 系 数" << "-0.5" << "上 边 系 数：不能为负数";
    }
    void unusableInputShowsNoResult()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, hint);
        TFrmEarthwork f;
        f.show();
        // Every field gets a valid value first, so the test can see results being cleared rather
        // than never appearing.
        for (QLineEdit *edit : {f.TxtWidth, f.TxtGDepth, f.TxtSDepth, f.TxtKLength, f.TxtKWith, f.TxtUp})
            edit->setText(QStringLiteral("1"));
        QTest::mouseClick(f.BtnCalc, Qt::LeftButton);
        QVERIFY(!f.Txtbulk->text().isEmpty());
        QLineEdit *bad = nullptr;
        for (QLineEdit *edit : f.findChildren<QLineEdit *>())
            if (edit->accessibleName() == field)
                bad = edit;
        QVERIFY(bad);
        bad->setText(text);
        QTest::mouseClick(f.BtnCalc, Qt::LeftButton);
        QCOMPARE(f.LblHint->text(), hint);
        test::saveShot(&f, QStringLiteral("hint-earthwork-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
        // The bad field carries the reason as a tooltip and is marked with a style sheet.
        QVERIFY(!bad->toolTip().isEmpty());
        QVERIFY(!bad->styleSheet().isEmpty());
        // All three results are emptied, not just the one that uses the bad field.
        QCOMPARE(f.Txtbulk->text(), QString());
        QCOMPARE(f.TxtSbulk->text(), QString());
        QCOMPARE(f.TxtGbulk->text(), QString());

        bad->setText(QStringLiteral("1"));
        QTest::mouseClick(f.BtnCalc, Qt::LeftButton);
        QVERIFY(f.LblHint->text().isEmpty());
        // Once the input is mended, the field's style sheet is cleared again.
        QVERIFY(bad->styleSheet().isEmpty());
        QVERIFY(!f.Txtbulk->text().isEmpty());
    }

    void emptyFormComputesZero()
    {
        TFrmEarthwork f;
        f.show();
        // Empty fields count as zero and raise no problem, so every result is zero.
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
        // The proposal already reacts to the partial text "1.", so it follows each typed key.
        typeInto(f.TxtGDepth, QStringLiteral("1."));
        QCOMPARE(slopes(f), QStringList(4, QStringLiteral("0.00")));
        choose(f.CBoxType, 1);
        choose(f.CBoxConst, 2);
        f.TxtUp->setText(QStringLiteral("0.7"));
        // The depth becomes 1.3, and both slope fields keep what they held, including the
        // hand-typed 0.7.
        typeInto(f.TxtGDepth, QStringLiteral("3"));
        QCOMPARE(f.TxtGDepth->text(), QStringLiteral("1.3"));
        QCOMPARE(f.TxtUp->text(), QStringLiteral("0.7"));
        QCOMPARE(f.TxtDown->text(), QStringLiteral("0.00"));
        // Into class III's band.
        f.TxtGDepth->clear();
        typeInto(f.TxtGDepth, QStringLiteral("1.8"));
        // At a depth of 1.8, all four slopes are proposed again and overwrite the hand-typed
        // value.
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
        // Clearing the slope makes it zero, so the pit is a plain cylinder: π × 1² × 2 = 6.28319.
        f.TxtUp->clear();
        QTest::mouseClick(f.BtnCalc, Qt::LeftButton);
        QCOMPARE(f.Txtbulk->text(), QStringLiteral("6.28319"));
        // The dry part is the one metre above the wet metre, which is half the volume.
        QCOMPARE(f.TxtGbulk->text(), QStringLiteral("3.14160"));
        QTest::mouseClick(f.RBtnPower, Qt::LeftButton);
        QVERIFY(!f.TxtPI->isEnabled());
        // Switching back to the square pit disables the radius field but keeps its text. The
        // palette comparison checks that the field also looks disabled.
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
        // Clear leaves the radius and the pit shape alone while it empties the other inputs, the
        // slopes, the results and both lists.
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
            // showCalculator blocks in the dialog's own event loop, so the zero-delay timer fires
            // while the dialog is open.
            QTimer::singleShot(0, &main, [&] {
                auto *dialog = qobject_cast<TFrmEarthwork *>(QApplication::activeModalWidget());
                // An empty width in the second round shows that the "9" set in the first round did
                // not carry over, so each round opens a new dialog.
                sawModal = dialog && dialog->TxtWidth->text().isEmpty();
                if (dialog) {
                    dialog->TxtWidth->setText(QStringLiteral("9"));
                    dialog->reject();
                }
            });
            TFrmEarthwork::showCalculator(&main);
            QVERIFY(sawModal);
            // After returning, no dialog is left as a child of the parent.
            QVERIFY(main.findChildren<TFrmEarthwork *>().isEmpty());
        }
    }
};

CALVEX_TEST(TFrmEarthworkTest)
#include "TFrmEarthworkTest.moc"

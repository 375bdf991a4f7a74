// The pile dialog: results follow the keys typed, field by field, and the copy buttons.
#include "app/calculators/CalcWidgets.h"
#include "app/calculators/TFrmPeg.h"
#include "app/calc/SheetWindowFixture.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace calvex;

namespace {
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    QTest::keyClicks(edit, text);
}
} // namespace

class TFrmPegTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void workedExample()
    {
        TFrmPeg f;
        f.show();
        QCOMPARE(f.windowTitle(), QStringLiteral("桩"));
        // The dialog opens at this fixed size.
        QCOMPARE(f.size(), QSize(410, 475));
        typeInto(f.TxtZS, QStringLiteral("10"));
        typeInto(f.TxtZD, QStringLiteral("0.8"));
        typeInto(f.TxtZYXC, QStringLiteral("20"));
        typeInto(f.TxtZZCD, QStringLiteral("0.5"));
        typeInto(f.TxtZDBG, QStringLiteral("2.5"));
        typeInto(f.TXTZRBG, QStringLiteral("0.3"));
        typeInto(f.TxytZRYC, QStringLiteral("2"));
        // The fill depth is TxtZDBG − TXTZRBG − TxtZZCD = 2.5 − 0.3 − 0.5 = 1.7.
        QCOMPARE(f.TxtZSD->text(), QStringLiteral("1.7"));
        // The results use a section of 3.1416 × 0.4² = 0.502656 times 10. The concrete uses
        // lengths 20 + 0.5, giving 0.502656 × 20.5 × 10 = 103.044.
        QCOMPARE(f.TxtRGZL->text(), QStringLiteral("103.044"));
        // The bored volume adds the fill depth: 0.502656 × (20 + 0.5 + 1.7) × 10 = 111.59.
        QCOMPARE(f.TxtRFL->text(), QStringLiteral("111.59"));
        // The back-fill is 0.502656 × 1.7 × 10 = 8.545, and the rock part is 0.502656 × 2 × 10 =
        // 10.053.
        QCOMPARE(f.TxtRTTL->text(), QStringLiteral("8.545"));
        QCOMPARE(f.TxtRZJL->text(), QStringLiteral("10.053"));
    }

    // Without elevations the fill depth is negative: the volumes that use it are not shown (they
    // would be smaller than the concrete alone), the others are, and the reason is given.
    void negativeFillDepthShowsNoVolumesWithIt()
    {
        TFrmPeg f;
        f.show();
        typeInto(f.TxtZS, QStringLiteral("10"));
        typeInto(f.TxtZD, QStringLiteral("0.8"));
        typeInto(f.TxtZYXC, QStringLiteral("20"));
        typeInto(f.TxtZZCD, QStringLiteral("0.5"));
        // With no elevations, the fill depth is 0 − 0 − 0.5. The concrete does not use it, so it
        // is still shown.
        QCOMPARE(f.TxtZSD->text(), QStringLiteral("-0.5"));
        QCOMPARE(f.TxtRGZL->text(), QStringLiteral("103.044"));
        QCOMPARE(f.TxtRFL->text(), QString());
        QVERIFY(f.LblHint->text().startsWith(QStringLiteral("桩孔填土深度为负数")));
        typeInto(f.TxtZDBG, QStringLiteral("2.5"));
        QCOMPARE(f.TxtZSD->text(), QStringLiteral("2"));
        // The fill depth becomes 2.5 − 0.5 = 2, so the volume is 0.502656 × 22.5 × 10 = 113.098.
        QCOMPARE(f.TxtRFL->text(), QStringLiteral("113.098"));
        QVERIFY(f.LblHint->text().isEmpty());
    }

    // Figures typed with a Chinese input method count as the half-width numbers; a field that is
    // not a number, or a negative count or length, is marked and the results using it stay empty.
    void forgivingInput()
    {
        TFrmPeg f;
        f.show();
        const auto typeWide = [](QLineEdit *edit, const QString &text) {
            edit->setFocus();
            // insert puts the text in at once, as an input method commits it. The End press then
            // gives the field the key event that typing would.
            edit->insert(text);
            QTest::keyClick(edit, Qt::Key_End);
        };
        typeWide(f.TxtZS, QStringLiteral("１０"));
        typeWide(f.TxtZD, QStringLiteral("０。８"));
        typeWide(f.TxtZYXC, QStringLiteral("２０"));
        typeWide(f.TxtZZCD, QStringLiteral("0．5"));
        typeWide(f.TxtZDBG, QStringLiteral("2.5"));
        typeWide(f.TXTZRBG, QStringLiteral("0.3"));
        typeWide(f.TxytZRYC, QStringLiteral("２"));
        QCOMPARE(f.TxtRFL->text(), QStringLiteral("111.59"));
        QCOMPARE(f.TxtRZJL->text(), QStringLiteral("10.053"));

        // Appending "m" makes the diameter "0.8m", which is not a number. Every result uses the
        // diameter, so all four are emptied.
        typeInto(f.TxtZD, QStringLiteral("m"));
        QCOMPARE(f.LblHint->text(), QStringLiteral("桩径(m)：请输入数字"));
        test::saveShot(&f, QStringLiteral("hint-pile-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
        QVERIFY(CalcWidgets::hasProblem(f.TxtZD));
        for (QLineEdit *result : {f.TxtRFL, f.TxtRGZL, f.TxtRTTL, f.TxtRZJL})
            QCOMPARE(result->text(), QString());
        // Backspace removes the "m", and the results come back on that key.
        QTest::keyClick(f.TxtZD, Qt::Key_Backspace);
        QVERIFY(!CalcWidgets::hasProblem(f.TxtZD));
        QCOMPARE(f.TxtRGZL->text(), QStringLiteral("103.044"));

        f.TxytZRYC->clear();
        typeInto(f.TxytZRYC, QStringLiteral("-2"));
        QCOMPARE(f.LblHint->text(), QStringLiteral("入岩桩长度(m)：不能为负数"));
        QCOMPARE(f.TxtRZJL->text(), QString());
        // The bored volume stays, because only the rock socket uses the rock length.
        QCOMPARE(f.TxtRFL->text(), QStringLiteral("111.59")); // does not use the rock length

        // Elevations may be below zero.
        f.TxytZRYC->clear();
        typeInto(f.TxytZRYC, QStringLiteral("2"));
        f.TxtZDBG->clear();
        f.TXTZRBG->clear();
        typeInto(f.TxtZDBG, QStringLiteral("-0.3"));
        typeInto(f.TXTZRBG, QStringLiteral("-2.5"));
        // Elevations may be negative: −0.3 − (−2.5) − 0.5 = 1.7, the same depth as before.
        QCOMPARE(f.TxtZSD->text(), QStringLiteral("1.7"));
        QCOMPARE(f.TxtRFL->text(), QStringLiteral("111.59"));
        QVERIFY(f.LblHint->text().isEmpty());
    }

    // Each field recomputes only the results that depend on it.
    void triggersPerField()
    {
        TFrmPeg f;
        f.show();
        typeInto(f.TxtZYXC, QStringLiteral("20"));
        // With the length alone, the count and diameter are empty and count as zero. The length
        // updates only the bored and concrete volumes.
        QCOMPARE(f.TxtRFL->text(), QStringLiteral("0"));
        QCOMPARE(f.TxtRGZL->text(), QStringLiteral("0"));
        QVERIFY(f.TxtRTTL->text().isEmpty());
        QVERIFY(f.TxtRZJL->text().isEmpty());
        QVERIFY(f.TxtZSD->text().isEmpty());

        typeInto(f.TxtZDBG, QStringLiteral("2"));
        // The fill depth is 2 − 0 − 0 = 2, and its change updates the bored volume and back-fill.
        QCOMPARE(f.TxtZSD->text(), QStringLiteral("2"));
        // The fill depth's change brings the bored volume and back-fill along, not the rock socket.
        QCOMPARE(f.TxtRTTL->text(), QStringLiteral("0"));
        QVERIFY(f.TxtRZJL->text().isEmpty());

        typeInto(f.TxytZRYC, QStringLiteral("3"));
        // The rock length updates only its own result.
        QCOMPARE(f.TxtRZJL->text(), QStringLiteral("0"));

        // The diameter brings all four at once.
        typeInto(f.TxtZS, QStringLiteral("1"));
        QCOMPARE(f.TxtRZJL->text(), QStringLiteral("0"));
        typeInto(f.TxtZD, QStringLiteral("2"));
        QCOMPARE(f.TxtRFL->text(), QStringLiteral("69.115"));  // 3.1416 x 22
        QCOMPARE(f.TxtRGZL->text(), QStringLiteral("62.832")); // 3.1416 x 20
        QCOMPARE(f.TxtRTTL->text(), QStringLiteral("6.283"));  // 3.1416 x 2
        QCOMPARE(f.TxtRZJL->text(), QStringLiteral("9.425"));  // 3.1416 x 3
    }

    void copyButtonsCopyTheirResult()
    {
        TFrmPeg f;
        f.show();
        typeInto(f.TxtZS, QStringLiteral("10"));
        typeInto(f.TxtZD, QStringLiteral("0.8"));
        typeInto(f.TxtZYXC, QStringLiteral("20"));
        typeInto(f.TxytZRYC, QStringLiteral("2"));
        const QList<QPair<QToolButton *, QLineEdit *>> pairs = {
            {f.BtnCopyRFL, f.TxtRFL}, {f.BtnCopyRGZL, f.TxtRGZL}, {f.BtnCopyRTTL, f.TxtRTTL}, {f.BtnCopyRZJL, f.TxtRZJL}};
        for (const auto &pair : pairs) {
            QCOMPARE(pair.first->toolTip(), QStringLiteral("将当前行结果复制到剪贴板中"));
            // Setting a known text first means a click that copied nothing would fail the
            // comparison.
            QApplication::clipboard()->setText(QStringLiteral("before"));
            QTest::mouseClick(pair.first, Qt::LeftButton);
            QCOMPARE(QApplication::clipboard()->text(), pair.second->text());
        }
        // The loop ends with the rock button, and its value is 0.502656 × 2 × 10 = 10.053.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("10.053"));
    }

    void showCalculatorIsModalPerUse()
    {
        QWidget main;
        main.show();
        bool sawModal = false;
        // The timer runs inside the modal loop that showCalculator starts, and rejecting the
        // dialog ends that loop.
        QTimer::singleShot(0, &main, [&] {
            auto *dialog = qobject_cast<TFrmPeg *>(QApplication::activeModalWidget());
            sawModal = dialog != nullptr;
            if (dialog)
                dialog->reject();
        });
        TFrmPeg::showCalculator(&main);
        QVERIFY(sawModal);
        QVERIFY(main.findChildren<TFrmPeg *>().isEmpty());
    }
};

CALVEX_TEST(TFrmPegTest)
#include "TFrmPegTest.moc"

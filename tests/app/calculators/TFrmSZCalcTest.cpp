// The municipal calculator: the road-corner results on keys and crossing choices.
#include "app/calculators/TFrmSZCalc.h"
#include "app/calc/SheetWindowFixture.h"
#include "support/TestRegistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace calvex;

namespace {
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    QTest::keyClicks(edit, text);
}
} // namespace

class TFrmSZCalcTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void corner()
    {
        TFrmSZCalc f;
        f.show();
        QCOMPARE(f.windowTitle(), QStringLiteral("市政计算工具"));
        QCOMPARE(f.Btncancel->text(), QStringLiteral("关闭&C)"));
        QVERIFY(f.RadioButton1->isChecked());
        QVERIFY(!f.TxtVar2->isVisible());
        QVERIFY(!f.LblCS2->isVisible());

        typeInto(f.TxtVar1, QStringLiteral("10"));
        QCOMPARE(f.TxtMJ->text(), QStringLiteral("21.46"));
        QCOMPARE(f.TxtLD->text(), QStringLiteral("15.708"));

        QTest::mouseClick(f.RadioButton2, Qt::LeftButton);
        QVERIFY(f.TxtVar2->isVisible());
        QVERIFY(f.LblCS2->isVisible());
        QCOMPARE(f.TxtMJ->text(), QStringLiteral("0")); // no angle yet
        typeInto(f.TxtVar2, QStringLiteral("90"));
        QCOMPARE(f.TxtMJ->text(), QStringLiteral("21.43"));
        QCOMPARE(f.TxtLD->text(), QStringLiteral("15.705"));
        f.TxtVar2->clear();
        typeInto(f.TxtVar2, QStringLiteral("60"));
        QCOMPARE(f.TxtMJ->text(), QStringLiteral("5.355"));
        QCOMPARE(f.TxtLD->text(), QStringLiteral("10.47"));

        QTest::mouseClick(f.RadioButton1, Qt::LeftButton);
        QVERIFY(!f.TxtVar2->isVisible());
        QCOMPARE(f.TxtVar2->text(), QStringLiteral("60"));
        QCOMPARE(f.TxtMJ->text(), QStringLiteral("21.46"));
        QCOMPARE(f.TxtLD->text(), QStringLiteral("15.708"));
    }

    // The angle of an oblique corner must lie below 180 degrees and the radius must be a positive
    // number: anything else marks the field and shows no result; figures typed with a Chinese
    // input method count.
    void unusableInput_data()
    {
        QTest::addColumn<QString>("radius");
        QTest::addColumn<QString>("angle");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("area");
        QTest::newRow("half turn") << "10" << "180" << "中心角a：应小于180°" << "";
        QTest::newRow("beyond half turn") << "10" << "200" << "中心角a：应小于180°" << "";
        QTest::newRow("negative angle") << "10" << "-60" << "中心角a：不能为负数" << "";
        QTest::newRow("angle not a number") << "10" << "6O" << "中心角a：请输入数字" << "";
        QTest::newRow("negative radius") << "-10" << "60" << "转角半径R：不能为负数" << "";
        QTest::newRow("just below half turn") << "10" << "179" << "" << "11302.598";
        QTest::newRow("full-width figures") << "１０" << "６０" << "" << "5.355";
        QTest::newRow("ideographic stop") << "10。0" << "60" << "" << "5.355";
    }
    void unusableInput()
    {
        QFETCH(QString, radius);
        QFETCH(QString, angle);
        QFETCH(QString, hint);
        QFETCH(QString, area);
        TFrmSZCalc f;
        f.show();
        QTest::mouseClick(f.RadioButton2, Qt::LeftButton);
        f.TxtVar1->setText(radius);
        f.TxtVar2->setText(angle);
        QTest::keyClick(f.TxtVar2, Qt::Key_End);
        QCOMPARE(f.LblHint->text(), hint);
        test::saveShot(&f, QStringLiteral("hint-corner-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
        QCOMPARE(f.TxtMJ->text(), area);
        QCOMPARE(f.TxtLD->text().isEmpty(), area.isEmpty());
        // The right-angle corner does not use the angle.
        QTest::mouseClick(f.RadioButton1, Qt::LeftButton);
        QCOMPARE(f.TxtMJ->text().isEmpty(), radius.startsWith(u'-'));
    }

    void singleInstanceAndClose()
    {
        TFrmSZCalc::showCalculator(nullptr);
        QPointer<TFrmSZCalc> first = TFrmSZCalc::instance();
        QVERIFY(first && first->isVisible());
        TFrmSZCalc::showCalculator(nullptr);
        QCOMPARE(TFrmSZCalc::instance(), first.data());
        QTest::mouseClick(first->Btncancel, Qt::LeftButton);
        QTRY_VERIFY(first.isNull());
        QVERIFY(!TFrmSZCalc::instance());
    }
};

CALVEX_TEST(TFrmSZCalcTest)
#include "TFrmSZCalcTest.moc"

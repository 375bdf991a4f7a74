// The municipal calculator: the road-corner results on keys and crossing choices.
#include "app/calculators/TFrmSZCalc.h"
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

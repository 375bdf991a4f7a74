// 工程变量明细 on a document: listed, refreshed after an edit, double-click to a row.
#include "SummaryFixture.h"
#include "app/reports/TFrmSysFun.h"
#include "engine/sheet/RowKinds.h"
#include "grid/SheetGrid.h"
#include "support/TestRegistry.h"

#include <QPushButton>
#include <QTest>

using namespace calvex;
using namespace calvex::test;

class TFrmSysFunTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void listsFollowsAndGoesToRows()
    {
        LinkedDocument d;
        fillDocument(d.doc, {{"", "外墙", "一层", "Q1", "3*2", "6", "m2"}, {"", "内墙", "一层", "", "Q1+W", "", "m2"}});
        TFrmSysFun::showFor(nullptr, d.link());
        TFrmSysFun *w = TFrmSysFun::instance();
        QVERIFY(w);
        QCOMPARE(reportColumn(w->report(), 1), (QStringList{"Q1", "*", "W"}));
        QCOMPARE(w->report().text(6, 1), QStringLiteral("2"));

        d.doc.sheet().setText(Col::Variable, 2, QStringLiteral("W"));
        QTest::mouseClick(w->BtnRefresh, Qt::LeftButton);
        QCOMPARE(reportColumn(w->report(), 1), (QStringList{"Q1", "W", "*", "W"})); // W now unused

        const QRect cell = w->SumGrid->cellRect(3, 2);
        QTest::mouseDClick(w->SumGrid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(d.shownCells.last(), qMakePair(int(Col::Formula), 2));
        delete w;
    }
};

CALVEX_TEST(TFrmSysFunTest)
#include "TFrmSysFunTest.moc"

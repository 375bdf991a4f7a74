// The summary-item and direct cost windows: modal lifecycles, the radio buttons, the blocks of
// SUB/SUN rows, the direct cost bill and its message about unreadable prices.
#include "SummaryFixture.h"
#include "app/reports/TFrmTotal.h"
#include "app/reports/TFrmTotalVar.h"
#include "grid/SheetGrid.h"
#include "support/TestRegistry.h"

#include <QRadioButton>
#include <QTest>

using namespace calvex;
using namespace calvex::test;

class TFrmTotalVarTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void radioButtonsRebuild()
    {
        LinkedDocument d;
        fillDocument(d.doc, {
            {"", "基础", "", "", "SUB\r\n一层=12.5\n二层=3", "", "\nm3", "", "", "SUB"},
            {"1-1", "墙", "一层", "", "2", "2", "m3"},
            {"", "墙体", "", "", "SUB\n二层=1", "", "\nm2", "", "", "SUB"},
            {"", "名称", "", "", "SUN\nA=1\na=2", "", "\nm", "", "", "SUN"},
            {"1-2", "统筹", "一层", "", "SUJ", "7", "t", "", "", "SUJ"},
        });
        TFrmTotalVar w(d.link());
        QCOMPARE(w.windowTitle(), QStringLiteral("变量汇总"));
        QCOMPARE(w.size(), QSize(675, 687));
        QVERIFY(w.RadBtnSUB->isChecked());
        QCOMPARE(w.RadBtnSUN->text(), QStringLiteral("提取SUN汇总项"));
        QCOMPARE(w.RadBtnSUJ->text(), QStringLiteral("提取SUJ汇总项"));

        // Two SUB rows: two blocks, each opened by a lime heading row.
        QCOMPARE(reportColumn(w.report(), 1), (QStringList{"!", "", "", "!", ""}));
        QCOMPARE(reportColumn(w.report(), 2), (QStringList{"基础", "一层", "二层", "墙体", "二层"}));
        QCOMPARE(reportColumn(w.report(), 4), (QStringList{"", "m3", "", "", "m2"})); // unit lines run short
        QCOMPARE(reportColumn(w.report(), 5), (QStringList{"", "12.5", "3", "", "1"}));
        QCOMPARE(w.rowColor(1), quint32(0x0000FF00));
        QCOMPARE(w.rowColor(2), quint32(0xFFFFFFFF));
        QCOMPARE(w.report().rowHeight(2), 20);

        w.RadBtnSUN->click();
        QCOMPARE(reportColumn(w.report(), 2), (QStringList{"名称", "A", "a"}));
        QCOMPARE(reportColumn(w.report(), 5), (QStringList{"", "1", "1"}));

        w.RadBtnSUJ->click();
        QCOMPARE(w.report().rowCount(), 2);
        QCOMPARE(w.report().text(1, 1), QStringLiteral("1-2"));
        QCOMPARE(w.report().text(3, 1), QStringLiteral("一层"));
        QCOMPARE(w.report().text(5, 1), QStringLiteral("7"));
        QCOMPARE(w.report().text(6, 1), QString());
        QCOMPARE(w.SumGrid->sheet(), &w.report());
    }

    void summaryItemsAreModalAndFreed()
    {
        LinkedDocument d;
        fillDocument(d.doc, {{"", "基础", "", "", "SUB\n一层=1", "", "", "", "", "SUB"}});
        QPointer<TFrmTotalVar> seen;
        bool modal = false;
        onModal<TFrmTotalVar>([&](TFrmTotalVar *w) {
            seen = w;
            modal = w->isModal();
            w->TBbtnExit->trigger();
        });
        TFrmTotalVar::showFor(nullptr, d.link());
        QVERIFY(modal);
        QVERIFY(seen.isNull()); // freed when closed
    }

    void directCostBill()
    {
        LinkedDocument d;
        fillDocument(d.doc, {
            {"*", "第一章"},
            {"1-1", "墙", "", "", "", "2", "m3", "10", "0.004"},
            {"1-2", "板", "", "", "", "3", "m2", "5", "0.004"},
            {"*", "带价章节", "", "", "", "", "", "", "99"},
            {"1-3", "", "", "", "", "", "", "", "100"},
            {"1-4", "柱", "", "", "", "1", "", "", "0.004"},
        });
        TFrmTotal w(d.link());
        QCOMPARE(w.windowTitle(), QStringLiteral("直接费剖析"));
        QCOMPARE(w.size(), QSize(603, 523));
        QCOMPARE(w.minimumSize(), w.maximumSize()); // the border is fixed
        QCOMPARE(w.report().text(6, 0), QStringLiteral("合价"));
        QCOMPARE(reportColumn(w.report(), 2), (QStringList{"第一章", "墙", "板", "带价章节", "柱", "合   计"}));
        QCOMPARE(w.report().text(6, 6), QStringLiteral("0.00")); // rounded after every addition
        QCOMPARE(w.rowColor(1), quint32(0x00FFFF00));
        QCOMPARE(w.rowColor(4), quint32(0x00FFFF00));
        QCOMPARE(w.rowColor(2), quint32(0xFFFFFFFF));
        QVERIFY(w.unreadableMessage().isEmpty());
        QCOMPARE(d.host.begins, 1);
        QCOMPARE(d.host.ends, 1);
    }

    void summaryRowsAreNotLimeInTheBill()
    {
        LinkedDocument d;
        fillDocument(d.doc, {{"!", "汇总", "", "", "", "1", "", "", "2.00"}});
        TFrmTotal w(d.link());
        QCOMPARE(w.report().text(1, 1), QStringLiteral("!"));
        QCOMPARE(w.rowColor(1), quint32(0xFFFFFFFF));
        QCOMPARE(w.report().text(6, 2), QStringLiteral("2.00"));
    }

    // A 合价 that is not a number: the window opens with what it can total, and one message names
    // the rows, once, over the opened window.
    void unreadablePriceMessage()
    {
        LinkedDocument d;
        fillDocument(d.doc, {
            {"1-1", "墙", "", "", "", "1", "", "", "1.50"},
            {"1-2", "板", "", "", "", "1", "", "", "abc"},
            {"1-3", "柱", "", "", "", "1", "", "", "2.25"},
            {"1-4", "梁", "", "", "", "1", "", "", "1,0"},
        });
        TFrmTotal w(d.link());
        QCOMPARE(w.report().text(6, 5), QStringLiteral("3.75"));
        QVERIFY(d.host.messages.isEmpty());
        w.show();
        QTRY_COMPARE(d.host.messages.size(), 1);
        QCOMPARE(d.host.messages.first(), QStringLiteral("第2、4行的合价不是有效的数值，已按0计入合计。"));
        w.hide();
        w.show();
        QTest::qWait(20);
        QCOMPARE(d.host.messages.size(), 1);
    }

    void directCostIsModalAndFreed()
    {
        LinkedDocument d;
        fillDocument(d.doc, {{"1-1", "墙", "", "", "", "1", "", "", "1.00"}});
        QPointer<TFrmTotal> seen;
        bool modal = false;
        int rows = 0;
        onModal<TFrmTotal>([&](TFrmTotal *w) {
            seen = w;
            modal = w->isModal();
            rows = w->report().rowCount();
            w->close();
        });
        TFrmTotal::showFor(nullptr, d.link());
        QVERIFY(modal);
        QCOMPARE(rows, 3);
        QVERIFY(seen.isNull());
    }
};

CALVEX_TEST(TFrmTotalVarTest)
#include "TFrmTotalVarTest.moc"

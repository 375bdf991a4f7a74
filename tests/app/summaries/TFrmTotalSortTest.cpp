// The classified summary window: layout, grouping buttons rebuilding from the document active at the
// click, the single instance, the sort menu and the row colours.
#include "SummaryFixture.h"
#include "app/reports/TFrmTotalSort.h"
#include "grid/SheetGrid.h"
#include "support/TestRegistry.h"

#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>

using namespace calvex;
using namespace calvex::test;

namespace {
const QList<QStringList> kRows = {
    {"1-1", "A", "一层", "", "", "2.5", "m3"},
    {"*", "B", "二层", "", "", "3", "m2"},
    {"1-2", "a", "一层", "", "", "1", ""},
    {"1-1", "A", "二层", "", "", "1.25", "m"},
    {"!", "小计", "一层", "", "SUB\n一层=3", "", "", "", "", "SUB"},
};
} // namespace

class TFrmTotalSortTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        if (TFrmTotalSort::instance())
            delete TFrmTotalSort::instance();
    }

    void layoutAndFirstBuild()
    {
        LinkedDocument d;
        fillDocument(d.doc, kRows);
        TFrmTotalSort w(d.link());
        QCOMPARE(w.windowTitle(), QStringLiteral("分类汇总"));
        QCOMPARE(w.size(), QSize(618, 613));
        QCOMPARE(w.RBtnName->text(), QStringLiteral("按\"项目名称\"汇总"));
        QCOMPARE(w.RBtnBw->text(), QStringLiteral("按\"部位\"汇总"));
        QCOMPARE(w.RBtnDebh->text(), QStringLiteral("按\"定额编号\"汇总"));
        QVERIFY(w.RBtnName->isChecked());
        QStringList hints;
        for (QAction *a : w.ToolBar1->actions())
            hints << (a->isSeparator() ? QStringLiteral("|") : a->toolTip());
        QCOMPARE(hints, (QStringList{"打印预览", "打印", "导出EXCEL", "|", "退出"}));
        QCOMPARE(w.N1->text(), QStringLiteral("按“项目名称”排序"));

        const Sheet &r = w.report();
        QCOMPARE(w.SumGrid->sheet(), &r);
        QCOMPARE(r.colCount(), 7);
        QCOMPARE(r.text(2, 0), QStringLiteral("项目名称"));
        QCOMPARE(r.colWidth(2), 200);
        // By item name: order of last occurrences, sums "0.###", the SUB row left out.
        QCOMPARE(reportColumn(r, 2), (QStringList{"B", "a", "A"}));
        QCOMPARE(reportColumn(r, 5), (QStringList{"3", "1", "3.75"}));
        QCOMPARE(w.SumGrid->currentRow(), 1);
        // Progress over the sheet rows went through the main window's host and ended.
        QCOMPARE(d.host.begins, 1);
        QCOMPARE(d.host.ends, 1);
        QCOMPARE(d.host.lastMaximum, kRows.size());
    }

    void groupingButtonsUseTheActiveDocument()
    {
        LinkedDocument d;
        fillDocument(d.doc, kRows);
        TFrmTotalSort w(d.link());

        w.RBtnBw->click();
        QVERIFY(w.RBtnBw->isChecked());
        QCOMPARE(reportColumn(w.report(), 3), (QStringList{"一层", "二层"}));
        QCOMPARE(reportColumn(w.report(), 5), (QStringList{"3.5", "4.25"}));

        w.RBtnDebh->click();
        QCOMPARE(reportColumn(w.report(), 1), (QStringList{"*", "1-2", "1-1", "!"}));

        // Another document becomes active: nothing changes until a button is clicked.
        SheetDocument other;
        fillDocument(other, {{"", "X", "", "", "", "7"}});
        d.active = &other;
        QCOMPARE(w.report().rowCount(), 5);
        w.RBtnName->click();
        QCOMPARE(reportColumn(w.report(), 2), QStringList{"X"});
        w.RBtnName->click(); // pressing the checked button again rebuilds too
        QCOMPARE(reportColumn(w.report(), 5), QStringList{"7"});

        // No document open: the header row alone.
        d.active = nullptr;
        w.RBtnBw->click();
        QCOMPARE(w.report().rowCount(), 1);
        QCOMPARE(w.report().text(5, 0), QStringLiteral("数量"));
    }

    void rowColours_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<quint32>("color"); // 0xFFFFFFFF: the grid's own colour
        QTest::newRow("chapter") << "*" << quint32(0x00FFFF00);
        QTest::newRow("summary colour") << "!" << quint32(0x0000FF00);
        QTest::newRow("ordinary") << "1-1" << quint32(0xFFFFFFFF);
        QTest::newRow("star with blank") << "* " << quint32(0xFFFFFFFF);
    }
    void rowColours()
    {
        QFETCH(QString, code);
        QFETCH(quint32, color);
        LinkedDocument d;
        fillDocument(d.doc, {{code, "名", "", "", "", "1"}});
        TFrmTotalSort w(d.link());
        w.RBtnDebh->click();
        QCOMPARE(w.report().text(1, 1), code);
        QCOMPARE(w.rowColor(1), color);
        // What the grid paints: every column but 序号 in the row colour.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QImage image = w.SumGrid->viewport()->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        for (int c = 0; c < 7; ++c) {
            const QRect cell = w.SumGrid->cellRect(c, 1);
            QVERIFY(!cell.isEmpty());
            const QColor shown = image.pixelColor(QPoint(cell.right() - 3, cell.center().y()) * ratio);
            if (c == 0 || color == 0xFFFFFFFF)
                QVERIFY2(shown != QColor(0, 255, 255) && shown != QColor(0, 255, 0), qPrintable(shown.name()));
            else
                QCOMPARE(shown, QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF)));
        }
    }

    void sortByName()
    {
        LinkedDocument d;
        fillDocument(d.doc, {{"1", "乙", "p1", "", "", "1"}, {"2", "甲", "p2", "", "", "2"}, {"3", "B", "p3", "", "", "3"}});
        TFrmTotalSort w(d.link());
        w.RBtnBw->click();
        QCOMPARE(reportColumn(w.report(), 2), (QStringList{"乙", "甲", "B"}));
        w.N1->trigger();
        QCOMPARE(reportColumn(w.report(), 2).first(), QStringLiteral("B"));
        // Whole rows move with their names.
        for (int r = 1; r < w.report().rowCount(); ++r) {
            const QString name = w.report().text(2, r);
            const QString part = w.report().text(3, r);
            QCOMPARE(part, name == "乙" ? QStringLiteral("p1") : name == "甲" ? QStringLiteral("p2") : QStringLiteral("p3"));
        }
        QCOMPARE(w.SumGrid->sheet(), &w.report());
    }

    void contextMenuOffersTheSort()
    {
        LinkedDocument d;
        fillDocument(d.doc, kRows);
        TFrmTotalSort w(d.link());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Q_EMIT w.SumGrid->contextMenuRequested(w.SumGrid->mapToGlobal(QPoint(50, 50)));
        QTRY_VERIFY(w.PopupMenu1->isVisible());
        QCOMPARE(w.PopupMenu1->actions(), QList<QAction *>{w.N1});
        w.PopupMenu1->close();
    }

    void singleInstance()
    {
        LinkedDocument d;
        fillDocument(d.doc, kRows);
        QWidget main;
        TFrmTotalSort *first = TFrmTotalSort::showFor(&main, d.link());
        QVERIFY(first && first->isVisible());
        QVERIFY(!first->isModal());
        QCOMPARE(TFrmTotalSort::instance(), first);

        // The command again restores the window without rebuilding it.
        first->RBtnBw->click();
        const int rows = first->report().rowCount();
        first->showMinimized();
        d.active = nullptr;
        QCOMPARE(TFrmTotalSort::showFor(&main, d.link()), first);
        QVERIFY(!first->isMinimized());
        QCOMPARE(first->report().rowCount(), rows);
        QVERIFY(first->RBtnBw->isChecked());

        // Escape does not close it.
        QTest::keyClick(first, Qt::Key_Escape);
        QVERIFY(first->isVisible());

        // Closing frees it and clears the reference; the next command builds anew.
        QPointer<TFrmTotalSort> guard(first);
        first->TBbtnExit->trigger();
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(TFrmTotalSort::instance(), nullptr);
        d.active = &d.doc;
        TFrmTotalSort *second = TFrmTotalSort::showFor(&main, d.link());
        QVERIFY(second->RBtnName->isChecked());
        QCOMPARE(reportColumn(second->report(), 2), (QStringList{"B", "a", "A"}));
        delete second;
    }
};

CALVEX_TEST(TFrmTotalSortTest)
#include "TFrmTotalSortTest.moc"

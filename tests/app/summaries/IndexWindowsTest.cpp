// The auto filter and the chapter index: value lists, filtering the active document's rows and
// showing them again on close, the chapter lists and the double-click that moves the current cell,
// single instances, and doing nothing while no document is open.
#include "SummaryFixture.h"
#include "app/reports/TFrmChapter.h"
#include "app/reports/TFrmFiltrate.h"
#include "grid/SheetGrid.h"
#include "support/TestRegistry.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>

using namespace calvex;
using namespace calvex::test;

namespace {
const QList<QStringList> kRows = {
    {"", "墙", "一层", "a"},
    {"", "Wall", "二层", ""},
    {"", "wall", "一层", "b"},
    {"", "", "", ""},
    {"", "板", "二层", "A"},
};

QStringList comboItems(const QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

QList<bool> hiddenRows(const Sheet &s)
{
    QList<bool> out;
    for (int r = 1; r < s.rowCount(); ++r)
        out << s.rowHidden(r);
    return out;
}

QStringList treeItems(const QTreeWidget *tree)
{
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        out << tree->topLevelItem(i)->text(0);
    return out;
}

void deleteLaterNow()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

class IndexWindowsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        delete TFrmFiltrate::instance();
        delete TFrmChapter::instance();
    }

    void filterLayoutAndValueList()
    {
        LinkedDocument d;
        fillDocument(d.doc, kRows);
        TFrmFiltrate f(d.link());
        QCOMPARE(f.windowTitle(), QStringLiteral("筛选"));
        QCOMPARE(f.size(), QSize(233, 132));
        QCOMPARE(comboItems(f.ComBoxCol), (QStringList{"项目名称", "部位", "变量"}));
        QCOMPARE(f.ComBoxCol->currentIndex(), 0);
        QVERIFY(f.ComBoxText->isEditable());
        QCOMPARE(f.ComBoxText->maxVisibleItems(), 15);
        QCOMPARE(f.BtnFiltrate->text(), QStringLiteral("开始筛选"));
        // Case variants once, empty cells left out, sorted; nothing is chosen yet.
        const QStringList names = comboItems(f.ComBoxText);
        QCOMPARE(names.size(), 4);
        QCOMPARE(names.first(), QStringLiteral("(全部显示)"));
        QVERIFY(names.contains(QStringLiteral("Wall")) != names.contains(QStringLiteral("wall")));
        QVERIFY(f.ComBoxText->currentText().isEmpty());

        f.ComBoxCol->setCurrentIndex(2); // 变量
        QCOMPARE(comboItems(f.ComBoxText), (QStringList{"(全部显示)", "a", "b"}));
        f.ComBoxCol->setCurrentIndex(1);
        QCOMPARE(comboItems(f.ComBoxText), (QStringList{"(全部显示)", "一层", "二层"}));

        // A column whose cells are all empty.
        SheetDocument empty;
        fillDocument(empty, {{"", "x"}, {"", "y"}});
        d.active = &empty;
        f.ComBoxCol->setCurrentIndex(0);
        f.ComBoxCol->setCurrentIndex(1);
        QCOMPARE(comboItems(f.ComBoxText), QStringList{"(全部显示)"});
    }

    void filterHidesAndShows_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QList<bool>>("hidden");
        QTest::newRow("exact case") << 0 << "wall" << QList<bool>{true, true, false, true, true};
        QTest::newRow("other case") << 0 << "Wall" << QList<bool>{true, false, true, true, true};
        QTest::newRow("trailing blank matches nothing") << 0 << "墙 " << QList<bool>{true, true, true, true, true};
        QTest::newRow("by part") << 1 << "一层" << QList<bool>{false, true, false, true, true};
        QTest::newRow("by variable") << 2 << "A" << QList<bool>{true, true, true, true, false};
    }
    void filterHidesAndShows()
    {
        QFETCH(int, column);
        QFETCH(QString, value);
        QFETCH(QList<bool>, hidden);
        LinkedDocument d;
        fillDocument(d.doc, kRows);
        TFrmFiltrate f(d.link());
        f.ComBoxCol->setCurrentIndex(column);
        f.ComBoxText->setEditText(value);
        f.BtnFiltrate->click();
        QCOMPARE(hiddenRows(d.doc.sheet()), hidden);
        QVERIFY(!d.doc.sheet().rowHidden(0));
        QCOMPARE(d.host.begins, 1);
        QCOMPARE(d.host.ends, 1);
        QCOMPARE(d.host.lastMaximum, kRows.size());
        QVERIFY(d.host.messages.isEmpty());

        f.ComBoxText->setCurrentIndex(0); // (全部显示)
        f.BtnFiltrate->click();
        QCOMPARE(hiddenRows(d.doc.sheet()), QList<bool>(kRows.size(), false));
    }

    void emptyValueAsksForOne()
    {
        LinkedDocument d;
        fillDocument(d.doc, kRows);
        TFrmFiltrate f(d.link());
        f.ComBoxText->setEditText(QStringLiteral("   "));
        f.BtnFiltrate->click();
        QCOMPARE(d.host.messages, QStringList{"请先选择“筛选内容”"});
        QCOMPARE(hiddenRows(d.doc.sheet()), QList<bool>(kRows.size(), false));
        QCOMPARE(d.host.begins, 0);
    }

    // Closing shows every row of the document active then, which need not be the one filtered.
    void closingShowsAllRows()
    {
        LinkedDocument d;
        fillDocument(d.doc, kRows);
        SheetDocument other;
        fillDocument(other, kRows);
        for (int r = 1; r < other.sheet().rowCount(); ++r)
            other.sheet().setRowHidden(r, true);
        TFrmFiltrate *f = TFrmFiltrate::showFor(nullptr, d.link());
        QCOMPARE(TFrmFiltrate::instance(), f);
        QCOMPARE(TFrmFiltrate::showFor(nullptr, d.link()), f); // one instance
        f->ComBoxText->setEditText(QStringLiteral("板"));
        f->BtnFiltrate->click();
        QCOMPARE(hiddenRows(d.doc.sheet()), (QList<bool>{true, true, true, true, false}));

        f->close();
        deleteLaterNow();
        QCOMPARE(TFrmFiltrate::instance(), nullptr);
        QCOMPARE(hiddenRows(d.doc.sheet()), QList<bool>(kRows.size(), false));

        f = TFrmFiltrate::showFor(nullptr, d.link());
        f->ComBoxText->setEditText(QStringLiteral("板"));
        f->BtnFiltrate->click();
        d.active = &other;
        f->close();
        deleteLaterNow();
        QCOMPARE(hiddenRows(other.sheet()), QList<bool>(kRows.size(), false));
        QCOMPARE(hiddenRows(d.doc.sheet()), (QList<bool>{true, true, true, true, false}));
    }

    void filterWithoutDocument()
    {
        LinkedDocument d;
        d.active = nullptr;
        TFrmFiltrate *f = TFrmFiltrate::showFor(nullptr, d.link());
        QCOMPARE(f->ComBoxText->count(), 0);
        f->ComBoxText->setEditText(QStringLiteral(""));
        f->BtnFiltrate->click(); // no message either
        f->ComBoxCol->setCurrentIndex(1);
        QVERIFY(d.host.messages.isEmpty());
        QCOMPARE(d.host.begins, 0);
        f->close();
        deleteLaterNow();
        QCOMPARE(TFrmFiltrate::instance(), nullptr);
        QCOMPARE(d.host.begins, 0);
    }

    void chapterLayoutAndLists()
    {
        LinkedDocument d;
        fillDocument(d.doc, {
            {"*", "第一章"},
            {"", "B", "", "", "SUB", "", "", "", "", "SUB"},
            {"*", ""},
            {"", "A", "", "", "SUN", "", "", "", "", "SUN"},
            {"*", "第二章"},
            {"", "A", "", "", "SUB", "", "", "", "", "SUB"},
        });
        TFrmChapter *c = TFrmChapter::showFor(nullptr, d.link());
        QCOMPARE(c->windowTitle(), QStringLiteral("章节索引"));
        QCOMPARE(c->size(), QSize(345, 482));
        QCOMPARE(c->RadioBtnFB->text(), QStringLiteral("章节(*)"));
        QCOMPARE(c->RadioBtnSUB->text(), QStringLiteral("SUB汇总"));
        QCOMPARE(c->RadioBtnSUN->text(), QStringLiteral("SUN汇总"));
        QVERIFY(c->RadioBtnFB->isChecked());
        QCOMPARE(c->y(), TFrmChapter::kTop);
        const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
        QCOMPARE(c->x() + c->frameGeometry().width() + TFrmChapter::kRightGap, screenWidth);

        QCOMPARE(treeItems(c->TreeViewIndex), (QStringList{"第一章", "第二章"}));
        c->RadioBtnSUB->click();
        QCOMPARE(treeItems(c->TreeViewIndex), (QStringList{"B", "A"}));
        c->RadioBtnSUN->click();
        QCOMPARE(treeItems(c->TreeViewIndex), QStringList{"A"});

        // Sheet edits do not refresh the list; restoring does not rebuild it; a click does.
        d.doc.sheet().setText(2, 4, QStringLiteral("A2"));
        QCOMPARE(TFrmChapter::showFor(nullptr, d.link()), c);
        QCOMPARE(treeItems(c->TreeViewIndex), QStringList{"A"});
        c->RadioBtnSUN->click();
        QCOMPARE(treeItems(c->TreeViewIndex), QStringList{"A2"});

        // No document: building does nothing.
        d.active = nullptr;
        c->RadioBtnFB->click();
        QCOMPARE(treeItems(c->TreeViewIndex), QStringList{"A2"});
        c->close();
        deleteLaterNow();
        QCOMPARE(TFrmChapter::instance(), nullptr);
    }

    // Double-clicking an entry makes the first qualifying row of that name current in column 2 and
    // scrolls it into view; the row above is visited first.
    void doubleClickMovesTheCurrentCell()
    {
        LinkedDocument d;
        QList<QStringList> rows;
        for (int r = 1; r <= 300; ++r)
            rows << QStringList{"", QStringLiteral("行%1").arg(r)};
        rows[9] = QStringList{"", "B", "", "", "SUB", "", "", "", "", "SUB"};   // row 10
        rows[239] = QStringList{"", "A", "", "", "SUB", "", "", "", "", "SUB"}; // row 240
        rows[279] = QStringList{"", "B", "", "", "SUB", "", "", "", "", "SUB"}; // row 280
        rows[149] = QStringList{"", "A"};                                      // not a SUB row
        fillDocument(d.doc, rows);

        SheetGrid grid;
        grid.setSheet(&d.doc.sheet());
        grid.resize(500, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        ActiveDocumentLink link = d.link();
        link.showCell = [&](int col, int row) {
            d.shownCells.append({col, row});
            grid.setCurrentCell(col, row);
        };

        TFrmChapter *c = TFrmChapter::showFor(nullptr, link);
        QVERIFY(QTest::qWaitForWindowExposed(c));
        c->RadioBtnSUB->click();
        QCOMPARE(treeItems(c->TreeViewIndex), (QStringList{"B", "A", "B"}));

        const QRect second = c->TreeViewIndex->visualItemRect(c->TreeViewIndex->topLevelItem(1));
        QTest::mouseClick(c->TreeViewIndex->viewport(), Qt::LeftButton, {}, second.center());
        QTest::mouseDClick(c->TreeViewIndex->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(d.shownCells, (QList<QPair<int, int>>{{2, 239}, {2, 240}}));
        QCOMPARE(grid.currentCol(), 2);
        QCOMPARE(grid.currentRow(), 240);
        QVERIFY(!grid.cellRect(2, 240).isEmpty()); // scrolled into view

        // The last "B" leads to the first B row.
        d.shownCells.clear();
        const QRect third = c->TreeViewIndex->visualItemRect(c->TreeViewIndex->topLevelItem(2));
        QTest::mouseClick(c->TreeViewIndex->viewport(), Qt::LeftButton, {}, third.center());
        QTest::mouseDClick(c->TreeViewIndex->viewport(), Qt::LeftButton, {}, third.center());
        QCOMPARE(grid.currentRow(), 10);
        QVERIFY(!grid.cellRect(2, 10).isEmpty());

        // An entry whose row lost its name leads nowhere; nothing selected does nothing.
        d.doc.sheet().setText(2, 240, QStringLiteral("改名"));
        d.shownCells.clear();
        QTest::mouseClick(c->TreeViewIndex->viewport(), Qt::LeftButton, {}, second.center());
        QTest::mouseDClick(c->TreeViewIndex->viewport(), Qt::LeftButton, {}, second.center());
        QVERIFY(d.shownCells.isEmpty());
        c->TreeViewIndex->clearSelection();
        c->TreeViewIndex->setCurrentItem(nullptr);
        c->TreeViewIndexDblClick();
        QVERIFY(d.shownCells.isEmpty());
        QCOMPARE(grid.currentRow(), 10);
        grid.setSheet(nullptr);
    }
};

CALVEX_TEST(IndexWindowsTest)
#include "IndexWindowsTest.moc"

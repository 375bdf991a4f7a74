// The "=" panel: typing "=" in the formula editor opens it under the cell, choosing a function, a
// variable or a library entry by double-click, Enter or Space edits and commits the formula, headings
// do nothing, the lists are rebuilt when the panel gets the focus and it hides when the focus leaves.
#include "support/TestRegistry.h"

#include "SheetWindowFixture.h"
#include "app/calc/TPageFun.h"
#include "engine/util/CodePage.h"
#include "grid/GridEventHandler.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>

using namespace calvex;
using namespace calvex::test;

namespace {

// The document window's part: "=" in the formula column opens the panel instead of being typed.
class EqualsHandler : public GridEventHandler {
public:
    TPageFun *panel = nullptr;
    bool canEditAcceptKey(int col, int row, QChar key) override
    {
        if (col == Col::Formula && key == u'=') {
            panel->popupUnder(col, row);
            return false;
        }
        return true;
    }
};

int rowOf(const QListWidget *list, const QString &startsWith)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().startsWith(startsWith))
            return i;
    return -1;
}

void doubleClick(QListWidget *list, int row)
{
    list->scrollToItem(list->item(row));
    const QPoint at = list->visualItemRect(list->item(row)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class TPageFunTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<SheetWindow> w;
    TPageFun *panel = nullptr;
    EqualsHandler handler;

    QLineEdit *editor() const { return w->grid->editorLineEdit(); }

    // Opens the editor on the formula of `row`, types `keys` (ending in "=" opens the panel).
    void typeInFormula(int row, const QString &keys)
    {
        w->grid->setCurrentCell(Col::Formula, row);
        QVERIFY(w->grid->openEditor());
        editor()->clear();
        QTest::keyClicks(editor(), keys);
    }

private Q_SLOTS:
    void init()
    {
        w = std::make_unique<SheetWindow>();
        panel = new TPageFun(&w->window);
        panel->attach(w->grid, &w->doc);
        panel->setFormulaFile(m_dir.filePath(QStringLiteral("Formula.dat")));
        QFile::remove(panel->formulaFile());
        handler.panel = panel;
        w->grid->setEventHandler(&handler);
        // X = 4 on row 1
        w->input(Col::Variable, 1, QStringLiteral("X"));
        w->input(Col::Formula, 1, QStringLiteral("4"));
        QCOMPARE(w->s.text(Col::Quantity, 1), QStringLiteral("4"));
        QVERIFY(w->showActive());
    }
    void cleanup()
    {
        w->grid->setEventHandler(nullptr);
        w.reset();
        delete TFrmDebugAuto::instance();
    }

    void equalsOpensPanelUnderTheCell()
    {
        QCOMPARE(panel->count(), 3);
        QCOMPARE(panel->tabText(0), QStringLiteral("系统函数"));
        QCOMPARE(panel->tabText(1), QStringLiteral("工程变量"));
        QCOMPARE(panel->tabText(2), QStringLiteral("自定义变量"));
        QVERIFY(!panel->isVisible());

        typeInFormula(2, QStringLiteral("2*="));
        QVERIFY(w->grid->isEditing());
        QCOMPARE(editor()->text(), QStringLiteral("2*"));
        QVERIFY(panel->isVisible());
        QCOMPARE(QApplication::focusWidget(), panel->LBxFun);

        const QRect cell = w->grid->cellRect(Col::Formula, 2);
        const QPoint cellBottomLeft = w->grid->viewport()->mapToGlobal(QPoint(cell.left(), cell.top() + cell.height()));
        const QPoint panelTopLeft = panel->mapToGlobal(QPoint(0, 0));
        QCOMPARE(panelTopLeft.x(), cellBottomLeft.x());
        QCOMPARE(panelTopLeft.y(), cellBottomLeft.y() + 6);
        QCOMPARE(panel->width(), cell.width() + 20);

        // LBxVar was built when the panel got the focus.
        QCOMPARE(panel->LBxVar->count(), 2);
        QCOMPARE(panel->LBxVar->item(0)->text(), QStringLiteral("──变量名─────项目名称────部位────数量"));
        QCOMPARE(panel->LBxVar->item(1)->text(), QStringLiteral("X：\\\\4\\"));
        QCOMPARE(panel->ListCustom->count(), 7); // notice, heading, five built-in entries
    }

    void functionCommitsAndEvaluates()
    {
        typeInFormula(2, QStringLiteral("2*="));
        const int sqrtRow = rowOf(panel->LBxFun, QStringLiteral("sqrt(X)"));
        QVERIFY(sqrtRow > 0);
        doubleClick(panel->LBxFun, sqrtRow);
        QVERIFY(!panel->isVisible());
        QVERIFY(!w->grid->isEditing());
        QCOMPARE(w->s.text(Col::Formula, 2), QStringLiteral("2*sqrt(X)"));
        QCOMPARE(w->s.text(Col::Quantity, 2), QStringLiteral("4"));
        QCOMPARE(QApplication::focusWidget(), w->grid);
        QVERIFY(w->host.diagnosedRows.isEmpty());
    }

    void chooseByKey_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<bool>("editing");
        QTest::newRow("function, Enter") << 0 << "abs(X)" << int(Qt::Key_Return) << "2*abs(X)" << "8" << false;
        QTest::newRow("function, Space") << 0 << "()" << int(Qt::Key_Space) << "2*()" << "公式错误" << false;
        QTest::newRow("variable, Enter: editor open again") << 1 << "X：" << int(Qt::Key_Return) << "2*X" << "8" << true;
        QTest::newRow("variable, Space") << 1 << "X：" << int(Qt::Key_Space) << "2*X" << "8" << true;
    }
    void chooseByKey()
    {
        QFETCH(int, tab);
        QFETCH(QString, item);
        QFETCH(int, key);
        QFETCH(QString, formula);
        QFETCH(QString, quantity);
        QFETCH(bool, editing);
        typeInFormula(2, QStringLiteral("  2*="));
        panel->setCurrentIndex(tab);
        auto *list = qobject_cast<QListWidget *>(panel->currentWidget());
        QVERIFY(list);
        list->setFocus();
        list->setCurrentRow(rowOf(list, item));
        QTest::keyClick(list, Qt::Key(key));
        QVERIFY(!panel->isVisible());
        QCOMPARE(w->s.text(Col::Formula, 2), formula);
        QCOMPARE(w->s.text(Col::Quantity, 2), quantity);
        QCOMPARE(w->grid->isEditing(), editing);
        if (editing) {
            QCOMPARE(editor()->text(), formula);
            QCOMPARE(editor()->cursorPosition(), int(formula.size()));
            QCOMPARE(QApplication::focusWidget(), editor());
        }
    }

    void headingsDoNothing()
    {
        typeInFormula(2, QStringLiteral("2*="));
        for (int row : {0, rowOf(panel->LBxFun, QStringLiteral("─────符　　号─────"))}) {
            doubleClick(panel->LBxFun, row);
            QVERIFY(panel->isVisible());
            QVERIFY(w->grid->isEditing());
            QCOMPARE(editor()->text(), QStringLiteral("2*"));
        }
        QVERIFY(w->s.text(Col::Formula, 2).isEmpty());
    }

    void libraryEntry_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expectedName");
        QTest::addColumn<QString>("expectedVariable");
        QTest::addColumn<QString>("expectedFormula");
        QTest::newRow("empty row") << "" << "" << "=" << "扇形的面积" << "SM" << "(J/360)*pi*R^2";
        QTest::newRow("blank name and variable") << "  " << " " << "=" << "扇形的面积" << "SM" << "(J/360)*pi*R^2";
        QTest::newRow("row with name and variable") << "挖土方" << "W" << "2*=" << "挖土方" << "W" << "2*(J/360)*pi*R^2";
    }
    void libraryEntry()
    {
        QFETCH(QString, name);
        QFETCH(QString, variable);
        QFETCH(QString, typed);
        w->put(Col::Name, 3, name);
        w->put(Col::Variable, 3, variable);
        typeInFormula(3, typed);
        panel->setCurrentIndex(2);
        const int sm = rowOf(panel->ListCustom, QStringLiteral("SM "));
        QCOMPARE(sm, 2);
        doubleClick(panel->ListCustom, sm);
        QFETCH(QString, expectedName);
        QFETCH(QString, expectedVariable);
        QFETCH(QString, expectedFormula);
        QVERIFY(!panel->isVisible());
        QCOMPARE(w->s.text(Col::Name, 3), expectedName);
        QCOMPARE(w->s.text(Col::Variable, 3), expectedVariable);
        QCOMPARE(w->s.text(Col::Formula, 3), expectedFormula);
        QCOMPARE(w->s.text(Col::Quantity, 3), QStringLiteral("公式错误")); // J and R are not defined
        QVERIFY(w->grid->isEditing());
        QCOMPARE(editor()->text(), expectedFormula);
        QCOMPARE(editor()->cursorPosition(), int(expectedFormula.size()));
    }

    void formulaFileLinesAsWritten()
    {
        QFile file(panel->formulaFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(CodePage::encode(CodePage::Gbk, QStringLiteral("QM \\ 墙面积 \\ L*H \\L:长,H:高\r\n\r\n   \r\n  TM\\梯形\\(a+b)*h/2\\a,b:底\r\n\r\n")));
        file.close();
        typeInFormula(2, QStringLiteral("="));
        const QStringList expected{QStringLiteral("──变量名─────项目名称────计算公式────说明────"),
                                   QStringLiteral("QM \\ 墙面积 \\ L*H \\L:长,H:高"),
                                   QStringLiteral("  TM\\梯形\\(a+b)*h/2\\a,b:底")};
        QStringList items;
        for (int i = 0; i < panel->ListCustom->count(); ++i)
            items << panel->ListCustom->item(i)->text();
        QCOMPARE(items, expected);

        // Fields are trimmed when the entry is used.
        panel->setCurrentIndex(2);
        doubleClick(panel->ListCustom, 2);
        QCOMPARE(w->s.text(Col::Name, 2), QStringLiteral("梯形"));
        QCOMPARE(w->s.text(Col::Variable, 2), QStringLiteral("TM"));
        QCOMPARE(w->s.text(Col::Formula, 2), QStringLiteral("(a+b)*h/2"));
    }

    void hidesWhenFocusLeavesAndRebuildsOnReturn()
    {
        typeInFormula(2, QStringLiteral("2*="));
        QVERIFY(panel->isVisible());
        w->elsewhere->setFocus(Qt::MouseFocusReason);
        QVERIFY(!panel->isVisible());
        QVERIFY(w->grid->isEditing());
        QCOMPARE(editor()->text(), QStringLiteral("2*"));
        QCOMPARE(QApplication::focusWidget(), editor()); // the sheet has the focus again

        // Moving inside the panel keeps it.
        QTest::keyClicks(editor(), QStringLiteral("="));
        QVERIFY(panel->isVisible());
        panel->setCurrentIndex(1);
        panel->LBxVar->setFocus(Qt::MouseFocusReason);
        QVERIFY(panel->isVisible());

        // Escape leaves it for the editor.
        QTest::keyClick(panel->LBxVar, Qt::Key_Escape);
        QVERIFY(!panel->isVisible());
        QCOMPARE(QApplication::focusWidget(), editor());

        // A variable defined meanwhile shows the next time the panel gets the focus.
        w->input(Col::Variable, 5, QStringLiteral("Y"));
        w->grid->setCurrentCell(Col::Formula, 2);
        QVERIFY(w->grid->openEditor());
        QTest::keyClicks(editor(), QStringLiteral("="));
        QCOMPARE(panel->LBxVar->count(), 3);
        QVERIFY(panel->LBxVar->item(2)->text().startsWith(QStringLiteral("Y：")));
    }

    // Switching tabs by a click on the tab or by Ctrl+Tab keeps the panel open and the half-typed
    // formula in its editor, uncommitted.
    void switchingTabsKeepsThePanel()
    {
        typeInFormula(2, QStringLiteral("2*="));
        QTest::mouseClick(panel->tabBar(), Qt::LeftButton, {}, panel->tabBar()->tabRect(1).center());
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->currentIndex(), 1);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(panel->LBxVar));
        QTest::mouseClick(panel->tabBar(), Qt::LeftButton, {}, panel->tabBar()->tabRect(2).center());
        QVERIFY(panel->isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(panel->ListCustom));

        QTest::keyClick(panel->ListCustom, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(panel->currentIndex(), 0);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(panel->LBxFun));
        QTest::keyClick(panel->LBxFun, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(panel->currentIndex(), 2);
        QVERIFY(panel->isVisible());

        QVERIFY(w->grid->isEditing());
        QCOMPARE(editor()->text(), QStringLiteral("2*"));
        QCOMPARE(w->s.text(Col::Formula, 2), QString()); // nothing committed
        QVERIFY(!TFrmDebugAuto::instance());             // so no failure to diagnose
    }

    // Under the lowest rows of the window the panel opens above the cell, whole.
    void staysInsideTheWindowOnTheLowestRows()
    {
        int lowest = 1;
        const QRect viewport = w->grid->viewport()->rect();
        for (int r = 1; r < w->s.rowCount(); ++r) {
            const QRect cell = w->grid->cellRect(Col::Formula, r);
            if (!cell.isEmpty() && viewport.contains(cell))
                lowest = r;
        }
        QVERIFY(lowest > 10);
        typeInFormula(lowest, QStringLiteral("="));
        QVERIFY(panel->isVisible());
        QVERIFY2(w->window.rect().contains(panel->geometry()),
                 qPrintable(QStringLiteral("%1 %2").arg(panel->geometry().bottom()).arg(w->window.height())));
        const QRect cell = w->grid->cellRect(Col::Formula, lowest);
        const int cellTop = w->grid->viewport()->mapTo(&w->window, cell.topLeft()).y();
        QCOMPARE(panel->geometry().bottom() + 1 + TPageFun::kGapBelowCell, cellTop);
    }

    // Library entries wider than the panel can be scrolled to and read whole in their tool tip.
    void longEntriesCanBeRead()
    {
        typeInFormula(2, QStringLiteral("="));
        panel->setCurrentIndex(2);
        QListWidget *list = panel->ListCustom;
        QTRY_VERIFY(list->horizontalScrollBar()->maximum() > 0);
        const int gm = rowOf(list, QStringLiteral("GM"));
        QVERIFY(gm > 0);
        QCOMPARE(list->item(gm)->toolTip(), list->item(gm)->text());
        QVERIFY(list->visualItemRect(list->item(gm)).width() > list->viewport()->width());
    }

    void rowsAreOwnerDrawn()
    {
        typeInFormula(2, QStringLiteral("="));
        QListWidget *list = panel->LBxFun;
        list->setCurrentRow(2);
        const QImage image = list->viewport()->grab().toImage();
        saveShot(&w->window, QStringLiteral("PageFun"));
        const int x = list->viewport()->width() - 4; // right of every text
        auto colourAt = [&](int row, int dy) {
            const QRect r = list->visualItemRect(list->item(row));
            return image.pixelColor(x, dy < 0 ? r.bottom() : r.top() + dy);
        };
        // Rows hold their whole text line below the 3-pixel margin, separator included: the tail of
        // "J" in "SUMJ(L)" is not cut to read "SUMI(L)".
        const int rowHeight = list->visualItemRect(list->item(0)).height();
        QVERIFY(rowHeight >= TPageFun::kItemHeight);
        QVERIFY2(rowHeight >= 3 + QFontMetrics(list->font()).height() + 1, qPrintable(QString::number(rowHeight)));
        QCOMPARE(colourAt(0, 8), list->palette().color(QPalette::ToolTipBase)); // heading: even
        QCOMPARE(colourAt(1, 8), QColor(Qt::white));
        QCOMPARE(colourAt(2, 8), QColor(0, 0, 128));                              // selected
        QCOMPARE(colourAt(3, 8), QColor(Qt::white));
        QCOMPARE(colourAt(4, 8), list->palette().color(QPalette::ToolTipBase));
        for (int row : {0, 1, 3})
            QCOMPARE(colourAt(row, -1), QColor(220, 142, 14));
        // Black text from 2 pixels on the left, white on the selection.
        auto hasInk = [&](int row, QColor ink) {
            const QRect r = list->visualItemRect(list->item(row));
            for (int y = r.top() + 3; y < r.bottom(); ++y)
                for (int px = 2; px < 40; ++px)
                    if (image.pixelColor(px, y) == ink)
                        return true;
            return false;
        };
        QVERIFY(hasInk(1, Qt::black));
        QVERIFY(hasInk(2, Qt::white));
    }
};

CALVEX_TEST(TPageFunTest)
#include "TPageFunTest.moc"

// The quota library panel of a document window: the tree built from a *.DEK file with the sample book
// on top, lazy sections, applying items by double-click, drop and code lookup (one undo step each,
// the row evaluated), the name search and its clearing, expand/collapse all, the pane toggle of MenDek, opening
// another library and setting it as the default, and the "=" panel of the formula column.
#include "app/calc/TFrmDebugAuto.h"
#include "app/calc/TPageFun.h"
#include "app/quota/QuotaFindDialog.h"
#include "app/quota/QuotaLibraryPanel.h"
#include "app/settings/ModalCatcher.h"
#include "app/settings/TFrmsysset.h"
#include "app/sheet/TFrmChild.h"
#include "app/shell/FileDialogs.h"
#include "app/shell/MessageBoxes.h"
#include "app/shell/TFrmMain.h"
#include "engine/config/IniFile.h"
#include "engine/config/ProgramFolder.h"
#include "engine/config/Settings.h"
#include "engine/gridfile/TZcGridFile.h"
#include "engine/quota/QuotaApply.h"
#include "engine/reports/SummaryReports.h"
#include "engine/sheet/RowKinds.h"
#include "grid/SheetGrid.h"
#include "support/MainWindowFixture.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

using namespace calvex;

namespace {

// Library rows {code or marker, name, unit, price} below a heading row, written as a *.DEK file.
bool writeLibrary(const QString &path, const QList<QStringList> &rows)
{
    // The sheet has room for the heading row plus one row per entry; column 0 stays empty because
    // each entry's fields go into columns 1 to 4.
    Sheet s(5, int(rows.size()) + 1);
    s.setText(1, 0, QStringLiteral("编号"));
    s.setText(2, 0, QStringLiteral("名称"));
    for (int r = 0; r < rows.size(); ++r)
        for (int i = 0; i < rows[r].size(); ++i)
            s.setText(i + 1, r + 1, rows[r][i]);
    // The result is passed back to the caller's QVERIFY, so a failed write stops the test.
    return TZcGridFile(s).SaveToFile(path);
}

// The tests expect a "#" row to open a book at the top of the tree, "*" a chapter, "**" a section,
// and the other rows to be items of the section above them.
const QList<QStringList> kLibrary = {
    {"1-1", "首行挖土", "m3", "1"},  // row 1: never found by code
    {"#", "甲册"},
    {"*", "第一章 土方"},
    {"**", "第一节 挖土"},
    {"1-1", "挖土", "m3", "12.5"},
    {"", ""},                        // an empty row stays inside the section
    {"1-2", "填土方", "m3", "8"},
    {"**", "第二节 运土"},
    {"1-9", "运土 一公里内", "t", "3"},
    {"#", "乙册"},
    {"*", "第二章 砌筑"},
    {"**", "第一节 砖墙"},
    {"3-1", "砖墙 一砖厚", "m3", "300"},
};

// Column 0 texts of the top-level items, in tree order.
QStringList topTexts(QTreeWidget *tv)
{
    QStringList list;
    for (int i = 0; i < tv->topLevelItemCount(); ++i)
        list << tv->topLevelItem(i)->text(0);
    return list;
}

// Column 0 texts of an item's direct children, in order.
QStringList childTexts(QTreeWidgetItem *item)
{
    QStringList list;
    for (int i = 0; i < item->childCount(); ++i)
        list << item->child(i)->text(0);
    return list;
}

} // namespace

// The fixture is held as a member, and the reference members below bind to its fields when the
// test object is built. They are valid only because fx is declared before them.
class QuotaPanelTest : public QObject {
    Q_OBJECT

    test::MainWindowFixture fx;
    MessageBoxes::Script &script = fx.boxes;
    FileDialogs::Script &dialogs = fx.dialogs;
    std::unique_ptr<TFrmMain> &main = fx.main;
    QString libraryPath;
    // Set by openChild in init and reset in cleanup; every accessor below depends on it.
    TFrmChild *child = nullptr;

    // The panel and widgets of the current document window; these are only valid between init and
    // cleanup.
    QuotaLibraryPanel *panel() { return child->Quota; }
    QTreeWidget *tree() { return child->TreeViewDe; }
    SheetGrid *grid() { return child->EGrid; }
    Sheet &sheet() { return child->document().sheet(); }
    // 甲册 > 第一章 土方 > 第一节 挖土
    QTreeWidgetItem *jiaSection() { return tree()->topLevelItem(2)->child(0)->child(0); }
    void select(QTreeWidgetItem *item)
    {
        tree()->setCurrentItem(item);
        // Every later use of the tree's current item acts on the item selected here.
        QVERIFY(item->isSelected());
    }
    void fillRow(int row, const QStringList &texts)
    {
        // Texts map in this order onto code, name, unit, unit price and formula; a shorter list
        // leaves the remaining cells as they are, and the array has room for five.
        const int cols[] = {Col::Code, Col::Name, Col::Unit, Col::UnitPrice, Col::Formula};
        for (int i = 0; i < texts.size(); ++i)
            sheet().setText(cols[i], row, texts[i]);
    }
    QStringList rowTexts(int row)
    {
        // Uses the same column order as fillRow, so a list written by one can be compared with a
        // list read by the other.
        return {sheet().text(Col::Code, row), sheet().text(Col::Name, row), sheet().text(Col::Unit, row),
                sheet().text(Col::UnitPrice, row), sheet().text(Col::Formula, row)};
    }
    // The main window reads the default library from the configuration file when it starts.
    static void setDefaultLibrary(const QString &path)
    {
        // This has to run before startMain, because the library is read only at start-up; init
        // keeps that order.
        QVERIFY(IniFile(configFilePath()).writeString(QStringLiteral("System"), QStringLiteral("DEK"), path));
    }
    void openChild()
    {
        QVERIFY(fx.startMain());
        child = main->NewDocument();
        QVERIFY(child);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The window size is set before setUp creates the main window.
        fx.windowSize = {1280, 800};
        QVERIFY(fx.setUp());
        // The library file is written once into the fixture's home folder and shared by every
        // test.
        libraryPath = fx.home.filePath(QStringLiteral("甲乙.DEK"));
        QVERIFY(writeLibrary(libraryPath, kLibrary));
    }
    void cleanupTestCase()
    {
        fx.tearDown();
        fx.realBoxes();
        // Clearing the running setting keeps this library from carrying over to later test
        // classes.
        Settings::running().dek.clear();
    }
    void init()
    {
        // Empty scripts and the default library come first, because starting the main window loads
        // the library into the new document.
        script = MessageBoxes::Script();
        dialogs = FileDialogs::Script();
        setDefaultLibrary(libraryPath);
        openChild();
    }
    void cleanup()
    {
        child = nullptr;
        fx.tearDown();
        // Removes any debug window a test left behind; equalsPanelInTheWorkspace checks that none
        // exists.
        delete TFrmDebugAuto::instance();
    }

    void treeBuiltFromTheLibrary()
    {
        // The sample book comes first; the file's books follow in reverse file order, 乙册 before
        // 甲册.
        QCOMPARE(topTexts(tree()), (QStringList{"浙江2003建筑定额", "乙册", "甲册"}));
        QVERIFY(!tree()->topLevelItem(0)->isExpanded()); // the sample starts collapsed
        QVERIFY(tree()->topLevelItem(1)->isExpanded());  // the book found last in the file
        QVERIFY(!tree()->topLevelItem(2)->isExpanded());
        QCOMPARE(childTexts(tree()->topLevelItem(0)), (QStringList{"A.1 土(石)方工程", "A.4 混凝土及钢筋混凝土工程"}));
        // The placeholder text 5 is the library row of the section's first item: row 1 is 首行挖土,
        // row 2 is #, row 3 is *, row 4 is **, and row 5 is 1-1 挖土.
        QCOMPARE(childTexts(jiaSection()), QStringList{"5"}); // the placeholder: first item row
        QCOMPARE(tree()->indentation(), 19);
        QCOMPARE(tree()->visualItemRect(tree()->topLevelItem(0)).height(), 18);
        QCOMPARE(tree()->dragDropMode(), QAbstractItemView::DragOnly);
        QVERIFY(script.texts.isEmpty());
        QVERIFY(child->TlBtnOpen->isEnabled());
        // A first splitter size of 0 means the tree pane starts hidden.
        QCOMPARE(child->RzSplitter1->sizes().value(0), 0); // the pane starts collapsed
    }

    void withoutLibraryOnlyTheSample()
    {
        // Closes the window opened by init, so that restarting reads the new default library.
        cleanup();
        setDefaultLibrary(fx.home.filePath(QStringLiteral("missing.DEK")));
        openChild();
        // A missing library file leaves only the sample book, with no message box.
        QCOMPARE(topTexts(tree()), QStringList{"浙江2003建筑定额"});
        QVERIFY(script.texts.isEmpty());
    }

    void sectionFilledOnceOnExpansion()
    {
        QTreeWidgetItem *section = jiaSection();
        QuotaNode *node = panel()->nodeOf(section);
        // The tests show image 0 for a closed node, 1 for an open one and 2 for an item.
        QCOMPARE(QuotaLibraryPanel::TreeViewDeGetImageIndex(*node), 0);
        section->setExpanded(true);
        // Each item joins code, name, unit and price with backslashes; the empty library row
        // becomes three backslashes. The section ends at the next "**" row, so 1-9 is not
        // included.
        QCOMPARE(childTexts(section), (QStringList{"1-1\\挖土\\m3\\12.5", "\\\\\\", "1-2\\填土方\\m3\\8"}));
        QCOMPARE(QuotaLibraryPanel::TreeViewDeGetImageIndex(*node), 1);
        QCOMPARE(QuotaLibraryPanel::TreeViewDeGetImageIndex(*panel()->nodeOf(section->child(0))), 2);
        QTreeWidgetItem *first = section->child(0);
        section->setExpanded(false);
        QCOMPARE(QuotaLibraryPanel::TreeViewDeGetImageIndex(*node), 0);
        section->setExpanded(true);
        QCOMPARE(section->childCount(), 3);
        // Expanding a second time reuses the children; the placeholder is replaced only on the
        // first expansion.
        QCOMPARE(section->child(0), first); // not created again
    }

    // A row holding only a formula is filled in place; a row with a code or a name is kept, and a
    // new row is inserted below it.
    void doubleClickApplies_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("filledRow");
        QTest::newRow("formula only: current row") << QStringList{"", "", "", "", "2*3"} << 1;
        QTest::newRow("code present: new row below") << QStringList{"9-9", "", "", "", ""} << 2;
        QTest::newRow("name present: new row below") << QStringList{"", "别的", "", "", ""} << 2;
    }
    void doubleClickApplies()
    {
        QFETCH(QStringList, before);
        QFETCH(int, filledRow);
        fillRow(1, before);
        fillRow(2, {"下一行"});
        const int rows = sheet().rowCount();
        grid()->setCurrentCell(Col::Code, 1);
        jiaSection()->setExpanded(true);
        // Child 1 is the empty library row, so child 2 is 1-2 填土方.
        QTreeWidgetItem *item = jiaSection()->child(2);
        // The pane has to be opened and the item scrolled into view before the mouse is used, or
        // the click would miss it.
        panel()->openPane();
        tree()->scrollToItem(item);
        QVERIFY(tree()->viewport()->rect().contains(tree()->visualItemRect(item).center()));
        const QPoint at = tree()->visualItemRect(item).center();
        // The single click selects the item, so the double-click applies that one.
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(main->statusText(0), QStringLiteral("双击节点套定额"));
        QCOMPARE(rowTexts(filledRow).mid(0, 4), (QStringList{"1-2", "填土方", "m3", "8"}));
        // The row count grows by one only when a row was inserted.
        QCOMPARE(sheet().rowCount(), filledRow == 1 ? rows : rows + 1);
        QCOMPARE(sheet().text(Col::Code, filledRow + 1), QStringLiteral("下一行"));
        QCOMPARE(child->document().modified, 1);
        if (filledRow == 1) {
            QCOMPARE(sheet().text(Col::Formula, 1), QStringLiteral("2*3"));
            // Quantity 2*3 = 6 times the unit price 8 gives 48.00.
            QCOMPARE(sheet().text(Col::TotalPrice, 1), QStringLiteral("48.00")); // 6 × 8, evaluated at once
        }
        // One undo takes the whole application back, the inserted row included.
        grid()->undo();
        QCOMPARE(sheet().rowCount(), rows);
        // Pads before to five entries, so it compares with rowTexts, which always returns five.
        QCOMPARE(rowTexts(1), before + QStringList(5 - before.size(), QString()));
        QCOMPARE(sheet().text(Col::Code, 2), QStringLiteral("下一行"));
    }

    void doubleClickOnTitlesDoesNothing()
    {
        fillRow(1, {"", "", "", "", "1"});
        grid()->setCurrentCell(Col::Code, 1);
        // Book, chapter and section titles are tried in turn; none of them fills the row.
        for (QTreeWidgetItem *item : {tree()->topLevelItem(2), tree()->topLevelItem(2)->child(0), jiaSection()}) {
            select(item);
            panel()->TreeViewDeDblClick();
            QCOMPARE(rowTexts(1), (QStringList{"", "", "", "", "1"}));
        }
        QCOMPARE(child->document().modified, 1); // a section marks the document all the same
    }

    void dropChapterThenItemAndUndoEachDropAtOnce()
    {
        // A chapter dropped on row 2 replaces only its code and name; the unit, price and formula
        // stay as they were.
        fillRow(2, {"1-5", "旧名称", "m2", "7", "3*4"});
        select(tree()->topLevelItem(2)->child(0)); // chapter 第一章 土方
        const QPoint onRow2 = grid()->cellRect(Col::Unit, 2).center();
        // A drag is accepted when it starts from this window's tree.
        QVERIFY(panel()->EGridDragOver(tree()));
        QVERIFY(panel()->EGridDragDrop(tree(), onRow2));
        QCOMPARE(main->statusText(0), QStringLiteral("拖拉节点套定额"));
        QCOMPARE(rowTexts(2), (QStringList{"*", "第一章 土方", "m2", "7", "3*4"}));

        jiaSection()->setExpanded(true);
        select(jiaSection()->child(0));
        // Reset here so the check after the item drop shows that the drop itself marks the
        // document.
        child->document().modified = 0;
        fillRow(3, {"", "", "", "", "2*3"});
        // fillRow only writes text; putCellValue also evaluates the formula.
        grid()->putCellValue(Col::Formula, 3, QStringLiteral("2*3")); // typed: quantity 6
        QVERIFY(panel()->EGridDragDrop(tree(), grid()->cellRect(Col::Formula, 3).center()));
        QCOMPARE(rowTexts(3), (QStringList{"1-1", "挖土", "m3", "12.5", "2*3"}));
        // 6 × 12.5 gives 75.00.
        QCOMPARE(sheet().text(Col::TotalPrice, 3), QStringLiteral("75.00"));
        QCOMPARE(child->document().modified, 1);
        // Dropping an item takes nothing out of the tree; the section keeps its three children.
        QCOMPARE(tree()->topLevelItem(2)->child(0)->child(0)->childCount(), 3); // the tree keeps its node

        // One undo step per drop; the price goes back, and so does the 合价.
        grid()->undo();
        QCOMPARE(rowTexts(3), (QStringList{"", "", "", "", "2*3"}));
        // The redo brings back the item drop with its 合价; the next undo takes it away again, so
        // the one after that reaches the chapter drop.
        grid()->redo();
        QCOMPARE(sheet().text(Col::TotalPrice, 3), QStringLiteral("75.00"));
        grid()->undo();
        grid()->undo(); // the chapter drop
        QCOMPARE(rowTexts(2), (QStringList{"1-5", "旧名称", "m2", "7", "3*4"}));
    }

    void dropRefusedFromElsewhere()
    {
        fillRow(2, {"1-5", "旧名称"});
        select(tree()->topLevelItem(2)->child(0));
        child->document().modified = 0;
        // Drags from another tree widget, or with no source, are refused.
        QTreeWidget other;
        QVERIFY(!panel()->EGridDragOver(&other));
        QVERIFY(!panel()->EGridDragOver(nullptr));
        const QPoint onRow2 = grid()->cellRect(Col::Name, 2).center();
        QVERIFY(!panel()->EGridDragDrop(&other, onRow2));
        // A drop whose source is not a tree view of this window, sent to the sheet itself.
        QMimeData mime;
        mime.setText(QStringLiteral("x"));
        // A raw drop event carrying only text is sent to the grid, and it must not be accepted.
        QDropEvent drop(QPointF(onRow2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid()->viewport(), &drop);
        QVERIFY(!drop.isAccepted());
        // Outside every cell.
        QVERIFY(!panel()->EGridDragDrop(tree(), QPoint(-5, -5)));
        QCOMPARE(rowTexts(2).mid(0, 2), (QStringList{"1-5", "旧名称"}));
        QCOMPARE(child->document().modified, 0);
    }

    void codeLookupOnEnter_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("filled"); // name, unit, price; empty list: not found
        QTest::newRow("found") << "1-9" << QStringList{"运土 一公里内", "t", "3"};
        // 1-1 is in both row 1 and row 5, and the lookup fills in row 5's item.
        QTest::newRow("later row of a repeated code") << "1-1" << QStringList{"挖土", "m3", "12.5"};
        QTest::newRow("not found") << "7-77" << QStringList{};
        // The code is also found in the sample book, which has no price for it.
        QTest::newRow("sample book the panel shows") << "1-28" << QStringList{"机械平整场地", "m3", ""};
    }
    void codeLookupOnEnter()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, filled);
        grid()->setCurrentCell(Col::Code, 1);
        QVERIFY(grid()->openEditor());
        QLineEdit *editor = grid()->editorLineEdit();
        editor->setText(code);
        QTest::keyClick(editor, Qt::Key_Return);
        // Both a found and a missing code mark the document.
        QCOMPARE(child->document().modified, 1);
        if (!filled.isEmpty()) {
            QVERIFY(script.texts.isEmpty());
            QVERIFY(!grid()->isEditing());
            QCOMPARE(rowTexts(1).mid(0, 4), QStringList{code} + filled);
            return;
        }
        // Exactly one message is shown, and its text, with its \r line breaks, is checked word for
        // word.
        QCOMPARE(script.texts, QStringList{QuotaApply::notFoundMessage(code)});
        QCOMPARE(script.texts.first(), QStringLiteral("你查找的定额： \"") + code
                     + QStringLiteral("\" 没有找到？\r\r请检查：1、定额编号是否输入有误。\r\r        2、当前工程是否打开定额库。"));
        QVERIFY(grid()->isEditing()); // the Enter was swallowed
        // The code is left selected so that typing replaces it; nothing is written to the sheet.
        QCOMPARE(grid()->editorLineEdit()->selectedText(), code);
        QCOMPARE(sheet().text(Col::Code, 1), QString());
        QCOMPARE(sheet().text(Col::Name, 1), QString());
    }

    // A code typed and Enter, then Ctrl+Z: the row is as it was, no 合价 left behind for the direct
    // cost bill; Ctrl+Y brings the whole application back.
    void codeLookupUndoneLeavesNoMoney()
    {
        grid()->setCurrentCell(Col::Formula, 1);
        // The formula is entered first, giving quantity 6, so the lookup can price the row at
        // once: 6 × 8 = 48.00.
        grid()->putCellValue(Col::Formula, 1, QStringLiteral("2*3"));
        grid()->setCurrentCell(Col::Code, 1);
        QVERIFY(grid()->openEditor());
        grid()->editorLineEdit()->setText(QStringLiteral("1-2"));
        QTest::keyClick(grid()->editorLineEdit(), Qt::Key_Return);
        QCOMPARE(rowTexts(1), (QStringList{"1-2", "填土方", "m3", "8", "2*3"}));
        QCOMPARE(sheet().text(Col::TotalPrice, 1), QStringLiteral("48.00"));
        auto money = [this] {
            // The total is read from column 6 of the last row of the direct cost report.
            const Sheet report = SummaryReports::directCost(sheet()).report;
            return report.text(6, report.rowCount() - 1); // 合   计
        };
        QCOMPARE(money(), QStringLiteral("48.00"));

        // The focus goes to the grid so that Ctrl+Z and Ctrl+Y reach its own undo and redo.
        grid()->setFocus();
        QTest::keyClick(grid(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(rowTexts(1), (QStringList{"", "", "", "", "2*3"}));
        QCOMPARE(sheet().text(Col::TotalPrice, 1), QString());
        // The quantity remains because the formula was entered before the lookup.
        QCOMPARE(sheet().text(Col::Quantity, 1), QStringLiteral("6"));
        QCOMPARE(money(), QStringLiteral("0.00"));
        QTest::keyClick(grid(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(rowTexts(1), (QStringList{"1-2", "填土方", "m3", "8", "2*3"}));
        QCOMPARE(sheet().text(Col::TotalPrice, 1), QStringLiteral("48.00"));
    }

    // With a real message box on screen the editor keeps its text for the correction.
    void notFoundEditorSurvivesTheMessageBox()
    {
        // With no script, a real message box is shown. The script is restored right after the key
        // press, before any comparison can stop the test.
        MessageBoxes::setScript(nullptr);
        grid()->setCurrentCell(Col::Code, 1);
        QVERIFY(grid()->openEditor());
        QLineEdit *editor = grid()->editorLineEdit();
        editor->setText(QStringLiteral("7-77"));
        QString shown;
        // The timer fires inside the modal box's event loop, 100 ms after it opens; it records the
        // text and closes the box.
        QTimer::singleShot(100, this, [&shown] {
            if (QWidget *box = QApplication::activeModalWidget()) {
                if (auto *mb = qobject_cast<QMessageBox *>(box))
                    shown = mb->text();
                box->close();
            }
        });
        // This call returns only once the modal box has been closed.
        QTest::keyClick(editor, Qt::Key_Return);
        MessageBoxes::setScript(&script);
        QCOMPARE(shown, QuotaApply::notFoundMessage(QStringLiteral("7-77")));
        QVERIFY(grid()->isEditing());
        QCOMPARE(grid()->editorLineEdit()->selectedText(), QStringLiteral("7-77"));
        QCOMPARE(sheet().text(Col::Code, 1), QString());
    }

    void starIsNeverLookedUp()
    {
        grid()->setCurrentCell(Col::Code, 1);
        QVERIFY(grid()->openEditor());
        grid()->editorLineEdit()->setText(QStringLiteral("*"));
        QTest::keyClick(grid()->editorLineEdit(), Qt::Key_Return);
        QVERIFY(script.texts.isEmpty());
        QVERIFY(!grid()->isEditing());
        // The star is committed as it is, with no lookup and no message.
        QCOMPARE(sheet().text(Col::Code, 1), QStringLiteral("*"));
    }

    void searchReplacesAndClears()
    {
        // F1 opens the find dialog, and the find button hides it again and runs the search.
        panel()->F1->trigger();
        QVERIFY(panel()->FindDialog1->isVisible());
        panel()->FindDialog1->setFindText(QStringLiteral("土"));
        QTest::mouseClick(panel()->FindDialog1->BtnFind, Qt::LeftButton);
        QVERIFY(!panel()->FindDialog1->isVisible());
        QTreeWidgetItem *top = tree()->topLevelItem(0);
        // Every kind of row whose name contains the text, row 1 included.
        QCOMPARE(top->text(0), QStringLiteral("查找定额：\"土\" 共找到：7记录"));
        QCOMPARE(childTexts(top), (QStringList{"1-1\\首行挖土\\m3\\1", "*\\第一章 土方\\\\", "**\\第一节 挖土\\\\",
                                               "1-1\\挖土\\m3\\12.5", "1-2\\填土方\\m3\\8", "**\\第二节 运土\\\\",
                                               "1-9\\运土 一公里内\\t\\3"}));
        QVERIFY(top->isExpanded());
        // The sample book moves down below the result node.
        QCOMPARE(tree()->topLevelItem(1)->text(0), QStringLiteral("浙江2003建筑定额"));

        // A hit is dropped like an item; a double-click on it does nothing.
        select(top->child(5));
        QVERIFY(panel()->EGridDragDrop(tree(), grid()->cellRect(Col::Name, 1).center()));
        QCOMPARE(rowTexts(1).mid(0, 4), (QStringList{"**", "第二节 运土", "", ""}));
        grid()->setCurrentCell(Col::Code, 5);
        // Row 5 was never filled, so its empty code shows that the double-click applied nothing.
        panel()->TreeViewDeDblClick();
        QCOMPARE(sheet().text(Col::Code, 5), QString());

        // A second search replaces the first; one without hits says so and stays with its count.
        panel()->FindDialog1Find(QStringLiteral("砖墙"));
        // Two rows match: the section 第一节 砖墙 and the item 3-1.
        QCOMPARE(topTexts(tree()).mid(0, 2), (QStringList{"查找定额：\"砖墙\" 共找到：2记录", "浙江2003建筑定额"}));
        panel()->FindDialog1Find(QStringLiteral("不存在"));
        QCOMPARE(script.texts, QStringList{"不存在：没有找到？"});
        QCOMPARE(topTexts(tree()).mid(0, 2), (QStringList{"查找定额：\"不存在\" 共找到：0记录", "浙江2003建筑定额"}));
        // One result node plus the sample book and the two books; a second search does not add
        // another node.
        QCOMPARE(tree()->topLevelItemCount(), 4);

        // C2 removes the result node; with none left, it only shows a message.
        panel()->C2->trigger();
        QCOMPARE(topTexts(tree()), (QStringList{"浙江2003建筑定额", "乙册", "甲册"}));
        panel()->C2->trigger();
        QCOMPARE(script.texts.last(), QStringLiteral("没有查找定额!"));
        QCOMPARE(tree()->topLevelItemCount(), 3);
    }

    void expandAllFillsEverySection()
    {
        // E1 opens every node and fills each section on the way: child 1 of 甲册's chapter is 第二节
        // 运土, and 乙册's one section holds 3-1.
        panel()->E1->trigger();
        QTreeWidgetItem *jia = tree()->topLevelItem(2);
        QVERIFY(jia->isExpanded());
        QVERIFY(jia->child(0)->child(1)->isExpanded());
        QCOMPARE(childTexts(jia->child(0)->child(1)), QStringList{"1-9\\运土 一公里内\\t\\3"});
        QCOMPARE(childTexts(tree()->topLevelItem(1)->child(0)->child(0)), QStringList{"3-1\\砖墙 一砖厚\\m3\\300"});
        QVERIFY(tree()->topLevelItem(0)->child(0)->child(0)->isExpanded());
        // S1 closes nested nodes as well as top-level ones, and the image goes back to closed.
        panel()->S1->trigger();
        for (int i = 0; i < 3; ++i)
            QVERIFY(!tree()->topLevelItem(i)->isExpanded());
        QVERIFY(!jia->child(0)->child(1)->isExpanded());
        QCOMPARE(QuotaLibraryPanel::TreeViewDeGetImageIndex(*panel()->nodeOf(jia)), 0);
    }

    void menDekTogglesThePane()
    {
        QAction *menu = main->action(QStringLiteral("MenDek"));
        QAction *button = main->action(QStringLiteral("TBbtnDek"));
        menu->trigger();
        // Opening gives the pane 215 and sets image 22 on both the menu item and the tool button;
        // closing sets 15 on both.
        QCOMPARE(child->RzSplitter1->sizes().value(0), 215);
        QCOMPARE(menu->property("imageIndex").toInt(), 22);
        QCOMPARE(button->property("imageIndex").toInt(), 22);
        button->trigger();
        QCOMPARE(child->RzSplitter1->sizes().value(0), 0);
        QCOMPARE(menu->property("imageIndex").toInt(), 15);
        QCOMPARE(button->property("imageIndex").toInt(), 15);

        // The panel's own exit collapses it; the toggle brings back the width it had.
        const int total = child->RzSplitter1->sizes().value(1);
        child->RzSplitter1->setSizes({260, total - 260});
        child->TlBtnExit->trigger();
        QCOMPARE(child->RzSplitter1->sizes().value(0), 0);
        menu->trigger();
        // The toggle reopens the pane at the 260 it had before the exit, not at 215.
        QCOMPARE(child->RzSplitter1->sizes().value(0), 260);
    }

    void openAnotherLibraryAndMakeItTheDefault()
    {
        const QString other = fx.home.filePath(QStringLiteral("丙.DEK"));
        QVERIFY(writeLibrary(other, {{"#", "丙册"}, {"*", "第九章"}}));
        // A search is run first, so the check after opening shows that its result node is gone.
        panel()->FindDialog1Find(QStringLiteral("土"));
        dialogs.answers = QStringList{other};
        child->TlBtnOpen->trigger();
        // The open records its dialog title and filter in the script.
        QCOMPARE(dialogs.titles, QStringList{"打开定额库"});
        QCOMPARE(dialogs.filters, QStringList{"定额库(*.DEK)|*.DEK"});
        QCOMPARE(topTexts(tree()), (QStringList{"浙江2003建筑定额", "丙册"}));
        // The loading text goes when the library is in.
        QVERIFY2(main->statusText(1).startsWith(QStringLiteral("行:1  列:1")), qPrintable(main->statusText(1)));

        // TlBtnSave writes the shown library's path as DEK in the configuration file and into the
        // running settings.
        child->TlBtnSave->trigger();
        QCOMPARE(IniFile(configFilePath()).readString(QStringLiteral("system"), QStringLiteral("DEK")), other);
        QCOMPARE(Settings::running().dek, other);

        // Cancel keeps the tree; a library file that is gone is not made the default.
        child->TlBtnOpen->trigger();
        QCOMPARE(topTexts(tree()), (QStringList{"浙江2003建筑定额", "丙册"}));
        QVERIFY(QFile::remove(other));
        // The default is set back to the first library before saving, so the unchanged value shows
        // that a file which is gone is not written.
        IniFile(configFilePath()).writeString(QStringLiteral("System"), QStringLiteral("DEK"), libraryPath);
        child->TlBtnSave->trigger();
        QCOMPARE(IniFile(configFilePath()).readString(QStringLiteral("system"), QStringLiteral("DEK")), libraryPath);
    }

    // A default library chosen in 选项 is loaded into the panel of every open window, and a code
    // typed afterwards is looked up in it.
    void optionsLibraryReachesOpenWindows()
    {
        const QString other = fx.home.filePath(QStringLiteral("丙.DEK"));
        QVERIFY(writeLibrary(other, {{"#", "丙册"}, {"*", "第九章"}, {"**", "第一节"}, {"9-1", "丙项", "m2", "7"}}));
        TFrmChild *second = main->NewDocument();
        // The catcher runs for modal widgets; for the options dialog it enters the new library
        // path and presses OK.
        test::ModalCatcher catcher([&](QWidget *w) {
            if (auto *d = qobject_cast<TFrmsysset *>(w)) {
                d->txtname->setText(other);
                d->BtnOK->click();
            }
        });
        main->MenOptionClick();
        for (TFrmChild *c : {child, second})
            QCOMPARE(topTexts(c->TreeViewDe), (QStringList{"浙江2003建筑定额", "丙册"}));
        QCOMPARE(Settings::running().dek, other);

        grid()->setCurrentCell(Col::Code, 1);
        QVERIFY(grid()->openEditor());
        grid()->editorLineEdit()->setText(QStringLiteral("9-1"));
        QTest::keyClick(grid()->editorLineEdit(), Qt::Key_Return);
        QCOMPARE(rowTexts(1).mid(0, 4), (QStringList{"9-1", "丙项", "m2", "7"}));
        // No message box came up during the options change or the lookup.
        QVERIFY(catcher.texts.isEmpty());
    }

    void equalsOpensTheFunctionPanel()
    {
        // The function panel must exist before "=" is typed.
        QVERIFY(child->PageFun);
        grid()->setCurrentCell(Col::Formula, 1);
        QVERIFY(grid()->openEditor());
        QTest::keyClicks(grid()->editorLineEdit(), QStringLiteral("2*"));
        QTest::keyClick(grid()->editorLineEdit(), Qt::Key_Equal);
        QVERIFY(child->PageFun->isVisible());
        QVERIFY(grid()->isEditing());
        // The editor stays open, so the text typed so far can be continued after the panel.
        QCOMPARE(grid()->editorLineEdit()->text(), QStringLiteral("2*")); // the "=" itself is not typed
        child->PageFun->hide();

        // Elsewhere "=" is an ordinary character.
        grid()->cancelEditor();
        grid()->setCurrentCell(Col::Name, 1);
        QVERIFY(grid()->openEditor());
        QTest::keyClicks(grid()->editorLineEdit(), QStringLiteral("a=b"));
        QCOMPARE(grid()->editorLineEdit()->text(), QStringLiteral("a=b"));
    }

    // In the main window's workspace (without a window manager too): a click on a tab of the panel
    // keeps it open, and Ctrl+Tab switches its tabs, not the document; the formula stays uncommitted.
    void equalsPanelInTheWorkspace()
    {
        // A second document exists so that Ctrl+Tab could switch documents; the first one is then
        // made active again.
        TFrmChild *other = main->NewDocument();
        main->MdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(child->parentWidget()));
        grid()->setCurrentCell(Col::Formula, 1);
        QVERIFY(grid()->openEditor());
        QTest::keyClicks(grid()->editorLineEdit(), QStringLiteral("2+"));
        QTest::keyClick(grid()->editorLineEdit(), Qt::Key_Equal);
        TPageFun *panel = child->PageFun;
        QVERIFY(panel->isVisible());
        // Clicking tab 1 must not close the panel or commit the editor.
        QTest::mouseClick(panel->tabBar(), Qt::LeftButton, {}, panel->tabBar()->tabRect(1).center());
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->currentIndex(), 1);
        // Ctrl+Tab goes to whichever widget has focus and moves the panel from tab 1 to tab 2.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(panel->currentIndex(), 2);
        QCOMPARE(main->activeChild(), child);
        QVERIFY(panel->isVisible());
        QVERIFY(grid()->isEditing());
        QCOMPARE(grid()->editorLineEdit()->text(), QStringLiteral("2+"));
        QCOMPARE(sheet().text(Col::Formula, 1), QString());
        QVERIFY(!TFrmDebugAuto::instance());
        // Clears the second window's modified count before cleanup tears the windows down.
        other->document().modified = 0;
    }

    void screenshot()
    {
        // Without the variable the test is skipped, so normal runs write no file.
        const QString dir = qEnvironmentVariable("CALVEX_SCREENSHOT_DIR");
        if (dir.isEmpty())
            QSKIP("CALVEX_SCREENSHOT_DIR not set");
        main->action(QStringLiteral("MenDek"))->trigger();
        jiaSection()->setExpanded(true);
        tree()->topLevelItem(2)->setExpanded(true);
        tree()->topLevelItem(2)->child(0)->setExpanded(true);
        select(jiaSection()->child(0));
        // Drops the first item of 甲册's first section onto row 1, then runs a search.
        QVERIFY(panel()->EGridDragDrop(tree(), grid()->cellRect(Col::Name, 1).center()));
        panel()->FindDialog1Find(QStringLiteral("土"));
        QDir().mkpath(dir);
        QVERIFY(main->grab().save(dir + QStringLiteral("/quota-panel.png")));
    }
};

CALVEX_TEST(QuotaPanelTest)
#include "QuotaPanelTest.moc"

// The editing commands of a document window: where Enter moves, × and ÷ while typing, symbols typed
// into the open editor and into a closed cell, summary rows, row insertion and its limit, several rows,
// deleting rows and columns, custom columns, row heights, comments, the drag sum, clearing, and the
// context menu with its copy flag.
#include "app/sheet/ColumnTitleDialog.h"
#include "app/sheet/InputDialogs.h"
#include "app/sheet/SheetCommands.h"
#include "app/sheet/TFrmChild.h"
#include "app/shell/MessageBoxes.h"
#include "app/shell/TFrmMain.h"
#include "engine/config/PageInfo.h"
#include "engine/config/Settings.h"
#include "engine/excel/ExcelExport.h"
#include "engine/sheet/RowKinds.h"
#include "grid/SheetGrid.h"
#include "support/MainWindowFixture.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <memory>

using namespace calvex;

// Qt Test class that drives one document window of a freshly restarted main window through the
// shared fixture. Commands are triggered by action object name, and message boxes and input
// dialogs are answered from scripts, so no test blocks on a real dialog. Each test slot gets its
// own window from init, and cleanup tears it down again.
class TestSheetCommands : public QObject {
    Q_OBJECT

    test::MainWindowFixture fx;
    // Reference to the fixture's message-box script. Tests queue answers here before running a
    // command that asks, and afterwards they read the recorded texts; several tests reassign it to
    // clear the earlier texts.
    MessageBoxes::Script &boxes = fx.boxes;
    // Bound to the fixture's pointer itself rather than to the window, so it keeps naming the
    // current main window after restartWithDocument replaces it.
    std::unique_ptr<TFrmMain> &main = fx.main;
    // Installed once by address in initTestCase. Each test resets it by assignment in init, which
    // empties the queued answers and the recorded titles, prompts and texts while leaving the same
    // object installed.
    InputDialogs::Script inputs;
    // Snapshot of the running settings taken in init and written back in cleanup, so changes to
    // moveCursor or autoSign made by one test never reach the next.
    Settings savedSettings;
    // The window the helpers act on. contextMenu points it at a second window for a while and then
    // back again.
    TFrmChild *child = nullptr;

    // Resolved through child on each call, so reassigning child sends every later sheet, grid and
    // editor access to the other window.
    Sheet &sheet() { return child->document().sheet(); }
    SheetGrid *grid() { return child->EGrid; }
    QLineEdit *editor() { return grid()->editorLineEdit(); }
    // Looks up a main-window action by its Latin-1 object name, such as "MenPause", and triggers
    // it, the same way a menu or shortcut would.
    void run(const char *command) { main->action(QString::fromLatin1(command))->trigger(); }
    // Finds a context-menu entry among PopupMenu1's children by object name, so it can be
    // triggered without showing the menu.
    QAction *menuItem(const char *name) { return child->PopupMenu1->findChild<QAction *>(QString::fromLatin1(name)); }
    // Puts the caret at selStart when selLength is 0 and otherwise selects selLength characters
    // from there. For example, ("2+3", 1, 0) leaves the caret just after the 2, and ("2*3+4", 2,
    // 3) selects "3+4".
    void openEditor(int col, int row, const QString &text, int selStart, int selLength)
    {
        grid()->setCurrentCell(col, row);
        // A failing QVERIFY returns only from this helper, so the calling test goes on and fails
        // at its next check.
        QVERIFY(grid()->openEditor());
        editor()->setText(text);
        if (selLength > 0)
            editor()->setSelection(selStart, selLength);
        else
            editor()->setCursorPosition(selStart);
    }

private Q_SLOTS:
    // The window size is set before setUp so that the grid's geometry, which the screenshot step
    // depends on, is the same on every run.
    void initTestCase()
    {
        fx.windowSize = {1280, 800};
        QVERIFY(fx.setUp());
        InputDialogs::setScript(&inputs);
    }
    void cleanupTestCase()
    {
        // The fixture is torn down first; then the real message boxes are restored and the
        // input-dialog script is uninstalled, because its address points into this object.
        fx.tearDown();
        fx.realBoxes();
        InputDialogs::setScript(nullptr);
    }
    void init()
    {
        // The script is reset before the restart, so that any dialog raised while the new window
        // is built finds empty lists.
        inputs = InputDialogs::Script();
        // Every helper dereferences child, so a failed restart has to stop the test right here.
        child = fx.restartWithDocument();
        QVERIFY(child);
        // Taken after the restart, so cleanup restores the state the new window started with.
        savedSettings = Settings::running();
        // The copy flag is program-wide rather than per window (contextMenu shows this), so each
        // test clears it to start with the insert-copied-item entry hidden.
        SheetCommands::setCopyFlag(false);
    }
    void cleanup()
    {
        Settings::running() = savedSettings;
        child = nullptr;
        fx.tearDown();
    }

    // mode is Settings::moveCursor. Mode 0 follows a column route: code and name go to formula,
    // formula goes to unit, unit goes to the next row's code, and any other column goes to the
    // next column. Modes 1 to 4 step down, right, up and left. Trace: mode 4 from column 2 of row
    // 3 lands on column 1 of row 3.
    void enterMoves_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("toCol");
        QTest::addColumn<int>("toRow");
        QTest::newRow("default: code to formula") << 0 << 1 << 5 << 3;
        QTest::newRow("default: name to formula") << 0 << 2 << 5 << 3;
        QTest::newRow("default: formula to unit") << 0 << 5 << 7 << 3;
        QTest::newRow("default: unit to next code") << 0 << 7 << 1 << 4;
        QTest::newRow("default: other columns to the next") << 0 << 4 << 5 << 3;
        QTest::newRow("down") << 1 << 2 << 2 << 4;
        QTest::newRow("right") << 2 << 2 << 3 << 3;
        QTest::newRow("up") << 3 << 2 << 2 << 2;
        QTest::newRow("left") << 4 << 2 << 1 << 3;
    }
    void enterMoves()
    {
        QFETCH(int, mode);
        QFETCH(int, col);
        QFETCH(int, toCol);
        QFETCH(int, toRow);
        // Written to the running settings, which cleanup restores from savedSettings.
        Settings::running().moveCursor = mode;
        // Enter on a closed cell and Enter committing the editor move alike.
        grid()->setCurrentCell(col, 3);
        QTest::keyClick(grid(), Qt::Key_Return);
        QCOMPARE(grid()->currentCol(), toCol);
        QCOMPARE(grid()->currentRow(), toRow);
        // (Enter in an open quota-code editor belongs to the quota lookup.)
        if (col != Col::Code) {
            // The caret is placed after the typed "x". Return commits that text and closes the
            // editor, and it must then land on the same cell as a plain Enter.
            openEditor(col, 3, QStringLiteral("x"), 1, 0);
            QTest::keyClick(editor(), Qt::Key_Return);
            QVERIFY(!grid()->isEditing());
            QCOMPARE(grid()->currentCol(), toCol);
            QCOMPARE(grid()->currentRow(), toRow);
        }
        // An explicit direction is left as the grid proposes it.
        grid()->setCurrentCell(col, 3);
        // Down ignores moveCursor: the column stays put and row 3 becomes row 4 in every mode.
        QTest::keyClick(grid(), Qt::Key_Down);
        QCOMPARE(grid()->currentCol(), col);
        QCOMPARE(grid()->currentRow(), 4);
    }

    void autoSignWhileTyping()
    {
        // With autoSign on, each typed * or / in the formula column is replaced by × or ÷ one
        // character for one. That is why the caret ends at 5 after the five keystrokes of "2*3/4".
        Settings::running().autoSign = 1;
        grid()->setCurrentCell(Col::Formula, 2);
        QVERIFY(grid()->openEditor());
        QTest::keyClicks(editor(), QStringLiteral("2*3/4"));
        QCOMPARE(editor()->text(), QStringLiteral("2×3÷4"));
        QCOMPARE(editor()->cursorPosition(), 5);
        // Typing in the middle keeps the caret where it was.
        editor()->setCursorPosition(1);
        // The caret was at 1, after the first 2. The new × goes in there and the caret advances
        // only to 2, rather than jumping to the end.
        QTest::keyClick(editor(), '*');
        QCOMPARE(editor()->text(), QStringLiteral("2××3÷4"));
        QCOMPARE(editor()->cursorPosition(), 2);
        // Escape discards the edit, so nothing is written and the next block starts from closed
        // cells.
        QTest::keyClick(editor(), Qt::Key_Escape);

        // Only in the formula column, and only when switched on.
        grid()->setCurrentCell(Col::Name, 2);
        QVERIFY(grid()->openEditor());
        QTest::keyClicks(editor(), QStringLiteral("a*b"));
        QCOMPARE(editor()->text(), QStringLiteral("a*b"));
        QTest::keyClick(editor(), Qt::Key_Escape);
        Settings::running().autoSign = 0;
        grid()->setCurrentCell(Col::Formula, 2);
        QVERIFY(grid()->openEditor());
        QTest::keyClicks(editor(), QStringLiteral("2*3"));
        QCOMPARE(editor()->text(), QStringLiteral("2*3"));
    }

    // Each row gives a command object name, the editor's text and selection, and the expected text
    // and caret. Trace for "F6 on part": in "2*3+4" the selection runs from 2 for 3 characters,
    // which is "3+4"; it is wrapped as "2*(3+4)" and the caret ends at 7, after the closing
    // parenthesis. For "F10 without selection pairs", "{}" is inserted at 3 and the caret sits at
    // 4, between the braces.
    void symbolsInTheOpenEditor_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("caret");
        QTest::newRow("F5 after the 2") << "MenXkh" << "2+3" << 1 << 0 << "2()+3" << 2;
        QTest::newRow("F5 over a selection") << "MenXkh" << "2+3" << 1 << 1 << "2()3" << 2;
        QTest::newRow("F6 on 3+4") << "MenXkhS" << "3+4" << 0 << 3 << "(3+4)" << 5;
        QTest::newRow("F6 on part") << "MenXkhS" << "2*3+4" << 2 << 3 << "2*(3+4)" << 7;
        QTest::newRow("F6 without selection") << "MenXkhS" << "2" << 1 << 0 << "2()" << 3;
        QTest::newRow("F8") << "MenZkhS" << "ab" << 0 << 2 << "[ab]" << 4;
        QTest::newRow("F7") << "MenZkh" << "5" << 0 << 0 << "[]5" << 1;
        QTest::newRow("F10 with selection wraps") << "MenDKHS" << "1+2" << 0 << 3 << "{1+2}" << 5;
        QTest::newRow("F10 without selection pairs") << "MenDKHS" << "1+2" << 3 << 0 << "1+2{}" << 4;
        QTest::newRow("F3") << "MenXkhL" << "12" << 1 << 0 << "1(2" << 2;
        QTest::newRow("F4 replaces the selection") << "MenXkhR" << "12" << 0 << 2 << ")" << 1;
        QTest::newRow("minus") << "MenSubj" << "3" << 1 << 0 << "3-" << 2;
        QTest::newRow("Ctrl+2") << "MenM2" << "3" << 1 << 0 << "3m2" << 3;
        QTest::newRow("Ctrl+4 types Kg") << "MenKg" << "" << 0 << 0 << "Kg" << 2;
        QTest::newRow("Ctrl+7") << "MenHMmm" << "3" << 0 << 0 << "mm3" << 2;
    }
    void symbolsInTheOpenEditor()
    {
        QFETCH(QString, command);
        QFETCH(QString, text);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(QString, result);
        QFETCH(int, caret);
        // Clipboard text that must survive the command, which shows the symbols are inserted
        // directly and not pasted.
        QApplication::clipboard()->setText(QStringLiteral("kept"));
        openEditor(Col::Name, 2, text, selStart, selLength);
        // run takes a const char*, so the QString data column is converted to Latin-1 first.
        run(command.toLatin1().constData());
        QVERIFY(grid()->isEditing());
        QCOMPARE(editor()->text(), result);
        QCOMPARE(editor()->cursorPosition(), caret);
        QVERIFY(!editor()->hasSelectedText());
        QCOMPARE(sheet().text(Col::Name, 2), QString()); // nothing written before the editor closes
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
    }

    // The cell holds "ab" before each command. The bracket commands write the wrapped text and
    // open the editor: F5, F7 and F10 leave the caret at 3, just inside the closing bracket, and
    // F6 leaves it at 4, at the end. Plus and Ctrl+1 replace the whole text and leave the cell
    // closed.
    void symbolsOnAClosedCell_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<int>("caret");
        QTest::newRow("F5 surrounds and opens between") << "MenXkh" << "(ab)" << true << 3;
        QTest::newRow("F7") << "MenZkh" << "[ab]" << true << 3;
        QTest::newRow("F6 wraps and opens at the end") << "MenXkhS" << "(ab)" << true << 4;
        QTest::newRow("F10 without editor pairs") << "MenDKHS" << "{ab}" << true << 3;
        QTest::newRow("plus replaces the text") << "MenPlus" << "+" << false << 0;
        QTest::newRow("Ctrl+1 replaces the text") << "MenM" << "m" << false << 0;
    }
    void symbolsOnAClosedCell()
    {
        QFETCH(QString, command);
        QFETCH(QString, result);
        QFETCH(bool, editing);
        QFETCH(int, caret);
        sheet().setText(Col::Name, 2, QStringLiteral("ab"));
        // Cleared after the direct setText, so that a 1 can only come from the command itself.
        child->document().modified = 0;
        grid()->setCurrentCell(Col::Name, 2);
        run(command.toLatin1().constData());
        QCOMPARE(sheet().text(Col::Name, 2), result);
        QCOMPARE(child->document().modified, 1); // a cell value change
        QCOMPARE(grid()->isEditing(), editing);
        if (editing) {
            QCOMPARE(editor()->text(), result);
            QCOMPARE(editor()->cursorPosition(), caret);
        }
        // The editor is cancelled before undoing so it cannot write its text back. A single undo
        // then restores "ab", which shows the command's write is one history step.
        grid()->cancelEditor();
        grid()->undo();
        QCOMPARE(sheet().text(Col::Name, 2), QStringLiteral("ab"));
    }

    void summaryRows_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("keyword");
        QTest::newRow("F1") << "MenAddSub" << "SUB";
        QTest::newRow("F2") << "MenSUN" << "SUN";
        QTest::newRow("F12") << "MenSUJ" << "SUJ";
    }
    void summaryRows()
    {
        QFETCH(QString, command);
        QFETCH(QString, keyword);
        // The content sits in row 5 where the command runs. The summary row is inserted at row 5,
        // that content moves down to row 6, and the cursor stays on row 5.
        sheet().setText(Col::Formula, 5, QStringLiteral("1+2"));
        sheet().setText(Col::Name, 5, QStringLiteral("墙"));
        const int rows = sheet().rowCount();
        grid()->setCurrentCell(Col::Name, 5);
        run(command.toLatin1().constData());
        QCOMPARE(sheet().rowCount(), rows + 1);
        // The summary's evaluation completes the keyword's text; it starts with the keyword.
        QVERIFY2(sheet().text(Col::Formula, 5).startsWith(keyword), qPrintable(sheet().text(Col::Formula, 5)));
        QCOMPARE(sheet().text(Col::Name, 5), QString());
        QCOMPARE(sheet().text(Col::Formula, 6), QStringLiteral("1+2"));
        QCOMPARE(sheet().text(Col::Name, 6), QStringLiteral("墙"));
        QCOMPARE(grid()->currentRow(), 5);
        // Summary rows are not limited by the sheet's size.
        sheet().setRowCount(300);
        grid()->setCurrentCell(Col::Name, 10);
        run(command.toLatin1().constData());
        QCOMPARE(sheet().rowCount(), 301);
        QVERIFY(sheet().text(Col::Formula, 10).startsWith(keyword));
    }

    // rows is the sheet's row count and top..bottom is the selected span. One row is inserted per
    // selected row. Row counts of 251 and 252 sit on either side of the limit: at 252, nothing is
    // inserted even with two rows selected.
    void insertRows_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("bottom");
        QTest::addColumn<int>("inserted");
        QTest::newRow("one cell") << 51 << 4 << 4 << 1;
        QTest::newRow("three selected rows") << 51 << 4 << 6 << 3;
        QTest::newRow("251 rows still inserts") << 251 << 4 << 4 << 1;
        QTest::newRow("252 rows does nothing") << 252 << 4 << 5 << 0;
    }
    void insertRows()
    {
        QFETCH(int, rows);
        QFETCH(int, top);
        QFETCH(int, bottom);
        QFETCH(int, inserted);
        sheet().setRowCount(rows);
        sheet().setText(Col::Name, top, QStringLiteral("first"));
        grid()->setCurrentCell(Col::Name, top);
        grid()->selectRange({Col::Name, top, Col::Formula, bottom});
        // With the editor open: it is closed (and its text kept) first.
        QVERIFY(grid()->openEditor());
        // Uncommitted text. After the command it is found at top+inserted, the original row after
        // the shift; when nothing was inserted that is top itself.
        editor()->setText(QStringLiteral("typed"));
        run("MenInsertRow");
        QVERIFY(!grid()->isEditing());
        QCOMPARE(sheet().rowCount(), rows + inserted);
        QCOMPARE(sheet().text(Col::Name, top + inserted), QStringLiteral("typed"));
        if (inserted > 0) {
            QCOMPARE(sheet().text(Col::Name, top), QString());
            // A single undo restores the row count even when three rows were inserted, so the
            // whole insertion is one history step.
            grid()->undo(); // one step of the history
            QCOMPARE(sheet().rowCount(), rows);
        }
        // The tool button and the context menu run the same command.
        sheet().setRowCount(rows);
        grid()->setCurrentCell(Col::Name, top);
        menuItem("PmenInsRow")->trigger();
        QCOMPARE(sheet().rowCount(), rows + (inserted > 0 ? 1 : 0));
    }

    // The answer is trimmed before it is read, so " 12 \n" adds 12. 2500 is capped at 1000. Text
    // that is not a number, zero, a negative number and a cancelled dialog all add nothing.
    void severalRows_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("added");
        QTest::newRow("2500 becomes 1000") << true << "2500" << 1000;
        QTest::newRow("blanks around") << true << " 12 \n" << 12;
        QTest::newRow("abc") << true << "abc" << 0;
        QTest::newRow("0") << true << "0" << 0;
        QTest::newRow("negative") << true << "-5" << 0;
        QTest::newRow("cancel") << false << "7" << 0;
    }
    void severalRows()
    {
        QFETCH(bool, ok);
        QFETCH(QString, answer);
        QFETCH(int, added);
        // The dialog is expected to offer "100" as its starting text, whatever answer is queued.
        inputs.answers << InputDialogs::Answer{ok, answer};
        const int rows = sheet().rowCount();
        run("MenNewMulRow");
        QCOMPARE(inputs.titles, QStringList{QStringLiteral("新增多行")});
        QCOMPARE(inputs.prompts, QStringList{QStringLiteral("请输入新增的行数")});
        QCOMPARE(inputs.texts, QStringList{QStringLiteral("100")});
        QCOMPARE(sheet().rowCount(), rows + added);
        // In every case, including the ones that add nothing, neither the sheet nor the grid may
        // be left in its bulk-update state.
        QVERIFY(!sheet().isUpdating());
        QVERIFY(!grid()->isUpdating());
        // The last row must have the height from the rowHigh setting.
        QCOMPARE(sheet().rowHeight(sheet().rowCount() - 1), Settings::running().rowHigh);
    }

    void appendAndDeleteRows()
    {
        const int rows = sheet().rowCount();
        run("MenNewRow");
        QCOMPARE(sheet().rowCount(), rows + 1);
        QCOMPARE(child->document().modified, 1);

        for (int r = 2; r <= 5; ++r)
            sheet().setText(Col::Name, r, QString::number(r));
        child->document().modified = 0;
        grid()->setCurrentCell(Col::Name, 3);
        grid()->selectRange({Col::Name, 3, Col::Name, 4});
        // Answered No: the rows stay, yet the document is still marked modified.
        boxes.answers << QMessageBox::No;
        run("MenDelRow");
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("你真的要删除当前选择的所有行吗?")});
        QCOMPARE(sheet().text(Col::Name, 3), QStringLiteral("3"));
        QCOMPARE(child->document().modified, 1); // whatever the answer
        boxes.answers << QMessageBox::Yes;
        // Answered Yes: the selected rows 3 and 4 go, so row 3 now holds "5" and the count drops
        // from rows+1 to rows-1.
        menuItem("PmenDelRow")->trigger();
        QCOMPARE(sheet().rowCount(), rows - 1);
        QCOMPARE(sheet().text(Col::Name, 2), QStringLiteral("2"));
        QCOMPARE(sheet().text(Col::Name, 3), QStringLiteral("5"));
        grid()->undo();
        QCOMPARE(sheet().text(Col::Name, 3), QStringLiteral("3"));
    }

    void duplicateAndBlankRows()
    {
        // putCellValue goes through the grid's history, which is why the count below is 1; the two
        // setText calls go straight to the sheet and add nothing.
        grid()->putCellValue(Col::Name, 2, QStringLiteral("a"));
        sheet().setText(Col::Formula, 3, QStringLiteral("2*3"));
        sheet().setText(Col::Name, 5, QStringLiteral("e"));
        const int rows = sheet().rowCount();
        QCOMPARE(grid()->commandHistory()->count(), 1);
        grid()->setCurrentCell(Col::Name, 2);
        grid()->selectRange({Col::Name, 2, Col::Name, 3});
        child->document().modified = 0;
        // The selected rows 2 and 3 are copied just below themselves, into rows 4 and 5, and the
        // old row 5 moves down to row 7.
        run("MenCopyPauseRow");
        QCOMPARE(sheet().rowCount(), rows + 2);
        QCOMPARE(child->document().modified, 1); // structural edits are unsaved changes
        QCOMPARE(sheet().text(Col::Name, 4), QStringLiteral("a"));
        QCOMPARE(sheet().text(Col::Formula, 5), QStringLiteral("2*3"));
        QCOMPARE(sheet().text(Col::Name, 7), QStringLiteral("e"));
        QCOMPARE(grid()->commandHistory()->count(), 0); // rows moved outside the history

        // Answered No: no blank rows are removed and the count is unchanged.
        boxes.answers << QMessageBox::No;
        menuItem("PMenDelKongRow")->trigger();
        QCOMPARE(sheet().rowCount(), rows + 2);
        child->document().modified = 0;
        boxes.answers << QMessageBox::Yes;
        menuItem("PMenDelKongRow")->trigger();
        QCOMPARE(child->document().modified, 1);
        QCOMPARE(boxes.texts.last(), QStringLiteral("你真的要删除当前计算稿文档中所有空白行吗?"));
        // Trace: the rows with content are 2, 3, 4, 5 and 7. Every blank row is removed, row 1
        // included, so they close up into rows 1 to 5 and "e" ends at row 5.
        QCOMPARE(sheet().rowCount(), 1 + 5); // header and the five rows with content
        QCOMPARE(sheet().text(Col::Name, 5), QStringLiteral("e"));
        QVERIFY(!sheet().isUpdating());
    }

    // The selected rows start at height 25. 30 is applied, and a text that is not a number gives
    // 19. An answer of 19, an empty answer and a cancelled dialog all leave 25.
    void rowHeight_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("height");
        QTest::newRow("30") << true << "30\n" << 30;
        QTest::newRow("19 changes nothing") << true << "19" << 25;
        QTest::newRow("empty changes nothing") << true << "  \n" << 25;
        QTest::newRow("not a number is 19") << true << "abc" << 19;
        QTest::newRow("cancel") << false << "40" << 25;
    }
    void rowHeight()
    {
        QFETCH(bool, ok);
        QFETCH(QString, answer);
        QFETCH(int, height);
        // Rows 2 and 6 lie just outside the selected rows 3 to 5 and must keep 25, which shows
        // only the selection is changed.
        for (int r = 2; r <= 6; ++r)
            sheet().setRowHeight(r, 25);
        grid()->setCurrentCell(Col::Name, 3);
        grid()->selectRange({Col::Name, 3, Col::Unit, 5});
        inputs.answers << InputDialogs::Answer{ok, answer};
        child->document().modified = 0;
        menuItem("PmenRowhigh")->trigger();
        // The document is marked only in the cases where the height actually changes.
        QCOMPARE(child->document().modified, height == 25 ? 0 : 1);
        QCOMPARE(inputs.titles, QStringList{QStringLiteral("设置行高")});
        QCOMPARE(inputs.prompts, QStringList{QStringLiteral("请输入新的行高值(像素)-[默认19像素]")});
        QCOMPARE(inputs.texts, QStringList{QStringLiteral("19")});
        for (int r = 3; r <= 5; ++r)
            QCOMPARE(sheet().rowHeight(r), height);
        QCOMPARE(sheet().rowHeight(2), 25);
        QCOMPARE(sheet().rowHeight(6), 25);
    }

    void customColumns()
    {
        // Built-in columns are refused, hidden ones included.
        for (int c : {11, 5, 1}) {
            sheet().setCurrent(c, 2); // column 11 is hidden: set directly
            // Reset on each pass, so that the texts list holds only this column's refusal.
            boxes = MessageBoxes::Script();
            menuItem("PMenColDel")->trigger();
            QCOMPARE(boxes.texts, QStringList{QStringLiteral("您所选的是系统内置列,不能删除？请重新选择您要删除的自定义列。")});
            QCOMPARE(sheet().colCount(), 12);
        }

        // A cancelled answer adds no column and leaves the document unmarked. The dialog offers
        // the title 自定义列, and a blank title is refused in the same way.
        inputs.answers << InputDialogs::Answer{false, QStringLiteral("x"), 1};
        menuItem("PmenAddCol")->trigger();
        QCOMPARE(sheet().colCount(), 12);
        QCOMPARE(child->document().modified, 0);
        QCOMPARE(inputs.titles.last(), QStringLiteral("添加列"));
        QCOMPARE(inputs.prompts.last(), QStringLiteral("请输入新增列标题的名称:"));
        QCOMPARE(inputs.texts.last(), QStringLiteral("自定义列"));
        inputs.answers << InputDialogs::Answer{true, QStringLiteral("  "), 1};
        menuItem("PmenAddCol")->trigger();
        QCOMPARE(sheet().colCount(), 12);

        // This answer adds column 12. Its title goes into header row 0, and with the answer's
        // third value set to 3 its cells align right.
        inputs.answers << InputDialogs::Answer{true, QStringLiteral("备注二"), 3};
        menuItem("PmenAddCol")->trigger();
        QCOMPARE(sheet().colCount(), 13);
        QCOMPARE(sheet().text(12, 0), QStringLiteral("备注二"));
        QCOMPARE(sheet().resolvedStyle(12, 3).horzAlign, HorzAlign::Right);
        QCOMPARE(child->document().modified, 1);

        // A custom column can be deleted, but only after the confirmation is answered Yes; No
        // keeps all 13 columns.
        grid()->setCurrentCell(12, 2);
        boxes = MessageBoxes::Script();
        boxes.answers << QMessageBox::No;
        menuItem("PMenColDel")->trigger();
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("你真的要删除当前选择的列吗?")});
        QCOMPARE(sheet().colCount(), 13);
        boxes.answers << QMessageBox::Yes;
        menuItem("PMenColDel")->trigger();
        QCOMPARE(sheet().colCount(), 12);
    }

    void comments()
    {
        grid()->setCurrentCell(Col::Name, 3);
        // A multi-line comment is stored as given. The dialog starts empty because the cell has no
        // comment yet.
        inputs.answers << InputDialogs::Answer{true, QStringLiteral("第一行\n第二行")};
        child->document().modified = 0;
        menuItem("PmenPostil")->trigger();
        QCOMPARE(child->document().modified, 1);
        QCOMPARE(inputs.titles.last(), QStringLiteral("编辑批注"));
        QCOMPARE(inputs.prompts.last(), QStringLiteral("请输入新的单元格批注(为空则删除批注):"));
        QCOMPARE(inputs.texts.last(), QString());
        QCOMPARE(sheet().comment(Col::Name, 3), QStringLiteral("第一行\n第二行"));

        // Cancelled: the existing comment was offered for editing and is kept as it was.
        inputs.answers << InputDialogs::Answer{false, QString()};
        menuItem("PmenPostil")->trigger();
        QCOMPARE(inputs.texts.last(), QStringLiteral("第一行\n第二行")); // the comment offered for editing
        QCOMPARE(sheet().comment(Col::Name, 3), QStringLiteral("第一行\n第二行"));

        // An answer made only of blanks and line breaks removes the comment.
        inputs.answers << InputDialogs::Answer{true, QStringLiteral(" \n ")};
        menuItem("PmenPostil")->trigger();
        QCOMPARE(sheet().comment(Col::Name, 3), QString());
    }

    void dragSum()
    {
        // Before any positive sum has been shown an empty text is written.
        sheet().setText(Col::Name, 9, QStringLiteral("old"));
        grid()->setCurrentCell(Col::Name, 9);
        menuItem("PMenDrag_Sum")->trigger();
        QCOMPARE(sheet().text(Col::Name, 9), QString());

        // The quantities 5 and 7.5 are selected, and EGridSelectionChange(true) is called
        // directly, so the sum of 12.5 is recorded before the cursor moves away to row 9.
        sheet().setText(Col::Quantity, 2, QStringLiteral("5"));
        sheet().setText(Col::Quantity, 3, QStringLiteral("7.5"));
        grid()->selectRange({Col::Quantity, 2, Col::Quantity, 3});
        child->EGridSelectionChange(true);
        grid()->setCurrentCell(Col::Name, 9);
        menuItem("PMenDrag_Sum")->trigger();
        QCOMPARE(sheet().text(Col::Name, 9), QStringLiteral("12.5"));
        // The undo goes back to the empty text written by the first send, not to "old".
        grid()->undo();
        QCOMPARE(sheet().text(Col::Name, 9), QString());
    }

    void clearSelection_data()
    {
        QTest::addColumn<bool>("fromContextMenu");
        QTest::newRow("context menu") << true;
        QTest::newRow("Edit menu") << false;
    }
    void clearSelection()
    {
        QFETCH(bool, fromContextMenu);
        sheet().setText(Col::Formula, 3, QStringLiteral("2*3"));
        sheet().setText(Col::Quantity, 3, QStringLiteral("6"));
        // The row-kind column is cleared along with the visible cells, while row 4 below is left
        // alone.
        sheet().setText(Col::Kind, 3, QStringLiteral("SUB"));
        sheet().setText(Col::Formula, 4, QStringLiteral("1"));
        sheet().setText(Col::Quantity, 4, QStringLiteral("1"));
        child->document().modified = 0;
        grid()->setCurrentCell(Col::Formula, 3);
        if (fromContextMenu)
            menuItem("PmenClear")->trigger();
        else
            run("MenClear");
        QCOMPARE(sheet().text(Col::Formula, 3), QString());
        QCOMPARE(sheet().text(Col::Quantity, 3), QString());
        QCOMPARE(sheet().text(Col::Kind, 3), QString());
        QCOMPARE(sheet().text(Col::Quantity, 4), QStringLiteral("1")); // other rows untouched
        QCOMPARE(child->document().modified, 1);

        // An empty cell changes nothing: only the context menu marks the document then.
        child->document().modified = 0;
        grid()->setCurrentCell(Col::Name, 20);
        if (fromContextMenu)
            menuItem("PmenClear")->trigger();
        else
            run("MenClear");
        QCOMPARE(child->document().modified, fromContextMenu ? 1 : 0);
    }

    void contextMenu()
    {
        // Separators are recorded as "-" and every other entry as objectName=text, so the
        // comparison checks order, names and captions together.
        QStringList items;
        for (QAction *a : child->PopupMenu1->actions())
            items << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + QLatin1Char('=') + a->text());
        const QStringList expected{
            "PmenCut=剪切(&X)", "PmenCopy=复制(&C)", "PmenPause=粘贴(&P)", "PmenInsCopyItem=插入复制项(&T)", "-",
            "PmenInsRow=插入行(&I)", "PmenAddRow=添加行(&A)", "PmenDelRow=删除行(&D)", "PmenAddCol=添加列(&L)",
            "PMenColDel=删除列(&E)", "-", "PmenFormat=设置单元格格式(&F)", "PmenPostil=插入单元格批注(&Z)",
            "PMenDrag_Sum=发送拖拉求和值(&D)", "-", "PMenAddSub=添加工程量汇总(&S)    F1", "PMenSortSum=分类汇总(&O)", "-",
            "PmenRowhigh=设置行高(&R)", "PMenColCaption=设置列标题(&C)", "PmenQHAddText=前后添加算式(&B)",
            "PmenDExcel=导入Excel(&E)", "-", "PmenClear=清除内容(&Q)", "PMenDelKongRow=删除空白行(&K)", "-",
            "PMenPrintSelRow=打印选中行(&Y)", "PmenPreview=打印预览(&V)", "PmenPrint=打印(&P)"};
        QCOMPARE(items, expected);
        // The window's PmenDExcel member is the same object as the entry found by name.
        QCOMPARE(child->PmenDExcel, menuItem("PmenDExcel"));

        // Emitting aboutToShow lets the menu update its entries without popping up; the lambda
        // reports whether the insert-copied-item entry is visible.
        auto shownInsCopy = [this] {
            Q_EMIT child->PopupMenu1->aboutToShow();
            return menuItem("PmenInsCopyItem")->isVisible();
        };
        // Hidden at first, because init cleared the copy flag.
        QVERIFY(!shownInsCopy());
        sheet().setText(Col::Name, 2, QStringLiteral("a"));
        sheet().setText(Col::Formula, 2, QStringLiteral("1"));
        grid()->setCurrentCell(Col::Name, 2);
        grid()->selectRange({Col::Name, 2, Col::Formula, 2});
        child->document().modified = 0;
        // Copying marks nothing but sets the flag, which makes the entry visible.
        menuItem("PmenCopy")->trigger();
        QCOMPARE(child->document().modified, 0);
        QVERIFY(shownInsCopy());

        // The flag is the program's: another window shows the item too, and its paste clears it.
        TFrmChild *first = child;
        // child now points at a new window. The entry shows there too, and pasting in it clears
        // the flag for both windows.
        child = main->NewDocument();
        QVERIFY(shownInsCopy());
        grid()->setCurrentCell(Col::Name, 4);
        run("MenPause");
        QCOMPARE(sheet().text(Col::Name, 4), QStringLiteral("a"));
        QCOMPARE(sheet().text(Col::Formula, 4), QStringLiteral("1"));
        QCOMPARE(child->document().modified, 1);
        QVERIFY(!shownInsCopy());
        child = first;
        QVERIFY(!shownInsCopy());

        // Insert the copied cells: rows open above the selection.
        menuItem("PmenCopy")->trigger();
        QVERIFY(shownInsCopy());
        const int rows = sheet().rowCount();
        grid()->setCurrentCell(Col::Name, 6);
        sheet().setText(Col::Name, 6, QStringLiteral("below"));
        menuItem("PmenInsCopyItem")->trigger();
        QCOMPARE(sheet().rowCount(), rows + 1);
        QCOMPARE(sheet().text(Col::Name, 6), QStringLiteral("a"));
        QCOMPARE(sheet().text(Col::Name, 7), QStringLiteral("below"));

        // Cut marks the document.
        child->document().modified = 0;
        grid()->setCurrentCell(Col::Name, 7);
        // Row 7 holds "below" after the insertion; cutting it empties the cell.
        menuItem("PmenCut")->trigger();
        QCOMPARE(sheet().text(Col::Name, 7), QString());
        QCOMPARE(child->document().modified, 1);

        // Screenshots are taken only when this variable is set; otherwise none of this block runs.
        const QString dir = qEnvironmentVariable("CALVEX_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            // The menu has to be shown and exposed before it can be grabbed, and it is closed
            // again so the window is left as it was.
            child->PopupMenu1->popup(grid()->mapToGlobal(grid()->cellRect(3, 5).center()));
            QVERIFY(QTest::qWaitForWindowExposed(child->PopupMenu1));
            child->PopupMenu1->grab().save(dir + QStringLiteral("/sheet-context-menu.png"));
            main->grab().save(dir + QStringLiteral("/sheet-context-menu-window.png"));
            child->PopupMenu1->close();
        }
    }

    // 设置列标题: a caption of this draft only, undoable, printed and exported; never evaluated.
    void columnTitles()
    {
        Sheet &s = child->document().sheet();
        child->document().modified = 0;
        grid()->setCurrentCell(Col::Name, 3);
        // Triggering the menu entry blocks in the dialog's modal loop. This zero-delay timer fires
        // inside that loop, checks the prefilled current title, sets the new one and accepts.
        QTimer::singleShot(0, [] {
            auto *dialog = qobject_cast<ColumnTitleDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->TxtTitle->text(), QStringLiteral("项目名称"));
            dialog->TxtTitle->setText(QStringLiteral("工程项目"));
            dialog->accept();
        });
        menuItem("PMenColCaption")->trigger();
        QCOMPARE(s.text(Col::Name, 0), QStringLiteral("工程项目"));
        QVERIFY(child->document().modified);
        // The rename runs without showing any message box.
        QVERIFY(boxes.texts.isEmpty());

        // The formula column's title is not a formula: renaming it evaluates nothing.
        QVERIFY(ColumnTitleDialog::apply(&child->document(), grid(), Col::Formula, QStringLiteral("算式")));
        QCOMPARE(s.text(Col::Formula, 0), QStringLiteral("算式"));
        QCOMPARE(s.text(Col::Quantity, 0), QStringLiteral("数量"));
        QVERIFY(!ColumnTitleDialog::apply(&child->document(), grid(), Col::Part, QStringLiteral("  "))); // no empty title

        // The print copy and the export carry the titles.
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("t.csv"));
        QString error;
        // The export writes a CSV whose first line must carry both new titles.
        QVERIFY2(ExcelExport::run(child->document(), PageInfo(), csv, &error), qPrintable(error));
        const QString header = QString::fromUtf8(calvex::test::MainWindowFixture::bytesOf(csv)).section(u'\n', 0, 0);
        QVERIFY2(header.contains(QStringLiteral("工程项目")) && header.contains(QStringLiteral("算式")), qPrintable(header));

        child->document().modified = 0;
        // Undo steps back through the renames, newest first: the formula title goes before the
        // name title, and each undo marks the document modified again.
        grid()->commandHistory()->undo();
        QCOMPARE(s.text(Col::Formula, 0), QStringLiteral("计算公式"));
        QVERIFY(child->document().modified);
        grid()->commandHistory()->undo();
        QCOMPARE(s.text(Col::Name, 0), QStringLiteral("项目名称"));

        // 恢复默认 gives a built-in column its own title back.
        ColumnTitleDialog dialog(QStringLiteral("工程项目"), SheetDocument::defaultColumnTitle(Col::Name));
        dialog.BtnDefault->click();
        QCOMPARE(dialog.title(), QStringLiteral("项目名称"));
        QVERIFY(!ColumnTitleDialog(QStringLiteral("自定义"), SheetDocument::defaultColumnTitle(12)).BtnDefault->isEnabled());
    }
};

CALVEX_TEST(TestSheetCommands)
#include "TestSheetCommands.moc"

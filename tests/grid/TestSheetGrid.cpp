// The spreadsheet control: painting, selection, editors and their events, clipboard, undo history,
// zoom, frozen panes, row heights, mouse sizing and row moving, update blocks, large sheets.
#include "engine/sheet/Sheet.h"
#include "grid/CellTextLayout.h"
#include "grid/GridColors.h"
#include "grid/SheetGrid.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QWheelEvent>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <memory>

using namespace calvex;

namespace {

// Records every report of the sheet's value-change rule, and the rows said to be rewritten.
struct Reports : CellValueObserver {
    QList<QPoint> cells;
    QList<QPair<int, int>> rewritten;
    void cellValueChanged(int col, int row) override { cells << QPoint(col, row); }
    void rowsRewritten(int top, int bottom) override { rewritten << qMakePair(top, bottom); }
};

// An owner that answers the grid's questions as a test sets it up and records what was asked.
struct Handler : GridEventHandler {
    QSet<int> colouredRows;
    quint32 rowColour = WinColor::rgb(0, 255, 255);
    QSet<int> askedColumns;
    int readOnlyCol = -1;
    QWidget *customEditor = nullptr;
    int customCol = -1;
    bool refuseEmpty = false;
    QChar refusedKey;
    int swallowedKey = 0;
    QList<MoveDirection> moves;
    int redirectCol = -1;

    void cellGetColor(int col, int row, quint32 &color) override
    {
        askedColumns.insert(col);
        if (colouredRows.contains(row))
            color = rowColour;
    }
    bool cellCanEdit(int col, int) override { return col != readOnlyCol; }
    QWidget *getCellEditor(int col, int) override { return col == customCol ? customEditor : nullptr; }
    bool editorSaveCell(int col, int, QString &text) override { return !(refuseEmpty && col == customCol && text.isEmpty()); }
    bool editKeyDown(int, int, QKeyEvent *e) override { return swallowedKey && e->key() == swallowedKey; }
    bool canEditAcceptKey(int, int, QChar key) override { return key != refusedKey; }
    void moveCurrent(MoveDirection direction, int &col, int &) override
    {
        moves << direction;
        if (direction == MoveDirection::None && redirectCol >= 0)
            col = redirectCol;
    }
};

void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

} // namespace

class TestSheetGrid : public QObject {
    Q_OBJECT

    std::unique_ptr<Sheet> sheet;
    std::unique_ptr<SheetGrid> grid;
    Reports reports;
    Handler handler;

    QWidget *vp() { return grid->viewport(); }
    QPoint centre(int col, int row) { return grid->cellRect(col, row).center(); }
    void press(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        sendMouse(vp(), QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, m);
    }
    void move(QPoint p) { sendMouse(vp(), QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
    void release(QPoint p) { sendMouse(vp(), QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }
    QRgb pixel(QPoint p) { return vp()->grab().toImage().pixel(p); }

private Q_SLOTS:
    void init()
    {
        sheet = std::make_unique<Sheet>(12, 51);
        for (int c = 0; c < 12; ++c)
            sheet->setText(c, 0, QStringLiteral("T%1").arg(c));
        sheet->setValueObserver(&reports);
        handler = Handler();
        reports.cells.clear();
        reports.rewritten.clear();
        grid = std::make_unique<SheetGrid>();
        grid->setEventHandler(&handler);
        grid->setSheet(sheet.get());
        grid->resize(900, 500);
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        grid->setCurrentCell(1, 1);
    }
    void cleanup()
    {
        grid.reset();
        sheet.reset();
    }

    void paintsTheOwnersRowColourButNotTheNumberColumn()
    {
        handler.colouredRows = {3};
        vp()->repaint();
        const QRect cell = grid->cellRect(4, 3);
        QCOMPARE(pixel(cell.center()), winColorToQColor(handler.rowColour).rgb());
        QCOMPARE(pixel(grid->cellRect(4, 4).center()), grid->palette().color(QPalette::Base).rgb());
        QVERIFY(!handler.askedColumns.contains(0));
        QVERIFY(handler.askedColumns.contains(1));
        // Grid lines are silver, outside the cells is the workspace colour.
        QCOMPARE(pixel(QPoint(cell.right(), cell.center().y())), qRgb(192, 192, 192));
        for (int c = 6; c < 12; ++c)
            sheet->setColHidden(c, true);
        const QRect last = grid->cellRect(5, 1);
        QVERIFY(last.right() + 5 < vp()->width());
        QCOMPARE(pixel(QPoint(last.right() + 5, last.center().y())), grid->palette().color(QPalette::Dark).rgb());
    }

    void hiddenColumnsAndMergedCells()
    {
        sheet->setColHidden(2, true);
        QCOMPARE(grid->cellRect(3, 1).left(), grid->cellRect(1, 1).right() + 1);
        QVERIFY(grid->cellRect(2, 1).isEmpty());
        sheet->setColHidden(2, false);
        sheet->addMerge({2, 2, 3, 3});
        const QRect merged = grid->cellRect(3, 3);
        QCOMPARE(merged, grid->cellRect(2, 2));
        QCOMPARE(merged.width(), sheet->colWidth(2) + sheet->colWidth(3));
        QCOMPARE(merged.height(), sheet->rowHeight(2) + sheet->rowHeight(3));
        // Clicking inside a merge selects the whole merged range with its top-left as current.
        press(merged.bottomRight() - QPoint(3, 3));
        release(merged.bottomRight() - QPoint(3, 3));
        QCOMPARE(grid->currentCol(), 2);
        QCOMPARE(grid->currentRow(), 2);
        QCOMPARE(grid->selectionRange(), (CellRange{2, 2, 3, 3}));
    }

    void commentShowsMarkerAndToolTip()
    {
        sheet->setComment(3, 2, QStringLiteral("墙体说明"));
        vp()->repaint();
        const QRect r = grid->cellRect(3, 2);
        QCOMPARE(pixel(QPoint(r.right() - 2, r.top() + 2)), qRgb(255, 0, 0));
        QHelpEvent help(QEvent::ToolTip, r.center(), vp()->mapToGlobal(r.center()));
        QApplication::sendEvent(vp(), &help);
        QCOMPARE(QToolTip::text(), QStringLiteral("墙体说明"));
    }

    void dragSelectionReportsTheLeftButtonKeyboardDoesNot()
    {
        QSignalSpy spy(grid.get(), &SheetGrid::selectionRangesChanged);
        press(centre(1, 1));
        move(centre(2, 2));
        move(centre(3, 4));
        release(centre(3, 4));
        QVERIFY(spy.count() >= 2);
        QCOMPARE(spy.last().at(0).toBool(), true);
        QCOMPARE(grid->selectionRange(), (CellRange{1, 1, 3, 4}));
        spy.clear();
        QTest::keyClick(grid.get(), Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.last().at(0).toBool(), false);
        QCOMPARE(grid->selectionRange(), (CellRange{1, 1, 3, 5})); // the moving corner goes on
        // Ctrl+click adds a second range.
        press(centre(5, 6), Qt::ControlModifier);
        release(centre(5, 6));
        QCOMPARE(grid->selection().size(), 2);
        QCOMPARE(grid->selection().last(), CellRange::cell(5, 6));
    }

    void headerClicksSelectRowsAndColumns()
    {
        const QRect number = grid->cellRect(0, 4);
        press(number.center());
        move(grid->cellRect(0, 6).center());
        release(grid->cellRect(0, 6).center());
        QCOMPARE(grid->selectionRange(), (CellRange{1, 4, 11, 6}));
        const QRect title = grid->cellRect(3, 0);
        press(title.center());
        release(title.center());
        QCOMPARE(grid->selectionRange(), (CellRange{3, 1, 3, 50}));
    }

    void enterAndKeysAskTheOwnerWithTheirDirection_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("direction");
        QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << int(MoveDirection::None);
        QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << int(MoveDirection::Up);
        QTest::newRow("Down") << int(Qt::Key_Down) << 0 << int(MoveDirection::Down);
        QTest::newRow("Tab") << int(Qt::Key_Tab) << 0 << int(MoveDirection::Right);
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << int(MoveDirection::Left);
    }
    void enterAndKeysAskTheOwnerWithTheirDirection()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, direction);
        grid->setCurrentCell(3, 5);
        // Without an editor ...
        QTest::keyClick(grid.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(handler.moves, QList<MoveDirection>{MoveDirection(direction)});
        // ... and from an open editor, which is committed first.
        handler.moves.clear();
        grid->setCurrentCell(3, 5);
        QVERIFY(grid->openEditor());
        grid->editorLineEdit()->setText(QStringLiteral("x"));
        QTest::keyClick(grid->editorLineEdit(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(!grid->isEditing());
        QCOMPARE(sheet->text(3, 5), QStringLiteral("x"));
        QCOMPARE(handler.moves, QList<MoveDirection>{MoveDirection(direction)});
    }

    void enterMoveCanBeRedirected()
    {
        handler.redirectCol = 5;
        grid->setCurrentCell(1, 3);
        QTest::keyClick(grid.get(), Qt::Key_Return);
        QCOMPARE(grid->currentCol(), 5);
        QCOMPARE(grid->currentRow(), 4);
        // Hidden columns are never current: a move into one goes on to the next shown column.
        sheet->setColHidden(8, true);
        sheet->setColHidden(9, true);
        grid->setCurrentCell(7, 2);
        QTest::keyClick(grid.get(), Qt::Key_Right);
        QCOMPARE(grid->currentCol(), 10);
    }

    void typingOpensTheEditorAndCommitReports()
    {
        QSignalSpy opened(grid.get(), &SheetGrid::editorOpened);
        QSignalSpy closed(grid.get(), &SheetGrid::editorClosed);
        grid->setCurrentCell(2, 3);
        QTest::keyClicks(grid.get(), QStringLiteral("a"));
        QVERIFY(grid->isEditing());
        QCOMPARE(opened.count(), 1);
        QTest::keyClicks(grid->editorLineEdit(), QStringLiteral("bc"));
        QTest::keyClick(grid->editorLineEdit(), Qt::Key_Return);
        QCOMPARE(sheet->text(2, 3), QStringLiteral("abc"));
        QCOMPARE(closed.count(), 1);
        QCOMPARE(reports.cells, QList<QPoint>{QPoint(2, 3)});
        // F2 edits the existing text; Escape leaves the cell as it was.
        grid->setCurrentCell(2, 3);
        QTest::keyClick(grid.get(), Qt::Key_F2);
        QCOMPARE(grid->editorLineEdit()->text(), QStringLiteral("abc"));
        grid->editorLineEdit()->setText(QStringLiteral("zzz"));
        QTest::keyClick(grid->editorLineEdit(), Qt::Key_Escape);
        QCOMPARE(sheet->text(2, 3), QStringLiteral("abc"));
        // A committed editor counts as input even when the text stays the same.
        reports.cells.clear();
        QVERIFY(grid->openEditor());
        QVERIFY(grid->commitEditor());
        QCOMPARE(reports.cells, QList<QPoint>{QPoint(2, 3)});
    }

    void ownerControlsEditingAndKeys()
    {
        handler.readOnlyCol = 6;
        grid->setCurrentCell(6, 2);
        QVERIFY(!grid->openEditor());
        QTest::keyClicks(grid.get(), QStringLiteral("5"));
        QVERIFY(!grid->isEditing());
        QVERIFY(sheet->text(6, 2).isEmpty());
        QVERIFY(!(grid->setCurrentCell(0, 2), grid->openEditor())); // fixed cells never edit

        handler.refusedKey = QLatin1Char('=');
        grid->setCurrentCell(5, 2);
        QTest::keyClicks(grid.get(), QStringLiteral("="));
        QVERIFY(!grid->isEditing());
        QTest::keyClicks(grid.get(), QStringLiteral("2="));
        QVERIFY(grid->isEditing());
        QCOMPARE(grid->editorLineEdit()->text(), QStringLiteral("2"));
        handler.swallowedKey = Qt::Key_Return;
        QTest::keyClick(grid->editorLineEdit(), Qt::Key_Return);
        QVERIFY(grid->isEditing()); // the owner took Enter
        grid->cancelEditor();
    }

    void customDropDownEditor()
    {
        QComboBox combo;
        combo.setEditable(true);
        combo.addItems({QStringLiteral("m"), QStringLiteral("m2")});
        handler.customEditor = &combo;
        handler.customCol = 7;
        handler.refuseEmpty = true;
        sheet->setText(7, 2, QStringLiteral("t"));
        grid->setCurrentCell(7, 2);
        QVERIFY(grid->openEditor());
        QCOMPARE(grid->editorWidget(), &combo);
        QCOMPARE(combo.currentText(), QStringLiteral("t"));
        QCOMPARE(combo.currentIndex(), -1);
        combo.setEditText(QString());
        QVERIFY(grid->commitEditor());
        QCOMPARE(sheet->text(7, 2), QStringLiteral("t")); // refused: cell unchanged
        QVERIFY(grid->openEditor());
        combo.setCurrentIndex(1);
        QTest::keyClick(combo.lineEdit(), Qt::Key_Return);
        QCOMPARE(sheet->text(7, 2), QStringLiteral("m2"));
        grid->setSheet(nullptr); // the combo dies before the grid
    }

    void undoHistoryKeepsFiveCommands()
    {
        for (int i = 1; i <= 7; ++i)
            grid->putCellValue(2, i, QStringLiteral("v%1").arg(i));
        QCOMPARE(grid->commandHistory()->count(), SheetGrid::kHistoryLimit);
        for (int i = 0; i < 7; ++i)
            grid->undo();
        QCOMPARE(sheet->text(2, 1), QStringLiteral("v1"));
        QCOMPARE(sheet->text(2, 2), QStringLiteral("v2"));
        for (int i = 3; i <= 7; ++i)
            QVERIFY(sheet->text(2, i).isEmpty());
        grid->redo();
        QCOMPARE(sheet->text(2, 3), QStringLiteral("v3"));
        // Undo and redo put texts back without the value-change rule; the owner hears which rows.
        QCOMPARE(reports.cells.count(QPoint(2, 7)), 1);
        QCOMPARE(reports.rewritten.size(), 6);
        QCOMPARE(reports.rewritten.first(), qMakePair(7, 7));
        QCOMPARE(reports.rewritten.last(), qMakePair(3, 3));
    }

    void pasteGrowsTheSheetAndUndoesAsOne()
    {
        QApplication::clipboard()->setText(QStringLiteral("a\tb\r\nc\td\r\n"));
        grid->setCurrentCell(2, 50);
        grid->paste();
        QCOMPARE(sheet->rowCount(), 52);
        QCOMPARE(sheet->text(3, 51), QStringLiteral("d"));
        QCOMPARE(grid->selectionRange(), (CellRange{2, 50, 3, 51}));
        QVERIFY(reports.cells.contains(QPoint(2, 50)));
        grid->undo();
        QCOMPARE(sheet->rowCount(), 51);
        QVERIFY(sheet->text(2, 50).isEmpty());

        // Copy and cut take the active range as tab-separated text.
        sheet->setText(1, 5, QStringLiteral("x"));
        sheet->setText(2, 5, QStringLiteral("y"));
        grid->selectRange({1, 5, 2, 5});
        grid->cut();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("x\ty\r\n"));
        QVERIFY(sheet->text(1, 5).isEmpty());
        grid->undo();
        QCOMPARE(sheet->text(2, 5), QStringLiteral("y"));

        // Inserting the copied cells pushes the rows below down.
        sheet->setText(1, 8, QStringLiteral("old"));
        grid->setCurrentCell(1, 8);
        grid->insertCopiedCells();
        QCOMPARE(sheet->text(1, 8), QStringLiteral("x"));
        QCOMPARE(sheet->text(1, 9), QStringLiteral("old"));
        grid->undo();
        QCOMPARE(sheet->text(1, 8), QStringLiteral("old"));
        QCOMPARE(sheet->rowCount(), 51);
    }

    // Columns 8, 9 and 11 hidden, column 6 read-only for the user, row 3 filled with "k<col>".
    void pasteGoesToTheColumnsTheUserSees_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<int>("atCol");
        QTest::addColumn<QStringList>("row3"); // columns 1..11 afterwards
        QTest::addColumn<int>("selectedRight");
        QTest::newRow("four cells from column 5 skip the hidden 8 and 9")
            << "f\tq\tu\tr" << 5 << QStringList{"k1", "k2", "k3", "k4", "f", "k6", "u", "k8", "k9", "r", "k11"} << 10;
        QTest::newRow("twelve cells from column 1 never reach the hidden 11")
            << "1\t2\t3\t4\t5\t6\t7\t8\t9\t10\tSUB\t12" << 1
            << QStringList{"1", "2", "3", "4", "5", "k6", "7", "k8", "k9", "8", "k11"} << 10;
        QTest::newRow("a read-only column keeps its text") << "a\tb" << 5
            << QStringList{"k1", "k2", "k3", "k4", "a", "k6", "k7", "k8", "k9", "k10", "k11"} << 6;
        QTest::newRow("from the last visible column the rest is clipped") << "x\ty\tz" << 10
            << QStringList{"k1", "k2", "k3", "k4", "k5", "k6", "k7", "k8", "k9", "x", "k11"} << 10;
    }
    void pasteGoesToTheColumnsTheUserSees()
    {
        QFETCH(QString, clipboard);
        QFETCH(int, atCol);
        QFETCH(QStringList, row3);
        QFETCH(int, selectedRight);
        for (int c : {8, 9, 11})
            sheet->setColHidden(c, true);
        handler.readOnlyCol = 6;
        for (int c = 1; c < 12; ++c)
            sheet->setText(c, 3, QStringLiteral("k%1").arg(c));
        QApplication::clipboard()->setText(clipboard);
        grid->setCurrentCell(atCol, 3);
        grid->paste();
        QStringList after;
        for (int c = 1; c < 12; ++c)
            after << sheet->text(c, 3);
        QCOMPARE(after, row3);
        QCOMPARE(grid->selectionRange(), (CellRange{atCol, 3, selectedRight, 3}));
        grid->undo();
        for (int c = 1; c < 12; ++c)
            QCOMPARE(sheet->text(c, 3), QStringLiteral("k%1").arg(c));
    }

    void copyAndCutLeaveHiddenColumnsOut()
    {
        for (int c : {8, 9, 11})
            sheet->setColHidden(c, true);
        for (int r = 2; r <= 3; ++r)
            for (int c = 1; c < 12; ++c)
                sheet->setText(c, r, QStringLiteral("%1.%2").arg(r).arg(c));
        grid->selectRange({5, 2, 11, 3});
        grid->copy();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("2.5\t2.6\t2.7\t2.10\r\n3.5\t3.6\t3.7\t3.10\r\n"));
        grid->cut();
        QStringList left;
        for (int c = 1; c < 12; ++c)
            left << sheet->text(c, 2);
        QCOMPARE(left, (QStringList{"2.1", "2.2", "2.3", "2.4", "", "", "", "2.8", "2.9", "", "2.11"}));
        // Pasted back at the same place the copy lands where it came from.
        grid->setCurrentCell(5, 2);
        grid->paste();
        QCOMPARE(sheet->text(10, 3), QStringLiteral("3.10"));
        QCOMPARE(sheet->text(7, 2), QStringLiteral("2.7"));
        QCOMPARE(sheet->text(11, 2), QStringLiteral("2.11"));
    }

    void rowAndColumnCommandsUndo()
    {
        sheet->setText(2, 4, QStringLiteral("four"));
        sheet->setText(2, 5, QStringLiteral("five"));
        grid->deleteRows(4, 1);
        QCOMPARE(sheet->text(2, 4), QStringLiteral("five"));
        grid->undo();
        QCOMPARE(sheet->text(2, 4), QStringLiteral("four"));
        grid->insertRows(4, 2);
        QCOMPARE(sheet->text(2, 6), QStringLiteral("four"));
        grid->undo();
        QCOMPARE(sheet->rowCount(), 51);
        grid->deleteColumns(2, 1);
        QCOMPARE(sheet->colCount(), 11);
        grid->undo();
        QCOMPARE(sheet->text(2, 5), QStringLiteral("five"));
        QCOMPARE(sheet->text(2, 0), QStringLiteral("T2"));
        grid->deleteRows(0, 1); // the header row stays
        QCOMPARE(sheet->text(1, 0), QStringLiteral("T1"));
    }

    void zoomScalesAndIgnoresSmallValues()
    {
        const int width = grid->cellRect(2, 1).width();
        grid->setZoom(3);
        QCOMPARE(grid->zoom(), 100);
        grid->setZoom(4);
        QCOMPARE(grid->zoom(), 100);
        grid->setZoom(200);
        QCOMPARE(grid->cellRect(2, 1).width(), 2 * width);
        grid->setZoom(5);
        QCOMPARE(grid->zoom(), 5);
        grid->setZoom(100000);
        QCOMPARE(grid->zoom(), SheetGrid::kMaxZoom);
    }

    void zoomSteps_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("expected");
        QTest::newRow("100 up") << 100 << true << 150;
        QTest::newRow("100 down") << 100 << false << 75;
        QTest::newRow("custom 120 up") << 120 << true << 150;
        QTest::newRow("custom 120 down") << 120 << false << 100;
        QTest::newRow("top stays") << 200 << true << 200;
        QTest::newRow("bottom stays") << 50 << false << 50;
        QTest::newRow("above the top comes down") << 300 << false << 200;
    }
    void zoomSteps()
    {
        QFETCH(int, current);
        QFETCH(bool, up);
        QFETCH(int, expected);
        QCOMPARE(SheetGrid::nextZoomStep({50, 75, 100, 150, 200}, current, up), expected);
    }

    void ctrlWheelZoomsPlainWheelScrolls()
    {
        sheet->setRowCount(400);
        auto wheel = [this](int delta, Qt::KeyboardModifiers mods) {
            const QPointF pos = centre(2, 2);
            QWheelEvent e(pos, vp()->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                          Qt::NoScrollPhase, false);
            QApplication::sendEvent(vp(), &e);
        };
        wheel(120, Qt::ControlModifier); // no steps set: scrolls
        QCOMPARE(grid->zoom(), 100);
        grid->setZoomSteps({50, 75, 100, 150, 200});
        wheel(120, Qt::ControlModifier);
        QCOMPARE(grid->zoom(), 150);
        wheel(60, Qt::ControlModifier); // half a notch: nothing yet
        QCOMPARE(grid->zoom(), 150);
        wheel(60, Qt::ControlModifier);
        QCOMPARE(grid->zoom(), 200);
        wheel(-240, Qt::ControlModifier);
        QCOMPARE(grid->zoom(), 100);
        const int top = grid->topRow();
        wheel(-120, Qt::NoModifier);
        QCOMPARE(grid->zoom(), 100);
        QVERIFY(grid->topRow() > top);
    }

    void frozenPanesStayWhileScrolling()
    {
        const QRect frozen = grid->cellRect(1, 3);
        grid->setViewLock(4, 2);
        grid->scrollToRow(30);
        QCOMPARE(grid->topRow(), 30);
        QCOMPARE(grid->cellRect(1, 3), frozen);
        QVERIFY(grid->cellRect(2, 10).isEmpty());
        QCOMPARE(grid->cellRect(2, 30).top(), grid->cellRect(2, 3).bottom() + 1);
        int col = -1, row = -1;
        QVERIFY(grid->cellAt(grid->cellRect(2, 30).center(), col, row));
        QCOMPARE(row, 30);
        grid->setViewLock(0, 0); // the fixed header row and number column still stay
        grid->scrollToRow(20);
        QCOMPARE(grid->cellRect(2, 20).top(), grid->cellRect(2, 0).bottom() + 1);
    }

    void automaticHeightForWrappedCellsOnly()
    {
        grid->setAutoRowHeight(true);
        grid->setColumnWordWrap(2, true);
        sheet->setColWidth(2, 60);
        const QString longText = QStringLiteral("现浇混凝土矩形柱及构造柱模板与钢筋制作安装");
        sheet->setText(2, 5, longText);
        QVERIFY(sheet->rowHeight(5) > 19);
        QCOMPARE(sheet->rowHeight(4), 19);
        sheet->setText(3, 6, longText); // column 3 does not wrap
        QCOMPARE(sheet->rowHeight(6), 19);
        sheet->setText(2, 5, QStringLiteral("短"));
        QCOMPARE(sheet->rowHeight(5), 19);
        // The cell's own wrap option counts as well.
        CellStyle wrapped;
        wrapped.options = CellOption::WrapText;
        wrapped.mask = StyleMask::Alignment;
        sheet->setCellStyleId(3, 6, sheet->styles().intern(wrapped));
        QVERIFY(sheet->rowHeight(6) > 19);
    }

    // A row shows every line its cells hold, however the text arrived: changed inside an update block
    // (a paste, a recalculation), with line breaks in a column that does not wrap, or in a larger font.
    void rowsShowEveryLineTheyHold()
    {
        grid->setAutoRowHeight(true);
        grid->setColumnWordWrap(5, true);
        const QString summary = QStringLiteral("SUB\r\n一层=1\r\n二层=10.8384\r\n三层=6267.0144");
        grid->beginUpdate();
        sheet->setText(5, 3, summary);
        QCOMPARE(sheet->rowHeight(3), 19); // measured when the block ends, not per write
        grid->endUpdate();
        QVERIFY2(sheet->rowHeight(3) >= 4 * 12, qPrintable(QString::number(sheet->rowHeight(3))));
        QCOMPARE(sheet->rowHeight(2), 19);
        QCOMPARE(sheet->rowHeight(4), 19);

        sheet->setText(7, 4, QStringLiteral("m\nm2")); // the unit column does not wrap
        QVERIFY(sheet->rowHeight(4) >= 2 * 12);

        CellStyle big;
        big.fontHeight = CellStyle::heightFromPoints(14);
        big.mask = StyleMask::Font;
        sheet->setText(2, 6, QStringLiteral("基础"));
        grid->beginUpdate(); // as the format tool bar does
        sheet->setCellStyleId(2, 6, sheet->styles().intern(big));
        grid->endUpdate();
        QVERIFY2(sheet->rowHeight(6) >= QFontMetrics(CellTextLayout::fontFor(sheet->resolvedStyle(2, 6))).height(),
                 qPrintable(QString::number(sheet->rowHeight(6))));
        sheet->setText(2, 7, QStringLiteral("基础")); // the sheet's own font fits the default height
        QCOMPARE(sheet->rowHeight(7), 19);

        // Lines that go away give the height back; so does undo of an input.
        grid->beginUpdate();
        sheet->setText(5, 3, QStringLiteral("SUB"));
        grid->endUpdate();
        QCOMPARE(sheet->rowHeight(3), 19);
        grid->putCellValue(7, 8, QStringLiteral("m\nm2"));
        QVERIFY(sheet->rowHeight(8) > 19);
        grid->undo();
        QCOMPARE(sheet->rowHeight(8), 19);
        grid->redo();
        QVERIFY(sheet->rowHeight(8) > 19);

        // The rows' offsets follow, so the next row is drawn below all the lines.
        QCOMPARE(grid->cellRect(2, 5).top(), grid->cellRect(2, 4).bottom() + 1);
    }

    // After a load (cells written without reports) one pass lets rows grow; a row stored taller than
    // its text needs keeps its height.
    void growRowsToContentsAfterLoad()
    {
        grid->setAutoRowHeight(true);
        grid->setColumnWordWrap(2, true);
        grid->setColumnWordWrap(5, true);
        sheet->setColWidth(2, 60);
        grid->beginUpdate();
        sheet->cellRef(5, 2).text = QStringLiteral("SUB\r\n一层=1\r\n二层=2");
        sheet->cellRef(2, 3).text = QStringLiteral("现浇混凝土矩形柱及构造柱模板与钢筋制作安装");
        sheet->cellRef(2, 4).text = QStringLiteral("短");
        sheet->cellRef(2, 5).text = QStringLiteral("短");
        sheet->setRowHeight(5, 80);
        grid->endUpdate();
        QCOMPARE(sheet->rowHeight(2), 19); // nothing was reported
        grid->growRowsToContents();
        QVERIFY(sheet->rowHeight(2) >= 3 * 12);
        QVERIFY(sheet->rowHeight(3) >= 2 * 12);
        QCOMPARE(sheet->rowHeight(4), 19);
        QCOMPARE(sheet->rowHeight(5), 80);

        // A new default height applies to every row, and rows that need more grow again.
        grid->resetRowHeights(25);
        QCOMPARE(sheet->rowHeight(4), 25);
        QCOMPARE(sheet->rowHeight(5), 25);
        QVERIFY(sheet->rowHeight(2) >= 3 * 12);
        QCOMPARE(sheet->defaultRowHeight(), 25);
    }

    // A number too wide for its cell is drawn smaller, to 70 % of its size at most, and past that as
    // "###"; it is never cut to its last digits (987654321012500 once showed as "4321012500").
    void numbersShrinkOrShowHashes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("room"); // inner width as a part of the text's natural width
        QTest::addColumn<bool>("number");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("smaller");
        QTest::newRow("fits") << "3230.46" << 1.0 << true << "3230.46" << false;
        QTest::newRow("shrinks") << "987654321012500" << 0.85 << true << "987654321012500" << true;
        QTest::newRow("negative shrinks") << "-864196.580247" << 0.8 << true << "-864196.580247" << true;
        QTest::newRow("grouped shrinks") << "1,234,567.89" << 0.8 << true << "1,234,567.89" << true;
        QTest::newRow("too wide") << "987654321012500" << 0.6 << true << "###" << false;
        QTest::newRow("exponent too wide") << "1.5E+20" << 0.5 << true << "###" << false;
        QTest::newRow("error text") << "公式错误" << 0.5 << false << "" << false;
        QTest::newRow("formula") << "12×3.5" << 0.5 << false << "" << false;
        QTest::newRow("misplaced separator") << "1,.5" << 0.5 << false << "" << false;
    }
    void numbersShrinkOrShowHashes()
    {
        QFETCH(QString, text);
        QFETCH(qreal, room);
        QFETCH(bool, number);
        QFETCH(QString, shown);
        QFETCH(bool, smaller);
        QCOMPARE(CellTextLayout::isNumber(text), number);
        if (!number)
            return;
        const QFont font = CellTextLayout::fontFor(sheet->resolvedStyle(6, 2));
        const int width = int(QFontMetrics(font).horizontalAdvance(text) * room);
        const CellTextLayout::NumberFit fit = CellTextLayout::fitNumber(text, font, width);
        QCOMPARE(fit.shown, shown);
        QCOMPARE(fit.whole, shown == text);
        QCOMPARE(fit.font.pixelSize() < font.pixelSize(), smaller);
        QVERIFY(fit.font.pixelSize() >= font.pixelSize() * CellTextLayout::kMinNumberScale);
        if (fit.whole)
            QVERIFY(QFontMetrics(fit.font).horizontalAdvance(fit.shown) <= width);

        // In the grid: the same cell width, a wrapping column keeps the number on one line, and the
        // tool tip gives the whole value where "###" stands.
        grid->setAutoRowHeight(true);
        grid->setColumnWordWrap(6, true);
        sheet->setColWidth(6, width + 2 * CellTextLayout::kPadX);
        sheet->setText(6, 2, text);
        QCOMPARE(sheet->rowHeight(2), 19);
        vp()->repaint();
        const QRect r = grid->cellRect(6, 2);
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, r.center(), vp()->mapToGlobal(r.center()));
        QApplication::sendEvent(vp(), &help);
        if (fit.whole)
            QVERIFY(!QToolTip::isVisible() || QToolTip::text() != text);
        else
            QCOMPARE(QToolTip::text(), text);
        QToolTip::hideText();
    }

    // The pass after opening measures what it draws: characters beyond U+FFFF (CJK Extension B, two
    // UTF-16 units each) in a wrapping column, and line breaks in the sheet's last row.
    void growRowsAfterLoadForWideCharactersAndTheLastRow_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row"); // -1: the last row
        QTest::addColumn<QString>("text");
        QString extB;
        for (char32_t c = 0x20000; c < 0x2000C; ++c)
            extB += QString::fromUcs4(&c, 1);
        QTest::newRow("Extension B, wrapping") << 2 << 3 << extB;
        QTest::newRow("Extension B among others") << 2 << 4 << (QStringLiteral("基础") + extB + QStringLiteral("12.5"));
        QTest::newRow("last row, line breaks") << 7 << -1 << QStringLiteral("m\r\nm2\r\nm3");
        QTest::newRow("last row, wrapping") << 2 << -1 << QStringLiteral("现浇混凝土矩形柱及构造柱模板与钢筋制作安装");
    }
    void growRowsAfterLoadForWideCharactersAndTheLastRow()
    {
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(QString, text);
        if (row < 0)
            row = sheet->rowCount() - 1;
        grid->setAutoRowHeight(true);
        grid->setColumnWordWrap(2, true);
        sheet->setColWidth(2, 60);
        grid->beginUpdate();
        sheet->cellRef(col, row).text = text;
        grid->endUpdate();
        QCOMPARE(sheet->rowHeight(row), 19); // nothing was reported
        grid->growRowsToContents();
        const int need = CellTextLayout::heightFor(text, CellTextLayout::fontFor(sheet->resolvedStyle(col, row)),
                                                   sheet->colWidth(col), col == 2);
        QVERIFY2(need > 19, qPrintable(QString::number(need)));
        QCOMPARE(sheet->rowHeight(row), need);
    }

    // The row-number column is shown wide enough for the largest number; its stored width stays.
    void rowNumbersAreNeverCut()
    {
        sheet->setColWidth(0, 30);
        QCOMPARE(grid->cellRect(0, 1).width(), 30);
        sheet->setRowCount(20014);
        const QFont font = CellTextLayout::fontFor(sheet->resolvedStyle(0, 1));
        QVERIFY(grid->cellRect(0, 1).width() > QFontMetrics(font).horizontalAdvance(QStringLiteral("20013")));
        QCOMPARE(sheet->colWidth(0), 30);
        sheet->setRowCount(51);
        QCOMPARE(grid->cellRect(0, 1).width(), 30);
    }

    void mouseResizesColumnsAndRows()
    {
        QSignalSpy widths(grid.get(), &SheetGrid::colWidthChanged);
        QSignalSpy heights(grid.get(), &SheetGrid::rowHeightChanged);
        const int before = sheet->colWidth(2);
        const QRect title = grid->cellRect(2, 0);
        const QPoint edge(title.right() + 1, title.center().y());
        press(edge);
        move(edge + QPoint(30, 0));
        release(edge + QPoint(30, 0));
        QCOMPARE(sheet->colWidth(2), before + 30);
        QCOMPARE(widths.count(), 1);
        QCOMPARE(widths.first().at(0).toInt(), 2);
        const QRect number = grid->cellRect(0, 3);
        const QPoint rowEdge(number.center().x(), number.bottom() + 1);
        press(rowEdge);
        move(rowEdge + QPoint(0, 11));
        release(rowEdge + QPoint(0, 11));
        QCOMPARE(sheet->rowHeight(3), 30);
        QCOMPARE(heights.count(), 1);
        QCOMPARE(grid->cellRect(1, 4).top(), number.top() + 30);
    }

    void draggingRowNumbersMovesRows()
    {
        for (int r = 1; r <= 8; ++r)
            sheet->setText(1, r, QString::number(r));
        reports.cells.clear();
        QSignalSpy moved(grid.get(), &SheetGrid::rowsMoved);
        press(grid->cellRect(0, 2).center());
        release(grid->cellRect(0, 2).center());
        press(grid->cellRect(0, 2).center());
        move(grid->cellRect(0, 4).center());
        move(grid->cellRect(0, 5).center());
        release(grid->cellRect(0, 5).center());
        QCOMPARE(moved.count(), 1);
        QStringList order;
        for (int r = 1; r <= 6; ++r)
            order << sheet->text(1, r);
        QCOMPARE(order, (QStringList{"1", "3", "4", "5", "2", "6"}));
        QCOMPARE(grid->currentRow(), 5);
        QVERIFY(reports.cells.isEmpty()); // moving rows changes no cell value
    }

    void updateBlockSuspendsReportsAndRepaints()
    {
        grid->beginUpdate();
        sheet->setText(2, 2, QStringLiteral("quiet"));
        sheet->setRowCount(400);
        sheet->setColHidden(3, true);
        vp()->grab(); // painting inside the block must not touch the half-changed sheet
        grid->endUpdate();
        QVERIFY(reports.cells.isEmpty());
        grid->setCurrentCell(2, 399);
        QVERIFY(!grid->cellRect(2, 399).isEmpty());
        QVERIFY(grid->cellRect(3, 399).isEmpty());
    }

    void screenshotOfGridFeatures()
    {
        // Merged title, styles, a comment, two selected ranges, frozen panes, borders; saved when asked.
        sheet->addMerge({1, 1, 4, 1});
        sheet->setText(1, 1, QStringLiteral("合并的标题单元格"));
        CellStyle title = sheet->defaultStyle();
        title.horzAlign = HorzAlign::Center;
        title.fontStyle = FontStyle::Bold | FontStyle::Underline;
        title.fontHeight = -16;
        title.background = WinColor::rgb(220, 230, 255);
        title.borderStyle = {2, 2, 2, 2, 0, 0, 0, 0, 0, 0};
        title.mask = StyleMask::Font | StyleMask::Alignment | StyleMask::Background | StyleMask::Borders;
        sheet->setCellStyleId(1, 1, sheet->styles().intern(title));
        CellStyle wrapped = sheet->defaultStyle();
        wrapped.options = CellOption::WrapText;
        wrapped.fontColor = WinColor::rgb(0, 0, 200);
        wrapped.vertAlign = VertAlign::Top;
        wrapped.mask = StyleMask::Font | StyleMask::Alignment;
        sheet->setCellStyleId(2, 3, sheet->styles().intern(wrapped));
        grid->setAutoRowHeight(true);
        sheet->setText(2, 3, QStringLiteral("自动换行的长文本会让这一行变高，其他行保持原样"));
        sheet->setComment(3, 3, QStringLiteral("批注"));
        sheet->setText(3, 3, QStringLiteral("有批注"));
        for (int r = 4; r < 12; ++r)
            sheet->setText(5, r, QString::number(r * 1.5));
        grid->setCurrentCell(5, 5);
        grid->selectRange({5, 5, 6, 8});
        grid->selectRange({2, 9, 3, 10}, true);
        grid->setViewLock(3, 2);
        grid->scrollToRow(4);
        grid->setZoom(125);
        vp()->repaint();
        QVERIFY(sheet->rowHeight(3) > sheet->rowHeight(4));
        QCOMPARE(grid->cellRect(4, 1), grid->cellRect(1, 1));
        const QString dir = qEnvironmentVariable("CALVEX_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            grid->grab().save(dir + QStringLiteral("/grid-features.png"));
        }
    }

    void largeSheetScrollsToTheEnd()
    {
        Sheet big(12, 100001);
        for (int r = 1; r < big.rowCount(); ++r)
            big.setText(2, r, QStringLiteral("row %1").arg(r));
        grid->setSheet(&big);
        grid->setCurrentCell(2, 100000);
        const QRect rect = grid->cellRect(2, 100000);
        QVERIFY(!rect.isEmpty());
        QVERIFY(rect.bottom() < vp()->height());
        int col = -1, row = -1;
        QVERIFY(grid->cellAt(rect.center(), col, row));
        QCOMPARE(row, 100000);
        QCOMPARE(grid->verticalScrollBar()->value(), grid->verticalScrollBar()->maximum());
        vp()->grab();
        grid->setSheet(nullptr);
    }
};

CALVEX_TEST(TestSheetGrid)
#include "TestSheetGrid.moc"

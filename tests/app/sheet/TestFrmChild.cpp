// The document window: a new sheet's layout, row colours by kind and their precedence, remark runs of
// formula cells and their drawing, the unit editor, the read-only quantity column, status texts,
// selection statistics by mouse drag only, sheet growth, Modified on column resizing, and a refused
// variable name putting the cursor back.
#include "app/calc/TFrmDebugAuto.h"
#include "app/sheet/TFrmChild.h"
#include "app/sheet/TZcRichCell.h"
#include "app/shell/DocumentLifecycle.h"
#include "app/shell/MessageBoxes.h"
#include "app/shell/TFrmMain.h"
#include "engine/config/Settings.h"
#include "engine/sheet/ProjectHeader.h"
#include "engine/sheet/RowKinds.h"
#include "grid/GridColors.h"
#include "grid/SheetGrid.h"
#include "support/MainWindowFixture.h"
#include "support/TestRegistry.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace calvex;

using Runs = QList<QPair<int, int>>;
// Registers the list of (start, length) pairs so QFETCH can carry it as a data column. The test
// data shows the shape: "2*3[wall]" gives (3, 6), that is, the '[' at index 3 and the six
// characters "[wall]".
Q_DECLARE_METATYPE(Runs)

namespace {

// Builds a mouse event at a viewport-local point, together with its global position, and delivers
// it synchronously, so a drag happens without a real cursor. `button` is the button whose state
// changed and `buttons` are those held after it, which is why a move passes NoButton with
// LeftButton held.
void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

// Each test slot runs against a fresh main window holding one new document, made in init and torn
// down in cleanup, so sheet edits never carry over between tests.
class TestFrmChild : public QObject {
    Q_OBJECT

    test::MainWindowFixture fx;
    // Message boxes shown during a test are recorded here instead of blocking;
    // refusedVariableNamePutsTheCursorBack reads the recorded texts.
    MessageBoxes::Script &script = fx.boxes;
    std::unique_ptr<TFrmMain> &main = fx.main;
    // Points at the document window while a test runs; cleanup clears it before tearDown so no
    // later slot can use a window that is gone.
    TFrmChild *child = nullptr;

    Sheet &sheet() { return child->document().sheet(); }
    SheetGrid *grid() { return child->EGrid; }
    QWidget *vp() { return child->EGrid->viewport(); }
    // Types the way a user does: it opens the cell's editor, fills its line edit and commits with
    // Return, so the grid's own commit path runs. A failed QVERIFY here returns only from this
    // helper, and the caller's later checks then report the failure.
    void typeInto(int col, int row, const QString &text)
    {
        grid()->setCurrentCell(col, row);
        QVERIFY(grid()->openEditor());
        grid()->editorLineEdit()->setText(text);
        QTest::keyClick(grid()->editorLineEdit(), Qt::Key_Return);
    }
    quint32 colourOf(int col, int row)
    {
        // A sentinel that EGridCellGetColor overwrites only when the row has a kind colour;
        // rowColoursByKind compares against it to mean "no colour applied".
        quint32 c = 0x12345678;
        child->EGridCellGetColor(col, row, c);
        return c;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The size has to be set before setUp, which creates the main window.
        fx.windowSize = {1280, 800};
        QVERIFY(fx.setUp());
    }
    void cleanupTestCase()
    {
        fx.tearDown();
        fx.realBoxes();
    }
    void init()
    {
        // Every test starts from a new, unmodified document, which newSheetLayout checks via
        // modified == 0.
        child = fx.restartWithDocument();
        QVERIFY(child);
    }
    void cleanup()
    {
        child = nullptr;
        fx.tearDown();
    }

    void newSheetLayout()
    {
        // 51 rows are the title row 0 plus 50 data rows; statusTexts shows the same 50 as 总行数.
        QCOMPARE(sheet().rowCount(), 51);
        QCOMPARE(sheet().colCount(), 12);
        // Column 11 stays hidden even though it holds each row's kind (SUB, SUJ, SUN) that
        // rowColoursByKind and summaryRowsShowAllTheirLines read.
        for (int c : {8, 9, 11})
            QVERIFY(sheet().colHidden(c));
        QCOMPARE(sheet().text(11, 0), QStringLiteral("|||工程量计算表|0|0|0|0.######"));
        QCOMPARE(child->windowTitle(), QStringLiteral("未命名文件1"));
        QCOMPARE(grid()->currentCol(), 1);
        QCOMPARE(grid()->currentRow(), 1);
        QCOMPARE(child->RzSplitter1->sizes().first(), 0); // quota pane collapsed
        QCOMPARE(child->RzSplitter1->handleWidth(), 7);
        QVERIFY(child->TlBtnOpen->isEnabled()); // another quota library can be opened
        QVERIFY(child->PGrid->isHidden());
        for (int c : {2, 3, 4, 5, 10})
            QVERIFY(grid()->columnWordWrap(c));
        QVERIFY(!grid()->columnWordWrap(6));
        QVERIFY(grid()->autoRowHeight());
        // Column 5, the formula column, gets its own cell class, and the last row (50) already
        // reports the TextBox cell type.
        QVERIFY(grid()->columnCellClass(5) != nullptr);
        QCOMPARE(sheet().cellType(5, 50), CellType::TextBox);
        QCOMPARE(child->document().modified, 0);
        QCOMPARE(sheet().rowHeight(1), Settings::running().rowHigh);
        // A screenshot is taken only when CALVEX_SCREENSHOT_DIR is set, so normal runs write
        // nothing.
        const QString dir = qEnvironmentVariable("CALVEX_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            main->grab().save(dir + QStringLiteral("/main-new-sheet.png"));
        }
    }

    // Each row puts a code in column 1 and a kind in column 11, then names the expected colour; an
    // empty colour means the sentinel stays. The rows show the precedence rules. '*' beats any
    // kind, and '!' gives the SUB colour even over SUJ. Kinds match case-sensitively, and the code
    // must be exactly "*" or "!", so a trailing blank or a full-width '！' gives no colour.
    void rowColoursByKind_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("colour");
        QTest::newRow("chapter") << "*" << "" << "Chapter";
        QTest::newRow("chapter wins over SUB") << "*" << "SUB" << "Chapter";
        QTest::newRow("summary colour") << "!" << "" << "SUB";
        QTest::newRow("! wins over SUJ") << "!" << "SUJ" << "SUB";
        QTest::newRow("SUB") << "" << "SUB" << "SUB";
        QTest::newRow("SUJ") << "" << "SUJ" << "SUJ";
        QTest::newRow("SUN") << "" << "SUN" << "SUN";
        QTest::newRow("lower case is no kind") << "" << "sub" << "";
        QTest::newRow("chapter with a blank is none") << "* " << "" << "";
        QTest::newRow("full-width ! is none") << "！" << "" << "";
    }
    void rowColoursByKind()
    {
        QFETCH(QString, code);
        QFETCH(QString, kind);
        QFETCH(QString, colour);
        const Settings &s = Settings::running();
        // Expected colours are read from the running settings, so the test follows whatever
        // colours are configured rather than fixed values.
        const QHash<QString, quint32> colours{{"Chapter", s.colorChapter}, {"SUB", s.colorSUB},
                                              {"SUJ", s.colorSUJ}, {"SUN", s.colorSUN}};
        sheet().setText(1, 4, code);
        sheet().setText(11, 4, kind);
        // Every data column from 1 to 11 of the row gets the kind colour.
        for (int c = 1; c < 12; ++c)
            QCOMPARE(colourOf(c, 4), colour.isEmpty() ? quint32(0x12345678) : colours.value(colour));
        QCOMPARE(colourOf(0, 4), quint32(0x12345678)); // the row-number column keeps its own
        // The drawn check uses cell (3, 4), which this test leaves empty, so its centre pixel
        // shows the background colour alone.
        if (!colour.isEmpty()) {
            vp()->repaint();
            const QRect r = grid()->cellRect(3, 4);
            QCOMPARE(vp()->grab().toImage().pixel(r.center()), winColorToQColor(colours.value(colour)).rgb());
        }
    }

    void remarkRuns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Runs>("runs");
        // An unterminated remark runs to the end of the text: "[door" starts at index 11 and the
        // text is 16 long, giving (11, 5).
        QTest::newRow("two remarks, the last open") << "2*3[wall]+4[door" << Runs{{3, 6}, {11, 5}};
        // A '[' in the last position gives no run at all.
        QTest::newRow("[ in the last position") << "2*3[" << Runs{};
        // A run ends at the first ']', so the inner '[' starts nothing: the run is (1, 5),
        // covering "[a[b]", and "c]" falls outside it.
        QTest::newRow("no nesting") << "1[a[b]c]" << Runs{{1, 5}};
        QTest::newRow("empty remark") << "[]5" << Runs{{0, 2}};
        QTest::newRow("no remark") << "2*3" << Runs{};
        // A ']' without a '[' before it gives no run.
        QTest::newRow("closing only") << "2]3" << Runs{};
    }
    void remarkRuns()
    {
        QFETCH(QString, text);
        QFETCH(Runs, runs);
        QCOMPARE(TZcRichCell::remarkRuns(text), runs);
    }

    void remarksAreDrawnInTheNoteColour()
    {
        sheet().setText(5, 2, QStringLiteral("2*3[wall]+4[door"));
        sheet().setText(5, 3, QStringLiteral("2*3+4*5"));
        vp()->repaint();
        const QImage image = vp()->grab().toImage();
        const QColor note = winColorToQColor(Settings::running().colorNote);
        // Counts strongly red pixels inside the rect, skipping its one-pixel border so grid lines
        // are not counted. The last condition lets a pixel count only while the configured note
        // colour has full red.
        auto notePixels = [&](const QRect &r) {
            int n = 0;
            for (int y = r.top() + 1; y < r.bottom(); ++y)
                for (int x = r.left() + 1; x < r.right(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    n += c.red() > 150 && c.green() < 90 && c.blue() < 90 && note.red() == 255;
                }
            return n;
        };
        // More than 20 pixels means remark glyphs were drawn in the note colour; the formula
        // without brackets in row 3 must give none.
        QVERIFY(notePixels(grid()->cellRect(5, 2)) > 20);
        QCOMPARE(notePixels(grid()->cellRect(5, 3)), 0);
    }

    void unitEditor()
    {
        QStringList items;
        for (int i = 0; i < child->CBoxUnit->count(); ++i)
            items << child->CBoxUnit->itemText(i);
        // The combo holds exactly the 54 entries of unitItems(), in the same order; indices 51 to
        // 53 are the last three.
        QCOMPARE(items.size(), 54);
        QCOMPARE(items, TFrmChild::unitItems());
        QCOMPARE(items.mid(0, 3), (QStringList{"m", "m2", "m3"}));
        QCOMPARE(items.mid(51), (QStringList{"面", "棵", "株"}));
        QCOMPARE(child->CBoxUnit->maxVisibleItems(), 10);
        QCOMPARE(child->CBoxUnit->view()->minimumWidth(), 70);

        // Column 7 is the unit column. "t" is not in the list, so the combo opens on it with index
        // -1.
        sheet().setText(7, 3, QStringLiteral("t"));
        grid()->setCurrentCell(7, 3);
        QVERIFY(grid()->openEditor());
        QCOMPARE(grid()->editorWidget(), child->CBoxUnit);
        QCOMPARE(child->CBoxUnit->currentIndex(), -1);
        QCOMPARE(main->statusText(0), QStringLiteral("输入状态"));
        // Committing an empty edit text keeps the cell's previous value instead of clearing it.
        child->CBoxUnit->setEditText(QString());
        QTest::keyClick(child->CBoxUnit->lineEdit(), Qt::Key_Return);
        QCOMPARE(sheet().text(7, 3), QStringLiteral("t")); // an empty choice leaves the cell
        typeInto(7, 3, QStringLiteral("樘"));
        QCOMPARE(sheet().text(7, 3), QStringLiteral("樘"));
        // Text that is not in the list is accepted as is, so the combo is editable rather than a
        // fixed choice.
        typeInto(7, 4, QStringLiteral("自定义单位")); // free text
        QCOMPARE(sheet().text(7, 4), QStringLiteral("自定义单位"));
        // Other columns use the grid's text editor.
        grid()->setCurrentCell(2, 3);
        QVERIFY(grid()->openEditor());
        QVERIFY(grid()->editorWidget() != child->CBoxUnit);
        // Closes the text editor without committing, leaving the cell unchanged.
        grid()->cancelEditor();
    }

    void quantityColumnIsReadOnly()
    {
        // Column 6 receives the formula result (statusTexts shows 2*3 giving 6 there), so it takes
        // neither an editor nor typed keys. Column 5 beside it stays editable.
        grid()->setCurrentCell(6, 2);
        QVERIFY(!grid()->openEditor());
        QTest::keyClicks(grid(), QStringLiteral("5"));
        QVERIFY(sheet().text(6, 2).isEmpty());
        QVERIFY(child->EGridCellCanEdit(5, 2));
    }

    // Summary rows show all their lines: in a file that keeps no row heights (made elsewhere, as by
    // the CLI) and when a row typed below a summary row gives it another line.
    void summaryRowsShowAllTheirLines()
    {
        // Row 2 gets a name and formula, and typing SUB into row 1's formula cell also sets row
        // 1's kind column 11 to SUB.
        typeInto(3, 2, QStringLiteral("一层"));
        typeInto(5, 2, QStringLiteral("2*3"));
        typeInto(5, 1, QStringLiteral("SUB"));
        QCOMPARE(sheet().text(11, 1), QStringLiteral("SUB"));
        const int oneKey = sheet().rowHeight(1);
        typeInto(3, 3, QStringLiteral("二层"));
        typeInto(5, 3, QStringLiteral("4"));
        // Line count is newlines plus one. After the second row is typed, row 1's formula text
        // must reach at least three lines, and its height must grow to at least 12 px per line.
        const int lines = int(sheet().text(Col::Formula, 1).count(u'\n')) + 1;
        QVERIFY2(lines >= 3, qPrintable(sheet().text(Col::Formula, 1)));
        QVERIFY(sheet().rowHeight(1) > oneKey);
        QVERIFY(sheet().rowHeight(1) >= lines * 12);

        // This sample file keeps no row heights. Each row with a multi-line formula must therefore
        // get its height when the file is opened.
        TFrmChild *opened = DocumentLifecycle::openPath(*main, QStringLiteral(CALVEX_TEST_DATA "/reports/sample-two-pages.Fac"), 0);
        QVERIFY(opened);
        const Sheet &s = opened->document().sheet();
        int multiLine = 0;
        for (int r = 1; r < s.rowCount(); ++r) {
            const int lines = int(s.text(Col::Formula, r).count(u'\n')) + 1;
            if (lines < 2)
                continue;
            ++multiLine;
            QVERIFY2(s.rowHeight(r) >= lines * 12, qPrintable(QStringLiteral("row %1: %2 lines in %3 px").arg(r).arg(lines).arg(s.rowHeight(r))));
        }
        // Makes sure the sample actually contains multi-line rows, so the loop above checked
        // something.
        QVERIFY(multiLine > 0);
        const QString dir = qEnvironmentVariable("CALVEX_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            main->grab().save(dir + QStringLiteral("/sample-two-pages-opened.png"));
    }

    // 插入行 leaves a sheet of more than 251 rows alone and says why.
    void insertRowOnALongSheetSaysWhy()
    {
        // At 300 rows, over the 251 limit, 插入行 changes nothing and explains why in status slot 0.
        // At 200 rows it inserts one row, giving 201.
        sheet().setRowCount(300);
        grid()->setCurrentCell(2, 5);
        main->action(QStringLiteral("MenInsertRow"))->trigger();
        QCOMPARE(sheet().rowCount(), 300);
        QCOMPARE(main->statusText(0), QStringLiteral("表格超过251行，请使用新增多行"));
        sheet().setRowCount(200);
        main->action(QStringLiteral("MenInsertRow"))->trigger();
        QCOMPARE(sheet().rowCount(), 201);
    }

    void statusTexts()
    {
        grid()->setCurrentCell(2, 3);
        // Status slot 1 shows the row and column of the current cell; 总行数 is the 50 data rows,
        // which is rowCount 51 minus the title row.
        QCOMPARE(main->statusText(1), QStringLiteral("行:3  列:2  总行数:50"));
        QCOMPARE(main->statusText(0), QStringLiteral("就绪"));
        // Column 4 takes a variable name and column 5 its formula; after this row is evaluated the
        // status adds the variable count.
        typeInto(4, 5, QStringLiteral("a"));
        typeInto(5, 5, QStringLiteral("2*3"));
        QCOMPARE(sheet().text(6, 5), QStringLiteral("6"));
        grid()->setCurrentCell(3, 7);
        QCOMPARE(main->statusText(1), QStringLiteral("行:7  列:3  总行数:50  变量数：1"));
    }

    void selectionStatisticsOnlyWhileDragging()
    {
        sheet().setText(2, 2, QStringLiteral("1"));
        sheet().setText(2, 3, QStringLiteral("2"));
        sheet().setText(2, 4, QStringLiteral("abc"));
        // Seeding slot 3 shows whether anything writes to it; keyboard selection must leave
        // "before" in place.
        main->setStatusText(3, QStringLiteral("before"));
        grid()->setCurrentCell(2, 2);
        QTest::keyClick(grid(), Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(grid(), Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(main->statusText(3), QStringLiteral("before")); // the keyboard changes nothing
        // The drag covers rows 2 to 5 of column 2, which hold "1", "2", "abc" and an empty cell.
        // The sum is 1 + 2 = 3 and the average 3 / 2 = 1.5 over the numeric cells only, while the
        // count is 4, one for every selected cell.
        const QPoint from = grid()->cellRect(2, 2).center(), to = grid()->cellRect(2, 5).center();
        sendMouse(vp(), QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        sendMouse(vp(), QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        sendMouse(vp(), QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(main->statusText(3), QStringLiteral("求和: 3  平均值: 1.5  计数: 4"));
        QCOMPARE(child->document().dragSumText, QStringLiteral("3"));
    }

    void sheetGrowsWhileTyping()
    {
        // Typing into row 11 grows the sheet from 51 to 81 rows and counts as a modification.
        typeInto(2, 11, QStringLiteral("x"));
        QCOMPARE(sheet().rowCount(), 81);
        QCOMPARE(child->document().modified, 1);
    }

    void columnResizeMarksModified()
    {
        // The drag starts one pixel past the right edge of column 3's title cell, which is where
        // the grid treats the pointer as a column border.
        const QRect title = grid()->cellRect(3, 0);
        const QPoint edge(title.right() + 1, title.center().y());
        sendMouse(vp(), QEvent::MouseButtonPress, edge, Qt::LeftButton, Qt::LeftButton);
        sendMouse(vp(), QEvent::MouseMove, edge + QPoint(20, 0), Qt::NoButton, Qt::LeftButton);
        sendMouse(vp(), QEvent::MouseButtonRelease, edge + QPoint(20, 0), Qt::LeftButton, Qt::NoButton);
        // The 20 px drag gives 140, so column 3 must start at 120 px for this check.
        QCOMPARE(sheet().colWidth(3), 140);
        QCOMPARE(child->document().modified, 1);
    }

    void refusedVariableNamePutsTheCursorBack()
    {
        // A variable name made only of digits is refused with a message box. The cell stays empty
        // and the cursor returns to the cell at (4, 5).
        typeInto(4, 5, QStringLiteral("12"));
        QCOMPARE(script.texts, QStringList{QStringLiteral("\"Calvex工程量计算稿\"不允许定义单独数字为变量?")});
        QVERIFY(sheet().text(4, 5).isEmpty());
        QCOMPARE(grid()->currentCol(), 4);
        QCOMPARE(grid()->currentRow(), 5);
    }

    void failedFormulaOpensTheDiagnosis()
    {
        // The diagnosis window must not exist before the bad formula, so the window found
        // afterwards was opened by it.
        QVERIFY(!TFrmDebugAuto::instance());
        typeInto(5, 8, QStringLiteral("3*2[个数"));
        QCOMPARE(sheet().text(6, 8), QStringLiteral("公式错误"));
        // QPointer turns null once the closed window is deleted; QTRY_VERIFY keeps the event loop
        // running until that deletion happens.
        QPointer<TFrmDebugAuto> window = TFrmDebugAuto::instance();
        QVERIFY(window);
        window->close();
        QTRY_VERIFY(!window);
    }

    void screenshotOfRowKinds()
    {
        // Chapter, SUB, SUN and SUJ rows and a formula with remarks, as the README shows them.
        Sheet &s = sheet();
        // Rows 1 to 6 are filled as chapter, item, item, SUB, SUN and SUJ rows. The formulas are
        // typed so that evaluation and the setting of kinds run.
        s.setText(1, 1, QStringLiteral("*"));
        s.setText(2, 1, QStringLiteral("第一章 土石方工程"));
        s.setText(1, 2, QStringLiteral("1-1"));
        s.setText(2, 2, QStringLiteral("人工挖基坑"));
        s.setText(3, 2, QStringLiteral("J1"));
        typeInto(5, 2, QStringLiteral("2.4*2.4*1.8[基坑]*4[个数]"));
        s.setText(7, 2, QStringLiteral("m3"));
        s.setText(3, 3, QStringLiteral("J2"));
        s.setText(2, 3, QStringLiteral("人工挖基坑"));
        typeInto(5, 3, QStringLiteral("3.0*3.0*1.8*2[个数"));
        typeInto(5, 4, QStringLiteral("SUB"));
        typeInto(5, 5, QStringLiteral("SUN"));
        typeInto(5, 6, QStringLiteral("SUJ"));
        vp()->repaint();
        QCOMPARE(s.text(11, 4), QStringLiteral("SUB"));
        const QImage image = vp()->grab().toImage();
        // Cell (4, 1) is empty in the chapter row, so its centre pixel must be the chapter colour.
        QCOMPARE(image.pixel(grid()->cellRect(4, 1).center()),
                 winColorToQColor(Settings::running().colorChapter).rgb());
        const QString dir = qEnvironmentVariable("CALVEX_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            QDir().mkpath(dir);
            main->grab().save(dir + QStringLiteral("/sheet-row-kinds.png"));
        }
    }
};

CALVEX_TEST(TestFrmChild)
#include "TestFrmChild.moc"

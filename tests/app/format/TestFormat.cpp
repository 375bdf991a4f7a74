// Cell formatting of the sheet: the format dialog (its quirks and what OK applies), bold and italic
// by the current cell, the colour buttons, the format tool bar, zoom, freezing, and formatted cells
// kept through a save and a load.
#include "app/sheet/ColorBox.h"
#include "app/sheet/ColorChooser.h"
#include "app/sheet/FontNameBox.h"
#include "app/sheet/SelectionFormat.h"
#include "app/sheet/TFrmChild.h"
#include "app/sheet/TFrmFormat.h"
#include "app/sheet/TFrmFormatTool.h"
#include "app/sheet/TFrmViewZoom.h"
#include "app/shell/MessageBoxes.h"
#include "app/shell/TFrmMain.h"
#include "engine/gridfile/TZcGridFile.h"
#include "grid/SheetGrid.h"
#include "support/MainWindowFixture.h"
#include "support/TestRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>
#include <memory>

using namespace calvex;

namespace {

constexpr quint8 B = FontStyle::Bold, I = FontStyle::Italic, U = FontStyle::Underline;

} // namespace

// Each test slot starts from a fresh main window with one document, made by init. Cleanup deletes
// the format tool window and tears the fixture down, so no formatting, selection or zoom carries
// from one slot to the next.
class TestFormat : public QObject {
    Q_OBJECT

    test::MainWindowFixture fx;
    // The references into the fixture are set at construction, which works because fx is declared
    // above them and members are initialised in declaration order. main therefore sees every reset
    // of fx.main.
    MessageBoxes::Script &script = fx.boxes;
    std::unique_ptr<TFrmMain> &main = fx.main;
    // Set by init and cleared by cleanup; every helper below dereferences it, so they may only run
    // inside a test slot.
    TFrmChild *child = nullptr;

    Sheet &sheet() { return child->document().sheet(); }
    SheetGrid *grid() { return child->EGrid; }
    // The style as the cell shows it, after inheritance. boldKeepsInheritedFont relies on a
    // column's font reaching an unstyled cell through this.
    CellStyle style(int col, int row) { return sheet().resolvedStyle(col, row); }
    // Gives a cell its own font style bits (and a font size), as a loaded document would have it.
    void setOwnFont(int col, int row, quint8 bits, int points = 9, const QString &name = QStringLiteral("宋体"))
    {
        // Only the Font group is flagged in the mask as the cell's own; the other fields stay at
        // their defaults and are not marked.
        CellStyle s;
        s.mask = StyleMask::Font;
        s.fontStyle = bits;
        s.fontName = name;
        // The size is stored as a height; fontPointSize reads it back, so 12 points set here
        // compares as 12 later.
        s.fontHeight = CellStyle::heightFromPoints(points);
        // The cell keeps only the id returned by intern. An unstyled cell has id 0, which the undo
        // check in formatDialogAppliesToRange relies on.
        sheet().setCellStyleId(col, row, sheet().styles().intern(s));
    }
    // The current cell is set before the range, and the checks confirm that selectRange left it in
    // place. The dialog, the buttons and the tool bar all read from the current cell.
    void select(int left, int top, int right, int bottom, int curCol, int curRow)
    {
        grid()->setCurrentCell(curCol, curRow);
        grid()->selectRange({left, top, right, bottom});
        QCOMPARE(grid()->currentCol(), curCol);
        QCOMPARE(grid()->currentRow(), curRow);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Set before setUp so the window the fixture builds has this size.
        fx.windowSize = {1280, 800};
        QVERIFY(fx.setUp());
    }
    // Both the message boxes and the colour chooser go back to their real behaviour, so later test
    // classes do not inherit the scripts.
    void cleanupTestCase()
    {
        fx.tearDown();
        fx.realBoxes();
        ColorChooser::setScript({});
    }
    void init()
    {
        child = fx.restartWithDocument();
        QVERIFY(child);
        // Starts at 0 so a test can expect exactly 1 after one action.
        child->document().modified = 0;
    }
    void cleanup()
    {
        child = nullptr;
        // The tool window is a single instance (formatToolBar checks showFor returns it). Deleting
        // it here lets the next test open a new one bound to its own document.
        if (TFrmFormatTool::instance())
            delete TFrmFormatTool::instance();
        fx.tearDown();
    }

    // The dialog filled from the current cell, the "宋体" shown in the font box while the preview keeps
    // the cell's font, and everything OK applies to a range; one undo step takes it back.
    void formatDialogAppliesToRange()
    {
        // The current cell is the top-left of the range, with 黑体 at 12 points and no style bits;
        // the dialog fills itself from this cell.
        setOwnFont(2, 3, 0, 12, QStringLiteral("黑体"));
        select(2, 3, 4, 5, 2, 3);
        TFrmFormat dialog(child->document(), grid(), main.get());
        dialog.show();
        // The font box shows 宋体 while the preview keeps 黑体. OK still applies 黑体, so an untouched
        // font box does not overwrite the cell's font.
        QCOMPARE(dialog.RzFontComboBox->fontName(), QStringLiteral("宋体"));
        QCOMPARE(dialog.previewFontName(), QStringLiteral("黑体"));
        QCOMPARE(dialog.CBoxSize->currentText(), QStringLiteral("12"));
        QCOMPARE(dialog.LblFont->text(), QStringLiteral("Calvex工程量计算稿"));
        QCOMPARE(dialog.CBoxSize->count(), 17);

        dialog.CBoxForm->setCurrentIndex(1);       // 加粗
        dialog.CBoxLine->setCurrentIndex(1);       // 单下划线
        // Choosing 16 from the list is taken. The 20 typed next only edits the text and is not
        // taken, so every cell ends at 16.
        dialog.CBoxSizeSelect(QStringLiteral("16"));
        dialog.CBoxSize->setEditText(QStringLiteral("20")); // typed, not chosen: not taken
        dialog.NxColor->choose(WinColor::rgb(255, 0, 0));
        dialog.CBoxLevel->setCurrentIndex(3);      // 居右
        dialog.CBoxUpr->setCurrentIndex(1);        // 靠上
        dialog.NxBjColor->choose(WinColor::rgb(0, 255, 0));
        dialog.CkBoxWrap->setChecked(true);
        dialog.CkBoxLock->setChecked(true);
        // The preview label follows the boxes at once, before OK: bold and underline here, and
        // right and top alignment on the second label.
        QVERIFY(dialog.LblFont->font().bold());
        QVERIFY(dialog.LblFont->font().underline());
        QCOMPARE(dialog.LblFontSet->alignment(), Qt::AlignRight | Qt::AlignTop);
        // OK applies to all nine cells of columns 2 to 4 and rows 3 to 5, including cells that had
        // no style of their own.
        dialog.BtnOk->click();

        for (int r = 3; r <= 5; ++r) {
            for (int c = 2; c <= 4; ++c) {
                const CellStyle s = style(c, r);
                QCOMPARE(s.fontName, QStringLiteral("黑体"));
                QCOMPARE(s.fontPointSize(), 16);
                QCOMPARE(s.fontStyle, quint8(B | U));
                QCOMPARE(s.fontColor, WinColor::rgb(255, 0, 0));
                QCOMPARE(s.horzAlign, HorzAlign::Right);
                QCOMPARE(s.vertAlign, VertAlign::Top);
                QCOMPARE(s.background, WinColor::rgb(0, 255, 0));
                QVERIFY(s.wrap());
                QVERIFY(s.options & CellOption::Locked);
                // This reads the cell's own style rather than the resolved one. All four groups
                // must be flagged, so the values live on each cell instead of being inherited.
                const quint8 own = sheet().styles().style(sheet().cellStyleId(c, r)).mask;
                QCOMPARE(own & (StyleMask::Font | StyleMask::Alignment | StyleMask::Background | StyleMask::Protection),
                         StyleMask::Font | StyleMask::Alignment | StyleMask::Background | StyleMask::Protection);
            }
        }
        // Column 5 lies just right of the range and must stay untouched.
        QVERIFY(!(style(5, 3).fontStyle & B)); // outside the range
        QCOMPARE(child->document().modified, 1);

        // A single undo reverts all nine cells. The current cell returns to its own 黑体 at 12, and
        // (3,4), which had no style before, returns to id 0.
        grid()->undo();
        QCOMPARE(style(2, 3).fontName, QStringLiteral("黑体"));
        QCOMPARE(style(2, 3).fontPointSize(), 12);
        QCOMPARE(sheet().cellStyleId(3, 4), 0u);
    }

    // Confirmed without changes: font and size stay, the style is rebuilt from the boxes (bold italic
    // shows 倾斜 and comes back italic only), the current cell's background goes to every cell, and
    // "默认" alignment leaves each cell's alignment as it was.
    void formatDialogUnchangedConfirm()
    {
        // The current cell is bold and italic at 14 points, with a background; these are what the
        // dialog reads on opening.
        setOwnFont(2, 2, B | I, 14, QStringLiteral("黑体"));
        sheet().setCellColor(2, 2, WinColor::rgb(10, 20, 30));
        // The second cell owns only a right alignment; it shows whether 默认 alignment overwrites a
        // neighbour's alignment.
        CellStyle right;
        right.mask = StyleMask::Alignment;
        right.horzAlign = HorzAlign::Right;
        sheet().setCellStyleId(3, 2, sheet().styles().intern(right));
        select(2, 2, 3, 2, 2, 2);
        const HorzAlign alignBefore = style(2, 2).horzAlign;
        TFrmFormat dialog(child->document(), grid(), main.get());
        dialog.show();
        QCOMPARE(dialog.CBoxForm->currentText(), QStringLiteral("倾斜"));
        dialog.BtnOk->click();
        const CellStyle s = style(2, 2);
        QCOMPARE(s.fontName, QStringLiteral("黑体"));
        QCOMPARE(s.fontPointSize(), 14);
        QCOMPARE(s.fontStyle, I);
        // The other cell receives the current cell's background and font name. Its own Right
        // alignment survives because the horizontal box stays at 默认.
        QCOMPARE(style(3, 2).background, WinColor::rgb(10, 20, 30));
        QCOMPARE(style(3, 2).fontName, QStringLiteral("黑体"));
        QCOMPARE(style(3, 2).horzAlign, HorzAlign::Right);
        QCOMPARE(style(2, 2).horzAlign, alignBefore);
    }

    // The standard-font check box resets the preview to 宋体, 9 points, no style bits and underline
    // 无. OK writes these with colour 0, sets the vertical box to centre, and leaves the horizontal
    // alignment as it was.
    void formatDialogStandardFontAndVertical()
    {
        setOwnFont(1, 1, B | U, 20, QStringLiteral("黑体"));
        select(1, 1, 1, 1, 1, 1);
        const HorzAlign alignBefore = style(1, 1).horzAlign;
        TFrmFormat dialog(child->document(), grid(), main.get());
        dialog.show();
        dialog.CkBoxStdFont->click();
        QCOMPARE(dialog.previewFontName(), QStringLiteral("宋体"));
        QCOMPARE(dialog.previewSize(), 9);
        QCOMPARE(dialog.previewStyle(), quint8(0));
        QCOMPARE(dialog.CBoxLine->currentText(), QStringLiteral("无"));
        // Index 2 of the vertical box is 居中, which is stored as VertAlign::Center.
        dialog.CBoxUpr->setCurrentIndex(2); // 居中
        dialog.BtnOk->click();
        QCOMPARE(style(1, 1).fontName, QStringLiteral("宋体"));
        QCOMPARE(style(1, 1).fontPointSize(), 9);
        QCOMPARE(style(1, 1).fontStyle, quint8(0));
        QCOMPARE(style(1, 1).fontColor, 0u);
        QCOMPARE(style(1, 1).vertAlign, VertAlign::Center);
        QCOMPARE(style(1, 1).horzAlign, alignBefore); // 默认 horizontally: unchanged
    }

    // The bold and italic buttons by the current cell's style, for the current cell and for another
    // selected cell that starts with the opposite bits.
    void boldItalicTable_data()
    {
        // The columns are the action name, the bits of the current cell (2,4), the bits of the
        // other selected cell (3,4), and the bits each cell should have afterwards.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("other");
        QTest::addColumn<int>("currentAfter");
        QTest::addColumn<int>("otherAfter");
        QTest::newRow("bold on regular") << "BtnBold" << 0 << int(B | I) << int(B) << int(B | I);
        QTest::newRow("bold on bold") << "BtnBold" << int(B) << int(B | I) << 0 << int(I);
        QTest::newRow("bold on italic") << "BtnBold" << int(I) << 0 << int(B | I) << int(B | I);
        QTest::newRow("bold on bold italic") << "BtnBold" << int(B | I) << 0 << int(I) << int(I);
        // With underline in the current cell, these rows expect no change to either cell for
        // either button.
        QTest::newRow("bold on underline") << "BtnBold" << int(U) << 0 << int(U) << 0;
        QTest::newRow("italic on regular") << "BtnItalic" << 0 << int(B) << int(I) << int(B | I);
        QTest::newRow("italic on bold") << "BtnItalic" << int(B) << 0 << int(B | I) << int(B | I);
        QTest::newRow("italic on italic") << "BtnItalic" << int(I) << int(B | I) << 0 << int(B);
        QTest::newRow("italic on bold italic") << "BtnItalic" << int(B | I) << 0 << int(B) << int(B);
        QTest::newRow("italic on underline") << "BtnItalic" << int(U | I) << int(B) << int(U | I) << int(B);
    }
    void boldItalicTable()
    {
        QFETCH(QString, button);
        QFETCH(int, current);
        QFETCH(int, other);
        QFETCH(int, currentAfter);
        QFETCH(int, otherAfter);
        // Both cells get a default 9-point 宋体 own style, so only the style bits differ between
        // rows.
        setOwnFont(2, 4, quint8(current));
        setOwnFont(3, 4, quint8(other));
        select(2, 4, 3, 4, 2, 4);
        // Buttons are reached through their action's object name, the same path the tool bar uses.
        main->action(button)->trigger();
        QCOMPARE(int(style(2, 4).fontStyle), currentAfter);
        QCOMPARE(int(style(3, 4).fontStyle), otherAfter);
        QCOMPARE(child->document().modified, 1);
    }

    // A cell without a style of its own takes bold with the font it showed (its column's 黑体 stays).
    void boldKeepsInheritedFont()
    {
        // A font-only style on column 4 gives 黑体 at 11 points to the unstyled cell (4,2) through
        // inheritance.
        CellStyle column;
        column.mask = StyleMask::Font;
        column.fontName = QStringLiteral("黑体");
        column.fontHeight = CellStyle::heightFromPoints(11);
        sheet().columnRef(4).style = sheet().styles().intern(column);
        select(4, 2, 4, 2, 4, 2);
        main->action(QStringLiteral("BtnBold"))->trigger();
        QCOMPARE(style(4, 2).fontName, QStringLiteral("黑体"));
        QCOMPARE(style(4, 2).fontPointSize(), 11);
        // Bold is added on top of the font the cell showed, so the inherited 黑体 at 11 is copied
        // into the cell's own style rather than the default font.
        QVERIFY(style(4, 2).bold());
        // Bold gives the cell only font data; the background group stays unflagged and therefore
        // inherited.
        QVERIFY(!(sheet().styles().style(sheet().cellStyleId(4, 2)).mask & StyleMask::Background));
    }

    void colourButtons()
    {
        // The selection is (1,1) to (2,1), with the current cell at (1,1).
        select(1, 1, 2, 1, 1, 1);
        quint32 offered = 1;
        // The scripted chooser stands in for the colour dialog. It records the colour it was
        // offered, answers blue, and returns true as if the user had confirmed.
        ColorChooser::setScript([&](quint32 initial, quint32 *chosen) {
            offered = initial;
            *chosen = WinColor::rgb(0, 0, 255);
            return true;
        });
        // The font colour goes to both selected cells; (2,1) confirms that the cell other than the
        // current one received it.
        main->action(QStringLiteral("BtnFontColor"))->trigger();
        QCOMPARE(offered, style(1, 2).fontColor); // the current cell's colour is offered
        QCOMPARE(style(2, 1).fontColor, WinColor::rgb(0, 0, 255));
        QCOMPARE(child->document().modified, 1);
        // The background button uses the same script, so the background turns blue while the font
        // colour set a moment ago stays.
        main->action(QStringLiteral("BtnBgColor"))->trigger();
        QCOMPARE(style(1, 1).background, WinColor::rgb(0, 0, 255));
        QCOMPARE(style(1, 1).fontColor, WinColor::rgb(0, 0, 255));

        child->document().modified = 0;
        // Returning false acts as a cancelled dialog; nothing is applied, so modified stays 0.
        ColorChooser::setScript([](quint32, quint32 *) { return false; });
        main->action(QStringLiteral("BtnBgColor"))->trigger();
        QCOMPARE(child->document().modified, 0);
        ColorChooser::setScript({});
    }

    // The tool bar follows the current cell without applying, and a change of either box gives the
    // selection both values.
    void formatToolBar()
    {
        // The menu action opens the single tool window.
        main->action(QStringLiteral("MenFormatTool"))->trigger();
        TFrmFormatTool *tool = TFrmFormatTool::instance();
        QVERIFY(tool);
        QCOMPARE(tool->windowTitle(), QStringLiteral("格式"));
        // The cell is styled after the tool opened; moving the current cell makes the boxes show
        // its 黑体 at 14.
        setOwnFont(3, 3, 0, 14, QStringLiteral("黑体"));
        grid()->setCurrentCell(3, 3);
        QCOMPARE(tool->RzFontComboBox->fontName(), QStringLiteral("黑体"));
        QCOMPARE(tool->CBoxSize->currentText(), QStringLiteral("14"));
        // Following the current cell only fills the boxes, so the document stays unmodified.
        QCOMPARE(child->document().modified, 0);
        grid()->setCurrentCell(1, 1);
        QCOMPARE(tool->CBoxSize->currentText(), QStringLiteral("9"));
        // Reading the unstyled cell (1,1) does not give it a style of its own.
        QCOMPARE(sheet().cellStyleId(1, 1), 0u);

        select(1, 1, 2, 2, 1, 1);
        // Unlike the dialog, text put into the tool's size box is applied at once to all four
        // selected cells.
        tool->CBoxSize->setEditText(QStringLiteral("18"));
        for (int r = 1; r <= 2; ++r)
            for (int c = 1; c <= 2; ++c)
                QCOMPARE(style(c, r).fontPointSize(), 18);
        QCOMPARE(child->document().modified, 1);
        // Text that is not a number is expected to leave (2,2), which was 18 a moment before, at 9
        // points.
        tool->CBoxSize->setEditText(QStringLiteral("x"));
        QCOMPARE(style(2, 2).fontPointSize(), 9);
        QCOMPARE(TFrmFormatTool::showFor(main.get(), {}), tool); // single instance
    }

    void zoomDialog_data()
    {
        // The columns are the zoom set beforehand, the radio button expected to show it, a radio
        // button to pick, text to type, and the zoom expected after OK.
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("choose");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("after");
        QTest::newRow("75 shown, 50 chosen") << 75 << "RadioBtn75" << "RadioBtn50" << "" << 50;
        QTest::newRow("200 shown, kept") << 200 << "RadioBtn200" << "" << "" << 200;
        // 137 matches no preset, so the custom button shows it; picking 100 then wins.
        QTest::newRow("other value is custom") << 137 << "RadioBtnCur" << "RadioBtn100" << "" << 100;
        QTest::newRow("custom typed") << 100 << "RadioBtn100" << "" << "120" << 120;
        // A typed 3 leaves the zoom at 100 while 5 is taken, so 5 is the smallest custom value
        // these rows accept.
        QTest::newRow("custom 3 ignored") << 100 << "RadioBtn100" << "" << "3" << 100;
        QTest::newRow("custom 5 taken") << 100 << "RadioBtn100" << "" << "5" << 5;
        QTest::newRow("empty custom changes nothing") << 150 << "RadioBtn150" << "" << "<empty>" << 150;
        // Typing 8, a, 0 gives 80 because the letter is refused as it is typed.
        QTest::newRow("letters refused") << 100 << "RadioBtn100" << "" << "8a0" << 80;
    }
    void zoomDialog()
    {
        QFETCH(int, start);
        QFETCH(QString, selected);
        QFETCH(QString, choose);
        QFETCH(QString, typed);
        QFETCH(int, after);
        // The zoom is set before the dialog is built, because the dialog reads the grid's zoom to
        // choose its button and its text.
        grid()->setZoom(start);
        TFrmViewZoom dialog(grid(), main.get());
        dialog.show();
        QVERIFY(dialog.findChild<QRadioButton *>(selected)->isChecked());
        QCOMPARE(dialog.TxtZoom->text(), QString::number(start));
        if (!choose.isEmpty())
            dialog.findChild<QRadioButton *>(choose)->setChecked(true);
        if (!typed.isEmpty()) {
            // The field is cleared with real key events, so the dialog's key handling runs; that
            // handling is what switches to the custom button.
            dialog.TxtZoom->setFocus();
            dialog.TxtZoom->selectAll();
            QTest::keyClick(dialog.TxtZoom, Qt::Key_Backspace);
            // The <empty> marker means stop after clearing, which leaves the custom field blank.
            if (typed != QLatin1String("<empty>"))
                QTest::keyClicks(dialog.TxtZoom, typed);
            // Every key, including the backspace, selects the custom button.
            QVERIFY(dialog.RadioBtnCur->isChecked()); // every key selects 自定义
        }
        dialog.BtnOK->click();
        QCOMPARE(grid()->zoom(), after);
    }

    // Freeze above and left of the current cell up to row 25; beyond it only the caption changes; the
    // caption is one for the program, so unfreezing acts on whichever sheet is active.
    void freezePanes()
    {
        QAction *freeze = main->action(QStringLiteral("MenFreezeGrid"));
        QCOMPARE(freeze->text(), QStringLiteral("冻结窗口(&F)"));
        // With the current cell at column 3, row 5, the sheet locks 5 rows and 3 columns.
        grid()->setCurrentCell(3, 5);
        freeze->trigger();
        QCOMPARE(sheet().lockRows(), 5);
        QCOMPARE(sheet().lockCols(), 3);
        QCOMPARE(freeze->text(), QStringLiteral("取消冻结窗口(&F)"));

        // The second document's lock is set directly, without the action, so the shared caption
        // still reads 取消冻结. The trigger therefore unfreezes this active sheet and leaves the first
        // sheet alone.
        TFrmChild *second = main->NewDocument();
        QVERIFY(second && main->activeChild() == second);
        second->EGrid->setViewLock(4, 2);
        freeze->trigger();
        QCOMPARE(second->document().sheet().lockRows(), 0);
        QCOMPARE(second->document().sheet().lockCols(), 0);
        QCOMPARE(sheet().lockRows(), 5); // the first sheet keeps its panes
        QCOMPARE(freeze->text(), QStringLiteral("冻结窗口(&F)"));

        // Row 26 lies past the limit, so the trigger only flips the caption and no rows are
        // locked.
        second->EGrid->setCurrentCell(2, 26);
        freeze->trigger();
        QCOMPARE(second->document().sheet().lockRows(), 0);
        QCOMPARE(freeze->text(), QStringLiteral("取消冻结窗口(&F)"));
        // At row 25 the first trigger acts as an unfreeze because the caption says 取消. The second
        // trigger then freezes 25 rows.
        second->EGrid->setCurrentCell(2, 25);
        freeze->trigger(); // unfreezes
        freeze->trigger();
        QCOMPARE(second->document().sheet().lockRows(), 25);
    }

    // Formatted cells written by the document format and read back keep their style groups.
    void formattedCellsRoundTrip()
    {
        // The text shows that cell contents survive the round trip alongside the styles.
        sheet().setText(2, 2, QStringLiteral("1+2"));
        select(2, 2, 3, 3, 2, 2);
        TFrmFormat dialog(child->document(), grid(), main.get());
        dialog.show();
        // Style index 2 gives italic, as the check on the loaded (3,3) confirms.
        dialog.CBoxForm->setCurrentIndex(2);
        dialog.CBoxSizeSelect(QStringLiteral("14"));
        dialog.CBoxLevel->setCurrentIndex(2);
        dialog.NxBjColor->choose(WinColor::rgb(1, 2, 3));
        dialog.CkBoxWrap->setChecked(true);
        dialog.BtnOk->click();
        // (4,4) is styled outside the dialog's range, and (5,5) has no style, so own,
        // range-applied and default styles are all compared.
        setOwnFont(4, 4, B | U, 11, QStringLiteral("黑体"));

        // The sheet is written to memory and read into a new, empty Sheet, so only what the format
        // stores can match.
        const QByteArray bytes = TZcGridFile(sheet()).SaveToBytes();
        QVERIFY(!bytes.isEmpty());
        Sheet loaded;
        QVERIFY(TZcGridFile(loaded).LoadFromBytes(bytes).ok());
        // Each style group is compared on the resolved styles of the original and the loaded
        // sheet, cell by cell.
        for (auto [c, r] : {std::pair{2, 2}, {3, 3}, {4, 4}, {5, 5}}) {
            const CellStyle a = sheet().resolvedStyle(c, r), b = loaded.resolvedStyle(c, r);
            QCOMPARE(b.fontName, a.fontName);
            QCOMPARE(b.fontHeight, a.fontHeight);
            QCOMPARE(b.fontStyle, a.fontStyle);
            QCOMPARE(b.horzAlign, a.horzAlign);
            QCOMPARE(b.background, a.background);
            QCOMPARE(b.wrap(), a.wrap());
        }
        QCOMPARE(loaded.resolvedStyle(3, 3).fontStyle, I);
        QCOMPARE(loaded.resolvedStyle(3, 3).background, WinColor::rgb(1, 2, 3));
        QCOMPARE(loaded.text(2, 2), QStringLiteral("1+2"));
    }

    void screenshot()
    {
        // Runs only when a folder is named in the environment; otherwise the test is skipped.
        const QString dir = qEnvironmentVariable("CALVEX_SCREENSHOT_DIR");
        if (dir.isEmpty())
            QSKIP("CALVEX_SCREENSHOT_DIR not set");
        QDir().mkpath(dir);
        setOwnFont(1, 1, B, 12, QStringLiteral("黑体"));
        select(1, 1, 1, 1, 1, 1);
        TFrmFormat dialog(child->document(), grid(), main.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.grab().save(dir + QStringLiteral("/format-font.png"));
        // Switches to the second page and sets the alignment and background, so the second picture
        // shows the general settings.
        dialog.PageControl1->setCurrentIndex(1);
        dialog.CBoxLevel->setCurrentIndex(3);
        // The background handler is called directly, which updates the preview as choosing a
        // colour would.
        dialog.NxBjColorChange(WinColor::rgb(255, 255, 160));
        dialog.grab().save(dir + QStringLiteral("/format-general.png"));
        TFrmViewZoom zoom(grid(), main.get());
        zoom.show();
        QVERIFY(QTest::qWaitForWindowExposed(&zoom));
        zoom.grab().save(dir + QStringLiteral("/zoom.png"));
    }
};

// Registers the class with the project's test runner.
CALVEX_TEST(TestFormat)
#include "TestFormat.moc"

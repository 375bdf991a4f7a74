#include "app/sheet/SheetCommands.h"

#include "app/calc/TFrmAddExp.h"
#include "app/sheet/ColumnTitleDialog.h"
#include "app/reports/PrintController.h"
#include "app/reports/TFrmDExcel.h"
#include "app/reports/TFrmTotalSort.h"
#include "app/sheet/InputDialogs.h"
#include "app/sheet/TFrmChild.h"
#include "app/shell/AppIcons.h"
#include "app/shell/MessageBoxes.h"
#include "app/shell/TFrmMain.h"
#include "engine/config/Settings.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetEditing.h"
#include "grid/SheetGrid.h"

#include <QLineEdit>
#include <QMenu>
#include <QUndoStack>
#include <algorithm>

namespace calvex {

namespace {

bool g_copyFlag = false;

// Runs a main-window command by its name (the parts that own it bind it there).
void runMainCommand(TFrmChild &child, const char *name)
{
    if (TFrmMain *main = child.mainWindow())
        if (QAction *a = main->action(QString::fromLatin1(name)))
            a->trigger();
}

CellRange activeRange(const SheetGrid &grid)
{
    const CellRange range = grid.selectionRange();
    return range.isEmpty() ? CellRange::cell(grid.currentCol(), grid.currentRow()) : range;
}

EditorText editorState(const QLineEdit &editor)
{
    if (editor.hasSelectedText())
        return {editor.text(), editor.selectionStart(), int(editor.selectedText().size())};
    return EditorText::at(editor.text(), editor.cursorPosition());
}

void applyEditorState(QLineEdit &editor, const EditorText &state)
{
    editor.setText(state.text);
    editor.setCursorPosition(state.caret());
}

// Opens the editor on the current cell and puts the caret at `caret`.
void openEditorAt(SheetGrid &grid, int caret)
{
    grid.setFocus();
    if (!grid.openEditor())
        return;
    if (QLineEdit *editor = grid.editorLineEdit()) {
        editor->deselect();
        editor->setCursorPosition(caret);
    }
}

} // namespace

bool SheetCommands::copyFlag()
{
    return g_copyFlag;
}

void SheetCommands::setCopyFlag(bool on)
{
    g_copyFlag = on;
}

// Context menu ------------------------------------------------------------------------------------

void SheetCommands::attach(TFrmChild &child)
{
    QMenu *menu = child.PopupMenu1;
    TFrmChild *c = &child;
    // The Excel import item exists already; it takes its place in the order below.
    if (child.PmenDExcel)
        menu->removeAction(child.PmenDExcel);

    auto add = [menu, c](const char *name, const QString &caption, const std::function<void(TFrmChild &)> &handler,
                         const char *icon = nullptr) {
        auto *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (icon)
            a->setIcon(AppIcons::commandIcon(QString::fromLatin1(icon)));
        QObject::connect(a, &QAction::triggered, c, [c, handler] { handler(*c); });
        return a;
    };

    add("PmenCut", QStringLiteral("剪切(&X)"), PmenCutClick, "MenCut");
    add("PmenCopy", QStringLiteral("复制(&C)"), PmenCopyClick, "MenCopy");
    add("PmenPause", QStringLiteral("粘贴(&P)"), PmenPauseClick, "MenPause");
    QAction *insCopy = add("PmenInsCopyItem", QStringLiteral("插入复制项(&T)"), PmenInsCopyItemClick);
    menu->addSeparator();
    add("PmenInsRow", QStringLiteral("插入行(&I)"), PmenInsRowClick, "MenInsertRow");
    add("PmenAddRow", QStringLiteral("添加行(&A)"), PmenAddRowClick, "MenNewRow");
    add("PmenDelRow", QStringLiteral("删除行(&D)"), PmenDelRowClick, "MenDelRow");
    add("PmenAddCol", QStringLiteral("添加列(&L)"), PmenAddColClick);
    add("PMenColDel", QStringLiteral("删除列(&E)"), PMenColDelClick);
    menu->addSeparator();
    add("PmenFormat", QStringLiteral("设置单元格格式(&F)"), [](TFrmChild &w) { runMainCommand(w, "MenFormat"); });
    add("PmenPostil", QStringLiteral("插入单元格批注(&Z)"), PmenPostilClick);
    add("PMenDrag_Sum", QStringLiteral("发送拖拉求和值(&D)"), PMenDrag_SumClick);
    menu->addSeparator();
    add("PMenAddSub", QStringLiteral("添加工程量汇总(&S)    F1"),
        [](TFrmChild &w) { InsertSummaryRow(w, QStringLiteral("SUB")); });
    add("PMenSortSum", QStringLiteral("分类汇总(&O)"), [](TFrmChild &w) {
        if (TFrmMain *main = w.mainWindow())
            TFrmTotalSort::showFor(main, main->documentLink());
    });
    menu->addSeparator();
    add("PmenRowhigh", QStringLiteral("设置行高(&R)"), PmenRowhighClick);
    add("PMenColCaption", QStringLiteral("设置列标题(&C)"), [](TFrmChild &w) {
        ColumnTitleDialog::execute(&w.document(), w.EGrid, &w);
    });
    add("PmenQHAddText", QStringLiteral("前后添加算式(&B)"), [](TFrmChild &w) { TFrmAddExp::run(&w, w.EGrid); });
    if (child.PmenDExcel)
        menu->addAction(child.PmenDExcel);
    else
        add("PmenDExcel", QStringLiteral("导入Excel(&E)"), [](TFrmChild &w) { TFrmDExcel::execute(&w); });
    menu->addSeparator();
    add("PmenClear", QStringLiteral("清除内容(&Q)"), PmenClearClick);
    add("PMenDelKongRow", QStringLiteral("删除空白行(&K)"), PMenDelKongRowClick);
    menu->addSeparator();
    add("PMenPrintSelRow", QStringLiteral("打印选中行(&Y)"), [](TFrmChild &w) { PrintController::printSelectedRows(&w); });
    add("PmenPreview", QStringLiteral("打印预览(&V)"), [](TFrmChild &w) { PrintController::preview(&w); }, "MenPreview");
    add("PmenPrint", QStringLiteral("打印(&P)"), [](TFrmChild &w) { PrintController::print(&w); }, "MenPrint");

    insCopy->setVisible(g_copyFlag);
    QObject::connect(menu, &QMenu::aboutToShow, c, [insCopy] { insCopy->setVisible(g_copyFlag); });
    QObject::connect(child.EGrid, &SheetGrid::editorTextChanged, c, [c] { EGridEditChange(*c); });
}

void SheetCommands::PmenCutClick(TFrmChild &child)
{
    child.EGrid->cut();
    child.document().modified = 1;
}

void SheetCommands::PmenCopyClick(TFrmChild &child)
{
    child.EGrid->copy();
    g_copyFlag = true;
}

void SheetCommands::PmenPauseClick(TFrmChild &child)
{
    child.EGrid->paste();
    g_copyFlag = false;
    child.document().modified = 1;
}

void SheetCommands::PmenInsCopyItemClick(TFrmChild &child)
{
    child.EGrid->insertCopiedCells();
}

void SheetCommands::PmenInsRowClick(TFrmChild &child)
{
    // Structural edits count as unsaved changes, so closing asks before they are lost.
    if (InsertRows(child, true) >= 0)
        child.document().modified = 1;
    else // long sheets insert through 新增多行 only; say so instead of doing nothing silently
        child.status(0, QStringLiteral("表格超过251行，请使用新增多行"));
}

void SheetCommands::PmenAddRowClick(TFrmChild &child)
{
    AppendRow(child);
    child.document().modified = 1;
}

void SheetCommands::PmenDelRowClick(TFrmChild &child)
{
    DeleteSelectedRows(child);
    child.document().modified = 1;
}

void SheetCommands::PmenAddColClick(TFrmChild &child)
{
    AddCustomColumn(child);
}

void SheetCommands::PMenColDelClick(TFrmChild &child)
{
    const int col = child.EGrid->currentCol();
    if (col < 12) {
        MessageBoxes::information(&child, SheetEditing::builtInColumnMessage());
        return;
    }
    if (MessageBoxes::question(&child, QStringLiteral("你真的要删除当前选择的列吗?"))) {
        child.EGrid->deleteColumns(col, 1);
        child.document().modified = 1;
    }
}

void SheetCommands::PmenPostilClick(TFrmChild &child)
{
    Sheet &sheet = child.document().sheet();
    const int col = child.EGrid->currentCol(), row = child.EGrid->currentRow();
    QString text = sheet.comment(col, row);
    if (!InputDialogs::InputMemo(&child, QStringLiteral("编辑批注"), QStringLiteral("请输入新的单元格批注(为空则删除批注):"),
                                 text))
        return;
    SheetEditing::applyCommentAnswer(sheet, col, row, text);
    child.document().modified = 1;
    child.EGrid->viewport()->update();
}

void SheetCommands::PMenDrag_SumClick(TFrmChild &child)
{
    PutCellValue(child, child.EGrid->currentCol(), child.EGrid->currentRow(), child.document().dragSumText);
}

void SheetCommands::PmenRowhighClick(TFrmChild &child)
{
    PromptRowHeight(child);
}

void SheetCommands::PmenClearClick(TFrmChild &child)
{
    ClearSelection(child);
    child.document().modified = 1;
}

void SheetCommands::PMenDelKongRowClick(TFrmChild &child)
{
    if (!MessageBoxes::question(&child, QStringLiteral("你真的要删除当前计算稿文档中所有空白行吗?")))
        return;
    SheetGrid *grid = child.EGrid;
    grid->commitEditor();
    grid->beginUpdate();
    const int deleted = SheetEditing::deleteBlankRows(child.document().sheet());
    grid->endUpdate();
    if (deleted > 0) {
        grid->commandHistory()->clear();
        child.document().modified = 1;
    }
}

// Sheet operations --------------------------------------------------------------------------------

void SheetCommands::AppendRow(TFrmChild &child)
{
    SheetEditing::appendRows(child.document().sheet(), 1);
}

int SheetCommands::InsertRows(TFrmChild &child, bool limited)
{
    SheetGrid *grid = child.EGrid;
    Sheet &sheet = child.document().sheet();
    grid->commitEditor();
    if (limited && sheet.rowCount() > 251)
        return -1;
    const CellRange range = activeRange(*grid);
    const int top = std::clamp(range.top, sheet.fixedRows(), sheet.rowCount());
    grid->insertRows(top, std::max(1, range.height()));
    return top;
}

void SheetCommands::DeleteSelectedRows(TFrmChild &child)
{
    if (!MessageBoxes::question(&child, QStringLiteral("你真的要删除当前选择的所有行吗?")))
        return;
    SheetGrid *grid = child.EGrid;
    const Sheet &sheet = child.document().sheet();
    grid->commitEditor();
    const CellRange range = activeRange(*grid);
    const int top = std::max(range.top, sheet.fixedRows());
    const int bottom = std::min(range.bottom, sheet.rowCount() - 1);
    if (bottom >= top)
        grid->deleteRows(top, bottom - top + 1);
}

void SheetCommands::ClearSelection(TFrmChild &child)
{
    child.EGrid->commitEditor();
    SheetEditing::ClearSelection(child.document());
}

void SheetCommands::PromptRowHeight(TFrmChild &child)
{
    QString text = QStringLiteral("19");
    if (!InputDialogs::InputMemo(&child, QStringLiteral("设置行高"), QStringLiteral("请输入新的行高值(像素)-[默认19像素]"),
                                 text))
        return;
    const CellRange range = activeRange(*child.EGrid);
    if (SheetEditing::applyRowHeightAnswer(child.document().sheet(), text, range.top, range.bottom))
        child.document().modified = 1;
}

void SheetCommands::AddCustomColumn(TFrmChild &child)
{
    QString text = QStringLiteral("自定义列");
    int alignment = 1;
    if (!InputDialogs::InputColumnTitle(&child, QStringLiteral("添加列"), QStringLiteral("请输入新增列标题的名称:"), text,
                                        alignment))
        return;
    if (SheetEditing::addCustomColumn(child.document().sheet(), text, alignment) >= 0)
        child.document().modified = 1;
}

void SheetCommands::PutCellValue(TFrmChild &child, int col, int row, const QString &text)
{
    child.EGrid->putCellValue(col, row, text);
}

void SheetCommands::InsertSummaryRow(TFrmChild &child, const QString &keyword)
{
    const int row = InsertRows(child, false);
    if (row < 0)
        return;
    child.EGrid->setCurrentCell(child.EGrid->currentCol(), row);
    PutCellValue(child, Col::Formula, row, keyword);
}

void SheetCommands::NewMulRow(TFrmChild &child)
{
    QString text = QStringLiteral("100");
    if (!InputDialogs::InputLine(&child, QStringLiteral("新增多行"), QStringLiteral("请输入新增的行数"), text))
        return;
    const int count = SheetEditing::rowCountFromAnswer(text);
    if (count < 1)
        return;
    child.EGrid->beginUpdate();
    SheetEditing::appendRows(child.document().sheet(), count);
    child.EGrid->endUpdate();
    child.document().modified = 1;
}

void SheetCommands::CopyPauseRow(TFrmChild &child)
{
    child.EGrid->commitEditor();
    const int before = child.document().sheet().rowCount();
    SheetEditing::duplicateSelectedRows(child.document().sheet());
    if (child.document().sheet().rowCount() != before) {
        child.EGrid->commandHistory()->clear();
        child.document().modified = 1;
    }
}

// Symbols -----------------------------------------------------------------------------------------

void SheetCommands::InsertText(TFrmChild &child, const QString &text)
{
    SheetGrid *grid = child.EGrid;
    if (QLineEdit *editor = grid->isEditing() ? grid->editorLineEdit() : nullptr) {
        applyEditorState(*editor, SheetEditing::insertText(editorState(*editor), text));
        return;
    }
    PutCellValue(child, grid->currentCol(), grid->currentRow(), text);
}

void SheetCommands::InsertPair(TFrmChild &child, const QString &pair)
{
    SheetGrid *grid = child.EGrid;
    if (QLineEdit *editor = grid->isEditing() ? grid->editorLineEdit() : nullptr) {
        applyEditorState(*editor, SheetEditing::insertPair(editorState(*editor), pair));
        return;
    }
    const int col = grid->currentCol(), row = grid->currentRow();
    const EditorText after = SheetEditing::pairAroundCell(child.document().sheet().text(col, row), pair);
    PutCellValue(child, col, row, after.text);
    openEditorAt(*grid, after.caret());
}

void SheetCommands::WrapSelection(TFrmChild &child, const QString &left, const QString &right)
{
    SheetGrid *grid = child.EGrid;
    if (QLineEdit *editor = grid->isEditing() ? grid->editorLineEdit() : nullptr) {
        applyEditorState(*editor, SheetEditing::wrapSelection(editorState(*editor), left, right));
        return;
    }
    const int col = grid->currentCol(), row = grid->currentRow();
    const EditorText after = SheetEditing::wrapCell(child.document().sheet().text(col, row), left, right);
    PutCellValue(child, col, row, after.text);
    openEditorAt(*grid, after.caret());
}

void SheetCommands::MenDKHSClick(TFrmChild &child)
{
    SheetGrid *grid = child.EGrid;
    QLineEdit *editor = grid->isEditing() ? grid->editorLineEdit() : nullptr;
    if (editor && editor->hasSelectedText())
        WrapSelection(child, QStringLiteral("{"), QStringLiteral("}"));
    else
        InsertPair(child, QStringLiteral("{}"));
}

// Grid events -------------------------------------------------------------------------------------

void SheetCommands::EGridEditChange(TFrmChild &child)
{
    SheetGrid *grid = child.EGrid;
    if (Settings::running().autoSign != 1 || grid->editCol() != Col::Formula)
        return;
    QLineEdit *editor = grid->editorLineEdit();
    if (!editor)
        return;
    const QString signed_ = SheetEditing::autoSign(editor->text());
    if (signed_ == editor->text())
        return;
    const int caret = editor->cursorPosition();
    editor->setText(signed_);
    editor->setCursorPosition(caret);
}

void SheetCommands::EGridMoveCurrent(TFrmChild &child, MoveDirection direction, int &col, int &row)
{
    if (direction != MoveDirection::None)
        return;
    const SheetGrid *grid = child.EGrid;
    SheetEditing::moveCursorTarget(Settings::running().moveCursor, grid->currentCol(), grid->currentRow(),
                                   child.document().sheet().colCount(), &col, &row);
}

// Main window commands ----------------------------------------------------------------------------

QList<QPair<QString, std::function<void()>>> SheetCommands::mainCommands(TFrmMain &main)
{
    TFrmMain *m = &main;
    QList<QPair<QString, std::function<void()>>> list;
    auto bind = [&list, m](const char *name, const std::function<void(TFrmChild &)> &handler) {
        list.append({QString::fromLatin1(name), [m, handler] {
                         if (TFrmChild *c = m->activeChild())
                             handler(*c);
                     }});
    };
    auto text = [&bind](const char *name, const char *symbol) {
        const QString s = QString::fromLatin1(symbol);
        bind(name, [s](TFrmChild &c) { InsertText(c, s); });
    };
    bind("MenNewRow", PmenAddRowClick);
    bind("MenInsertRow", PmenInsRowClick);
    bind("MenDelRow", PmenDelRowClick);
    bind("MenNewMulRow", NewMulRow);
    bind("MenCopyPauseRow", CopyPauseRow);
    bind("MenClear", ClearSelection);
    bind("MenAddSub", [](TFrmChild &c) { InsertSummaryRow(c, QStringLiteral("SUB")); });
    bind("MenSUN", [](TFrmChild &c) { InsertSummaryRow(c, QStringLiteral("SUN")); });
    bind("MenSUJ", [](TFrmChild &c) { InsertSummaryRow(c, QStringLiteral("SUJ")); });
    text("MenXkhL", "(");
    text("MenXkhR", ")");
    bind("MenXkh", [](TFrmChild &c) { InsertPair(c, QStringLiteral("()")); });
    bind("MenXkhS", [](TFrmChild &c) { WrapSelection(c, QStringLiteral("("), QStringLiteral(")")); });
    bind("MenZkh", [](TFrmChild &c) { InsertPair(c, QStringLiteral("[]")); });
    bind("MenZkhS", [](TFrmChild &c) { WrapSelection(c, QStringLiteral("["), QStringLiteral("]")); });
    bind("MenDKHS", MenDKHSClick);
    text("MenPlus", "+");
    text("MenSubj", "-");
    text("MenMul", "*");
    text("MenDiv", "/");
    text("MenM", "m");
    text("MenM2", "m2");
    text("MenM3", "m3");
    text("MenKg", "Kg");
    text("MenT", "t");
    text("Mencm", "cm");
    text("MenHMmm", "mm");
    return list;
}

} // namespace calvex

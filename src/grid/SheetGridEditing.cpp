// SheetGrid: the cell editor, undoable cell input, clipboard and structure commands.
#include "grid/SheetGrid.h"

#include "grid/CellTextLayout.h"
#include "grid/GridClipboard.h"
#include "grid/GridCommand.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

namespace calvex {

// Editor ---------------------------------------------------------------------------------------

QLineEdit *SheetGrid::editorLineEdit() const
{
    if (!m_editor)
        return nullptr;
    // Without an open editor there is no line edit; a combo reaches here only when editable
    // (openEditorWithText drops other combos), so its lineEdit() is the text field.
    if (auto *combo = qobject_cast<QComboBox *>(m_editor))
        return combo->lineEdit();
    return qobject_cast<QLineEdit *>(m_editor);
}

// An open editor is left as it is (its text untouched); otherwise the editor starts from the
// stored text of the top-left cell of the current cell's merged range.
bool SheetGrid::openEditor()
{
    if (m_editor)
        return true;
    if (!m_sheet)
        return false;
    const CellRange m = mergedRange(currentCol(), currentRow());
    return openEditorWithText(m_sheet->text(m.left, m.top));
}

bool SheetGrid::openEditorWithText(const QString &typed)
{
    if (!m_sheet)
        return false;
    // With an editor already open the typed text is inserted at its cursor instead of replacing
    // what is there.
    if (m_editor) {
        if (QLineEdit *le = editorLineEdit())
            le->insert(typed);
        return true;
    }
    // A merged range is edited through its top-left cell, which holds its text.
    const CellRange m = mergedRange(currentCol(), currentRow());
    const int col = m.left, row = m.top;
    if (!m_sheet->isValid(col, row) || !m_sheet->isDataCell(col, row))
        return false;
    if (!m_handler->cellCanEdit(col, row))
        return false;
    // The handler's widget is used only when it is an editable combo or a line edit; anything else
    // falls back to the grid's own line edit, created once and reused (hidden between edits).
    QWidget *w = m_handler->getCellEditor(col, row);
    if (auto *combo = qobject_cast<QComboBox *>(w); combo && !combo->isEditable())
        w = nullptr;
    if (w && !qobject_cast<QComboBox *>(w) && !qobject_cast<QLineEdit *>(w))
        w = nullptr;
    if (!w) {
        if (!m_textEditor) {
            m_textEditor = new QLineEdit(viewport());
            m_textEditor->setFrame(false);
            m_textEditor->hide();
        }
        w = m_textEditor;
    }
    // The editor must be a child of the viewport, because cellRect and placeEditor work in
    // viewport coordinates.
    if (w->parentWidget() != viewport())
        w->setParent(viewport());
    m_editor = w;
    m_editCol = col;
    m_editRow = row;
    // Scrolling first matters: placeEditor would otherwise find an empty cellRect and park the
    // editor off screen.
    ensureVisible(col, row);
    QLineEdit *le = editorLineEdit();
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        // Clearing the item index first keeps a list item from replacing the text; the edit text
        // is then exactly `typed`.
        combo->setCurrentIndex(-1);
        combo->setEditText(typed);
    } else {
        le->setText(typed);
    }
    // Cursor at the end, nothing selected, so further typing appends.
    le->deselect();
    le->setCursorPosition(int(typed.size()));
    // Same font as the painted cell (resolved style, scaled by zoom), so text does not jump when
    // the editor opens.
    w->setFont(CellTextLayout::fontFor(m_sheet->resolvedStyle(col, row), m_zoom));
    // Keys arrive at the line edit, which holds focus, so a combo needs the filter on both itself
    // and its line edit; eventFilter accepts either.
    w->installEventFilter(this);
    if (le != w)
        le->installEventFilter(this);
    // Kept so closeEditorWidget can disconnect it; the m_editor check skips reports after close.
    m_editorTextConnection = connect(le, &QLineEdit::textChanged, this, [this] {
        if (m_editor)
            Q_EMIT editorTextChanged(m_editCol, m_editRow);
    });
    placeEditor();
    w->show();
    w->raise();
    le->setFocus(Qt::OtherFocusReason);
    viewport()->update();
    Q_EMIT editorOpened(col, row);
    return true;
}

void SheetGrid::placeEditor()
{
    if (!m_editor)
        return;
    QRect rect = cellRect(m_editCol, m_editRow);
    if (rect.isEmpty()) {
        m_editor->move(-10000, -10000); // scrolled out of view; keeps its text
        return;
    }
    // Drop-down editors get a minimum width for their button: 60 px at zoom 100, 100 px at zoom
    // 200.
    if (qobject_cast<QComboBox *>(m_editor))
        rect.setWidth(std::max(rect.width(), 40 * m_zoom / 100 + 20));
    // Never lower than one line of the editor's font plus 2 px, even in a short row.
    rect.setHeight(std::max(rect.height(), QFontMetrics(m_editor->font()).height() + 2));
    // Inset 1 px per side: a 100×20 cell rect gives a 98×18 editor at (x+1, y+1), leaving the grid
    // lines visible.
    m_editor->setGeometry(rect.adjusted(1, 1, -1, -1));
}

void SheetGrid::closeEditorWidget()
{
    QWidget *w = m_editor;
    if (!w)
        return;
    QLineEdit *le = editorLineEdit();
    const int col = m_editCol, row = m_editRow;
    // Cleared before hiding or moving focus, so the FocusOut this causes finds no editor in
    // eventFilter and does not commit a second time.
    m_editor = nullptr;
    disconnect(m_editorTextConnection);
    w->removeEventFilter(this);
    if (le)
        le->removeEventFilter(this);
    // Focus comes back to the grid only when the editor had it; if the user clicked into another
    // widget, focus stays there.
    const bool hadFocus = w->isAncestorOf(QApplication::focusWidget()) || w->hasFocus();
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    // Hidden, not deleted: the grid's own line edit is reused by the next edit.
    w->hide();
    viewport()->update();
    Q_EMIT editorClosed(col, row);
}

bool SheetGrid::hasPendingEdit() const
{
    if (!m_editor || !m_sheet || !m_sheet->isValid(m_editCol, m_editRow))
        return false;
    const QLineEdit *le = editorLineEdit();
    QString text = le ? le->text() : QString();
    // Pending only if the handler would store the text and it differs from the cell's stored text.
    return m_handler->editorSaveCell(m_editCol, m_editRow, text) && text != m_sheet->text(m_editCol, m_editRow);
}

bool SheetGrid::commitEditor()
{
    if (!m_editor)
        return false;
    QLineEdit *le = editorLineEdit();
    QString text = le ? le->text() : QString();
    const int col = m_editCol, row = m_editRow;
    // The editor is closed before the value goes in, so the sheet's value reports and repaint see
    // no open editor; true is returned even when the handler refuses the value.
    closeEditorWidget();
    if (m_sheet && m_sheet->isValid(col, row) && m_handler->editorSaveCell(col, row, text))
        putCellValue(col, row, text);
    return true;
}

void SheetGrid::cancelEditor()
{
    closeEditorWidget();
}

bool SheetGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (m_editor && (watched == m_editor || watched == editorLineEdit())) {
        if (event->type() == QEvent::KeyPress) {
            if (handleEditorKey(static_cast<QKeyEvent *>(event)))
                return true;
        } else if (event->type() == QEvent::FocusOut) {
            auto *fe = static_cast<QFocusEvent *>(event);
            QWidget *now = QApplication::focusWidget();
            const bool inside = now && (now == m_editor || m_editor->isAncestorOf(now));
            // Commits only when focus left the editor and its children and not for a popup (such
            // as a combo's list or a context menu), so opening a drop-down does not end the edit.
            if (!inside && fe->reason() != Qt::PopupFocusReason && !QApplication::activePopupWidget())
                commitEditor();
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

bool SheetGrid::handleEditorKey(QKeyEvent *event)
{
    const int col = m_editCol, row = m_editRow;
    // The handler sees every key first; true from it consumes the key.
    if (m_handler->editKeyDown(col, row, event))
        return true;
    if (!m_editor) // the handler may have closed the editor
        return true;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool alt = event->modifiers() & Qt::AltModifier;
    const bool isCombo = qobject_cast<QComboBox *>(m_editor) != nullptr;
    // The current cell is noted before the commit; if the commit's value report moved it (flag
    // set, or the cell differs), the key's own move is skipped.
    auto commitAndMove = [&](MoveDirection direction) {
        const int c = currentCol(), r = currentRow();
        ++m_commitDepth;
        m_currentMovedInCommit = false;
        commitEditor();
        --m_commitDepth;
        // A value-change rule that put the current cell somewhere (even back where it was) has the
        // last word.
        if (!m_currentMovedInCommit && currentCol() == c && currentRow() == r)
            moveCurrent(direction);
        m_currentMovedInCommit = false;
        return true;
    };
    switch (event->key()) {
    case Qt::Key_Return:
    // Shift+Enter commits and moves up; plain Enter commits with MoveDirection::None.
    case Qt::Key_Enter: return commitAndMove(shift ? MoveDirection::Up : MoveDirection::None);
    case Qt::Key_Escape: cancelEditor(); return true;
    case Qt::Key_Tab: return commitAndMove(MoveDirection::Right);
    case Qt::Key_Backtab: return commitAndMove(MoveDirection::Left);
    // In a combo, Up and Down fall through to return false, so the combo itself gets them.
    case Qt::Key_Up:
        if (!isCombo)
            return commitAndMove(MoveDirection::Up);
        break;
    case Qt::Key_Down:
        if (!isCombo)
            return commitAndMove(MoveDirection::Down);
        break;
    default: {
        const QString text = event->text();
        // A printable key without Ctrl or Alt that the handler rejects is swallowed: true keeps it
        // from the editor; Ctrl and Alt keys pass on.
        if (!text.isEmpty() && text[0].isPrint() && !ctrl && !alt && !m_handler->canEditAcceptKey(col, row, text[0]))
            return true;
        break;
    }
    }
    // False lets the editor widget handle the key normally.
    return false;
}

// Commands -------------------------------------------------------------------------------------

void SheetGrid::putCellValue(int col, int row, const QString &text)
{
    if (!m_sheet || !m_sheet->isValid(col, row))
        return;
    const QString before = m_sheet->text(col, row);
    // Unchanged text still goes through inputText but takes no undo step.
    if (before == text) {
        m_sheet->inputText(col, row, text);
        return;
    }
    m_history.push(new CellInputCommand(*m_sheet, {{col, row, before, text}}, true, QString()));
}

void SheetGrid::putCellValues(const std::vector<CellEdit> &edits, int insertAt, std::function<void()> after)
{
    if (!m_sheet)
        return;
    // The macro makes the optional row insertion and all inputs one undo step.
    m_history.beginMacro(QString());
    if (insertAt >= 0)
        m_history.push(new InsertRowsCommand(*m_sheet, insertAt, 1));
    // QUndoStack::push runs the insert at once, so the before texts read here already reflect rows
    // shifted by it; edits of invalid cells are dropped.
    std::vector<CellEdit> step;
    for (const CellEdit &e : edits)
        if (m_sheet->isValid(e.col, e.row))
            step.push_back({e.col, e.row, m_sheet->text(e.col, e.row), e.after});
    m_history.push(new CellInputCommand(*m_sheet, std::move(step), true, QString(), std::move(after)));
    m_history.endMacro();
}

void SheetGrid::clearSelectionContents()
{
    if (!m_sheet)
        return;
    std::vector<CellEdit> edits;
    for (const CellRange &range : selection()) {
        // Each range is clipped to the data area and the sheet, so header cells are never cleared
        // even under selectAll.
        const int top = std::max(range.top, m_sheet->fixedRows());
        const int bottom = std::min(range.bottom, m_sheet->rowCount() - 1);
        const int left = std::max(range.left, m_sheet->fixedCols());
        const int right = std::min(range.right, m_sheet->colCount() - 1);
        // Only non-empty cells are recorded; when all are empty nothing is pushed.
        for (int r = top; r <= bottom; ++r)
            for (int c = left; c <= right; ++c)
                if (const Cell *cell = m_sheet->cell(c, r); cell && !cell->text.isEmpty())
                    edits.push_back({c, r, cell->text, QString()});
    }
    if (!edits.empty())
        m_history.push(new CellInputCommand(*m_sheet, std::move(edits), false, QString()));
}

QList<int> SheetGrid::visibleColumns(int left, int right) const
{
    QList<int> cols;
    // Bounds are clamped to the sheet; only hidden columns are skipped.
    for (int c = std::max(0, left); c <= std::min(right, m_sheet->colCount() - 1); ++c)
        if (!m_sheet->colHidden(c))
            cols << c;
    return cols;
}

QList<QStringList> SheetGrid::rangeTexts(const CellRange &range) const
{
    // What the user sees of the range: hidden columns stay out of the copy.
    const QList<int> cols = visibleColumns(range.left, range.right);
    QList<QStringList> rows;
    // Rows are clipped to the sheet; hidden rows are not filtered out.
    for (int r = std::max(0, range.top); r <= std::min(range.bottom, m_sheet->rowCount() - 1); ++r) {
        QStringList row;
        for (int c : cols)
            row << m_sheet->text(c, r);
        rows << row;
    }
    return rows;
}

void SheetGrid::copy()
{
    if (!m_sheet)
        return;
    // While editing, the clipboard commands work on the editor's text instead of the cells.
    if (QLineEdit *le = editorLineEdit()) {
        le->copy();
        return;
    }
    const CellRange range = selectionRange();
    // Only the active (last) range is copied.
    if (range.isEmpty())
        return;
    QApplication::clipboard()->setText(GridClipboard::toText(rangeTexts(range)));
}

void SheetGrid::cut()
{
    if (!m_sheet)
        return;
    if (QLineEdit *le = editorLineEdit()) {
        le->cut();
        return;
    }
    copy();
    // Only what went to the clipboard is cleared: hidden cells stay.
    const CellRange range = selectionRange();
    // The cleared cells are the copied visible columns minus the fixed ones; fixed-area cells that
    // went to the clipboard keep their text.
    const QList<int> cols = visibleColumns(std::max(range.left, m_sheet->fixedCols()), range.right);
    std::vector<CellEdit> edits;
    for (int r = std::max(range.top, m_sheet->fixedRows()); r <= std::min(range.bottom, m_sheet->rowCount() - 1); ++r)
        for (int c : cols)
            if (const Cell *cell = m_sheet->cell(c, r); cell && !cell->text.isEmpty())
                edits.push_back({c, r, cell->text, QString()});
    if (!edits.empty())
        m_history.push(new CellInputCommand(*m_sheet, std::move(edits), false, QString()));
}

void SheetGrid::paste()
{
    if (!m_sheet)
        return;
    if (QLineEdit *le = editorLineEdit()) {
        le->paste();
        return;
    }
    const QList<QStringList> block = GridClipboard::fromText(QApplication::clipboard()->text());
    if (block.isEmpty())
        return;
    const CellRange range = selectionRange();
    pasteBlock(block, range.left, range.top);
}

void SheetGrid::pasteBlock(const QList<QStringList> &block, int col, int row)
{
    // The block's corner is pushed out of the fixed rows and columns into the data area.
    const int c0 = std::max(col, m_sheet->fixedCols());
    const int r0 = std::max(row, m_sheet->fixedRows());
    // The block's cells go to the columns the user sees, in order, as they were copied; a column the
    // user cannot edit (the program's own results) takes its cell's place but keeps its text.
    qsizetype width = 0;
    for (const QStringList &cells : block)
        width = std::max(width, cells.size());
    // First `width` visible columns from c0: with c0 = 3, column 4 hidden and a 3-wide block,
    // targets are 3, 5, 6; block cells beyond the visible columns left are dropped.
    const QList<int> targets = visibleColumns(c0, m_sheet->colCount() - 1).mid(0, width);
    std::vector<CellEdit> edits;
    int lastRow = -1;
    for (int i = 0; i < block.size(); ++i) {
        const int r = r0 + i;
        for (int j = 0; j < block[i].size() && j < targets.size(); ++j) {
            const int c = targets[j];
            // A cell the handler won't let be edited keeps its text but still uses its block
            // position.
            if (!m_handler->cellCanEdit(c, r))
                continue;
            // Rows past the end count as empty, so any non-empty pasted text there is a change.
            const QString before = r < m_sheet->rowCount() ? m_sheet->text(c, r) : QString();
            if (before != block[i][j]) {
                edits.push_back({c, r, before, block[i][j]});
                // lastRow follows only rows with a real change, so unchanged trailing rows do not
                // grow the sheet.
                lastRow = std::max(lastRow, r);
            }
        }
    }
    if (edits.empty())
        return;
    m_history.beginMacro(QString());
    // The row count grows inside the same macro and before the inputs, so the target cells exist
    // when they are written.
    if (lastRow >= m_sheet->rowCount())
        m_history.push(new RowCountCommand(*m_sheet, lastRow + 1));
    m_history.push(new CellInputCommand(*m_sheet, std::move(edits), false, QString()));
    m_history.endMacro();
    // Selection spans the block, clipped to the sheet: 4 rows at r0 = 10 on a 12-row sheet with
    // only row 10 changed gives bottom = min(13, 11) = 11.
    const int bottom = std::min(r0 + int(block.size()) - 1, m_sheet->rowCount() - 1);
    const int right = targets.isEmpty() ? c0 : targets.last();
    m_sheet->setSelection({{c0, r0, right, bottom}});
}

void SheetGrid::insertCopiedCells()
{
    if (!m_sheet)
        return;
    const QList<QStringList> block = GridClipboard::fromText(QApplication::clipboard()->text());
    if (block.isEmpty())
        return;
    const CellRange range = selectionRange();
    // r0 may equal rowCount, which inserts at the end of the sheet.
    const int r0 = std::clamp(range.top, m_sheet->fixedRows(), m_sheet->rowCount());
    // pasteBlock opens its own macro, which QUndoStack nests inside this one, so insertion and
    // paste undo as one step; if nothing changes, the inserted rows still form the step.
    m_history.beginMacro(QString());
    m_history.push(new InsertRowsCommand(*m_sheet, r0, int(block.size())));
    pasteBlock(block, range.left, r0);
    m_history.endMacro();
}

void SheetGrid::insertRows(int at, int count)
{
    if (!m_sheet || count <= 0)
        return;
    // Insertion is clamped into the data area; at == rowCount appends.
    at = std::clamp(at, m_sheet->fixedRows(), m_sheet->rowCount());
    m_history.push(new InsertRowsCommand(*m_sheet, at, count));
}

void SheetGrid::deleteRows(int at, int count)
{
    // Out-of-range deletions are ignored, not clamped.
    if (!m_sheet || count <= 0 || at < m_sheet->fixedRows() || at >= m_sheet->rowCount())
        return;
    m_history.push(new DeleteRowsCommand(*m_sheet, at, count));
}

void SheetGrid::insertColumns(int at, int count)
{
    if (!m_sheet || count <= 0)
        return;
    at = std::clamp(at, m_sheet->fixedCols(), m_sheet->colCount());
    m_history.push(new InsertColumnsCommand(*m_sheet, at, count));
}

void SheetGrid::deleteColumns(int at, int count)
{
    if (!m_sheet || count <= 0 || at < m_sheet->fixedCols() || at >= m_sheet->colCount())
        return;
    m_history.push(new DeleteColumnsCommand(*m_sheet, at, count));
}

void SheetGrid::undo()
{
    // An open editor is committed first; if its text differed, that input becomes the newest step
    // and this undo takes it back.
    if (m_editor)
        commitEditor();
    m_history.undo();
}

void SheetGrid::redo()
{
    // As in undo, an open editor is committed before the history moves.
    if (m_editor)
        commitEditor();
    m_history.redo();
}

} // namespace calvex

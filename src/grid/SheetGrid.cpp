// SheetGrid: construction, options, update blocks, the sheet listener, current cell and selection.
// Layout, painting, mouse and keyboard input and editing live in the SheetGrid*.cpp files beside it.
#include "grid/SheetGrid.h"

#include "grid/FontSubstitutes.h"
#include "grid/CellTextLayout.h"

#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>

namespace calvex {

SheetGrid::SheetGrid(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    // The static local's initializer runs installFontSubstitutes once, on the first grid
    // constructed.
    static const bool fontsInstalled = (installFontSubstitutes(), true);
    Q_UNUSED(fontsInstalled);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Focus given to the viewport goes to the grid, which handles the keys.
    viewport()->setFocusProxy(this);
    m_history.setUndoLimit(kHistoryLimit);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

SheetGrid::~SheetGrid()
{
    // Removing the listener keeps the sheet from calling back into a destroyed grid.
    if (m_sheet)
        m_sheet->removeListener(this);
}

void SheetGrid::setSheet(Sheet *sheet)
{
    // The editor and undo history refer to the old sheet, so both are dropped before switching.
    if (m_editor)
        cancelEditor();
    if (m_sheet)
        m_sheet->removeListener(this);
    m_history.clear();
    m_sheet = sheet;
    if (m_sheet) {
        m_sheet->addListener(this);
        // resize sets the per-column vectors to the new column count, keeping settings of existing
        // columns; with a null sheet they are left unchanged.
        m_wrapCols.resize(size_t(m_sheet->colCount()), 0);
        m_cellClasses.resize(size_t(m_sheet->colCount()));
    }
    markDirty();
    // Scrolling restarts at the first unfrozen row and column.
    m_topRow = frozenRows();
    m_leftCol = frozenCols();
    updateScrollBars();
    viewport()->update();
}

void SheetGrid::setEventHandler(GridEventHandler *handler)
{
    // A null handler falls back to the default one, so this setter never stores null.
    m_handler = handler ? handler : &m_defaultHandler;
    viewport()->update();
}

void SheetGrid::setColumnWordWrap(int col, bool wrap)
{
    if (col < 0)
        return;
    // Columns beyond the vector are grown in as non-wrapping; negative columns are ignored.
    if (size_t(col) >= m_wrapCols.size())
        m_wrapCols.resize(size_t(col) + 1, 0);
    m_wrapCols[size_t(col)] = wrap;
    viewport()->update();
}

bool SheetGrid::columnWordWrap(int col) const
{
    return col >= 0 && size_t(col) < m_wrapCols.size() && m_wrapCols[size_t(col)];
}

void SheetGrid::setColumnCellClass(int col, std::shared_ptr<const GridCellClass> cellClass)
{
    if (col < 0)
        return;
    if (size_t(col) >= m_cellClasses.size())
        m_cellClasses.resize(size_t(col) + 1);
    m_cellClasses[size_t(col)] = std::move(cellClass);
    viewport()->update();
}

const GridCellClass *SheetGrid::columnCellClass(int col) const
{
    return col >= 0 && size_t(col) < m_cellClasses.size() ? m_cellClasses[size_t(col)].get() : nullptr;
}

void SheetGrid::setDefaultRowHeight(int px)
{
    // Negative heights are clamped to 0.
    if (m_sheet)
        m_sheet->setDefaultRowHeight(std::max(0, px));
}

void SheetGrid::setGridFont(const QString &name, int pointSize)
{
    if (!m_sheet)
        return;
    m_sheet->defaultStyle().fontName = name;
    m_sheet->defaultStyle().fontHeight = CellStyle::heightFromPoints(pointSize);
    m_colsDirty = true; // the row numbers' width follows the font
    updateScrollBars();
    viewport()->update();
}

void SheetGrid::setFixedRowHeight(int px)
{
    if (!m_sheet)
        return;
    // Only fixed rows that exist in the sheet are resized.
    for (int r = 0; r < m_sheet->fixedRows() && r < m_sheet->rowCount(); ++r)
        m_sheet->setRowHeight(r, px);
}

void SheetGrid::setZoom(int percent)
{
    // Zoom values of 4 or less are ignored; larger ones are capped at kMaxZoom.
    if (percent <= 4)
        return;
    percent = std::min(percent, kMaxZoom);
    if (percent == m_zoom)
        return;
    m_zoom = percent;
    updateScrollBars();
    // The open editor gets its cell's font at the new zoom, then is repositioned.
    if (m_editor && m_sheet)
        m_editor->setFont(CellTextLayout::fontFor(m_sheet->resolvedStyle(m_editCol, m_editRow), m_zoom));
    placeEditor();
    viewport()->update();
}

void SheetGrid::setViewLock(int rows, int cols)
{
    if (!m_sheet)
        return;
    m_sheet->setViewLock(rows, cols);
    // The scroll origin is pushed past a larger frozen area so frozen rows and columns are not
    // also shown in the scrolled part.
    m_topRow = std::max(m_topRow, frozenRows());
    m_leftCol = std::max(m_leftCol, frozenCols());
    updateScrollBars();
    viewport()->update();
}

void SheetGrid::beginUpdate()
{
    if (m_sheet)
        m_sheet->beginUpdate();
    ++m_updateDepth;
}

void SheetGrid::endUpdate()
{
    // Calls nest: the depth never goes below 0, and layout, scroll bars and editor are refreshed
    // only when isUpdating() reports false.
    if (m_updateDepth > 0)
        --m_updateDepth;
    if (m_sheet)
        m_sheet->endUpdate();
    if (!isUpdating()) {
        markDirty();
        updateScrollBars();
        placeEditor();
        viewport()->update();
    }
}


// Sheet listener -------------------------------------------------------------------------------

void SheetGrid::cellsChanged(const CellRange &range)
{
    // Auto-sizing is skipped while m_settingGeometry is set, as during the grid's own geometry
    // changes.
    if (m_autoRowHeight && !m_settingGeometry)
        autoSizeRows(range.top, range.bottom);
    viewport()->update();
}

void SheetGrid::rowsInserted(int at, int count)
{
    m_rowsDirty = true;
    m_colsDirty = true; // the row-number column may need another digit
    // An insertion at or above the edited row shifts it; e.g. editing row 10, inserting 3 rows at
    // 5 moves it to 13.
    if (m_editor && at <= m_editRow)
        m_editRow += count;
    updateScrollBars();
    placeEditor();
    viewport()->update();
}

void SheetGrid::rowsRemoved(int at, int count)
{
    m_rowsDirty = true;
    m_colsDirty = true;
    if (m_editor) {
        // Rows below the removed block shift up; e.g. removing 2 rows at 4 moves edit row 7 to 5,
        // while edit row 4 or 5 cancels the edit.
        if (m_editRow >= at + count)
            m_editRow -= count;
        else if (m_editRow >= at)
            cancelEditor();
    }
    updateScrollBars();
    placeEditor();
    viewport()->update();
}

void SheetGrid::columnsInserted(int at, int count)
{
    m_colsDirty = true;
    // Insertion past the vector's end is skipped; columns absent from the vectors read as
    // non-wrapping and classless.
    if (size_t(at) <= m_wrapCols.size())
        m_wrapCols.insert(m_wrapCols.begin() + at, size_t(count), 0);
    if (size_t(at) <= m_cellClasses.size())
        m_cellClasses.insert(m_cellClasses.begin() + at, size_t(count), nullptr);
    if (m_editor && at <= m_editCol)
        m_editCol += count;
    updateScrollBars();
    placeEditor();
    viewport()->update();
}

void SheetGrid::columnsRemoved(int at, int count)
{
    m_colsDirty = true;
    auto eraseRange = [&](auto &v) {
        // The erased span is clipped to the vector's end.
        if (size_t(at) < v.size())
            v.erase(v.begin() + at, v.begin() + std::min(v.size(), size_t(at + count)));
    };
    eraseRange(m_wrapCols);
    eraseRange(m_cellClasses);
    if (m_editor) {
        if (m_editCol >= at + count)
            m_editCol -= count;
        else if (m_editCol >= at)
            cancelEditor();
    }
    updateScrollBars();
    placeEditor();
    viewport()->update();
}

void SheetGrid::geometryChanged()
{
    // Geometry the grid sets itself is ignored, preventing a relayout loop.
    if (m_settingGeometry)
        return;
    markDirty();
    updateScrollBars();
    placeEditor();
    viewport()->update();
}

void SheetGrid::currentChanged(int col, int row)
{
    Q_EMIT currentCellChanged(col, row);
    viewport()->update();
}

void SheetGrid::selectionChanged()
{
    // Listeners learn whether the change comes from a selection drag still in progress with the
    // left button held.
    const bool dragging = m_leftDown
        && (m_drag == DragMode::Cells || m_drag == DragMode::Rows || m_drag == DragMode::Columns);
    Q_EMIT selectionRangesChanged(dragging);
    viewport()->update();
}

void SheetGrid::sheetReset()
{
    markDirty();
    if (m_sheet) {
        // Per-column vectors only grow here, so settings survive a reset; an editor whose cell no
        // longer exists is cancelled.
        m_wrapCols.resize(std::max(m_wrapCols.size(), size_t(m_sheet->colCount())), 0);
        m_cellClasses.resize(std::max(m_cellClasses.size(), size_t(m_sheet->colCount())));
        if (m_editor && !m_sheet->isValid(m_editCol, m_editRow))
            cancelEditor();
    }
    updateScrollBars();
    placeEditor();
    viewport()->update();
}


// Current cell and selection -------------------------------------------------------------------

int SheetGrid::currentCol() const
{
    return m_sheet ? m_sheet->currentCol() : -1;
}

int SheetGrid::currentRow() const
{
    return m_sheet ? m_sheet->currentRow() : -1;
}

void SheetGrid::setCurrentCell(int col, int row)
{
    if (!m_sheet || !m_sheet->isValid(col, row))
        return;
    // Records that the current cell moved during a commit.
    if (m_commitDepth > 0)
        m_currentMovedInCommit = true;
    // The current cell snaps to the top-left of its merged range, which also becomes the anchor,
    // end and sole selection.
    const CellRange m = mergedRange(col, row);
    m_anchorCol = m_endCol = m.left;
    m_anchorRow = m_endRow = m.top;
    m_sheet->setCurrent(m.left, m.top);
    m_sheet->setSelection({m});
    ensureVisible(m.left, m.top);
}

QList<CellRange> SheetGrid::selection() const
{
    if (!m_sheet)
        return {};
    QList<CellRange> sel = m_sheet->selection();
    // With no stored selection, the current cell's merged range stands in for it.
    if (sel.isEmpty() && m_sheet->isValid(currentCol(), currentRow()))
        sel << mergedRange(currentCol(), currentRow());
    return sel;
}

CellRange SheetGrid::selectionRange() const
{
    const QList<CellRange> sel = selection();
    // The last range is the one most recently added; no selection yields an empty CellRange.
    return sel.isEmpty() ? CellRange{} : sel.last();
}

void SheetGrid::selectRange(const CellRange &range, bool add)
{
    if (!m_sheet || range.isEmpty())
        return;
    QList<CellRange> sel = add ? selection() : QList<CellRange>{};
    sel << range;
    m_sheet->setSelection(sel);
}

void SheetGrid::selectAll()
{
    if (!m_sheet)
        return;
    // Fixed rows and columns are left out of the selection.
    selectRange({m_sheet->fixedCols(), m_sheet->fixedRows(), m_sheet->colCount() - 1, m_sheet->rowCount() - 1});
}

int SheetGrid::stepRow(int row, int delta) const
{
    ensureLayout();
    // Zero-height rows are skipped without leaving the non-fixed area; e.g. from row 5 down with
    // rows 6 and 7 hidden the result is 8; with no shown row, row itself is returned.
    for (int r = row + delta; r >= m_sheet->fixedRows() && r < m_sheet->rowCount(); r += delta)
        if (m_rows.size(r) > 0)
            return r;
    return row;
}

int SheetGrid::stepCol(int col, int delta) const
{
    ensureLayout();
    for (int c = col + delta; c >= m_sheet->fixedCols() && c < m_sheet->colCount(); c += delta)
        if (m_cols.size(c) > 0)
            return c;
    return col;
}

void SheetGrid::normalizeCell(int &col, int &row, MoveDirection direction) const
{
    ensureLayout();
    // The cell is clamped into the non-fixed area, or to the last row or column when the sheet has
    // only fixed ones.
    col = std::clamp(col, std::min(m_sheet->fixedCols(), m_sheet->colCount() - 1), m_sheet->colCount() - 1);
    row = std::clamp(row, std::min(m_sheet->fixedRows(), m_sheet->rowCount() - 1), m_sheet->rowCount() - 1);
    if (m_cols.size(col) == 0) {
        // A hidden column is left in the direction of travel first (left for Left, else right),
        // then the other way.
        const int back = direction == MoveDirection::Left ? -1 : 1;
        int c = stepCol(col, back);
        if (c == col)
            c = stepCol(col, -back);
        col = c;
    }
    if (m_rows.size(row) == 0) {
        const int back = direction == MoveDirection::Up ? -1 : 1;
        int r = stepRow(row, back);
        if (r == row)
            r = stepRow(row, -back);
        row = r;
    }
}

void SheetGrid::moveCurrent(MoveDirection direction, bool extend)
{
    if (!m_sheet || m_sheet->rowCount() == 0 || m_sheet->colCount() == 0)
        return;
    if (extend) {
        // Extending moves the selection end, not the current cell, and the anchor becomes the
        // current cell; None counts as Down.
        int c = m_endCol >= 0 ? m_endCol : currentCol();
        int r = m_endRow >= 0 ? m_endRow : currentRow();
        switch (direction) {
        case MoveDirection::Up: r = stepRow(r, -1); break;
        case MoveDirection::Down: case MoveDirection::None: r = stepRow(r, 1); break;
        case MoveDirection::Left: c = stepCol(c, -1); break;
        case MoveDirection::Right: c = stepCol(c, 1); break;
        }
        m_anchorCol = currentCol();
        m_anchorRow = currentRow();
        // DragMode::Cells is set only for extendTo's rectangle logic and reset afterwards, so no
        // drag appears active.
        m_drag = DragMode::Cells;
        extendTo(c, r);
        m_drag = DragMode::None;
        ensureVisible(c, r);
        return;
    }
    // Steps start from the merged range's edge, so moving right from a merge over columns 1–3
    // lands on column 4.
    const CellRange m = mergedRange(currentCol(), currentRow());
    int c = m.left, r = m.top;
    switch (direction) {
    case MoveDirection::Up: r = stepRow(m.top, -1); break;
    case MoveDirection::Down: case MoveDirection::None: r = stepRow(m.bottom, 1); break;
    case MoveDirection::Left: c = stepCol(m.left, -1); break;
    case MoveDirection::Right: c = stepCol(m.right, 1); break;
    }
    // The handler may adjust the target before it is clamped and moved off hidden rows and
    // columns.
    m_handler->moveCurrent(direction, c, r);
    normalizeCell(c, r, direction);
    setCurrentCell(c, r);
}

void SheetGrid::extendTo(int col, int row)
{
    if (!m_sheet)
        return;
    CellRange range;
    switch (m_drag) {
    case DragMode::Rows:
        // A row drag selects whole rows across the non-fixed columns; a column drag selects whole
        // columns across the non-fixed rows.
        range = {m_sheet->fixedCols(), std::min(m_anchorRow, row), m_sheet->colCount() - 1, std::max(m_anchorRow, row)};
        break;
    case DragMode::Columns:
        range = {std::min(m_anchorCol, col), m_sheet->fixedRows(), std::max(m_anchorCol, col), m_sheet->rowCount() - 1};
        break;
    default: {
        range = {std::min(m_anchorCol, col), std::min(m_anchorRow, row), std::max(m_anchorCol, col),
                 std::max(m_anchorRow, row)};
        // Grow over merged ranges that the rectangle cuts.
        for (bool grown = true; grown;) {
            grown = false;
            for (const CellRange &m : m_sheet->mergedRanges()) {
                if (m.left > range.right || m.right < range.left || m.top > range.bottom || m.bottom < range.top)
                    continue;
                const CellRange u{std::min(range.left, m.left), std::min(range.top, m.top),
                                  std::max(range.right, m.right), std::max(range.bottom, m.bottom)};
                if (!(u == range)) {
                    range = u;
                    grown = true;
                }
            }
        }
        break;
    }
    }
    if (!m_rangeSelect)
        range = mergedRange(currentCol(), currentRow());
    m_endCol = col;
    m_endRow = row;
    // Only the last range is replaced, so earlier ranges of a multiple selection are kept.
    QList<CellRange> sel = m_sheet->selection();
    if (sel.isEmpty())
        sel << range;
    else
        sel.last() = range;
    m_sheet->setSelection(sel);
}

} // namespace calvex

// SheetGrid: mouse (selection, resizing, row moving), wheel, tool tips and keyboard.
#include "grid/SheetGrid.h"

#include "grid/CellTextLayout.h"
#include "grid/SheetGridDetail.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>

namespace calvex {

using gridDetail::rangesContain;

// Mouse ----------------------------------------------------------------------------------------

void SheetGrid::mousePressEvent(QMouseEvent *event)
{
    if (!m_sheet)
        return;
    // The grid takes keyboard focus on any press, so arrow keys and typing reach keyPressEvent
    // afterwards.
    setFocus(Qt::MouseFocusReason);
    // An open editor is committed before the hit test, so its input is stored before the current
    // cell or selection can move under it.
    if (m_editor)
        commitEditor();
    // hitTest gives -1 for a column or row past the sheet's end, and sets colEdge or rowEdge when
    // the point lies on a header boundary.
    const Hit hit = hitTest(event->position().toPoint());
    const int fr = m_sheet->fixedRows(), fc = m_sheet->fixedCols();

    // A right click moves the current cell only when it lands on a data cell outside every
    // selected range, so a context menu opened over a selection keeps that selection.
    if (event->button() == Qt::RightButton) {
        if (hit.col >= fc && hit.row >= fr && !rangesContain(selection(), hit.col, hit.row))
            setCurrentCell(hit.col, hit.row);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    // m_leftDown is set for every left press, including resizes, and finishDrag clears it on
    // release.
    m_leftDown = true;
    // Edges are tested before cells. The pointer x and the stored width are kept so each move can
    // compute the width from the total travel since the press, not from the last move.
    if (hit.colEdge) {
        m_drag = DragMode::ResizeCol;
        m_resizeIndex = hit.edgeIndex;
        m_resizeOrigin = int(event->position().x());
        m_resizeOriginal = m_sheet->colWidth(hit.edgeIndex);
        return;
    }
    if (hit.rowEdge) {
        m_drag = DragMode::ResizeRow;
        m_resizeIndex = hit.edgeIndex;
        m_resizeOrigin = int(event->position().y());
        m_resizeOriginal = m_sheet->rowHeight(hit.edgeIndex);
        return;
    }
    // Points past the last column or row only start an edge drag (handled above); otherwise they
    // do nothing.
    if (hit.col < 0 || hit.row < 0)
        return;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    // The corner where fixed rows meet fixed columns selects the whole sheet.
    if (hit.row < fr && hit.col < fc) {
        selectAll();
        return;
    }
    // In the column header the row stays the current one, clamped into the data rows. Without Ctrl
    // the selection is emptied first; with Ctrl the cell is added as a further range.
    if (hit.row < fr) {
        m_drag = DragMode::Columns;
        m_anchorCol = hit.col;
        const int row = std::clamp(currentRow(), fr, m_sheet->rowCount() - 1);
        if (!ctrl)
            m_sheet->setSelection({});
        m_sheet->setCurrent(hit.col, row);
        if (ctrl)
            selectRange(CellRange::cell(hit.col, row), true);
        // extendTo is called here at the pressed cell, and mouseMoveEvent calls it again whenever
        // the end cell changes.
        extendTo(hit.col, row);
        return;
    }
    if (hit.col < fc) {
        // Dragging the number of a fully selected row moves the selected rows.
        if (m_rowMoving && !ctrl && !shift) {
            for (const CellRange &r : selection()) {
                if (r.contains(m_sheet->colCount() - 1, hit.row) && r.left <= fc && r.right >= m_sheet->colCount() - 1) {
                    m_drag = DragMode::MoveRows;
                    m_moveTop = r.top;
                    m_moveBottom = r.bottom;
                    m_moveTarget = -1;
                    return;
                }
            }
        }
        // Any other row-number press selects rows, mirroring the column header case, with the
        // current column clamped into the data columns.
        m_drag = DragMode::Rows;
        m_anchorRow = hit.row;
        const int col = std::clamp(currentCol(), fc, m_sheet->colCount() - 1);
        if (!ctrl)
            m_sheet->setSelection({});
        m_sheet->setCurrent(col, hit.row);
        if (ctrl)
            selectRange(CellRange::cell(col, hit.row), true);
        extendTo(col, hit.row);
        return;
    }
    m_drag = DragMode::Cells;
    // Shift extends from the current cell to the clicked one without moving the current cell.
    if (shift && m_rangeSelect) {
        m_anchorCol = currentCol();
        m_anchorRow = currentRow();
        extendTo(hit.col, hit.row);
        return;
    }
    // A click inside a merged area snaps to its top-left cell. The end cell is set too, so
    // mouseMoveEvent calls extendTo only once the pointer reaches a different cell.
    const CellRange m = mergedRange(hit.col, hit.row);
    m_anchorCol = m_endCol = m.left;
    m_anchorRow = m_endRow = m.top;
    // With Ctrl the merged range is added to the existing ranges; otherwise it replaces the whole
    // selection.
    if (ctrl && m_rangeSelect) {
        m_sheet->setCurrent(m.left, m.top);
        selectRange(m, true);
    } else {
        m_sheet->setCurrent(m.left, m.top);
        m_sheet->setSelection({m});
    }
    ensureVisible(m.left, m.top);
}

void SheetGrid::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_sheet)
        return;
    const QPoint pos = event->position().toPoint();
    // With no drag in progress, moving only switches the cursor over resize edges.
    switch (m_drag) {
    case DragMode::None: {
        const Hit hit = hitTest(pos);
        if (hit.colEdge)
            viewport()->setCursor(Qt::SplitHCursor);
        else if (hit.rowEdge)
            viewport()->setCursor(Qt::SplitVCursor);
        else
            viewport()->unsetCursor();
        return;
    }
    case DragMode::ResizeCol: {
        // Pointer travel is turned from screen pixels into unzoomed size. At zoom 200 with an
        // original width of 64, dragging 30 px right gives 64 + 30*100/200 = 79. Widths never go
        // below 0.
        const int w = std::max(0, m_resizeOriginal + (pos.x() - m_resizeOrigin) * 100 / m_zoom);
        m_sheet->setColWidth(m_resizeIndex, w);
        return;
    }
    case DragMode::ResizeRow: {
        const int h = std::max(0, m_resizeOriginal + (pos.y() - m_resizeOrigin) * 100 / m_zoom);
        // The row height goes through setRowHeightFromView, so offsets and scroll bars follow
        // while dragging.
        setRowHeightFromView(m_resizeIndex, h);
        return;
    }
    default:
        break;
    }
    // Scroll along when the mouse leaves the cells while dragging.
    const int fr = frozenRows(), fc = frozenCols();
    if (pos.y() >= viewport()->height())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + 1);
    else if (pos.y() < zRow(fr) && m_topRow > fr)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - 1);
    if (pos.x() >= viewport()->width())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + 1);
    else if (pos.x() < zCol(fc) && m_leftCol > fc && m_drag != DragMode::Rows && m_drag != DragMode::MoveRows)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - 1);

    // The point is clamped into the viewport so a pointer outside still hits a border cell. A hit
    // past the end maps to the last row or column, then both are clamped so a fixed header never
    // becomes the selection end.
    const QPoint clamped(std::clamp(pos.x(), 0, std::max(0, viewport()->width() - 1)),
                         std::clamp(pos.y(), 0, std::max(0, viewport()->height() - 1)));
    const Hit hit = hitTest(clamped);
    const int lastRow = m_sheet->rowCount() - 1, lastCol = m_sheet->colCount() - 1;
    int row = hit.row >= 0 ? hit.row : lastRow;
    int col = hit.col >= 0 ? hit.col : lastCol;
    row = std::clamp(row, m_sheet->fixedRows(), lastRow);
    col = std::clamp(col, m_sheet->fixedCols(), lastCol);
    // A row move only tracks the drop row and repaints the indicator line; the selection is left
    // alone.
    if (m_drag == DragMode::MoveRows) {
        if (m_moveTarget != row) {
            m_moveTarget = row;
            viewport()->update();
        }
        return;
    }
    // extendTo runs only when the end cell changes, not on every pixel of movement.
    if (col != m_endCol || row != m_endRow)
        extendTo(col, row);
}

void SheetGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        finishDrag();
}

void SheetGrid::finishDrag()
{
    // The drag state is cleared before the sheet check, so no drag survives a release after the
    // sheet is gone.
    const DragMode drag = m_drag;
    m_drag = DragMode::None;
    m_leftDown = false;
    if (!m_sheet)
        return;
    switch (drag) {
    case DragMode::ResizeCol:
        // A resize is reported only for an index still inside the sheet whose size differs from
        // the value at the press.
        if (m_resizeIndex >= 0 && m_resizeIndex < m_sheet->colCount()
            && m_sheet->colWidth(m_resizeIndex) != m_resizeOriginal) {
            // Wrapped text reflows: rows holding text in this column get their height again.
            if (m_autoRowHeight) {
                // Each row with non-empty text in the resized column is refitted one row at a
                // time.
                for (int r = m_sheet->fixedRows(); r < m_sheet->rowCount(); ++r)
                    if (const Cell *c = m_sheet->cell(m_resizeIndex, r); c && !c->text.isEmpty())
                        autoSizeRows(r, r);
            }
            Q_EMIT colWidthChanged(m_resizeIndex);
        }
        break;
    case DragMode::ResizeRow:
        if (m_resizeIndex >= 0 && m_resizeIndex < m_sheet->rowCount()
            && m_sheet->rowHeight(m_resizeIndex) != m_resizeOriginal)
            Q_EMIT rowHeightChanged(m_resizeIndex);
        break;
    case DragMode::MoveRows:
        // Dropping inside the moved block itself changes nothing.
        if (m_moveTarget >= 0 && (m_moveTarget < m_moveTop || m_moveTarget > m_moveBottom))
            moveRowsBlock(m_moveTop, m_moveBottom, m_moveTarget);
        m_moveTarget = -1;
        viewport()->update();
        break;
    default:
        break;
    }
    // -1 marks that no resize is in progress.
    m_resizeIndex = -1;
}

void SheetGrid::moveRowsBlock(int top, int bottom, int target)
{
    // For a downward move the row at top is moved to target n times, and the block ends at target.
    // For example, top 5, bottom 6 and target 9 give rows 8..9. Upward, row top+i goes to target+i
    // and the block starts at target: top 8, bottom 9 and target 3 give rows 3..4.
    const int n = bottom - top + 1;
    int newTop = top;
    const int col = currentCol();
    // The moves are bracketed by beginUpdate and endUpdate. paintEvent skips painting while the
    // sheet is updating, so half-moved rows are never drawn.
    m_sheet->beginUpdate();
    if (target > bottom) {
        for (int i = 0; i < n; ++i)
            m_sheet->moveRow(top, target);
        newTop = target - n + 1;
    } else {
        for (int i = 0; i < n; ++i)
            m_sheet->moveRow(top + i, target + i);
        newTop = target;
    }
    m_sheet->setCurrent(col, newTop);
    // The moved rows come out selected across all data columns.
    m_sheet->setSelection({{m_sheet->fixedCols(), newTop, m_sheet->colCount() - 1, newTop + n - 1}});
    m_sheet->endUpdate();
    // Inputs recorded before the move would be put back into rows that now hold others.
    m_history.clear();
    // The reported span covers both the old and new places of the block, from the smaller top to
    // the larger bottom.
    m_sheet->reportRowsRewritten(std::min(top, newTop), std::max(bottom, newTop + n - 1));
    Q_EMIT currentCellChanged(currentCol(), currentRow());
    Q_EMIT rowsMoved(top, n, newTop);
}

void SheetGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_sheet || event->button() != Qt::LeftButton)
        return;
    const Hit hit = hitTest(event->position().toPoint());
    // A double click on a data cell (not on a resize edge) emits the signal first, then opens the
    // editor.
    if (hit.col >= m_sheet->fixedCols() && hit.row >= m_sheet->fixedRows() && !hit.colEdge && !hit.rowEdge) {
        Q_EMIT cellDoubleClicked(hit.col, hit.row);
        openEditor();
    }
}

// steps is walked as an ascending list. Up returns the first larger value and down the last
// smaller one; at either end current comes back unchanged. With {50, 100, 200}, 100 up gives 200
// and 150 down gives 100.
int SheetGrid::nextZoomStep(const std::vector<int> &steps, int current, bool up)
{
    if (up) {
        for (int step : steps)
            if (step > current)
                return step;
    } else {
        for (auto it = steps.rbegin(); it != steps.rend(); ++it)
            if (*it < current)
                return *it;
    }
    return current;
}

void SheetGrid::wheelEvent(QWheelEvent *event)
{
    if ((event->modifiers() & Qt::ControlModifier) && !m_zoomSteps.empty()) {
        // One step per notch (120 units; touch pads send smaller parts that add up).
        m_wheelZoomDelta += event->angleDelta().y();
        // The remainder is kept across events: a delta of 240 zooms two steps, and two deltas of
        // -60 make one step down.
        while (std::abs(m_wheelZoomDelta) >= 120) {
            const bool up = m_wheelZoomDelta > 0;
            m_wheelZoomDelta += up ? -120 : 120;
            setZoom(nextZoomStep(m_zoomSteps, m_zoom, up));
        }
        event->accept();
        return;
    }
    // Integer division yields 3 rows for a 120-unit notch. A positive delta, wheel turned away,
    // lowers the scroll value so the view moves up.
    const int steps = event->angleDelta().y() / 40; // three rows a notch
    if (steps != 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - steps);
    event->accept();
}

void SheetGrid::contextMenuEvent(QContextMenuEvent *event)
{
    Q_EMIT contextMenuRequested(event->globalPos());
}

bool SheetGrid::viewportEvent(QEvent *event)
{
    // The tool tip shows the comment of a merged area's top-left cell, using the cell rectangle so
    // the tip hides once the pointer leaves the cell.
    if (event->type() == QEvent::ToolTip && m_sheet) {
        auto *help = static_cast<QHelpEvent *>(event);
        int col = -1, row = -1;
        if (cellAt(help->pos(), col, row)) {
            const CellRange m = mergedRange(col, row);
            const QString comment = m_sheet->comment(m.left, m.top);
            if (!comment.isEmpty()) {
                QToolTip::showText(help->globalPos(), comment, viewport(), cellRect(col, row));
                return true;
            }
            // A number shown as "###" is read in full from its tool tip.
            const QString text = m_sheet->text(m.left, m.top);
            const QRect rect = cellRect(col, row);
            // The tip shows only when fitNumber reports that the number does not fit in the cell
            // width minus the padding on both sides.
            if (CellTextLayout::isNumber(text)
                && !CellTextLayout::fitNumber(text, CellTextLayout::fontFor(m_sheet->resolvedStyle(m.left, m.top), m_zoom),
                                              rect.width() - 2 * CellTextLayout::kPadX)
                        .whole) {
                QToolTip::showText(help->globalPos(), text.trimmed(), viewport(), rect);
                return true;
            }
        }
        // Returning true with no tip consumes the event, so the base class shows nothing either.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool SheetGrid::focusNextPrevChild(bool)
{
    // Returning false keeps Tab from moving focus away, so keyPressEvent receives it.
    return false; // Tab and Shift+Tab move the current cell
}

// Keyboard -------------------------------------------------------------------------------------

void SheetGrid::keyPressEvent(QKeyEvent *event)
{
    if (!m_sheet) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool alt = event->modifiers() & Qt::AltModifier;
    switch (event->key()) {
    case Qt::Key_Up: moveCurrent(MoveDirection::Up, shift); return;
    case Qt::Key_Down: moveCurrent(MoveDirection::Down, shift); return;
    case Qt::Key_Left: moveCurrent(MoveDirection::Left, shift); return;
    case Qt::Key_Right: moveCurrent(MoveDirection::Right, shift); return;
    // Tab and Backtab move without extending the selection, even with Shift held.
    case Qt::Key_Tab: moveCurrent(MoveDirection::Right); return;
    case Qt::Key_Backtab: moveCurrent(MoveDirection::Left); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: moveCurrent(shift ? MoveDirection::Up : MoveDirection::None); return;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
        const int delta = event->key() == Qt::Key_PageDown ? 1 : -1;
        int r = currentRow();
        // Paging steps row by row through stepRow, as many times as the vertical scroll bar's page
        // step.
        for (int i = 0; i < verticalScrollBar()->pageStep(); ++i)
            r = stepRow(r, delta);
        setCurrentCell(currentCol(), r);
        return;
    }
    case Qt::Key_Home: {
        // Home goes to the first data column, normalized rightward; Ctrl+Home also goes to the
        // first data row. End works the same way toward the last column and row.
        int c = m_sheet->fixedCols(), r = ctrl ? m_sheet->fixedRows() : currentRow();
        normalizeCell(c, r, MoveDirection::Right);
        setCurrentCell(c, r);
        return;
    }
    case Qt::Key_End: {
        int c = m_sheet->colCount() - 1, r = ctrl ? m_sheet->rowCount() - 1 : currentRow();
        normalizeCell(c, r, MoveDirection::Left);
        setCurrentCell(c, r);
        return;
    }
    case Qt::Key_F2: openEditor(); return;
    case Qt::Key_Delete: clearSelectionContents(); return;
    default: break;
    }
    // Standard shortcuts are tested after the switch, so Ctrl with arrows, Home or End is handled
    // above.
    if (event->matches(QKeySequence::Copy)) { copy(); return; }
    if (event->matches(QKeySequence::Cut)) { cut(); return; }
    if (event->matches(QKeySequence::Paste)) { paste(); return; }
    if (event->matches(QKeySequence::Undo)) { undo(); return; }
    if (event->matches(QKeySequence::Redo)) { redo(); return; }
    if (event->matches(QKeySequence::SelectAll)) { selectAll(); return; }
    const QString text = event->text();
    // A printable key without Ctrl or Alt opens the editor with that character. If the handler
    // refuses the key, it is swallowed rather than passed on.
    if (!text.isEmpty() && text[0].isPrint() && !ctrl && !alt) {
        if (!m_handler->canEditAcceptKey(currentCol(), currentRow(), text[0]))
            return;
        openEditorWithText(text);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

} // namespace calvex

#include "grid/CellStyleCommand.h"

#include "grid/SheetGrid.h"

#include <algorithm>

namespace calvex {

// Above this many cells the change is made in one update block: one repaint instead of one per cell.
static constexpr size_t kBlockThreshold = 256;

CellStyleCommand::CellStyleCommand(SheetGrid &grid, std::vector<StyleEdit> edits, bool resizeRows,
                                   const QString &text)
    : QUndoCommand(text), m_grid(grid), m_edits(std::move(edits)), m_resizeRows(resizeRows)
{
}

void CellStyleCommand::redo() { apply(true); }
void CellStyleCommand::undo() { apply(false); }

void CellStyleCommand::apply(bool forward)
{
    Sheet *sheet = m_grid.sheet();
    if (!sheet || m_edits.empty())
        return;
    const bool block = m_edits.size() > kBlockThreshold;
    if (block)
        m_grid.beginUpdate();
    int top = sheet->rowCount(), bottom = -1;
    for (const StyleEdit &e : m_edits) {
        sheet->setCellStyleId(e.col, e.row, forward ? e.after : e.before);
        top = std::min(top, e.row);
        bottom = std::max(bottom, e.row);
    }
    if (block)
        m_grid.endUpdate();
    // Row heights follow font and wrap changes; cell by cell the sheet's reports did it already.
    if (bottom >= top && (block || m_resizeRows))
        m_grid.autoSizeRows(top, bottom);
    m_grid.viewport()->update();
}

} // namespace calvex

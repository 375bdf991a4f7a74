#pragma once
// CellStyleCommand: an undoable change of cell styles (the format commands). It swaps the style ids
// of the listed cells; the styles themselves stay interned in the sheet's StyleTable. When asked, it
// recomputes the automatic height of the rows it touched (a changed wrap option changes them).
#include "engine/sheet/Sheet.h"

#include <QUndoCommand>
#include <vector>

namespace calvex {

class SheetGrid;

struct StyleEdit {
    int col = 0, row = 0;
    quint32 before = 0, after = 0;
};

class CellStyleCommand : public QUndoCommand {
public:
    CellStyleCommand(SheetGrid &grid, std::vector<StyleEdit> edits, bool resizeRows, const QString &text);
    void redo() override;
    void undo() override;

private:
    void apply(bool forward);

    SheetGrid &m_grid;
    std::vector<StyleEdit> m_edits;
    bool m_resizeRows;
};

} // namespace calvex

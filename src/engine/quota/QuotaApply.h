#pragma once
// QuotaApply: putting a quota item into a sheet row — by double-click (a new row below when the
// current row already has a code or name), by dropping a node on a row (a title row for book/chapter/
// section nodes) and by typing a code and pressing Enter (library lookup). Every path marks the
// document modified.
//
// Each application is one step: its cells are written together (the window records them as one undo
// step) and the row is then evaluated as after a typed input, with its cascade, so the 合价 and the
// summary rows above follow the new code, name and price at once.
#include <QString>
#include <functional>
#include <vector>

namespace calvex {

struct QuotaNode;
class QuotaTree;
class SheetDocument;

namespace QuotaApply {

struct CellText {
    int col = 0, row = 0;
    QString text;
};

// What one application writes: an empty row inserted at insertAt first (-1: none), then the cells.
struct Step {
    int insertAt = -1;
    std::vector<CellText> cells;
};

// Performs a step and runs `settle` after it. The window performs it as one undoable command (undo
// and redo put back every cell the step and its settling changed); the default writes the cells
// directly.
using StepWriter = std::function<void(const Step &step, const std::function<void()> &settle)>;

// Double-click on a node. Returns the row that received the item, or -1 (not an item).
int doubleClick(SheetDocument &doc, const QuotaNode *node, const StepWriter &writer = {});
// Drop of a node on `row`. Returns false when nothing was applied.
bool drop(SheetDocument &doc, const QuotaNode *node, int row, const StepWriter &writer = {});
// Enter in the code column: the code with the name, unit and price of its library row go into `row`.
// Not found: the message goes to the host and false is returned (the editor keeps the code).
bool lookupCode(SheetDocument &doc, const QuotaTree &tree, int row, const QString &code,
                const StepWriter &writer = {});
QString notFoundMessage(const QString &code);

} // namespace QuotaApply
} // namespace calvex

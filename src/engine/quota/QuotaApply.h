#pragma once
// QuotaApply: putting a quota item into a sheet row — by double-click (direct writes, a new row below
// when the current row already has a code or name), by dropping a node on a row (through the undoable
// cell input, a title row for book/chapter/section nodes) and by typing a code and pressing Enter
// (library lookup). Every path marks the document modified.
#include <QString>
#include <functional>

namespace calvex {

struct QuotaNode;
class QuotaTree;
class SheetDocument;

namespace QuotaApply {

// Writes one cell as an undoable input (the grid's PutCellValue); defaults to a plain write.
using CellInput = std::function<void(int col, int row, const QString &text)>;

// Double-click on a node. Returns the row that received the item, or -1 (not an item).
int doubleClick(SheetDocument &doc, const QuotaNode *node);
// Drop of a node on `row`. Returns false when nothing was applied.
bool drop(SheetDocument &doc, const QuotaNode *node, int row, const CellInput &input = {});
// Enter in the code column: fills name, unit and price of `row` from the library row of `code`.
// Not found: the message goes to the host and false is returned (the editor keeps the code).
bool lookupCode(SheetDocument &doc, const QuotaTree &tree, int row, const QString &code,
                const CellInput &input = {});
QString notFoundMessage(const QString &code);

} // namespace QuotaApply
} // namespace calvex

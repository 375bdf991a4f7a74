#pragma once
// The 100 000-row calculation draft the document benchmarks work on.
#include "engine/sheet/SheetDocument.h"

namespace calvex::bench {

inline constexpr int kDraftRows = 100000;

// A draft as users grow it: the new-sheet template, then rows with item names, parts, formulas,
// quantities and units; a variable every tenth row (coloured cell), a comment every hundredth.
inline void fillDraft(Sheet &s, int rows = kDraftRows)
{
    SheetDocument doc;
    doc.applyNewSheetTemplate();
    s = doc.sheet();
    s.beginUpdate();
    const int first = s.rowCount();
    s.setRowCount(rows);
    for (int r = first; r < rows; ++r)
        s.setCellType(5, r, CellType::TextBox);
    for (int r = 1; r < rows; ++r) {
        s.setText(1, r, QStringLiteral("1-%1").arg(r % 300));
        s.setText(2, r, QStringLiteral("混凝土基础 C%1").arg(20 + r % 5 * 5));
        s.setText(3, r, QStringLiteral("%1层").arg(r % 30));
        if (r % 10 == 0) {
            s.setText(4, r, QStringLiteral("v%1").arg(r));
            s.setCellColor(4, r, 0x0000FF00);
        }
        s.setText(5, r, QStringLiteral("1.2*3.4*(5+%1)[墙]").arg(r));
        s.setText(6, r, QString::number(4.08 * (5 + r), 'f', 2));
        s.setText(7, r, QStringLiteral("m3"));
        if (r % 100 == 0)
            s.setComment(5, r, QStringLiteral("核对第%1行").arg(r));
    }
    s.endUpdate();
}

} // namespace calvex::bench

#include "engine/excel/WorksheetTexts.h"

#include "engine/sheet/Sheet.h"

#include <algorithm>

namespace calvex {

WorksheetTexts::WorksheetTexts(qint64 inputBytes)
    : m_budget(std::max<qint64>(qint64(1) << 18, inputBytes * 64))
{
}

bool WorksheetTexts::add(int row, int col, const QString &text)
{
    if (row < 0 || col < 0 || row >= kMaxRows || col >= kMaxCols)
        return false;
    if (!text.isEmpty())
        m_cells.push_back({row, col, text});
    return true;
}

bool WorksheetTexts::build(Sheet &out, QString *error)
{
    std::stable_sort(m_cells.begin(), m_cells.end(),
                     [](const Entry &a, const Entry &b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
    int lastRow = -1, lastCol = -1;
    qint64 slotCount = 0;
    for (size_t i = 0; i < m_cells.size(); ++i) {
        const Entry &e = m_cells[i];
        lastRow = std::max(lastRow, e.row);
        lastCol = std::max(lastCol, e.col);
        if (i + 1 == m_cells.size() || m_cells[i + 1].row != e.row)
            slotCount += e.col + 2; // this row's cells up to its last one, fixed column included
    }
    slotCount += lastRow + 2;
    if (slotCount > m_budget) {
        if (error)
            *error = QStringLiteral("工作表太大，无法导入。");
        return false;
    }
    out.clearMerges();
    out.setRowCount(0);
    out.setColCount(0);
    out.setColCount(lastCol + 2);
    out.setRowCount(lastRow + 2);
    out.setFixedRows(1);
    out.setFixedCols(1);
    for (Entry &e : m_cells)
        out.cellRef(e.col + 1, e.row + 1).text = std::move(e.text); // a repeated cell: the last one wins
    m_cells.clear();
    return true;
}

} // namespace calvex

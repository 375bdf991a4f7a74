#include "engine/sheet/CellChangeLog.h"

#include "engine/sheet/Sheet.h"

#include <algorithm>
#include <climits>

namespace calvex {

namespace {

inline quint64 key(int col, int row)
{
    return (quint64(quint32(row)) << 32) | quint32(col);
}

} // namespace

void CellChangeLog::noteBefore(int col, int row, const Cell *cell)
{
    const quint64 k = key(col, row);
    if (m_index.contains(k))
        return;
    m_index.insert(k, m_entries.size());
    Entry e{col, row, {}, {}};
    if (cell) {
        e.before.text = cell->text;
        e.before.style = cell->style;
    }
    m_entries.push_back(std::move(e));
}

void CellChangeLog::takeAfter(const Sheet &sheet)
{
    for (Entry &e : m_entries) {
        const Cell *cell = sheet.cell(e.col, e.row);
        e.after = cell ? State{cell->text, cell->style} : State{};
    }
}

bool CellChangeLog::restore(Sheet &sheet, bool before, int &top, int &bottom) const
{
    if (m_entries.empty())
        return false;
    top = INT_MAX;
    bottom = -1;
    sheet.beginUpdate();
    // Backwards, so that undo retraces the step; each cell is listed once, so the order only
    // matters to whoever watches the texts change.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        const Entry &e = *it;
        if (!sheet.isValid(e.col, e.row))
            continue;
        const State &s = before ? e.before : e.after;
        sheet.setText(e.col, e.row, s.text);
        sheet.setCellStyleId(e.col, e.row, s.style);
        top = std::min(top, e.row);
        bottom = std::max(bottom, e.row);
    }
    sheet.endUpdate();
    return bottom >= 0;
}

} // namespace calvex

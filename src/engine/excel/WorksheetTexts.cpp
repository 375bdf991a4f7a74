/*
 * Gathers each worksheet cell's text into preview rows shifted by one row and one column, then
 * moves those rows into a Sheet. add grows rows and cells on demand and charges every new cell
 * slot against a budget, which tooLarge and build check. Texts pass through RecurringTexts, so
 * each repeated text is stored once and shared.
 */
#include "engine/excel/WorksheetTexts.h"

#include <algorithm>

namespace calvex {

// The budget is 64 cell slots per input byte, but at least 2^18; a 10240-byte file gets 655360.
WorksheetTexts::WorksheetTexts(qint64 inputBytes, int lastRow)
    : m_budget(std::max<qint64>(qint64(1) << 18, inputBytes * 64)), m_lastRow(lastRow)
{
}

QString WorksheetTexts::tooLargeMessage()
{
    return QStringLiteral("工作表太大，无法导入。");
}

bool WorksheetTexts::add(int row, int col, const QString &text)
{
    if (row < 0 || col < 0 || row >= kMaxRows || col >= kMaxCols)
        return false;
    if (text.isEmpty() || (m_lastRow >= 0 && row > m_lastRow))
        return true;
    // Index 0 of the rows and of the cells is the header, hence the +1: worksheet row 3, column 0
    // goes to m_rows[4].cells[1].
    const size_t r = size_t(row) + 1, c = size_t(col) + 1;
    if (m_rows.size() <= r)
        m_rows.resize(r + 1);
    std::vector<Cell> &cells = m_rows[r].cells;
    if (cells.size() <= c) {
        // The charge stays counted even when it exceeds the budget, so tooLarge() keeps reporting
        // the overrun after add returns false.
        m_slots += qint64(c + 1 - cells.size());
        if (m_slots > m_budget)
            return false;
        if (cells.capacity() <= c) {
            // Rows of a worksheet tend to be alike: a new row makes room for as many cells as the
            // row grown last (within reason), so most rows are allocated once and hold no spare room.
            constexpr size_t kMaxHint = 256;
            const size_t room = cells.empty() ? std::min(m_lastWidth, kMaxHint) : 2 * cells.capacity();
            cells.reserve(std::max(c + 1, room));
        }
        cells.resize(c + 1);
        m_lastWidth = c + 1;
    }
    cells[c].text = m_texts.shared(text); // a repeated cell: the last one wins
    m_lastCol = std::max(m_lastCol, col);
    return true;
}

// Returns the stored copy of a text already seen. After 65536 distinct texts, new ones are
// returned as given and not remembered, so the caller must copy the result at once, as add does.
const QString &RecurringTexts::shared(const QString &text)
{
    constexpr qsizetype kMaxRemembered = 1 << 16;
    const auto it = m_seen.constFind(text);
    if (it != m_seen.cend())
        return *it;
    if (m_seen.size() < kMaxRemembered)
        return *m_seen.insert(text);
    return text;
}

QString WorksheetTexts::text(int row, int col) const
{
    const size_t r = size_t(row) + 1, c = size_t(col) + 1;
    if (row < 0 || col < 0 || r >= m_rows.size() || c >= m_rows[r].cells.size())
        return {};
    return m_rows[r].cells[c].text;
}

// Empties the sheet before sizing it, then moves every collected row in, so the collector holds
// nothing afterwards. Columns are the last column + 2 (header plus numbering from 1), and there is
// at least one row, the header.
bool WorksheetTexts::build(Sheet &out, QString *error)
{
    if (tooLarge()) {
        if (error)
            *error = tooLargeMessage();
        return false;
    }
    out.clearMerges();
    out.setRowCount(0);
    out.setColCount(0);
    out.setColCount(m_lastCol + 2);
    out.setRowCount(std::max<int>(int(m_rows.size()), 1));
    out.setFixedRows(1);
    out.setFixedCols(1);
    for (size_t r = 0; r < m_rows.size(); ++r)
        out.rowRef(int(r)).cells = std::move(m_rows[r].cells);
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_texts.clear();
    return true;
}

} // namespace calvex

/*
 * Computes the pixel height a row needs. needed() walks the row's shown, non-empty cells and gets
 * each cell's font and wrap flag through entryFor. It calls the full CellTextLayout::heightFor
 * only when cheap width tests cannot prove the text fits on one line. fontInfo caches one FontInfo
 * per font name, height and style in m_fonts. entryFor also caches one Entry per column for cells
 * whose cell and row styles are both 0, reusing the style resolved at the first such cell for
 * every later row of that column.
 */
#include "grid/RowHeightMeter.h"

#include "grid/CellTextLayout.h"

#include <algorithm>

namespace calvex {

// Allocates the 65536-entry advance table on first use and fills each entry only when its
// character is first met.
int RowHeightMeter::FontInfo::summedWidth(const QString &text)
{
    if (advances.empty())
        advances.assign(0x10000, -1);
    int sum = 0;
    for (const QChar ch : text) {
        if (ch.isSurrogate()) {
            // Each surrogate unit is charged the full width bound, so a surrogate pair counts as
            // two bounds.
            sum += widthBound;
            continue;
        }
        qint16 &w = advances[ch.unicode()];
        // Advances are capped at 0x7FFF to fit the qint16 table.
        if (w < 0)
            w = qint16(std::min(metrics.horizontalAdvance(ch), 0x7FFF));
        sum += w;
    }
    return sum;
}

RowHeightMeter::RowHeightMeter(const Sheet &sheet, const std::vector<char> &wrapCols)
    : m_sheet(sheet)
    , m_wrapCols(wrapCols)
    , m_columnEntries(size_t(sheet.colCount()))
    , m_columnKnown(size_t(sheet.colCount()), 0)
{
    // The default style's line height is the threshold above which a cell's font forces a taller
    // row.
    m_defaultLine = fontInfo(sheet.defaultStyle())->lineHeight;
}

RowHeightMeter::~RowHeightMeter() = default;

RowHeightMeter::FontInfo *RowHeightMeter::fontInfo(const CellStyle &style)
{
    // Styles equal in name, height and style share one FontInfo.
    const QString key = style.fontName + QLatin1Char('|') + QString::number(style.fontHeight)
        + QLatin1Char('|') + QString::number(int(style.fontStyle));
    auto it = m_fonts.constFind(key);
    if (it != m_fonts.constEnd())
        return it->get();
    const QFont font = CellTextLayout::fontFor(style);
    const QFontMetrics metrics(font);
    // Glyphs from a fallback font (ideographs) are as wide as the font is high at most, which the
    // primary font's widest character may not cover.
    auto info = std::make_shared<FontInfo>(FontInfo{font, metrics, metrics.height() + 2 * CellTextLayout::kPadY,
                                                    std::max({metrics.maxWidth(), metrics.height(), 1})});
    m_fonts.insert(key, info);
    return info.get();
}

RowHeightMeter::Entry RowHeightMeter::entryFor(int col, int row, const Cell &cell, const Row &rowData)
{
    // A cell wraps if the view wraps its column or its own resolved style wraps.
    const bool columnWrap = size_t(col) < m_wrapCols.size() && m_wrapCols[size_t(col)];
    if (cell.style == 0 && rowData.style == 0) {
        if (!m_columnKnown[size_t(col)]) {
            const CellStyle style = m_sheet.resolvedStyle(col, row);
            m_columnEntries[size_t(col)] = {fontInfo(style), columnWrap || style.wrap()};
            m_columnKnown[size_t(col)] = 1;
        }
        return m_columnEntries[size_t(col)];
    }
    const CellStyle style = m_sheet.resolvedStyle(col, row);
    return {fontInfo(style), columnWrap || style.wrap()};
}

int RowHeightMeter::needed(int row)
{
    int need = m_sheet.defaultRowHeight();
    // A row outside the sheet gets the default height.
    if (row < 0 || row >= m_sheet.rowCount())
        return need;
    const Row &rowData = m_sheet.row(row);
    const int cols = std::min(int(rowData.cells.size()), m_sheet.colCount());
    // Fixed columns start the scan, so they never raise the height; cells beyond the row's stored
    // cells or the column count are skipped.
    for (int c = m_sheet.fixedCols(); c < cols; ++c) {
        const Cell &cell = rowData.cells[size_t(c)];
        if (cell.text.isEmpty() || m_sheet.colHidden(c))
            continue;
        const Entry e = entryFor(c, row, cell, rowData);
        // The default height is the sheet's choice for its own font (which may need a pixel more);
        // a larger font needs its whole line.
        if (e.font->lineHeight > m_defaultLine)
            need = std::max(need, e.font->lineHeight);
        const int width = m_sheet.colWidth(c);
        // Text with a line break always goes to heightFor; text without one needs only a line
        // height unless it wraps.
        if (!cell.text.contains(QLatin1Char('\n'))) {
            if (!e.wrap)
                continue;
            const int avail = width - 2 * CellTextLayout::kPadX;
            // Tests go from cheapest to dearest; e.g. 10 characters with bound 16 need at most 160
            // px, which fits an available 200 px without measuring.
            if (qint64(cell.text.size()) * e.font->widthBound <= avail || e.font->summedWidth(cell.text) <= avail
                || e.font->metrics.horizontalAdvance(cell.text) <= avail)
                continue; // one line shows it
        }
        need = std::max(need, CellTextLayout::heightFor(cell.text, e.font->font, width, e.wrap));
    }
    return need;
}

} // namespace calvex

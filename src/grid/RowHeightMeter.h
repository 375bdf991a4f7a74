#pragma once
// RowHeightMeter: the height a row needs to show every one of its cells whole, measured as
// CellTextLayout draws them: one line of each cell's font where it is larger than the sheet's, every line of a text with line breaks,
// and the wrapped lines of a text in a wrapping cell. Fonts and metrics are looked up once per
// column (cells without a style of their own) or per font, so a pass over a large sheet mostly
// costs a length test per cell.
#include "engine/sheet/Sheet.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <memory>
#include <vector>

namespace calvex {

class RowHeightMeter {
public:
    // wrapCols: the columns the view wraps (indexes beyond it do not wrap).
    RowHeightMeter(const Sheet &sheet, const std::vector<char> &wrapCols);
    ~RowHeightMeter();

    // max(default row height, what the row's shown cells need), in unzoomed pixels.
    int needed(int row);

private:
    struct FontInfo {
        QFont font;
        QFontMetrics metrics;
        int lineHeight;   // one line, padding included
        int widthBound;   // no character is wider than this
        std::vector<qint16> advances = {}; // per UTF-16 unit, -1 until asked
        // The sum of the characters' own advances: what the text needs at most on one line (shaping
        // and kerning only narrow it), found without laying the text out.
        int summedWidth(const QString &text);
    };
    struct Entry {
        FontInfo *font = nullptr;
        bool wrap = false;
    };
    FontInfo *fontInfo(const CellStyle &style);
    Entry entryFor(int col, int row, const Cell &cell, const Row &rowData);

    const Sheet &m_sheet;
    const std::vector<char> &m_wrapCols;
    std::vector<Entry> m_columnEntries; // cells and rows without a style of their own
    std::vector<char> m_columnKnown;
    int m_defaultLine = 0; // one line of the sheet's default font
    QHash<QString, std::shared_ptr<FontInfo>> m_fonts;
};

} // namespace calvex

#pragma once
// WorksheetTexts: collects the shown texts of a worksheet's cells while a reader walks the file, then
// builds the preview sheet from them. The preview keeps the spreadsheet's own numbering: worksheet
// cell A1 lands at column 1, row 1; row 0 and column 0 are the fixed header row and column.
//
// Memory rule: a sheet's rows and cells cost memory even where they are empty, so a small file naming
// a far cell could ask for a huge grid. The grid may hold at most max(256 K, 64 × input bytes) row and
// cell slots; a worksheet needing more is refused as too large.
#include <QString>
#include <vector>

namespace calvex {

class Sheet;

class WorksheetTexts {
public:
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxCols = 16384;

    explicit WorksheetTexts(qint64 inputBytes);

    // Worksheet row and column from 0. False when the cell lies beyond the spreadsheet's limits.
    bool add(int row, int col, const QString &text);
    // The preview sheet; false with a message when it would be too large.
    bool build(Sheet &out, QString *error);

private:
    struct Entry {
        int row, col;
        QString text;
    };
    std::vector<Entry> m_cells;
    qint64 m_budget;
};

} // namespace calvex

#pragma once
// WorksheetTexts: collects the shown texts of a worksheet's cells while a reader walks the file, then
// hands them over as the preview sheet. The preview keeps the spreadsheet's own numbering: worksheet
// cell A1 lands at column 1, row 1; row 0 and column 0 are the fixed header row and column.
//
// Cells go straight into the preview's rows as they arrive (in any order), so a worksheet is held
// once. Memory rule: what costs memory is the cells present — each row holds its cells up to its last
// one — so the budget counts those cell slots, at most max(256 K, 64 × input bytes), not the area the
// cells span: a worksheet with a few rows at the top and one cell far down reads, while one that
// names far columns in many rows is refused as too large. Rows cost little and are bounded by the
// spreadsheet's limit. A text that recurs (a unit, a name) is held once and shared by its cells.
#include "engine/excel/WorksheetCellSink.h"
#include "engine/sheet/Sheet.h"

#include <QSet>
#include <QString>
#include <vector>

namespace calvex {

// Worksheets repeat their texts (units, names, codes) row after row; each distinct text is held once.
// The first texts met are remembered, up to a bound, as the repeated ones show up early.
class RecurringTexts {
public:
    const QString &shared(const QString &text);
    void clear() { m_seen.clear(); }

private:
    QSet<QString> m_seen;
};

class WorksheetTexts : public WorksheetCellSink {
public:
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxCols = 16384;

    // Cells below worksheet row lastRow (from 0; -1: none) are left out.
    explicit WorksheetTexts(qint64 inputBytes, int lastRow = -1);

    // Worksheet row and column from 0. False when the cell lies beyond the spreadsheet's limits or
    // the budget is spent (tooLarge()).
    bool add(int row, int col, const QString &text) override;
    bool tooLarge() const override { return m_slots > m_budget; }
    // The text collected for a cell (worksheet numbering), empty when none.
    QString text(int row, int col) const;
    // The preview sheet; false with a message when it would be too large.
    bool build(Sheet &out, QString *error);

    static QString tooLargeMessage();

private:
    std::vector<Row> m_rows; // preview rows, [0] the header row
    RecurringTexts m_texts;
    int m_lastCol = -1;      // worksheet numbering
    size_t m_lastWidth = 0;  // cells of the row grown last
    qint64 m_slots = 0;
    qint64 m_budget;
    int m_lastRow;
};

} // namespace calvex

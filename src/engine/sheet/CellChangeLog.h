#pragma once
// CellChangeLog: every cell one step of the user changed, with its text and own style before and
// after the step, so that undo and redo can put each of them back.
//
// A step is more than the cells it writes: the sheet's rules derive other cells from them (the
// quantity and its colour, the 合价, the row-kind column, the rewritten formula, summary rows, units
// filled down), hidden columns included. While a log is attached to a sheet, the sheet notes each
// cell before its text or style first changes; the log then takes the cells' states after the step.
// Restoring writes the states back inside one update block, so no rule runs again: the sheet is
// exactly as it was, not as re-deriving it today would make it.
//
// Rows are addressed by number: a step's rules may append rows at the end but must not insert or
// remove rows above the cells it changes.
#include <QHash>
#include <QString>
#include <vector>

namespace calvex {

class Sheet;
struct Cell;

class CellChangeLog {
public:
    // The cell at (col, row), as it stands, is about to change; only the first note of a cell counts.
    void noteBefore(int col, int row, const Cell *cell);
    // Takes the after-state of every noted cell from the sheet (at the end of the step).
    void takeAfter(const Sheet &sheet);
    // Writes the before- or after-states back without value-change reports. Returns the rows
    // changed (top, bottom), or false when nothing was noted.
    bool restore(Sheet &sheet, bool before, int &top, int &bottom) const;
    bool isEmpty() const { return m_entries.empty(); }
    size_t size() const { return m_entries.size(); }

private:
    struct State {
        QString text;
        quint32 style = 0;
    };
    struct Entry {
        int col, row;
        State before, after;
    };
    std::vector<Entry> m_entries;
    QHash<quint64, size_t> m_index; // (row, col) -> entry
};

} // namespace calvex

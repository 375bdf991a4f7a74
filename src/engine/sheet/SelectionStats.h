#pragma once
// Selection statistics for the status bar: over every cell position of every selected range, count
// the positions; add up the cells that exist and read as numbers. A text that is not a number reads
// as -888, and a value of -888 (so also a cell holding exactly -888) is left out.
#include "engine/sheet/Sheet.h"

#include <QList>

namespace calvex {

struct SelectionStats {
    long double sum = 0;
    int numericCount = 0;
    int cellCount = 0;
    long double average() const { return numericCount ? sum / numericCount : 0; }
};

SelectionStats computeSelectionStats(const Sheet &sheet, const QList<CellRange> &ranges);

// The status text: "求和: %s  平均值: %s  计数: %d" when the sum is above 0 (and the sum as
// "0.###" in *dragSumText), otherwise "计数: %d" with *dragSumText unchanged.
QString selectionStatusText(const SelectionStats &stats, QString *dragSumText);

} // namespace calvex

#pragma once
// ReportColors: the background a cell of the report grid prints on. With PrintColor "1" every cell
// keeps its own background except the 变量 and 数量 cells, which print on the window colour; then, for
// every column but the row-number column and with later rules winning, a "*" row takes the Chapter
// colour, a "!" row the SUB colour, and a SUB, SUJ or SUN row that kind's colour. With any other
// PrintColor every cell prints on the window colour. Colours are Windows colour values.
#include <QtGlobal>

namespace calvex {

class Sheet;
struct Settings;

quint32 reportCellColor(const Sheet &grid, int col, int row, const Settings &settings);

} // namespace calvex

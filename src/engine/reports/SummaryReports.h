#pragma once
// SummaryReports: the read-only reports built from a finished calculation sheet — the classified
// summary (by item name, quota code or part), the summary items kept by SUB/SUN/SUJ rows, and the
// direct cost bill. They read cell texts only and never evaluate; the result is a 7-column report grid
// with one header row. Progress goes to the host when one is given.
#include "engine/sheet/Sheet.h"

#include <QList>

namespace calvex {

class SheetHost;

namespace SummaryReports {

enum class Grouping { ByName, ByCode, ByPart };
enum class SubtotalKind { SUB, SUN, SUJ };

// The empty report grids: 序号 定额编号 项目名称 部位 单位 数量 备注 for the summaries, and
// 序号 定额编号 项目名称 单位 数量 基价 合价 for the direct cost bill.
Sheet summaryGrid();
Sheet directCostGrid();

// An empty report grid of the given columns (title, width in pixels, alignment, wrapping), one
// header row; the other report grids are built with it.
struct GridColumn {
    const char *title;
    int width;
    HorzAlign align;
    bool alignSet;
    bool wrap;
};
Sheet reportGrid(const QVector<GridColumn> &columns);

Sheet classifiedSummary(const Sheet &sheet, Grouping grouping, SheetHost *host = nullptr);
// Sorts the data rows of a summary report by 项目名称 (the report's column 2).
void sortByName(Sheet &report);
Sheet summaryItems(const Sheet &sheet, SubtotalKind kind, SheetHost *host = nullptr);

struct DirectCost {
    Sheet report;
    QList<int> unreadableRows; // sheet rows whose 合价 is not a number (counted as 0)
};
DirectCost directCost(const Sheet &sheet, SheetHost *host = nullptr);

} // namespace SummaryReports
} // namespace calvex

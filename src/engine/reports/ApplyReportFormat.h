#pragma once
// ApplyReportFormat: the report grid's part of the page settings of a print job, from [ReportFormat]:
// the grid font from ContentFont/ContentSize, the header row's font from HeadFont/HeadSize, the header
// row's height from HeadRowHeight and every body row's height (and the default row height) from
// ContentHeight. Cells with a font of their own keep it. The Excel export leaves this step out.
namespace calvex {

class Sheet;
struct ReportFormat;

void ApplyReportFormat(Sheet &grid, const ReportFormat &format);

// A Windows font height (negative pixels at 96 dpi) for a point size that may carry decimals.
int fontHeightForPoints(double points);

} // namespace calvex

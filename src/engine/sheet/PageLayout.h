#pragma once
// PageLayout: the page setup a grid keeps with its sheet and that the document file stores
// (margins, report titles, page headers and footers, print range, paper and scaling).
//
// A new grid holds A4 portrait, 12.7 mm margins, zoom 100, grid lines printed, the whole grid as
// print range starting at row 1 and column 1. Fonts of titles and items are the font fields of
// their CellStyle (with fontColor); a title's alignment is style.horzAlign.
#include "engine/sheet/CellStyle.h"

#include <QString>
#include <vector>

namespace calvex {

// A title line printed above the grid.
struct PageTitle {
    QString caption;
    CellStyle style;           // font, font colour and horizontal alignment
    qint32 height = 0;
    bool printOnAllPages = true;
    bool operator==(const PageTitle &) const = default;
};

// One item of the page header or footer.
struct PageItem {
    QString caption;
    CellStyle style;           // the item's own style; its font and alignment are what a file keeps
    qint32 row = 0, col = 0;   // place of the item within the header or footer
    qint32 height = 0;
    bool printOnAllPages = true;
    bool operator==(const PageItem &) const = default;
};

enum class PageOrientation : quint8 { Portrait, Landscape };

struct PageLayout {
    // Margins in millimetres.
    double topMarginMM = 12.7, bottomMarginMM = 12.7, leftMarginMM = 12.7, rightMarginMM = 12.7;
    double headerMarginMM = 12.7, footerMarginMM = 12.7;

    std::vector<PageTitle> reportTitles;
    std::vector<PageItem> pageHeader, pageFooter;

    // Print range and repeated titles (rows and columns are grid indices; -1 counts = to the end).
    bool isPrintAll = true;
    qint32 topRow = 1, rowCount = -1, leftCol = 1, colCount = -1;
    qint32 topTitleRow = 0, topTitleRowCount = 0, leftTitleCol = 0, leftTitleColCount = 0;
    qint32 bottomTitleRow = 0, bottomTitleRowCount = 0, rightTitleCol = 0, rightTitleColCount = 0;

    // Paper and scaling.
    quint16 paperSize = 9;     // Windows paper size code; 9 = A4
    quint16 zoom = 100;        // percent
    qint32 firstPageNumber = 1;
    PageOrientation orientation = PageOrientation::Portrait;
    bool monochrome = false;
    // Four further print switches of the page setup (kept, not used by the program).
    bool printSwitch4 = false, printSwitch12 = false, printSwitch13 = false, printSwitch14 = false;
    double paperWidthMM = 210.0, paperHeightMM = 297.0;
    qint32 pageRowCount = 0, pageColCount = 0; // 0 = automatic
    quint16 gridLineTwips = 8;
    bool isAutoPageHeight = false;
    bool isFitGridToPageWidth = false;
    bool isExtendGridToPageHeidht = false;
    bool isPrintGridLines = true;
    bool isPrintGridBorders = false;

    bool operator==(const PageLayout &) const = default;
};

} // namespace calvex

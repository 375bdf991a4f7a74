#pragma once
// WorksheetContent: one worksheet as a workbook file holds it — cell values (text or number), the
// distinct fonts and cell formats, column widths and visibility, row heights and merged ranges.
// Built from a Sheet; the .xls and the .xlsx writer both write exactly this, so the two files agree.
//
// A cell text becomes a number only when the spreadsheet shows the same text again: a plain decimal
// (optional minus, no leading zeros, no blanks, no exponent) of at most 15 significant digits; its
// decimals are kept by a "0.00" style number format. Every other text stays text. Multi-line texts
// get word wrap and a row tall enough for their lines; so do texts in wrapping cells that are wider
// than their column (estimated from the font size: ideographs a full em, other characters half).
#include "engine/sheet/CellStyle.h"
#include "engine/sheet/Sheet.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace calvex {

using ExcelColor = std::optional<quint32>; // 0xRRGGBB; empty = automatic

struct ExcelFont {
    QString name;
    int heightTwips = 180;
    bool bold = false, italic = false, underline = false, strikeOut = false;
    quint8 charset = 134;
    ExcelColor color;
    bool operator==(const ExcelFont &) const = default;
};

struct ExcelFormat {
    int font = 0; // index into WorksheetContent::fonts
    HorzAlign horz = HorzAlign::General;
    VertAlign vert = VertAlign::Center;
    bool wrap = false;
    std::array<quint8, 4> borderStyle{}; // left, top, right, bottom; line styles numbered as in .xls
    std::array<ExcelColor, 4> borderColor{};
    ExcelColor fill;                     // solid background; empty = none
    QString numberFormat;                // empty = General
    bool operator==(const ExcelFormat &) const = default;
};

struct ExcelCell {
    enum Kind : quint8 { Blank, Text, Number };
    int col = 0;
    Kind kind = Blank;
    int format = 0; // index into WorksheetContent::formats
    double number = 0;
    QString text;   // line breaks as LF
};

struct ExcelRow {
    int heightPx = 19;
    bool hidden = false;
    std::vector<ExcelCell> cells; // ascending columns
};

struct ExcelColumn {
    int widthPx = 73;
    bool hidden = false;
    int format = 0;
};

// How the worksheet prints. Margins in millimetres from the paper's edges (header and footer margins:
// the edge to the header and footer text).
struct ExcelPageSetup {
    bool landscape = false;
    double leftMM = 13, rightMM = 13, topMM = 23, bottomMM = 12, headerMM = 10, footerMM = 6;
    int repeatRows = 1;      // rows from the top printed again on every page (0: none)
    bool fitToWidth = true;  // every column on one page width, as many pages down as needed
    // A4 paper always.
};

class WorksheetContent {
public:
    // Every row and column of the sheet, from row 0 and column 0.
    static WorksheetContent fromSheet(const Sheet &sheet, const QString &name);

    // A text the spreadsheet shows unchanged as a number: its value and number format ("" = General).
    static bool plainNumber(const QString &text, double *value, QString *numberFormat);
    // Colour of a sheet style (0x00BBGGRR or a system colour) as RGB; empty for the automatic colour.
    static ExcelColor rgbOf(quint32 winColor);

    // Why a workbook with these limits cannot hold this sheet; empty when it can.
    QString checkLimits(int maxRows, int maxCols) const;

    QString name;
    std::vector<ExcelFont> fonts;     // [0] is the sheet's default font
    std::vector<ExcelFormat> formats; // [0] is the sheet's default format
    std::vector<ExcelColumn> columns;
    std::vector<ExcelRow> rows;
    std::vector<CellRange> merges;    // col = left/right, row = top/bottom
    int defaultRowHeightPx = 19;
    std::optional<ExcelPageSetup> page; // empty: the spreadsheet's own defaults

    static constexpr int kMaxTextLength = 32767; // characters per cell in both formats
};

} // namespace calvex

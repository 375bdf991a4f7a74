#pragma once
// The page-layout records of a sheet: margins, report titles, page header and footer items, print
// range and page setup. Measurements in millimetres as 64-bit doubles.
#include "engine/gridfile/TZcByteWriter.h"
#include "engine/gridfile/TZcDataRecord.h"

#include <QString>

namespace calvex {

// 49 bytes: top, bottom, left, right, header and footer margins, zero.
struct TZcPageMarginRecord {
    double top = 12.7, bottom = 12.7, left = 12.7, right = 12.7, header = 12.7, footer = 12.7;
    void write(TZcByteWriter &w) const;
    static TZcPageMarginRecord read(const TZcDataRecord &r);
};

// Style index (alignment, font and colour), height, print on all pages, text.
struct TZcReportTitleRecord {
    quint16 style = 0;
    qint32 height = 0;
    bool allPages = true;
    QString text;
    void write(TZcByteWriter &w) const;
    static TZcReportTitleRecord read(const TZcDataRecord &r);
};

// One page header (PageHeader) or footer (PageFooter) item: style index, row, column, height, print
// on all pages, text.
struct TZcPageItemRecord {
    quint16 id = TZcId::PageHeader;
    quint16 style = 0;
    qint32 row = 0, col = 0, height = 0;
    bool allPages = true;
    QString text;
    void write(TZcByteWriter &w) const;
    static TZcPageItemRecord read(const TZcDataRecord &r);
};

// 49 bytes: bit 0 print all, then twelve i32 range and title fields.
struct TZcPrintRangeRecord {
    bool printAll = true;
    qint32 topRow = 1, rowCount = -1, leftCol = 1, colCount = -1;
    qint32 topTitleRow = 0, topTitleRowCount = 0, leftTitleCol = 0, leftTitleColCount = 0;
    qint32 bottomTitleRow = 0, bottomTitleRowCount = 0, rightTitleCol = 0, rightTitleColCount = 0;
    void write(TZcByteWriter &w) const;
    static TZcPrintRangeRecord read(const TZcDataRecord &r);
};

// 42 bytes (14 in older files): paper, zoom, first page number, options, grid print flags, paper
// size in millimetres, rows and columns per page, grid line width.
struct TZcPageSetupRecord {
    enum Option : quint16 {
        Portrait = 0x0002, Monochrome = 0x0008, Switch4 = 0x0010, FirstPageGiven = 0x0080,
        Switch12 = 0x1000, Switch13 = 0x2000, Switch14 = 0x4000
    };
    enum GridFlag : quint16 {
        AutoPageHeight = 0x01, FitToPageWidth = 0x02, ExtendToPageHeight = 0x04, PrintGridLines = 0x08,
        PrintGridBorders = 0x10
    };
    quint16 paperSize = 9;
    quint16 zoom = 100;
    qint32 firstPage = 1;
    quint16 options = Portrait;
    quint16 gridFlags = PrintGridLines;
    double paperWidth = 210.0, paperHeight = 297.0;
    qint32 pageRows = 0, pageCols = 0;
    quint16 gridLineTwips = 8;
    void write(TZcByteWriter &w) const;
    // Fields after the options read as 0 when the record is shorter than 42 bytes.
    static TZcPageSetupRecord read(const TZcDataRecord &r);
};

} // namespace calvex

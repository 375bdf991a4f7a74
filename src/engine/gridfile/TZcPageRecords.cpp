#include "engine/gridfile/TZcPageRecords.h"

namespace calvex {

void TZcPageMarginRecord::write(TZcByteWriter &w) const
{
    w.header(TZcId::PageMargin, 49);
    for (double v : {top, bottom, left, right, header, footer})
        w.f64(v);
    w.u8(0);
}

TZcPageMarginRecord TZcPageMarginRecord::read(const TZcDataRecord &r)
{
    const TZcByteReader p = r.reader();
    return {p.f64(0), p.f64(8), p.f64(16), p.f64(24), p.f64(32), p.f64(40)};
}

void TZcReportTitleRecord::write(TZcByteWriter &w) const
{
    w.header(TZcId::ReportTitle, 7 + TZcByteWriter::text16Size(text));
    w.u16(style);
    w.i32(height);
    w.u8(allPages ? 1 : 0);
    w.text16(text);
}

TZcReportTitleRecord TZcReportTitleRecord::read(const TZcDataRecord &r)
{
    const TZcByteReader p = r.reader();
    return {p.u16(0), p.i32(2), p.u8(6) != 0, p.text16(7)};
}

void TZcPageItemRecord::write(TZcByteWriter &w) const
{
    w.header(id, 15 + TZcByteWriter::text16Size(text));
    w.u16(style);
    w.i32(row);
    w.i32(col);
    w.i32(height);
    w.u8(allPages ? 1 : 0);
    w.text16(text);
}

TZcPageItemRecord TZcPageItemRecord::read(const TZcDataRecord &r)
{
    const TZcByteReader p = r.reader();
    return {r.id, p.u16(0), p.i32(2), p.i32(6), p.i32(10), p.u8(14) != 0, p.text16(15)};
}

void TZcPrintRangeRecord::write(TZcByteWriter &w) const
{
    w.header(TZcId::PrintRange, 49);
    w.u8(printAll ? 1 : 0);
    for (qint32 v : {topRow, rowCount, leftCol, colCount, topTitleRow, topTitleRowCount, leftTitleCol,
                     leftTitleColCount, bottomTitleRow, bottomTitleRowCount, rightTitleCol, rightTitleColCount})
        w.i32(v);
}

TZcPrintRangeRecord TZcPrintRangeRecord::read(const TZcDataRecord &r)
{
    const TZcByteReader p = r.reader();
    TZcPrintRangeRecord pr;
    pr.printAll = p.u8(0) & 1;
    qint32 *fields[] = {&pr.topRow, &pr.rowCount, &pr.leftCol, &pr.colCount, &pr.topTitleRow,
                        &pr.topTitleRowCount, &pr.leftTitleCol, &pr.leftTitleColCount, &pr.bottomTitleRow,
                        &pr.bottomTitleRowCount, &pr.rightTitleCol, &pr.rightTitleColCount};
    for (quint32 i = 0; i < 12; ++i)
        *fields[i] = p.i32(1 + 4 * i);
    return pr;
}

void TZcPageSetupRecord::write(TZcByteWriter &w) const
{
    w.header(TZcId::PageSetup, 42);
    w.u16(paperSize);
    w.u16(zoom);
    w.i32(firstPage);
    w.zeros(4);
    w.u16(options);
    w.u16(gridFlags);
    w.f64(paperWidth);
    w.f64(paperHeight);
    w.i32(pageRows);
    w.i32(pageCols);
    w.u16(gridLineTwips);
}

TZcPageSetupRecord TZcPageSetupRecord::read(const TZcDataRecord &r)
{
    const TZcByteReader p = r.reader();
    TZcPageSetupRecord s;
    s.paperSize = p.u16(0);
    s.zoom = p.u16(2);
    s.firstPage = p.i32(4);
    s.options = p.u16(12);
    const bool whole = r.length >= 42;
    s.gridFlags = whole ? p.u16(14) : 0;
    s.paperWidth = whole ? p.f64(16) : 0.0;
    s.paperHeight = whole ? p.f64(24) : 0.0;
    s.pageRows = whole ? p.i32(32) : 0;
    s.pageCols = whole ? p.i32(36) : 0;
    s.gridLineTwips = whole ? p.u16(40) : 0;
    return s;
}

} // namespace calvex

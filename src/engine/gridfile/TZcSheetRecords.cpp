#include "engine/gridfile/TZcSheetRecords.h"
#include "engine/gridfile/TZcError.h"

#include <QtEndian>
#include <cstring>

namespace calvex {

void TZcSheetXFRecord::write(TZcByteWriter &w) const
{
    w.header(TZcId::SheetXF, 2);
    w.u16(style);
}

TZcSheetXFRecord TZcSheetXFRecord::read(const TZcDataRecord &r)
{
    return {r.reader().u16(0)};
}

void TZcDimensionsRecord::write(TZcByteWriter &w) const
{
    w.header(TZcId::Dimensions, 14);
    w.i32(fixedRows);
    w.i32(lastRow);
    w.u16(fixedCols);
    w.u16(lastCol);
    w.u16(0);
}

TZcDimensionsRecord TZcDimensionsRecord::read(const TZcDataRecord &r)
{
    const TZcByteReader p = r.reader();
    return {p.i32(0), p.i32(4), p.u16(8), p.u16(10)};
}

void TZcSheetNoteRecord::write(TZcByteWriter &w) const
{
    w.header(TZcId::SheetNote, 4);
    w.i32(text);
}

TZcSheetNoteRecord TZcSheetNoteRecord::read(const TZcDataRecord &r)
{
    return {r.reader().i32(0)};
}

void TZcColInfoRecord::write(TZcByteWriter &w) const
{
    w.header(TZcId::ColInfo, 12);
    w.u16(first);
    w.u16(last);
    w.u16(widthTwips);
    w.u16(style);
    w.u16(options);
    w.u16(cellType & 0x7F);
}

TZcColInfoRecord TZcColInfoRecord::read(const TZcDataRecord &r)
{
    const TZcByteReader p = r.reader();
    return {p.u16(0), p.u16(2), p.u16(4), p.u16(6), p.u16(8), p.u16(10)};
}

void TZcRowRecord::write(TZcByteWriter &w) const
{
    // Laid out in room taken once: a large sheet writes one per row.
    char *p = TZcByteWriter::putHeader(w.grow(4 + 20), TZcId::Row, 20);
    qToLittleEndian(row, p);
    qToLittleEndian(firstCol, p + 2);
    qToLittleEndian(colCount, p + 4);
    qToLittleEndian(quint16(heightTwips & 0x7FFF), p + 6);
    std::memset(p + 8, 0, 4);
    p[12] = char(flags);
    p[13] = char(0x01);
    qToLittleEndian(quint16(style & 0x0FFF), p + 14);
    qToLittleEndian(level, p + 16);
    qToLittleEndian(rowFlags, p + 18);
}

TZcRowRecord TZcRowRecord::read(const TZcDataRecord &r)
{
    const TZcByteReader p = r.reader();
    TZcRowRecord row;
    row.row = p.u16(0);
    row.firstCol = p.u16(2);
    row.colCount = p.u16(4);
    row.heightTwips = p.u16(6) & 0x7FFF;
    row.flags = p.u8(12);
    row.style = p.u16(14) & 0x0FFF;
    const quint16 level = r.length >= 18 ? p.u16(16) : 0;
    row.level = level == 0xFFFF ? 0 : level;
    row.rowFlags = r.length >= 20 ? p.u16(18) : 0;
    return row;
}

void TZcMergedCellsRecord::write(TZcByteWriter &w) const
{
    w.header(TZcId::MergedCells, 2 + 8 * quint32(ranges.size()));
    w.u16(quint16(ranges.size()));
    for (const TZcMergedRange &m : ranges) {
        w.u16(m.firstRow);
        w.u16(m.lastRow);
        w.u16(m.firstCol);
        w.u16(m.lastCol);
    }
}

TZcMergedCellsRecord TZcMergedCellsRecord::read(const TZcDataRecord &r)
{
    const TZcByteReader p = r.reader();
    const quint32 count = p.u16(0);
    if (quint64(2) + 8 * quint64(count) > r.length)
        throw TZcError::invalidFile();
    TZcMergedCellsRecord m;
    m.ranges.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        const quint32 at = 2 + 8 * i;
        m.ranges.push_back({p.u16(at), p.u16(at + 2), p.u16(at + 4), p.u16(at + 6)});
    }
    return m;
}

void TZcCellTextRecord::write(TZcByteWriter &w) const
{
    w.header(id, 8 + TZcByteWriter::text16Size(text));
    w.i32(row);
    w.i32(col);
    w.text16(text);
}

TZcCellTextRecord TZcCellTextRecord::read(const TZcDataRecord &r)
{
    const TZcByteReader p = r.reader();
    return {r.id, p.i32(0), p.i32(4), p.text16(8)};
}

void TZcColTextRecord::write(TZcByteWriter &w) const
{
    w.header(id, 4 + TZcByteWriter::text16Size(text));
    w.i32(col);
    w.text16(text);
}

TZcColTextRecord TZcColTextRecord::read(const TZcDataRecord &r)
{
    const TZcByteReader p = r.reader();
    return {r.id, p.i32(0), p.text16(4)};
}

void TZcCellImageIndexRecord::write(TZcByteWriter &w) const
{
    w.header(TZcId::CellImageIndex, 12);
    w.i32(row);
    w.i32(col);
    w.i32(image);
}

TZcCellImageIndexRecord TZcCellImageIndexRecord::read(const TZcDataRecord &r)
{
    const TZcByteReader p = r.reader();
    return {p.i32(0), p.i32(4), p.i32(8)};
}

void TZcViewLockRecord::write(TZcByteWriter &w) const
{
    w.header(TZcId::ViewLock, 8);
    w.i32(rows);
    w.i32(cols);
}

TZcViewLockRecord TZcViewLockRecord::read(const TZcDataRecord &r)
{
    const TZcByteReader p = r.reader();
    return {p.i32(0), p.i32(4)};
}

void TZcCheckBoxDataRecord::write(TZcByteWriter &w) const
{
    w.header(TZcId::CheckBoxData, 20);
    w.i32(row);
    w.i32(col);
    w.zeros(4);
    w.i32(caption);
    w.i32(group);
}

TZcCheckBoxDataRecord TZcCheckBoxDataRecord::read(const TZcDataRecord &r)
{
    const TZcByteReader p = r.reader();
    return {p.i32(0), p.i32(4), p.i32(12), p.i32(16)};
}

void TZcRadioBoxDataRecord::write(TZcByteWriter &w) const
{
    const quint32 n = quint32(items.size());
    w.header(TZcId::RadioBoxData, 24 + 8 * n);
    w.i32(row);
    w.i32(col);
    w.zeros(4);
    w.u16(setting);
    w.u16(quint16(n));
    w.u16(0);
    w.u16(layout < 1 ? 1 : layout);
    for (qint32 item : items) {
        w.i32(item);
        w.i32(0);
    }
    w.zeros(4);
}

TZcRadioBoxDataRecord TZcRadioBoxDataRecord::read(const TZcDataRecord &r)
{
    const TZcByteReader p = r.reader();
    TZcRadioBoxDataRecord d;
    d.row = p.i32(0);
    d.col = p.i32(4);
    d.setting = p.u16(12);
    const quint32 n = p.u16(14);
    d.layout = p.u16(18);
    if (quint64(20) + 8 * quint64(n) > r.length)
        throw TZcError::invalidFile();
    d.items.reserve(n);
    for (quint32 i = 0; i < n; ++i)
        d.items.push_back(p.i32(20 + 8 * i));
    return d;
}

void TZcComboBoxDataRecord::write(TZcByteWriter &w) const
{
    const quint32 n = quint32(items.size());
    w.header(TZcId::ComboBoxData, 38 + 8 * n);
    w.i32(row);
    w.i32(col);
    w.u32(options);
    w.u16(setting);
    w.u16(0);
    w.i32(qint32(n));
    w.u16(setting2);
    w.i32(0);       // text: the empty string
    w.zeros(8);
    for (qint32 item : items) {
        w.i32(item);
        w.i32(0);
    }
    w.zeros(4);
}

TZcComboBoxDataRecord TZcComboBoxDataRecord::read(const TZcDataRecord &r)
{
    const TZcByteReader p = r.reader();
    TZcComboBoxDataRecord d;
    d.row = p.i32(0);
    d.col = p.i32(4);
    d.options = p.u32(8);
    d.setting = p.u16(12);
    const qint32 n = p.i32(16);
    d.setting2 = p.u16(20);
    if (n < 0 || quint64(34) + 8 * quint64(n) > r.length)
        throw TZcError::invalidFile();
    d.items.reserve(size_t(n));
    for (qint32 i = 0; i < n; ++i)
        d.items.push_back(p.i32(34 + 8 * quint32(i)));
    return d;
}

void TZcImageShapeRecord::write(TZcByteWriter &w) const
{
    w.header(TZcId::ImageShape, 57);
    w.i32(image);
    w.u8(setting);
    for (qint32 a : anchors)
        w.i32(a);
    w.i32(setting2);
    w.zeros(16);
}

TZcImageShapeRecord TZcImageShapeRecord::read(const TZcDataRecord &r)
{
    const TZcByteReader p = r.reader();
    TZcImageShapeRecord s;
    s.image = p.i32(0);
    s.setting = p.u8(4);
    for (quint32 i = 0; i < 8; ++i)
        s.anchors[i] = p.i32(5 + 4 * i);
    s.setting2 = p.i32(37);
    return s;
}

} // namespace calvex

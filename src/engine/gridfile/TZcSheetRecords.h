#pragma once
// The records of a sheet substream other than cell values and page layout: sheet style, dimensions,
// sheet note, column runs, rows, merged ranges, cell and column texts, cell picture indexes, frozen
// panes, the editor data of check/radio/combo cells and picture shapes.
//
// Texts marked "index" are entries of the shared string table; the others are stored inline.
// Counts read from a file are bounded by what the payload can hold: a larger count raises
// "读取记录失败. 文件无效".
#include "engine/gridfile/TZcByteWriter.h"
#include "engine/gridfile/TZcDataRecord.h"

#include <QString>
#include <array>
#include <vector>

namespace calvex {

// u16 style index of the sheet style.
struct TZcSheetXFRecord {
    quint16 style = 0;
    void write(TZcByteWriter &w) const;
    static TZcSheetXFRecord read(const TZcDataRecord &r);
};

// 14 bytes: fixed rows, last row, fixed columns, last column, zero.
struct TZcDimensionsRecord {
    qint32 fixedRows = 0;
    qint32 lastRow = -1;
    quint16 fixedCols = 0;
    quint16 lastCol = 0;
    void write(TZcByteWriter &w) const;
    static TZcDimensionsRecord read(const TZcDataRecord &r);
};

// i32 index of the sheet note text.
struct TZcSheetNoteRecord {
    qint32 text = 0;
    void write(TZcByteWriter &w) const;
    static TZcSheetNoteRecord read(const TZcDataRecord &r);
};

// 12 bytes: one run of adjacent columns with equal settings.
struct TZcColInfoRecord {
    quint16 first = 0, last = 0;
    quint16 widthTwips = 0;
    quint16 style = 0;
    quint16 options = 0;   // bit 0: hidden
    quint16 cellType = 0;
    bool sameSettings(const TZcColInfoRecord &o) const
    {
        return widthTwips == o.widthTwips && style == o.style && options == o.options && cellType == o.cellType;
    }
    void write(TZcByteWriter &w) const;
    static TZcColInfoRecord read(const TZcDataRecord &r);
};

// 20 bytes: one row's height, style, level and flags.
struct TZcRowRecord {
    quint16 row = 0;
    quint16 firstCol = 0;
    quint16 colCount = 0;
    quint16 heightTwips = 0;   // bit 15 clear
    quint8 flags = 0x80;       // 0x80: the style index is valid
    quint16 style = 0;         // low 12 bits
    quint16 level = 0;
    quint16 rowFlags = 0;
    void write(TZcByteWriter &w) const;
    // A record shorter than 18 bytes has level 0, shorter than 20 row flags 0; level 0xFFFF reads 0.
    static TZcRowRecord read(const TZcDataRecord &r);
};

struct TZcMergedRange {
    quint16 firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
};

// u16 count, then ranges of first row, last row, first column, last column.
struct TZcMergedCellsRecord {
    std::vector<TZcMergedRange> ranges;
    void write(TZcByteWriter &w) const;
    static TZcMergedCellsRecord read(const TZcDataRecord &r);
};

// i32 row, i32 column, inline text: the note, hint, comment, name or bound field of a cell (the id
// says which: Tag, Hint, Postil, CellName, CellFieldName).
struct TZcCellTextRecord {
    quint16 id = TZcId::Postil;
    qint32 row = 0, col = 0;
    QString text;
    void write(TZcByteWriter &w) const;
    static TZcCellTextRecord read(const TZcDataRecord &r);
};

// i32 column, inline text: a column's name, note, formula or bound field (ColName, ColTag,
// ColFormula, ColFieldName).
struct TZcColTextRecord {
    quint16 id = TZcId::ColName;
    qint32 col = 0;
    QString text;
    void write(TZcByteWriter &w) const;
    static TZcColTextRecord read(const TZcDataRecord &r);
};

// 12 bytes: row, column, index into the picture list.
struct TZcCellImageIndexRecord {
    qint32 row = 0, col = 0, image = 0;
    void write(TZcByteWriter &w) const;
    static TZcCellImageIndexRecord read(const TZcDataRecord &r);
};

// 8 bytes: the frozen row and column counts.
struct TZcViewLockRecord {
    qint32 rows = 0, cols = 0;
    void write(TZcByteWriter &w) const;
    static TZcViewLockRecord read(const TZcDataRecord &r);
};

// 20 bytes: row, column, caption index at 12, group name index at 16.
struct TZcCheckBoxDataRecord {
    qint32 row = 0, col = 0;
    qint32 caption = 0, group = 0;
    void write(TZcByteWriter &w) const;
    static TZcCheckBoxDataRecord read(const TZcDataRecord &r);
};

// 24 + 8n bytes: row, column, cell setting at 12, count at 14, layout setting at 18, the items
// (text index, second text index) from 20.
struct TZcRadioBoxDataRecord {
    qint32 row = 0, col = 0;
    quint16 setting = 0;
    quint16 layout = 1;
    std::vector<qint32> items; // text indexes; the second texts are written empty
    void write(TZcByteWriter &w) const;
    static TZcRadioBoxDataRecord read(const TZcDataRecord &r);
};

// 38 + 8n bytes: row, column, option bits at 8, cell setting at 12, i32 count at 16, second cell
// setting at 20, text index at 22 (written empty), the items from 34.
struct TZcComboBoxDataRecord {
    qint32 row = 0, col = 0;
    quint32 options = 0;
    quint16 setting = 0;
    quint16 setting2 = 0;
    std::vector<qint32> items;
    void write(TZcByteWriter &w) const;
    static TZcComboBoxDataRecord read(const TZcDataRecord &r);
};

// 57 bytes: index of the shape's picture record, setting, four anchor points, setting, 16 zeros.
struct TZcImageShapeRecord {
    qint32 image = 0;
    quint8 setting = 0;
    std::array<qint32, 8> anchors{};
    qint32 setting2 = 0;
    void write(TZcByteWriter &w) const;
    static TZcImageShapeRecord read(const TZcDataRecord &r);
};

} // namespace calvex

#pragma once
// TZcWorkSheet: the records of one sheet substream, slot by slot in the order they are written.
//
// Single slots (dimensions, sheet style, note, margins, print range, page setup, merged ranges,
// frozen panes, record 0x0225) hold the last record read; lists keep file order. Record 0x0225 is
// kept as read and never written. Column runs are kept as read and applied run by run.
#include "engine/gridfile/TZcCellRecord.h"
#include "engine/gridfile/TZcGlobalsRecords.h"
#include "engine/gridfile/TZcPageRecords.h"
#include "engine/gridfile/TZcSheetRecords.h"

#include <functional>
#include <optional>
#include <vector>

namespace calvex {

class TZcReader;

// Bounds for what a file may claim; beyond them reading stops with "读取记录失败. 文件无效".
struct TZcLimits {
    qint32 maxRows = 1048576;
    qint32 maxCols = 16384;
};

class TZcWorkSheet {
public:
    TZcBOFRecord bof{TZcId::WrittenVersion, TZcId::SheetStream};
    QString name;

    std::optional<TZcSheetXFRecord> sheetStyle;
    std::optional<TZcDimensionsRecord> dimensions;
    std::optional<TZcDataRecord> defaultRowHeight; // 0x0225, uninterpreted
    std::optional<TZcSheetNoteRecord> note;
    std::optional<TZcPageMarginRecord> margins;
    std::vector<TZcReportTitleRecord> reportTitles;
    std::vector<TZcPageItemRecord> pageHeaders;
    std::vector<TZcPageItemRecord> pageFooters;
    std::optional<TZcPrintRangeRecord> printRange;
    std::optional<TZcPageSetupRecord> pageSetup;
    std::vector<TZcColInfoRecord> columns;
    std::vector<TZcRowRecord> rows;
    // Cell records, kept compact because a large sheet has a million of them. Read: where each
    // record starts in the bytes read (which must outlive the sheet); cell() frames it again and
    // decodes it with the sheet's version when the sheet is applied. Written: cellBytes, the
    // records already encoded by TZcCellRecord::write, in order.
    std::vector<qsizetype> cellsAt;
    QByteArray cellBytes;
    // A sheet being saved encodes its cell records as they are written instead (cellRecordBytes of
    // them), so that they are never held whole; they follow cellBytes.
    std::function<void(TZcByteWriter &)> writeCells;
    qsizetype cellRecordBytes = 0;
    std::optional<TZcMergedCellsRecord> merged;
    std::vector<TZcCellTextRecord> tags, hints, postils;
    std::vector<TZcCheckBoxDataRecord> checkBoxes;
    std::vector<TZcRadioBoxDataRecord> radioBoxes;
    std::vector<TZcComboBoxDataRecord> comboBoxes;
    std::vector<TZcCellTextRecord> cellNames, cellFieldNames;
    std::vector<TZcCellImageIndexRecord> cellImages;
    std::vector<TZcColTextRecord> colNames, colTags, colFormulas, colFieldNames;
    std::optional<TZcViewLockRecord> viewLock;
    std::vector<TZcImageRecord> shapeImages;
    std::vector<TZcImageShapeRecord> imageShapes;

    // Reads records after the sheet BOF up to its EOF; cell records take the BOF's version.
    void read(TZcReader &reader, const TZcLimits &limits);
    // Writes the whole substream, BOF to EOF. Column entries are written as runs of adjacent
    // columns with equal settings.
    void write(TZcByteWriter &w) const;

    // Read cell record i, decoded.
    TZcCellRecord cell(size_t i) const;

private:
    const QByteArray *m_read = nullptr;
};

} // namespace calvex

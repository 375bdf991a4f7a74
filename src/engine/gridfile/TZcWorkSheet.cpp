#include "engine/gridfile/TZcWorkSheet.h"
#include "engine/gridfile/TZcError.h"
#include "engine/gridfile/TZcReader.h"

namespace calvex {

void TZcWorkSheet::read(TZcReader &reader, const TZcLimits &limits)
{
    m_read = &reader.data();
    for (;;) {
        const qsizetype at = reader.position();
        TZcDataRecord r = reader.next();
        switch (r.id) {
        case TZcId::EndOfFile:
            return;
        case TZcId::Integer: case TZcId::Formula: case TZcId::LabelSST: case TZcId::Blank:
        case TZcId::Number: case TZcId::Label: case TZcId::Boolean:
            cellsAt.push_back(at);
            break;
        case TZcId::ColInfo: {
            const TZcColInfoRecord c = TZcColInfoRecord::read(r);
            if (c.first <= c.last && c.last >= limits.maxCols)
                throw TZcError::invalidFile();
            columns.push_back(c);
            break;
        }
        case TZcId::Row: rows.push_back(TZcRowRecord::read(r)); break;
        case TZcId::Tag: tags.push_back(TZcCellTextRecord::read(r)); break;
        case TZcId::Hint: hints.push_back(TZcCellTextRecord::read(r)); break;
        case TZcId::Postil: postils.push_back(TZcCellTextRecord::read(r)); break;
        case TZcId::ReportTitle: reportTitles.push_back(TZcReportTitleRecord::read(r)); break;
        case TZcId::PageHeader: pageHeaders.push_back(TZcPageItemRecord::read(r)); break;
        case TZcId::PageFooter: pageFooters.push_back(TZcPageItemRecord::read(r)); break;
        case TZcId::CellName: cellNames.push_back(TZcCellTextRecord::read(r)); break;
        case TZcId::CellFieldName: cellFieldNames.push_back(TZcCellTextRecord::read(r)); break;
        case TZcId::ColName: colNames.push_back(TZcColTextRecord::read(r)); break;
        case TZcId::ColTag: colTags.push_back(TZcColTextRecord::read(r)); break;
        case TZcId::ColFormula: colFormulas.push_back(TZcColTextRecord::read(r)); break;
        case TZcId::ColFieldName: colFieldNames.push_back(TZcColTextRecord::read(r)); break;
        case TZcId::CheckBoxData: checkBoxes.push_back(TZcCheckBoxDataRecord::read(r)); break;
        case TZcId::RadioBoxData: radioBoxes.push_back(TZcRadioBoxDataRecord::read(r)); break;
        case TZcId::ComboBoxData: comboBoxes.push_back(TZcComboBoxDataRecord::read(r)); break;
        case TZcId::ShapeImage: shapeImages.push_back(TZcImageRecord::read(r)); break;
        case TZcId::ImageShape: imageShapes.push_back(TZcImageShapeRecord::read(r)); break;
        case TZcId::CellImageIndex: cellImages.push_back(TZcCellImageIndexRecord::read(r)); break;
        case TZcId::Dimensions: {
            const TZcDimensionsRecord d = TZcDimensionsRecord::read(r);
            if (d.lastRow >= limits.maxRows || d.lastCol >= limits.maxCols || d.fixedRows < 0
                || d.fixedRows > limits.maxRows || d.fixedCols > limits.maxCols)
                throw TZcError::invalidFile();
            dimensions = d;
            break;
        }
        case TZcId::SheetXF: sheetStyle = TZcSheetXFRecord::read(r); break;
        case TZcId::SheetNote: note = TZcSheetNoteRecord::read(r); break;
        case TZcId::PageMargin: margins = TZcPageMarginRecord::read(r); break;
        case TZcId::PageSetup: pageSetup = TZcPageSetupRecord::read(r); break;
        case TZcId::PrintRange: printRange = TZcPrintRangeRecord::read(r); break;
        case TZcId::ViewLock: viewLock = TZcViewLockRecord::read(r); break;
        case TZcId::MergedCells: merged = TZcMergedCellsRecord::read(r); break;
        case TZcId::DefaultRowHeight:
            r.payload = QByteArray(r.payload.constData(), r.payload.size()); // own the bytes
            defaultRowHeight = std::move(r);
            break;
        default:
            break; // unknown records, and 0x2001, are dropped
        }
    }
}

TZcCellRecord TZcWorkSheet::cell(size_t i) const
{
    // The record was framed once while reading; framing it again gives the same record.
    TZcDataRecord r = TZcReader(*m_read, cellsAt[i]).next();
    r.version = bof.version;
    return TZcCellRecord::read(r, bof.version);
}

void TZcWorkSheet::write(TZcByteWriter &w) const
{
    bof.write(w);
    if (sheetStyle)
        sheetStyle->write(w);
    if (dimensions)
        dimensions->write(w);
    if (note)
        note->write(w);
    if (margins)
        margins->write(w);
    for (const auto &r : reportTitles)
        r.write(w);
    for (const auto &r : pageHeaders)
        r.write(w);
    for (const auto &r : pageFooters)
        r.write(w);
    if (printRange)
        printRange->write(w);
    if (pageSetup)
        pageSetup->write(w);
    // Column entries: one record per run of adjacent columns with equal settings.
    for (size_t i = 0; i < columns.size();) {
        TZcColInfoRecord run = columns[i];
        size_t j = i + 1;
        while (j < columns.size() && columns[j].first == run.last + 1 && columns[j].sameSettings(run)) {
            run.last = columns[j].last;
            ++j;
        }
        run.write(w);
        i = j;
    }
    for (const auto &r : rows)
        r.write(w);
    w.bytes(cellBytes);
    if (writeCells)
        writeCells(w);
    (merged ? *merged : TZcMergedCellsRecord()).write(w);
    for (const auto *list : {&tags, &hints, &postils})
        for (const auto &r : *list)
            r.write(w);
    for (const auto &r : checkBoxes)
        r.write(w);
    for (const auto &r : radioBoxes)
        r.write(w);
    for (const auto &r : comboBoxes)
        r.write(w);
    for (const auto *list : {&cellNames, &cellFieldNames})
        for (const auto &r : *list)
            r.write(w);
    for (const auto &r : cellImages)
        r.write(w);
    for (const auto *list : {&colNames, &colTags, &colFormulas, &colFieldNames})
        for (const auto &r : *list)
            r.write(w);
    if (viewLock)
        viewLock->write(w);
    for (const auto &r : shapeImages)
        r.write(w, TZcId::ShapeImage);
    for (const auto &r : imageShapes)
        r.write(w);
    TZcEOFRecord::write(w);
}

} // namespace calvex

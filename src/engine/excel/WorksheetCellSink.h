#pragma once
// WorksheetCellSink: where a workbook reader hands the shown texts of a worksheet's cells as it walks
// the file. The preview (WorksheetTexts) keeps them all; an import keeps only the mapped columns and
// asks for nothing else, so a reader may skip working out texts nobody wants.
#include <QString>

namespace calvex {

class WorksheetCellSink {
public:
    virtual ~WorksheetCellSink() = default;
    // Whether the text of this cell (worksheet row and column from 0) is wanted. A cell not wanted
    // may still be added; one that is wanted must be.
    virtual bool wants(int /*row*/, int /*col*/) const { return true; }
    // False stops the reading as a failure: the cell lies beyond the spreadsheet's limits or the
    // sink's budget is spent (tooLarge()).
    virtual bool add(int row, int col, const QString &text) = 0;
    virtual bool tooLarge() const { return false; }
};

} // namespace calvex

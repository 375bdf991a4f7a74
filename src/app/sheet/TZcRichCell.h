#pragma once
// TZcRichCell: the cell class of the formula column. It draws each remark in square brackets in the
// Note colour of the settings, the rest of the text as usual. Scan rule: from the start, find the
// next "[" that is not the last character; the run goes from it to the next "]" inclusive, or to the
// end of the text when there is none; scanning goes on after the run. Brackets do not nest: the
// first "]" closes a run.
#include "grid/GridCellClass.h"

#include <QPair>

namespace calvex {

class TZcRichCell : public GridCellClass {
public:
    // The remark runs of a text as (start, length), 0-based.
    static QList<QPair<int, int>> remarkRuns(const QString &text);
    QList<QTextLayout::FormatRange> textFormats(const QString &text) const override;
};

} // namespace calvex

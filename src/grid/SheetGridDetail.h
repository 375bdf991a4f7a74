#pragma once
// Small helpers shared by the SheetGrid source files.
#include "engine/sheet/Sheet.h"

#include <QList>

namespace calvex::gridDetail {

inline bool rangesContain(const QList<CellRange> &ranges, int col, int row)
{
    for (const CellRange &r : ranges)
        if (r.contains(col, row))
            return true;
    return false;
}

} // namespace calvex::gridDetail

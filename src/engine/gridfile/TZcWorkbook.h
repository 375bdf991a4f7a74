#pragma once
// TZcWorkbook: the whole record stream in memory: the globals and the sheets.
//
// Written as the globals substream, each sheet substream, then the end-of-stream record (id 0,
// length 0). Read record by record inside one guard: a TZcError ends reading with its message and
// keeps everything read so far; other failures pass to the caller.
#include "engine/gridfile/TZcWorkSheet.h"
#include "engine/gridfile/TZcWorkbookGlobals.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace calvex {

class TZcWorkbook {
public:
    TZcWorkbookGlobals globals;
    std::vector<TZcWorkSheet> sheets;

    void write(TZcByteWriter &w) const;
    // Reads from `data` at `start`. Returns the reader's message, empty when the stream was read to
    // its end-of-stream record. `*end` receives the offset after the last byte read. `data` must
    // outlive the workbook: its sheets find their cell records there.
    QString read(const QByteArray &data, qsizetype start = 0, const TZcLimits &limits = {},
                 qsizetype *end = nullptr);
};

} // namespace calvex

#pragma once
// CompoundFileWriter: builds an OLE2 compound file (version 3, 512-byte sectors) that holds one stream
// under the root storage — the container of a BIFF8 .xls workbook. The stream's sectors come first,
// then the directory sector, the allocation table and, for files of more than 109 table sectors
// (about 7 MB), the chain of DIFAT sectors that lists the rest. Streams shorter than the 4096-byte
// mini-stream cutoff belong in the mini stream, which this writer does not make: the workbook
// stream is padded to 4096 bytes before it gets here.
#include <QByteArray>
#include <QString>

namespace calvex {

class CompoundFileWriter {
public:
    static constexpr qsizetype kMiniStreamCutoff = 4096;
    // The whole file, or an empty array when `stream` is shorter than the cutoff or the name is
    // longer than 31 UTF-16 units.
    static QByteArray singleStream(const QString &name, const QByteArray &stream);
};

} // namespace calvex

#pragma once
// CompoundFile: reads one stream out of an OLE2 compound file held in memory (the container of .xls
// workbooks). Every sector number, chain and size is checked against the file before it is used:
// chains may not loop or leave the file, a stream may not be longer than its chain, so a damaged or
// crafted file yields an error and never more memory than the file's own size.
#include <QByteArray>
#include <QStringList>

namespace calvex {

class CompoundFile {
public:
    static bool hasSignature(const QByteArray &file);
    // The first stream (type "stream") whose name equals one of `names`, tried in that order and
    // compared without regard to case. False when the file is damaged or holds none of them.
    static bool readStream(const QByteArray &file, const QStringList &names, QByteArray *stream);
};

} // namespace calvex

#pragma once
// TZcReader: splits a byte stream into records.
//
// Framing: u16 id, u16 length (0xFFFF: a u32 length follows), payload. A stream that ends inside a
// record header raises "读取记录失败. 文件无效"; one that ends inside a payload gives a record whose
// missing bytes read as zero (and the next read then fails). A record of the row-and-column family
// with 3 payload bytes or fewer raises "0x%x 记录无效".
#include "engine/gridfile/TZcDataRecord.h"

#include <QByteArray>

namespace calvex {

class TZcReader {
public:
    // `data` must outlive the reader and the records it returns (payloads share its bytes).
    explicit TZcReader(const QByteArray &data, qsizetype start = 0) : m_data(data), m_pos(start) {}

    // The next record; throws TZcError.
    TZcDataRecord next();
    qsizetype position() const { return m_pos; }
    const QByteArray &data() const { return m_data; }

private:
    const QByteArray &m_data;
    qsizetype m_pos;
};

} // namespace calvex

#include "engine/gridfile/TZcReader.h"
#include "engine/gridfile/TZcError.h"

#include <QtEndian>
#include <algorithm>

namespace calvex {

TZcDataRecord TZcReader::next()
{
    const qsizetype remaining = m_data.size() - m_pos;
    if (remaining < 4)
        throw TZcError::invalidFile();
    const char *p = m_data.constData() + m_pos;
    TZcDataRecord r;
    r.id = qFromLittleEndian<quint16>(p);
    quint32 length = qFromLittleEndian<quint16>(p + 2);
    m_pos += 4;
    if (length == 0xFFFF) {
        // The escape's u32 belongs to the header: a stream ending inside it ends inside a header.
        if (m_data.size() - m_pos < 4)
            throw TZcError::invalidFile();
        length = qFromLittleEndian<quint32>(m_data.constData() + m_pos);
        m_pos += 4;
    }
    r.length = length;
    if (TZcId::isRowColumnRecord(r.id) && length <= 3)
        throw TZcError::invalidRecord(r.id);
    const qsizetype have = std::min<qsizetype>(qsizetype(length), m_data.size() - m_pos);
    r.payload = QByteArray::fromRawData(m_data.constData() + m_pos, have);
    m_pos += have;
    return r;
}

} // namespace calvex

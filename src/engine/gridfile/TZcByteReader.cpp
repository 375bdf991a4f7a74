/*
 * Reads the payload fields that take several steps: cut four-byte integers, doubles, extended
 * numbers and texts. None reads beyond the announced length, and bytes missing from the payload
 * read as zero.
 */
#include "engine/gridfile/TZcByteReader.h"
#include "engine/gridfile/TZcByteWriter.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace calvex {

quint32 TZcByteReader::u32Cut(quint32 at) const
{
    // The value is built byte by byte, so each missing byte counts as zero; with two bytes
    // present, the upper half reads 0.
    return quint32(byteAt(at)) | (quint32(byteAt(at + 1)) << 8) | (quint32(byteAt(at + 2)) << 16)
        | (quint32(byteAt(at + 3)) << 24);
}

double TZcByteReader::f64(quint32 at) const
{
    // The low word comes first, and the combined bits are taken as a double.
    const quint64 bits = quint64(u32(at)) | (quint64(u32(at + 4)) << 32);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

long double TZcByteReader::extended(quint32 at) const
{
    uchar b[10];
    for (quint32 i = 0; i < 10; ++i)
        b[i] = byteAt(at + i);
    return decodeExtended(b);
}

QString TZcByteReader::units(quint32 at, quint32 count) const
{
    // Cut at the announced end of the payload.
    const quint64 room = at < m_length ? (quint64(m_length) - at) / 2 : 0;
    count = quint32(std::min<quint64>(count, room));
    QString s(qsizetype(count), Qt::Uninitialized);
    char16_t *p = reinterpret_cast<char16_t *>(s.data());
    // Example: announced length 10, 6 bytes held, at 4, count 5. Room is 3 units, so count becomes
    // 3. One unit is present and converted at once, and the other two read as zero through u16.
    const quint64 present = qsizetype(at) < m_data.size() ? quint64(m_data.size() - qsizetype(at)) / 2 : 0;
    const quint32 whole = quint32(std::min<quint64>(count, present));
    if (whole > 0)
        qFromLittleEndian<quint16>(m_data.constData() + at, whole, p);
    for (quint32 i = whole; i < count; ++i)
        p[i] = char16_t(u16(at + 2 * i));
    return s;
}

QString TZcByteReader::text16(quint32 at, quint32 *end) const
{
    const quint32 count = u16(at);
    QString s = units(at + 2, count);
    // *end follows the text as cut, not the count read.
    if (end)
        *end = at + 2 + 2 * quint32(s.size());
    return s;
}

QString TZcByteReader::text8(quint32 at) const
{
    return units(at + 1, u8(at));
}

QString TZcByteReader::fixedText(quint32 at, int count) const
{
    QString s = units(at, quint32(count));
    const qsizetype zero = s.indexOf(QChar(0));
    if (zero >= 0)
        s.truncate(zero);
    return s;
}

QByteArray TZcByteReader::bytes(quint32 at, quint32 count) const
{
    // Nothing comes from an offset at or past the announced end or the bytes held.
    if (at >= m_length || qsizetype(at) >= m_data.size())
        return {};
    count = std::min(count, m_length - at);
    const qsizetype present = std::min<qsizetype>(m_data.size() - qsizetype(at), qsizetype(count));
    return QByteArray(m_data.constData() + at, present);
}

} // namespace calvex

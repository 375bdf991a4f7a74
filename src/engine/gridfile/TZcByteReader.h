#pragma once
// TZcByteReader: reads little-endian fields of one record payload by offset.
//
// A payload may hold fewer bytes than its record header announced (a stream that ends inside a
// record); the missing bytes read as zero. Nothing is read beyond the announced length, so a text
// whose count runs past the payload is cut there.
#include <QByteArray>
#include <QString>
#include <QtEndian>

namespace calvex {

class TZcByteReader {
public:
    TZcByteReader(const QByteArray &payload, quint32 length) : m_data(payload), m_length(length) {}

    quint32 length() const { return m_length; }
    quint8 u8(quint32 at) const { return byteAt(at); }
    quint16 u16(quint32 at) const
    {
        if (whole(at, 2))
            return qFromLittleEndian<quint16>(m_data.constData() + at);
        return quint16(byteAt(at) | (byteAt(at + 1) << 8));
    }
    quint32 u32(quint32 at) const
    {
        if (whole(at, 4))
            return qFromLittleEndian<quint32>(m_data.constData() + at);
        return u32Cut(at);
    }
    qint32 i32(quint32 at) const { return qint32(u32(at)); }
    double f64(quint32 at) const;
    long double extended(quint32 at) const;
    // u16 count at `at`, then the units; *end receives the offset after the text.
    QString text16(quint32 at, quint32 *end = nullptr) const;
    // u8 count at `at`, then the units.
    QString text8(quint32 at) const;
    // A field of `units` UTF-16 units; the text ends at the first zero unit.
    QString fixedText(quint32 at, int units) const;
    // Up to `count` bytes from `at`, no further than the announced end; only the bytes present (a
    // damaged length must not make the reader allocate what the stream does not hold).
    QByteArray bytes(quint32 at, quint32 count) const;

private:
    // The `count` bytes from `at` are all present and inside the announced length.
    bool whole(quint32 at, quint32 count) const
    {
        return quint64(at) + count <= m_length && qint64(at) + count <= m_data.size();
    }
    quint32 u32Cut(quint32 at) const;
    quint8 byteAt(quint32 at) const
    {
        return at < m_length && qsizetype(at) < m_data.size() ? quint8(m_data[qsizetype(at)]) : 0;
    }
    QString units(quint32 at, quint32 count) const;

    const QByteArray &m_data;
    quint32 m_length;
};

} // namespace calvex

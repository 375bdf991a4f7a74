#pragma once
// Little-endian numbers appended to a block of bytes, as binary file formats (spreadsheet records,
// zip headers) lay them out.
#include <QByteArray>
#include <QtEndian>

namespace calvex::LittleEndian {

// The low 16 bits of v.
inline void put16(QByteArray &out, quint32 v)
{
    char b[2];
    qToLittleEndian(quint16(v), b);
    out.append(b, 2);
}

inline void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

} // namespace calvex::LittleEndian

#pragma once
// Hand assembly of record streams for the tests, independent of the writer under test: little-endian
// fields appended one by one, records framed by id and length.
#include <QByteArray>
#include <QString>
#include <cstring>

namespace calvex::test {

class Bytes {
public:
    Bytes &u8(unsigned v) { m_b.append(char(v & 0xFF)); return *this; }
    Bytes &u16(unsigned v) { return u8(v).u8(v >> 8); }
    Bytes &u32(quint32 v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes &i32(qint32 v) { return u32(quint32(v)); }
    Bytes &f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        return u32(quint32(bits)).u32(quint32(bits >> 32));
    }
    Bytes &zeros(int n) { m_b.append(n, '\0'); return *this; }
    // Space-separated hexadecimal bytes, e.g. "09 08 10 00".
    Bytes &hex(const char *text) { m_b.append(QByteArray::fromHex(QByteArray(text).replace(' ', ""))); return *this; }
    Bytes &units(const QString &s) { for (QChar c : s) u16(c.unicode()); return *this; }
    Bytes &text16(const QString &s) { return u16(unsigned(s.size())).units(s); }
    Bytes &bytes(const QByteArray &b) { m_b.append(b); return *this; }
    // A whole record: id, u16 length (or the 0xFFFF escape), payload.
    Bytes &record(unsigned id, const QByteArray &payload)
    {
        u16(id);
        if (payload.size() >= 0xFFFF)
            u16(0xFFFF).u32(quint32(payload.size()));
        else
            u16(unsigned(payload.size()));
        m_b.append(payload);
        return *this;
    }
    Bytes &record(unsigned id, const Bytes &payload) { return record(id, payload.data()); }
    const QByteArray &data() const { return m_b; }
    operator QByteArray() const { return m_b; }

private:
    QByteArray m_b;
};

// Record pieces that most fixtures need.
inline Bytes bof(unsigned version, unsigned type)
{
    return Bytes().record(0x0809, Bytes().u16(version).u16(type).zeros(12));
}
inline Bytes eof() { return Bytes().record(0x000A, QByteArray()); }
inline Bytes endOfStream() { return Bytes().u16(0).u16(0); }
inline Bytes shareString(const QString &s) { return Bytes().record(0x200F, Bytes().text16(s)); }

} // namespace calvex::test

#include <QList>

namespace calvex::test {

struct Rec {
    unsigned id;
    QByteArray payload;
};

// Splits a well-formed stream into its records (the test's own reading of the framing).
inline QList<Rec> splitRecords(const QByteArray &data)
{
    QList<Rec> out;
    qsizetype pos = 0;
    auto u16at = [&](qsizetype p) { return unsigned(uchar(data[p])) | (unsigned(uchar(data[p + 1])) << 8); };
    while (pos + 4 <= data.size()) {
        const unsigned id = u16at(pos);
        quint32 len = u16at(pos + 2);
        pos += 4;
        if (len == 0xFFFF) {
            len = quint32(u16at(pos)) | (quint32(u16at(pos + 2)) << 16);
            pos += 4;
        }
        out.append({id, data.mid(pos, qsizetype(len))});
        pos += qsizetype(len);
    }
    return out;
}

inline QList<unsigned> recordIds(const QByteArray &data)
{
    QList<unsigned> ids;
    for (const Rec &r : splitRecords(data))
        ids << r.id;
    return ids;
}

inline QList<Rec> recordsWithId(const QByteArray &data, unsigned id)
{
    QList<Rec> out;
    for (const Rec &r : splitRecords(data))
        if (r.id == id)
            out << r;
    return out;
}

inline qint32 i32At(const QByteArray &b, int at)
{
    return qint32(quint32(uchar(b[at])) | (quint32(uchar(b[at + 1])) << 8) | (quint32(uchar(b[at + 2])) << 16)
                  | (quint32(uchar(b[at + 3])) << 24));
}
inline unsigned u16At(const QByteArray &b, int at) { return unsigned(uchar(b[at])) | (unsigned(uchar(b[at + 1])) << 8); }

} // namespace calvex::test

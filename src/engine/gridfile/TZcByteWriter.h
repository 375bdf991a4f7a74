#pragma once
// TZcByteWriter: appends little-endian fields and whole records to a byte buffer.
//
// Texts are UTF-16LE code units after a u16 (or u8) unit count, with no terminator. A record is its
// u16 id, then its payload length as u16, or 0xFFFF and the length as u32 when the payload has
// 65535 bytes or more, then the payload. Extended numbers are the 10-byte x87 form (64-bit
// significand with explicit integer bit, then sign and 15-bit exponent).
#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <cstring>

class QIODevice;

namespace calvex {

class TZcByteWriter {
public:
    explicit TZcByteWriter(QByteArray &out) : m_out(out) {}
    // With a sink, large blocks given to bytes() and whatever flush() finds buffered go on to the
    // device: a stream written to a file never holds its bulk twice. failed(): the device refused.
    TZcByteWriter(QByteArray &out, QIODevice *sink) : m_out(out), m_sink(sink) {}
    bool flush();
    bool failed() const { return m_failed; }

    void header(quint16 id, quint32 length);
    void u8(quint8 v) { *grow(1) = char(v); }
    void u16(quint16 v) { qToLittleEndian(v, grow(2)); }
    void u32(quint32 v) { qToLittleEndian(v, grow(4)); }
    void i32(qint32 v) { u32(quint32(v)); }
    void f64(double v);
    void extended(long double v);
    void zeros(int count) { std::memset(grow(count), 0, size_t(count)); }
    // u16 unit count, then the units.
    void text16(const QString &text);
    // u8 unit count, then the units.
    void text8(const QString &text);
    // Exactly `units` UTF-16 units: the text, padded with zero units (cut when longer).
    void fixedText(const QString &text, int units);
    void bytes(const QByteArray &data);
    // Room for `count` more bytes at the end of the buffer.
    char *grow(qsizetype count)
    {
        const qsizetype at = m_out.size();
        m_out.resize(at + count);
        return m_out.data() + at;
    }

    qsizetype size() const { return m_out.size(); }
    QByteArray &buffer() { return m_out; }

    // Writers that lay out a whole record in room taken by grow(): the header at `p`, returning the
    // position after it; a text16 at `p`, returning the position after it.
    static char *putHeader(char *p, quint16 id, quint32 length)
    {
        qToLittleEndian(id, p);
        if (length >= 0xFFFF) {
            qToLittleEndian(quint16(0xFFFF), p + 2);
            qToLittleEndian(length, p + 4);
            return p + 8;
        }
        qToLittleEndian(quint16(length), p + 2);
        return p + 4;
    }
    static char *putText16(char *p, const QString &text)
    {
        const qsizetype n = text.size();
        qToLittleEndian(quint16(n), p);
        qToLittleEndian<quint16>(text.utf16(), n, p + 2);
        return p + 2 + 2 * n;
    }

    // Length of the header that `header` writes for a payload of this length.
    static int headerSize(quint32 length) { return length >= 0xFFFF ? 8 : 4; }
    // Payload bytes of a text written by text16.
    static quint32 text16Size(const QString &text) { return 2 + 2 * quint32(text.size()); }

private:
    bool send(const char *data, qsizetype size);

    QByteArray &m_out;
    QIODevice *m_sink = nullptr;
    bool m_failed = false;
};

// The 10-byte extended form of a number, and back. Exact for every long double of the x87 format;
// where long double is narrower, values are widened or rounded through it.
void encodeExtended(long double value, uchar out[10]);
long double decodeExtended(const uchar in[10]);

} // namespace calvex

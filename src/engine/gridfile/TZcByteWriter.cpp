/*
 * Writes the writer's larger fields and the 10-byte extended form of numbers. With a sink, flush()
 * moves the buffer to the device and large blocks bypass it, in call order.
 */
#include "engine/gridfile/TZcByteWriter.h"

#include <QIODevice>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace calvex {

void TZcByteWriter::header(quint16 id, quint32 length)
{
    putHeader(grow(headerSize(length)), id, length);
}

void TZcByteWriter::bytes(const QByteArray &data)
{
    constexpr qsizetype kDirect = 1 << 16; // smaller blocks are cheaper copied than written apart
    // What is buffered goes first, so bytes keep their order. If the device has refused, the block
    // is dropped and failed() stays true.
    if (m_sink && data.size() >= kDirect) {
        if (flush())
            send(data.constData(), data.size());
        return;
    }
    m_out.append(data);
}

bool TZcByteWriter::flush()
{
    // Without a sink nothing leaves the buffer, and the result only reflects an earlier failure.
    if (!m_sink || m_failed)
        return !m_failed;
    const bool sent = send(m_out.constData(), m_out.size());
    m_out.resize(0); // keeps its room for what follows
    return sent;
}

bool TZcByteWriter::send(const char *data, qsizetype size)
{
    for (qsizetype done = 0; done < size && !m_failed;) {
        const qint64 n = m_sink->write(data + done, size - done);
        // A write of 0 or fewer bytes stops the loop for good: later sends do nothing.
        if (n <= 0)
            m_failed = true;
        else
            done += qsizetype(n);
    }
    return !m_failed;
}

void TZcByteWriter::f64(double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    u32(quint32(bits));
    u32(quint32(bits >> 32));
}

void TZcByteWriter::extended(long double v)
{
    uchar b[10];
    encodeExtended(v, b);
    m_out.append(reinterpret_cast<const char *>(b), 10);
}

void TZcByteWriter::text16(const QString &text)
{
    putText16(grow(2 + 2 * text.size()), text);
}

void TZcByteWriter::text8(const QString &text)
{
    const qsizetype n = text.size();
    char *p = grow(1 + 2 * n);
    *p = char(quint8(n));
    qToLittleEndian<quint16>(text.utf16(), n, p + 1);
}

void TZcByteWriter::fixedText(const QString &text, int units)
{
    const qsizetype n = std::min<qsizetype>(text.size(), units);
    char *p = grow(2 * qsizetype(units));
    qToLittleEndian<quint16>(text.utf16(), n, p);
    // The padding zeroes the units after the text.
    std::memset(p + 2 * n, 0, size_t(2 * (units - n)));
}

void encodeExtended(long double value, uchar out[10])
{
    quint64 mantissa = 0;
    quint16 exponent = 0;
    const bool negative = std::signbit(value);
    if (std::isnan(value)) {
        exponent = 0x7FFF;
        mantissa = 0xC000000000000000ULL;
    } else if (std::isinf(value)) {
        exponent = 0x7FFF;
        mantissa = 0x8000000000000000ULL;
    } else if (value != 0) {
        int e = 0;
        const long double m = std::frexp(std::fabs(value), &e); // value = m * 2^e, m in [0.5, 1)
        // Example: 1.0 gives m 0.5 and e 1, so the biased exponent is 16383 and the significand is
        // 0.5 × 2^64 = 2^63. Since m is in [0.5, 1), the top integer bit is always set for normal
        // numbers.
        int biased = e - 1 + 16383;
        if (biased > 0) {
            mantissa = quint64(std::ldexp(m, 64));
        } else { // denormal: exponent field 0, significand scaled by 2^(1-16383-63)
            mantissa = quint64(std::ldexp(m, 63 + biased));
            biased = 0;
        }
        exponent = quint16(biased);
    }
    for (int i = 0; i < 8; ++i)
        out[i] = uchar(mantissa >> (8 * i));
    const quint16 se = quint16(exponent | (negative ? 0x8000 : 0));
    out[8] = uchar(se & 0xFF);
    out[9] = uchar(se >> 8);
}

long double decodeExtended(const uchar in[10])
{
    quint64 mantissa = 0;
    for (int i = 0; i < 8; ++i)
        mantissa |= quint64(in[i]) << (8 * i);
    const quint16 se = quint16(in[8] | (in[9] << 8));
    const bool negative = se & 0x8000;
    const int exponent = se & 0x7FFF;
    long double v;
    if (exponent == 0x7FFF) {
        // An all-ones exponent whose fraction is zero once the integer bit is shifted out is
        // infinity; any other fraction is NaN.
        v = (mantissa << 1) == 0 ? HUGE_VALL : std::nanl("");
    } else {
        // The significand counts as an integer, hence -63: 2^63 with exponent 16383 gives 1.
        const int e = exponent == 0 ? 1 - 16383 - 63 : exponent - 16383 - 63;
        v = std::ldexp(static_cast<long double>(mantissa), e);
    }
    return negative ? -v : v;
}

} // namespace calvex

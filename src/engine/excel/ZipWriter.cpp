/*
 * Streams deflated entries into a zip archive on a seekable device. begin writes a local header
 * with zero checksum and sizes, write feeds the bytes through one raw deflate stream while keeping
 * their CRC-32 and both sizes, and end finishes the stream and seeks back to patch those fields.
 * finish then appends the central directory from the recorded entries. Each entry needs begin,
 * write, end in that order, and finish comes last. A failed device write or zlib error sets a flag
 * that makes every later call return false.
 */
#include "engine/excel/ZipWriter.h"
#include "engine/util/LittleEndian.h"

#include <limits>

namespace calvex {

namespace {

constexpr qsizetype kBufferSize = 1 << 16;
constexpr quint16 kVersionNeeded = 20; // deflate
constexpr quint16 kDosDate = 0x21;     // 1 January 1980, the earliest date a zip entry can carry
constexpr quint16 kDeflated = 8;

using LittleEndian::put16;
using LittleEndian::put32;

} // namespace

ZipWriter::ZipWriter(QIODevice *out) : m_out(out)
{
    m_buffer.resize(kBufferSize);
}

ZipWriter::~ZipWriter()
{
    if (m_open)
        deflateEnd(&m_z);
}

bool ZipWriter::put(const QByteArray &bytes)
{
    if (!m_failed && m_out->write(bytes) != bytes.size())
        m_failed = true;
    return !m_failed;
}

bool ZipWriter::begin(const QByteArray &name)
{
    if (m_failed || m_open)
        return false;
    Entry entry;
    entry.name = name;
    // The device must be at the archive's end. end() seeks back to this offset, and the central
    // directory records it.
    entry.offset = quint64(m_out->pos());
    // Checksum and sizes are written as zero and patched by end().
    QByteArray header;
    put32(header, 0x04034b50);
    put16(header, kVersionNeeded);
    put16(header, 0); // flags
    put16(header, kDeflated);
    put16(header, 0); // time
    put16(header, kDosDate);
    put32(header, 0);
    put32(header, 0);
    put32(header, 0);
    put16(header, quint16(name.size()));
    put16(header, 0); // extra field
    header += name;
    if (!put(header))
        return false;
    // The entry is recorded only after deflate is set up, so m_entries.back() is the entry that
    // write() and end() work on.
    m_z = z_stream{};
    // Raw deflate at zlib's default level and memory, as zip tools write it.
    if (deflateInit2(&m_z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return m_failed = true, false;
    m_open = true;
    m_entries.push_back(entry);
    return true;
}

bool ZipWriter::deflateInput(const char *data, qsizetype size, int flush)
{
    m_z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    m_z.avail_in = uInt(size);
    for (;;) {
        m_z.next_out = reinterpret_cast<Bytef *>(m_buffer.data());
        m_z.avail_out = uInt(m_buffer.size());
        const int result = deflate(&m_z, flush);
        if (result == Z_STREAM_ERROR)
            return m_failed = true, false;
        const qsizetype produced = m_buffer.size() - qsizetype(m_z.avail_out);
        if (produced > 0 && m_out->write(m_buffer.constData(), produced) != produced)
            return m_failed = true, false;
        m_entries.back().compressed += quint64(produced);
        // Finishing stops at zlib's stream end. Otherwise all input must be consumed with output
        // room left over, since a full buffer may mean zlib still holds output.
        if (flush == Z_FINISH ? result == Z_STREAM_END : m_z.avail_in == 0 && m_z.avail_out != 0)
            return true;
    }
}

bool ZipWriter::write(const char *data, qsizetype size)
{
    if (m_failed || !m_open)
        return false;
    Entry &entry = m_entries.back();
    while (size > 0) { // zlib counts in 32 bits
        // avail_in is a 32-bit uInt, so a larger block goes in pieces of at most half its range.
        // The checksum and size cover the raw bytes.
        const qsizetype piece = std::min<qsizetype>(size, std::numeric_limits<uInt>::max() / 2);
        entry.crc = quint32(crc32_z(entry.crc, reinterpret_cast<const Bytef *>(data), size_t(piece)));
        entry.size += quint64(piece);
        if (!deflateInput(data, piece, Z_NO_FLUSH))
            return false;
        data += piece;
        size -= piece;
    }
    return true;
}

bool ZipWriter::end()
{
    if (m_failed || !m_open)
        return false;
    const bool ok = deflateInput(nullptr, 0, Z_FINISH);
    // The deflate state is released and the entry closed even when finishing failed. The failure
    // flag then blocks finish().
    deflateEnd(&m_z);
    m_open = false;
    if (!ok)
        return false;
    const Entry &entry = m_entries.back();
    if (entry.compressed > 0xffffffffu || entry.size > 0xffffffffu || entry.offset > 0xffffffffu)
        return m_failed = true, false; // beyond what a zip without 64-bit extensions records
    QByteArray sizes;
    put32(sizes, entry.crc);
    put32(sizes, quint32(entry.compressed));
    put32(sizes, quint32(entry.size));
    const qint64 here = m_out->pos();
    // Offset 14 skips the signature (4 bytes) and version, flags, method, time and date (2 each)
    // to reach the checksum. Seeking back to here keeps later bytes appended.
    if (!m_out->seek(qint64(entry.offset) + 14) || !put(sizes) || !m_out->seek(here))
        return m_failed = true, false;
    return true;
}

bool ZipWriter::finish()
{
    if (m_failed || m_open)
        return false;
    const quint64 start = quint64(m_out->pos());
    QByteArray directory;
    for (const Entry &entry : m_entries) {
        put32(directory, 0x02014b50);
        put16(directory, 0); // made by: MS-DOS attributes
        put16(directory, kVersionNeeded);
        put16(directory, 0);
        put16(directory, kDeflated);
        put16(directory, 0);
        put16(directory, kDosDate);
        put32(directory, entry.crc);
        put32(directory, quint32(entry.compressed));
        put32(directory, quint32(entry.size));
        put16(directory, quint16(entry.name.size()));
        put16(directory, 0); // extra field
        put16(directory, 0); // comment
        put16(directory, 0); // disk
        put16(directory, 1); // internal attributes: text
        put32(directory, 0); // external attributes
        put32(directory, quint32(entry.offset));
        directory += entry.name;
    }
    const quint64 size = quint64(directory.size());
    // These limits are what the end record's 32-bit and 16-bit fields can hold.
    if (start + size > 0xffffffffu || m_entries.size() > 0xffff)
        return m_failed = true, false;
    // The end record holds disk numbers 0, the entry count for this disk and in all, the
    // directory's size and its start offset.
    put32(directory, 0x06054b50);
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, quint16(m_entries.size()));
    put16(directory, quint16(m_entries.size()));
    put32(directory, quint32(size));
    put32(directory, quint32(start));
    put16(directory, 0); // comment
    return put(directory);
}

} // namespace calvex

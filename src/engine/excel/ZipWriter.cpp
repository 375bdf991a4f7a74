#include "engine/excel/ZipWriter.h"

#include <QtEndian>
#include <limits>

namespace calvex {

namespace {

constexpr qsizetype kBufferSize = 1 << 16;
constexpr quint16 kVersionNeeded = 20; // deflate
constexpr quint16 kDosDate = 0x21;     // 1 January 1980, the earliest date a zip entry can carry
constexpr quint16 kDeflated = 8;

void le16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void le32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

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
    entry.offset = quint64(m_out->pos());
    // Checksum and sizes are written as zero and patched by end().
    QByteArray header;
    le32(header, 0x04034b50);
    le16(header, kVersionNeeded);
    le16(header, 0); // flags
    le16(header, kDeflated);
    le16(header, 0); // time
    le16(header, kDosDate);
    le32(header, 0);
    le32(header, 0);
    le32(header, 0);
    le16(header, quint16(name.size()));
    le16(header, 0); // extra field
    header += name;
    if (!put(header))
        return false;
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
    deflateEnd(&m_z);
    m_open = false;
    if (!ok)
        return false;
    const Entry &entry = m_entries.back();
    if (entry.compressed > 0xffffffffu || entry.size > 0xffffffffu || entry.offset > 0xffffffffu)
        return m_failed = true, false; // beyond what a zip without 64-bit extensions records
    QByteArray sizes;
    le32(sizes, entry.crc);
    le32(sizes, quint32(entry.compressed));
    le32(sizes, quint32(entry.size));
    const qint64 here = m_out->pos();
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
        le32(directory, 0x02014b50);
        le16(directory, 0); // made by: MS-DOS attributes
        le16(directory, kVersionNeeded);
        le16(directory, 0);
        le16(directory, kDeflated);
        le16(directory, 0);
        le16(directory, kDosDate);
        le32(directory, entry.crc);
        le32(directory, quint32(entry.compressed));
        le32(directory, quint32(entry.size));
        le16(directory, quint16(entry.name.size()));
        le16(directory, 0); // extra field
        le16(directory, 0); // comment
        le16(directory, 0); // disk
        le16(directory, 1); // internal attributes: text
        le32(directory, 0); // external attributes
        le32(directory, quint32(entry.offset));
        directory += entry.name;
    }
    const quint64 size = quint64(directory.size());
    if (start + size > 0xffffffffu || m_entries.size() > 0xffff)
        return m_failed = true, false;
    le32(directory, 0x06054b50);
    le16(directory, 0);
    le16(directory, 0);
    le16(directory, quint16(m_entries.size()));
    le16(directory, quint16(m_entries.size()));
    le32(directory, quint32(size));
    le32(directory, quint32(start));
    le16(directory, 0); // comment
    return put(directory);
}

} // namespace calvex

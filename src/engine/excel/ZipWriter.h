#pragma once
// ZipWriter: writes a zip archive of deflated entries to a seekable device, each entry's bytes fed in
// pieces as they are produced, so a large entry is never held whole. The layout is the one the
// workbook library writes (no time stamps, no extra fields, sizes and checksum patched into each
// local header once the entry is complete), so a workbook written here has the same bytes.
#include <QByteArray>
#include <QIODevice>
#include <vector>

#include <zlib.h>

namespace calvex {

class ZipWriter {
public:
    explicit ZipWriter(QIODevice *out);
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    // Starts an entry; the previous one must have been ended.
    bool begin(const QByteArray &name);
    // Adds bytes to the entry begun last.
    bool write(const char *data, qsizetype size);
    bool write(const QByteArray &bytes) { return write(bytes.constData(), bytes.size()); }
    // Completes the entry begun last.
    bool end();
    // A whole entry at once.
    bool add(const QByteArray &name, const QByteArray &bytes) { return begin(name) && write(bytes) && end(); }
    // Writes the central directory; the archive is complete when this returns true.
    bool finish();

private:
    struct Entry {
        QByteArray name;
        quint32 crc = 0;
        quint64 compressed = 0, size = 0, offset = 0;
    };
    bool deflateInput(const char *data, qsizetype size, int flush);
    bool put(const QByteArray &bytes);

    QIODevice *m_out;
    z_stream m_z{};
    bool m_open = false; // an entry is begun
    std::vector<Entry> m_entries;
    QByteArray m_buffer;  // deflated bytes on their way to the device
    bool m_failed = false;
};

} // namespace calvex

/*
 * Reads a zip archive held in memory through libzip and hands out its entries either whole (read)
 * or as an inflating device (openEntry). Both first go through checkedEntry, which finds the entry
 * by name without regard to case and judges it on its declared sizes before any byte is inflated.
 * A running total of bytes read whole is kept for each opened archive.
 */
#include "engine/excel/ZipArchive.h"

#include <zip.h>

#include <algorithm>

namespace calvex {

ZipArchive::~ZipArchive()
{
    if (m_zip)
        zip_discard(m_zip);
}

bool ZipArchive::open(const QByteArray &data)
{
    if (m_zip) {
        zip_discard(m_zip);
        m_zip = nullptr;
    }
    m_data = data;
    // The total restarts here because the overall limit applies to each archive opened.
    m_totalRead = 0;
    zip_error_t err;
    zip_error_init(&err);
    // With freep 0, libzip reads straight from m_data's bytes without owning them, so m_data must
    // stay unchanged while m_zip exists.
    zip_source_t *source = zip_source_buffer_create(m_data.constData(), zip_uint64_t(m_data.size()), 0, &err);
    if (!source) {
        zip_error_fini(&err);
        return false;
    }
    m_zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &err);
    // When opening fails, the source still belongs to the caller and is freed here. On success the
    // archive owns it.
    if (!m_zip)
        zip_source_free(source);
    zip_error_fini(&err);
    return m_zip != nullptr;
}

QStringList ZipArchive::names() const
{
    QStringList names;
    const zip_int64_t count = m_zip ? zip_get_num_entries(m_zip, 0) : 0;
    // A name that libzip cannot give is left out, so the list may be shorter than the entry count.
    for (zip_int64_t i = 0; i < count; ++i)
        if (const char *name = zip_get_name(m_zip, zip_uint64_t(i), 0))
            names.push_back(QString::fromUtf8(name));
    return names;
}

bool ZipArchive::contains(const QString &name) const
{
    return m_zip && zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
}

namespace {

const char16_t kDamaged[] = u"文件已损坏或不是Excel工作簿。";

// Inflates one entry as it is read; more bytes than declared, or fewer, is an error.
class EntryDevice : public QIODevice {
public:
    EntryDevice(zip_file_t *file, qint64 size) : m_file(file), m_size(size) { open(QIODevice::ReadOnly); }
    ~EntryDevice() override
    {
        if (m_file)
            zip_fclose(m_file);
    }
    bool isSequential() const override { return true; }

protected:
    // Example with a declared size of 100: each read asks for at most what is still due. Once
    // m_got reaches 100, one probe read must return 0 for a clean end. After that, every call
    // returns 0, or -1 if the entry was found damaged.
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_done || maxSize <= 0)
            return m_failed ? -1 : 0;
        const qint64 want = std::min(maxSize, m_size - m_got);
        if (want == 0) {
            char probe[1];
            const zip_int64_t n = zip_fread(m_file, probe, 1);
            m_done = true;
            m_failed = n != 0; // more data than declared, or damaged
            if (m_failed)
                setErrorString(QString::fromUtf16(kDamaged));
            return m_failed ? -1 : 0;
        }
        const zip_int64_t n = zip_fread(m_file, data, zip_uint64_t(want));
        if (n <= 0) {
            m_done = m_failed = true; // damaged, or shorter than declared
            setErrorString(QString::fromUtf16(kDamaged));
            return -1;
        }
        m_got += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    zip_file_t *m_file;
    qint64 m_size;
    qint64 m_got = 0;
    bool m_done = false, m_failed = false;
};

} // namespace

qint64 ZipArchive::checkedEntry(const QString &name, bool streamed, qint64 *size, QString *error)
{
    // This is reset on every call, so refusedAsBomb reports only this lookup.
    m_bomb = false;
    auto fail = [&](const QString &message, bool bomb = false) -> qint64 {
        m_bomb = bomb;
        if (error)
            *error = message;
        return -1;
    };
    if (!m_zip)
        return fail(QString::fromUtf16(kDamaged));
    const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0)
        return fail(QStringLiteral("文件已损坏或不是Excel工作簿（缺少%1）。").arg(name));
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)
        || !(st.valid & ZIP_STAT_COMP_SIZE))
        return fail(QString::fromUtf16(kDamaged));
    *size = qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(INT64_MAX)));
    // Both sizes are clamped to INT64_MAX so that a huge declared value cannot turn negative and
    // slip past the limits.
    const qint64 packed = qint64(std::min<zip_uint64_t>(st.comp_size, zip_uint64_t(INT64_MAX)));
    const QString bomb = QStringLiteral("文件中的压缩数据异常（解压后体积过大，疑似压缩炸弹），已拒绝读取。");
    // A streamed entry meets only its own limit and never adds to the running total. An entry held
    // whole must also fit into what earlier read() calls left of kMaxTotalBytes.
    if (streamed ? *size > kMaxStreamedEntryBytes : (*size > kMaxEntryBytes || m_totalRead + *size > kMaxTotalBytes))
        return fail(bomb, true);
    // The division is by integers. Example: 2097152 declared bytes over 100 gives 20971, so 20480
    // packed bytes are refused. Entries up to 1 MiB skip this check.
    if (*size > kRatioGraceBytes && *size / kMaxRatio > packed)
        return fail(bomb, true);
    return qint64(index);
}

std::unique_ptr<QIODevice> ZipArchive::openEntry(const QString &name, QString *error)
{
    qint64 size = 0;
    const qint64 index = checkedEntry(name, true, &size, error);
    if (index < 0)
        return nullptr;
    zip_file_t *file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!file) {
        if (error)
            *error = QString::fromUtf16(kDamaged);
        return nullptr;
    }
    return std::make_unique<EntryDevice>(file, size);
}

bool ZipArchive::read(const QString &name, QByteArray *bytes, QString *error)
{
    qint64 size = 0;
    const qint64 index = checkedEntry(name, false, &size, error);
    if (index < 0)
        return false;
    auto fail = [&] {
        if (error)
            *error = QString::fromUtf16(kDamaged);
        return false;
    };
    zip_file_t *file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!file)
        return fail();
    QByteArray out;
    // The buffer takes the declared size, already capped by kMaxEntryBytes, and is filled in
    // place.
    out.resize(size);
    qint64 got = 0;
    bool ok = true;
    while (true) {
        // Ask for one byte more than declared, so that an entry that lies about its size is caught.
        char probe[1];
        const qint64 want = size - got;
        const zip_int64_t n = want > 0 ? zip_fread(file, out.data() + got, zip_uint64_t(want))
                                       : zip_fread(file, probe, 1);
        if (n < 0) {
            ok = false;
            break;
        }
        // A 0 before the buffer is full means the entry is shorter than declared, which got !=
        // size catches.
        if (n == 0)
            break;
        if (want == 0) {
            ok = false; // more data than declared
            break;
        }
        got += n;
    }
    zip_fclose(file);
    if (!ok || got != size)
        return fail();
    // Only complete reads count toward kMaxTotalBytes.
    m_totalRead += size;
    *bytes = std::move(out);
    return true;
}

} // namespace calvex

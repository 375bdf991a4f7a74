#pragma once
// ZipArchive: reads entries of a zip archive held in memory (libzip), for the .xlsx reader.
//
// Guard rule against zip bombs: an entry is refused before any byte is inflated when it declares
// more than 100 times its compressed size once above 1 MiB, or more than it may take: 128 MiB for an
// entry held whole (all of those together at most 512 MiB), 1 GiB for one read as a stream (never
// held, so only its reading time counts: a worksheet of a million rows inflates beyond 128 MiB).
// While inflating, an entry may not grow beyond what it declared. A refused entry yields a message
// that names the reason.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <memory>

typedef struct zip zip_t;

namespace calvex {

class ZipArchive {
public:
    static constexpr qint64 kMaxEntryBytes = qint64(128) << 20;
    static constexpr qint64 kMaxStreamedEntryBytes = qint64(1) << 30;
    static constexpr qint64 kMaxTotalBytes = qint64(512) << 20;
    static constexpr qint64 kMaxRatio = 100;
    static constexpr qint64 kRatioGraceBytes = qint64(1) << 20;

    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // Opens the archive in data (kept by the archive). False when it is no consistent zip archive.
    bool open(const QByteArray &data);
    // The names of the entries in the order the archive holds them.
    QStringList names() const;
    // Whether an entry of this name exists (names compared without regard to case).
    bool contains(const QString &name) const;
    // The entry's bytes; false with a message when it is missing, damaged or refused by the guard.
    bool read(const QString &name, QByteArray *bytes, QString *error);
    // The entry as a sequential device that inflates as it is read, for entries too large to hold
    // inflated at once. The guard checks the declared sizes before any byte; reading fails (the device
    // reports an error) when the entry inflates beyond what it declared or is damaged. The device must
    // not outlive the archive. Null with a message as for read().
    std::unique_ptr<QIODevice> openEntry(const QString &name, QString *error);

    // True when the last refusal was the zip-bomb guard (not a damaged or missing entry).
    bool refusedAsBomb() const { return m_bomb; }

private:
    // The entry's index after the guard's checks of its declared sizes; -1 with a message.
    qint64 checkedEntry(const QString &name, bool streamed, qint64 *size, QString *error);

    QByteArray m_data;
    zip_t *m_zip = nullptr;
    qint64 m_totalRead = 0;
    bool m_bomb = false;
};

} // namespace calvex

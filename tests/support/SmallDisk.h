#pragma once
// A real small disk for tests of writes that run out of room: a tmpfs of the given size mounted on a
// temporary folder for the life of the object. Mounting needs root; elsewhere isMounted() is false and
// skipReason() says why in one line (use CALVEX_NEED_SMALL_DISK). fill() takes the free room but
// `leave` bytes with a filler file, so that the next write fails part-way or at once; unfill() gives
// the room back.
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace calvex::test {

class SmallDisk {
public:
    explicit SmallDisk(qint64 bytes = 4 * 1024 * 1024)
    {
        if (::geteuid() != 0) {
            m_reason = QStringLiteral("mounting a small tmpfs needs root");
            return;
        }
        if (!m_dir.isValid()) {
            m_reason = QStringLiteral("no temporary folder for the small disk");
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
        if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, options.constData()) != 0) {
            m_reason = QStringLiteral("mounting a small tmpfs failed: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        m_mounted = true;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    QString skipReason() const { return m_reason; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    qint64 freeBytes() const
    {
        struct statvfs st;
        if (::statvfs(QFile::encodeName(m_dir.path()).constData(), &st) != 0)
            return -1;
        return qint64(st.f_bavail) * qint64(st.f_frsize);
    }

    // Writes the filler until the disk is full, then gives back `leave` bytes (whole pages).
    bool fill(qint64 leave = 0)
    {
        const QByteArray name = QFile::encodeName(filePath(kFiller));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0)
            return false;
        const QByteArray block(64 * 1024, 'x');
        qint64 size = 0;
        for (;;) {
            const ssize_t n = ::write(fd, block.constData(), size_t(block.size()));
            if (n > 0) {
                size += n;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            break;
        }
        // Smaller pieces fill the last partial block.
        for (;;) {
            const ssize_t n = ::write(fd, block.constData(), 512);
            if (n <= 0)
                break;
            size += n;
        }
        bool ok = errno == ENOSPC || errno == EFBIG;
        size = std::max<qint64>(0, ::lseek(fd, 0, SEEK_END));
        if (ok && leave > 0)
            ok = ::ftruncate(fd, std::max<qint64>(0, size - leave)) == 0;
        ::close(fd);
        return ok;
    }
    void unfill() { QFile::remove(filePath(kFiller)); }

    // The files of the disk (hidden ones included) but the filler.
    QStringList files(const QString &folder = QString()) const
    {
        QStringList names = QDir(folder.isEmpty() ? path() : folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        names.removeAll(kFiller);
        return names;
    }

    static inline const QString kFiller = QStringLiteral("filler.bin");

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_reason;
};

} // namespace calvex::test

// Declares `disk`, a mounted small disk, or skips the test with the reason.
#define CALVEX_NEED_SMALL_DISK(disk, ...)                                                                     \
    ::calvex::test::SmallDisk disk{__VA_ARGS__};                                                             \
    if (!disk.isMounted())                                                                                   \
        QSKIP(qPrintable(disk.skipReason()));

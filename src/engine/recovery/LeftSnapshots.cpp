#include "engine/recovery/LeftSnapshots.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>

#include <algorithm>

namespace calvex {

struct LeftSnapshots::Claim {
    QString session;
    QLockFile lock;
    explicit Claim(const QString &session, const QString &lockPath) : session(session), lock(lockPath) {}
};

namespace {

// Deletes the run's files that no record names any more, the hidden temporary files of writes it did
// not finish among them.
void cleanSession(const QDir &dir, const QString &session)
{
    const QStringList files = dir.entryList({session + QStringLiteral("_*"), u'.' + session + QStringLiteral("_*")},
                                            QDir::Files | QDir::Hidden);
    QSet<QString> named;
    for (const QString &file : files) {
        RecoveryRecord record;
        if (RecoveryRecord::isRecordName(file) && RecoveryRecord::read(dir.filePath(file), record)
            && QFileInfo::exists(dir.filePath(record.snapshotFile)))
            named << file << record.snapshotFile;
    }
    for (const QString &file : files)
        if (!named.contains(file))
            QFile::remove(dir.filePath(file));
}

} // namespace

LeftSnapshots::LeftSnapshots(const QString &folder) : m_folder(folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return;
    QSet<QString> sessions;
    for (const QString &file : dir.entryList(QDir::Files | QDir::Hidden))
        if (const QString session = RecoveryRecord::sessionOf(file); !session.isEmpty())
            sessions << session;
    for (const QString &session : std::as_const(sessions)) {
        auto claim = std::make_unique<Claim>(session, dir.filePath(RecoveryRecord::lockName(session)));
        claim->lock.setStaleLockTime(0); // only a lock whose process has ended is stale
        if (!claim->lock.tryLock(0))
            continue; // that program is running (or another one has just claimed it)
        // What the run left may still be a file in the middle of being written; only records count.
        cleanSession(dir, session);
        bool any = false;
        for (const QString &file : dir.entryList({session + QStringLiteral("_*.rec")}, QDir::Files)) {
            LeftSnapshot entry;
            entry.session = session;
            entry.recordPath = dir.filePath(file);
            if (!RecoveryRecord::read(entry.recordPath, entry.record))
                continue;
            entry.snapshotPath = dir.filePath(entry.record.snapshotFile);
            m_entries << entry;
            any = true;
        }
        if (any)
            m_claims.push_back(std::move(claim));
        // A run with nothing to offer: its lock goes with the claim.
    }
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const LeftSnapshot &a, const LeftSnapshot &b) { return a.record.time > b.record.time; });
}

LeftSnapshots::~LeftSnapshots()
{
    const QDir dir(m_folder);
    for (const auto &claim : m_claims)
        cleanSession(dir, claim->session);
    // Releasing removes the lock files: the runs' remaining snapshots are offered again next time.
}

void LeftSnapshots::discard(const LeftSnapshot &entry)
{
    QFile::remove(entry.snapshotPath);
    QFile::remove(entry.recordPath);
    m_entries.removeIf([&](const LeftSnapshot &e) { return e.recordPath == entry.recordPath; });
}

} // namespace calvex

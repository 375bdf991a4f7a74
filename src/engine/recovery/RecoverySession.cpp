/*
 * Gives this program run its own id and lock file in the recovery folder and does all snapshot
 * file work on one worker thread that runs queued jobs in order. The window thread hands out
 * document keys and generation numbers and posts closures. The worker writes the snapshot, then
 * the record, and only then deletes the previous snapshot, keeping in written the file each
 * document's record names. write returns a ticket the caller polls, adopt blocks until the queue
 * is empty, and the destructor lets the queue drain before deleting every file that carries the
 * id.
 */
#include "engine/recovery/RecoverySession.h"

#include "engine/gridfile/TZcGridFile.h"
#include "engine/recovery/LeftSnapshots.h"
#include "engine/sheet/Sheet.h"
#include "engine/util/FileReplacer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace calvex {

struct RecoverySession::Private {
    QDir dir;
    QString id;
    std::unique_ptr<QLockFile> lock;
    int nextDocument = 0;
    // Generations only grow, so each new snapshot gets a name different from the one the current
    // record names, and both files exist until the new record is in place.
    std::map<int, int> generations;   // window thread: last generation handed out per document

    // Worker side: the snapshot file each document's record names.
    std::map<int, QString> written;

    // The mutex guards queue, busy and stopping; written is touched only from jobs, all of which
    // run on the worker.
    std::mutex mutex;
    std::condition_variable wake, idle;
    std::deque<std::function<void()>> queue;
    bool busy = false;
    bool stopping = false;
    std::thread worker;

    void run()
    {
        std::unique_lock guard(mutex);
        for (;;) {
            wake.wait(guard, [this] { return stopping || !queue.empty(); });
            // The queue is empty on waking only when stopping is set, so jobs queued before the
            // stop still run before the thread returns.
            if (queue.empty())
                return;
            std::function<void()> job = std::move(queue.front());
            queue.pop_front();
            // busy covers the time the job runs unlocked, so waitForIdle cannot return between the
            // pop and the end of the job.
            busy = true;
            guard.unlock();
            job();
            job = nullptr; // the sheet copy is freed here, off the window's thread
            guard.lock();
            busy = false;
            if (queue.empty())
                idle.notify_all();
        }
    }

    void post(std::function<void()> job)
    {
        {
            std::lock_guard guard(mutex);
            queue.push_back(std::move(job));
        }
        wake.notify_one();
    }

    void waitForIdle()
    {
        std::unique_lock guard(mutex);
        idle.wait(guard, [this] { return queue.empty() && !busy; });
    }

    void removeFiles(int doc)
    {
        QFile::remove(dir.filePath(RecoveryRecord::recordName(id, doc)));
        if (auto it = written.find(doc); it != written.end()) {
            QFile::remove(dir.filePath(it->second));
            written.erase(it);
        }
    }
};

RecoverySession::RecoverySession(const QString &folder) : d(std::make_unique<Private>())
{
    // If the folder cannot be made, lock stays null, no worker starts and every later call sees an
    // inactive session.
    if (!QDir().mkpath(folder))
        return;
    d->dir = QDir(folder);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
    const QString pid = QString::number(QCoreApplication::applicationPid());
    // Tries up to 100 ids: the stamp and pid (for example "<stamp>-812"), then "<stamp>-812-1",
    // "<stamp>-812-2" and so on while earlier ones are taken.
    for (int attempt = 0; attempt < 100 && !d->lock; ++attempt) {
        const QString id = stamp + u'-' + pid + (attempt ? u'-' + QString::number(attempt) : QString());
        // An id that already has files belongs to another run.
        if (!d->dir.entryList({id + QStringLiteral("_*"), RecoveryRecord::lockName(id)}, QDir::Files).isEmpty())
            continue;
        auto lock = std::make_unique<QLockFile>(d->dir.filePath(RecoveryRecord::lockName(id)));
        lock->setStaleLockTime(0); // a live program's lock never goes stale with age
        if (lock->tryLock(0)) {
            d->id = id;
            d->lock = std::move(lock);
        }
    }
    // The worker exists only when a lock was taken, which is why the destructor and isActive go by
    // d->lock.
    if (d->lock)
        d->worker = std::thread([p = d.get()] { p->run(); });
}

RecoverySession::~RecoverySession()
{
    if (!d->lock)
        return;
    {
        std::lock_guard guard(d->mutex);
        d->stopping = true;
    }
    d->wake.notify_one();
    // join returns only after the queued jobs have run, so no job can recreate files after the
    // deletion below.
    d->worker.join();
    // The program ends normally: nothing of it is left to recover.
    const QStringList files = d->dir.entryList({d->id + QStringLiteral("_*")}, QDir::Files | QDir::Hidden);
    for (const QString &file : files)
        QFile::remove(d->dir.filePath(file));
    // The lock is released last, so no other run can claim these files while they are being
    // deleted.
    d->lock->unlock();
}

bool RecoverySession::isActive() const
{
    return d->lock != nullptr;
}

QString RecoverySession::folder() const
{
    return d->dir.absolutePath();
}

QString RecoverySession::id() const
{
    return d->id;
}

int RecoverySession::addDocument()
{
    // Keys start at 1 and are never reused within a run.
    return ++d->nextDocument;
}

RecoverySession::Ticket RecoverySession::write(int doc, std::shared_ptr<Sheet> sheet, const RecoveryRecord &info)
{
    auto state = std::make_shared<std::atomic<Write>>(Write::Pending);
    if (!isActive()) {
        state->store(Write::Failed);
        return state;
    }
    // The generation is taken on the caller's thread before posting, so generations follow the
    // order of the calls.
    const int generation = ++d->generations[doc];
    d->post([p = d.get(), doc, generation, sheet = std::move(sheet), info, state] {
        RecoveryRecord record = info;
        record.snapshotFile = RecoveryRecord::snapshotName(p->id, doc, generation);
        const QString snapshot = p->dir.filePath(record.snapshotFile);
        bool ok = FileReplacer::replace(snapshot, [&sheet](QIODevice &out) {
                      return TZcGridFile(*sheet).SaveToStream(out, true);
                  }).ok();
        // If the record cannot be written, the new snapshot is deleted; the old record still names
        // the old snapshot, which is left untouched.
        if (ok && !record.write(p->dir.filePath(RecoveryRecord::recordName(p->id, doc)))) {
            QFile::remove(snapshot);
            ok = false;
        }
        if (ok) {
            // The previous snapshot is deleted only after the record has moved to the new one.
            if (auto it = p->written.find(doc); it != p->written.end() && it->second != record.snapshotFile)
                QFile::remove(p->dir.filePath(it->second));
            p->written[doc] = record.snapshotFile;
        }
        state->store(ok ? Write::Done : Write::Failed);
    });
    return state;
}

void RecoverySession::remove(int doc)
{
    if (isActive())
        d->post([p = d.get(), doc] { p->removeFiles(doc); });
}

bool RecoverySession::adopt(int doc, const LeftSnapshot &left, const QString &caption)
{
    if (!isActive())
        return false;
    const int generation = ++d->generations[doc];
    bool ok = false;
    // left, caption and ok are captured by reference; the waitForIdle below keeps them alive until
    // the job has run.
    d->post([p = d.get(), doc, generation, &left, &caption, &ok] {
        // Our record first, then the file moves under it, then the old record goes: a crash at any
        // point leaves one record naming an existing snapshot.
        RecoveryRecord record = left.record;
        record.caption = caption;
        record.snapshotFile = RecoveryRecord::snapshotName(p->id, doc, generation);
        const QString ownRecord = p->dir.filePath(RecoveryRecord::recordName(p->id, doc));
        if (!record.write(ownRecord))
            return;
        // If the move fails, the record just written is removed, so it never names a snapshot that
        // is missing.
        if (!QFile::rename(left.snapshotPath, p->dir.filePath(record.snapshotFile))) {
            QFile::remove(ownRecord);
            return;
        }
        QFile::remove(left.recordPath);
        p->written[doc] = record.snapshotFile;
        ok = true;
    });
    // This waits for every job queued so far, not just this one, before ok is read.
    d->waitForIdle();
    return ok;
}

void RecoverySession::waitForIdle()
{
    if (isActive())
        d->waitForIdle();
}

} // namespace calvex

// Recovery snapshots inside one program: when the tracker writes (only with unsaved changes, only
// after a change, at most once per gap), that saving removes the snapshot, that a normal end leaves
// nothing, that a running program's snapshots are never offered, that a run whose lock is gone is
// offered once claimed and again when neither restored nor discarded, that adopting moves a left
// snapshot under this run, and that a disk refusing the write keeps the previous snapshot silently
// until a later tick succeeds.
#include "engine/gridfile/TZcGridFile.h"
#include "engine/recovery/LeftSnapshots.h"
#include "engine/recovery/RecoverySession.h"
#include "engine/recovery/SnapshotTracker.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/Sheet.h"
#include "support/LeftRun.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace calvex;
using namespace std::chrono_literals;

namespace {

using Clock = SnapshotTracker::Clock;

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

QString snapshotText(const QString &path, int col, int row)
{
    Sheet sheet;
    if (TZcGridFile(sheet).LoadFromFile(path, 0, false).status != TZcLoadResult::Ok)
        return QStringLiteral("<unreadable>");
    return sheet.text(col, row);
}

// The record of `doc` in `session`, or an empty one.
RecoveryRecord recordOf(const RecoverySession &session, int doc)
{
    RecoveryRecord record;
    RecoveryRecord::read(QDir(session.folder()).filePath(RecoveryRecord::recordName(session.id(), doc)), record);
    return record;
}

// What the document's snapshot holds in the item-name cell of row 1.
QString snapshotName(const RecoverySession &session, int doc)
{
    const RecoveryRecord record = recordOf(session, doc);
    return record.snapshotFile.isEmpty() ? QStringLiteral("<none>")
                                         : snapshotText(QDir(session.folder()).filePath(record.snapshotFile), Col::Name, 1);
}

// Lets the tracker see its finished write.
void settle(RecoverySession &session, SnapshotTracker &tracker, Clock::time_point now)
{
    session.waitForIdle();
    tracker.tick(true, QString(), QString(), now);
}

} // namespace

class RecoverySessionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void snapshotsFollowChangesAndTheGap()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("恢复文件"));
        RecoverySession session(folder);
        QVERIFY(session.isActive());
        Sheet sheet(12, 5);
        SnapshotTracker tracker(session, sheet);
        const Clock::time_point t0 = Clock::now();

        // Unmodified: nothing is written.
        QVERIFY(!tracker.tick(false, QStringLiteral("未命名文件1"), QString(), t0));
        sheet.setText(Col::Name, 1, QStringLiteral("一"));
        QVERIFY(tracker.tick(true, QStringLiteral("未命名文件1"), QString(), t0));
        settle(session, tracker, t0);
        QVERIFY(tracker.hasSnapshot());
        QCOMPARE(snapshotName(session, tracker.document()), QStringLiteral("一"));
        QCOMPARE(recordOf(session, tracker.document()).caption, QStringLiteral("未命名文件1"));
        QVERIFY(recordOf(session, tracker.document()).originalPath.isEmpty());

        // Changes that go on are kept every ten seconds: one within the gap waits, after it the
        // snapshot follows, replacing the old file.
        sheet.setText(Col::Name, 1, QStringLiteral("二"));
        QVERIFY(!tracker.tick(true, QStringLiteral("未命名文件1"), QString(), t0 + 1s));
        QVERIFY(!tracker.tick(true, QStringLiteral("未命名文件1"), QString(), t0 + 9s));
        QCOMPARE(snapshotName(session, tracker.document()), QStringLiteral("一"));
        QVERIFY(tracker.tick(true, QStringLiteral("/d/工程.Fac"), QStringLiteral("/d/工程.Fac"), t0 + 10s));
        settle(session, tracker, t0 + 10s);
        QCOMPARE(snapshotName(session, tracker.document()), QStringLiteral("二"));
        QCOMPARE(recordOf(session, tracker.document()).originalPath, QStringLiteral("/d/工程.Fac"));
        QCOMPARE(filesIn(folder).filter(QStringLiteral(".Fac")).size(), 1);

        // Moving the current cell is no change; no change, no snapshot however long it waits.
        sheet.setCurrent(3, 2);
        QVERIFY(!tracker.tick(true, QString(), QString(), t0 + 600s));

        // Saved: the snapshot goes.
        tracker.tick(false, QString(), QString(), t0 + 601s);
        session.waitForIdle();
        QCOMPARE(filesIn(folder), QStringList{RecoveryRecord::lockName(session.id())});
        QVERIFY(!tracker.hasSnapshot());

        // Modified again by something the sheet did not report (a header dialog, say): written at
        // once, the first change after the save owing nothing to the gap.
        QVERIFY(tracker.tick(true, QString(), QString(), t0 + 602s));
        settle(session, tracker, t0 + 602s);
        QVERIFY(tracker.hasSnapshot());
    }

    void normalEndLeavesNothingAndRunningProgramsKeepTheirs()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("恢复文件"));
        Sheet a(12, 3), b(12, 3);
        a.setText(Col::Name, 1, QStringLiteral("甲"));
        b.setText(Col::Name, 1, QStringLiteral("乙"));
        {
            RecoverySession first(folder), second(folder);
            QVERIFY(first.isActive() && second.isActive());
            QVERIFY(first.id() != second.id());
            SnapshotTracker ta(first, a), tb(second, b);
            QVERIFY(ta.tick(true, QStringLiteral("甲.Fac"), QString()));
            QVERIFY(tb.tick(true, QStringLiteral("乙.Fac"), QString()));
            first.waitForIdle();
            second.waitForIdle();
            // Two programs running: neither offers the other's snapshots, and looking changes nothing.
            const QStringList files = filesIn(folder);
            QCOMPARE(files.size(), 6);
            {
                LeftSnapshots left(folder);
                QVERIFY(left.entries().isEmpty());
            }
            QCOMPARE(filesIn(folder), files);
        }
        QVERIFY2(filesIn(folder).isEmpty(), qPrintable(filesIn(folder).join(u' ')));
        LeftSnapshots left(folder);
        QVERIFY(left.entries().isEmpty());
    }

    void leftRunsAreOfferedUntilHandled()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("恢复文件"));
        const QDateTime time(QDate(2026, 12, 1), QTime(9, 30));
        const QString run = QStringLiteral("20261201093000000-4242");
        QVERIFY(test::leaveRun(folder, run, 1, QStringLiteral("/d/一号楼.Fac"), QStringLiteral("/d/一号楼.Fac"), QStringLiteral("一号"), time));
        QVERIFY(test::leaveRun(folder, run, 2, QStringLiteral("未命名文件2"), QString(), QStringLiteral("二号"), time));
        // A run that died before its first snapshot finished: only a half-written file, nothing to offer.
        QFile half(QDir(folder).filePath(QStringLiteral("20261130080000000-77_1_1.Fac.Xy9")));
        QVERIFY(half.open(QIODevice::WriteOnly));
        half.close();
        // Not ours: left alone.
        QFile foreign(QDir(folder).filePath(QStringLiteral("说明.txt")));
        QVERIFY(foreign.open(QIODevice::WriteOnly));
        foreign.close();

        QStringList captions;
        {
            LeftSnapshots left(folder);
            for (const LeftSnapshot &e : left.entries())
                captions << e.record.caption;
            captions.sort();
            QCOMPARE(captions, (QStringList{QStringLiteral("/d/一号楼.Fac"), QStringLiteral("未命名文件2")}));
            // While claimed, a second program starting now gets none of them.
            LeftSnapshots other(folder);
            QVERIFY(other.entries().isEmpty());
        }
        // Neither restored nor discarded: offered again; the half-written files are gone.
        {
            LeftSnapshots left(folder);
            QCOMPARE(left.entries().size(), 2);
            QCOMPARE(filesIn(folder).filter(QStringLiteral(".Fac.")).size(), 0);
            QStringList names;
            for (const LeftSnapshot &e : left.entries())
                names << snapshotText(e.snapshotPath, Col::Name, 1);
            names.sort();
            QCOMPARE(names, (QStringList{QStringLiteral("一号"), QStringLiteral("二号")}));

            // Restore one (adopted by this run), discard the other.
            RecoverySession session(folder);
            Sheet sheet;
            SnapshotTracker tracker(session, sheet);
            const LeftSnapshot restored = left.entries().first();
            const QString expected = snapshotText(restored.snapshotPath, Col::Name, 1);
            QVERIFY(session.adopt(tracker.document(), restored, QStringLiteral("未命名文件3")));
            QVERIFY(!QFile::exists(restored.snapshotPath));
            QCOMPARE(snapshotName(session, tracker.document()), expected);
            QCOMPARE(recordOf(session, tracker.document()).caption, QStringLiteral("未命名文件3"));
            QCOMPARE(recordOf(session, tracker.document()).originalPath, restored.record.originalPath);
            QCOMPARE(recordOf(session, tracker.document()).time, restored.record.time);
            left.discard(left.entries().last());
        }
        // The dead run is gone, and this run ended normally: only the foreign file remains.
        QCOMPARE(filesIn(folder), QStringList{QStringLiteral("说明.txt")});
    }

    // A lock written by hand for a program that still runs, its time set far back: its snapshots
    // stay unclaimed however old the lock looks, and its files stay as they are.
    void oldLockOfALiveProgramKeepsItsSnapshots()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("恢复文件"));
        const QString run = QStringLiteral("20200101080000000-31337");
        QVERIFY(test::leaveRun(folder, run, 1, QStringLiteral("/d/一号楼.Fac"), QStringLiteral("/d/一号楼.Fac"),
                               QStringLiteral("一号"), QDateTime(QDate(2020, 1, 1), QTime(8, 5))));
        QProcess alive;
        alive.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(alive.waitForStarted());
        const QString lockPath = QDir(folder).filePath(RecoveryRecord::lockName(run));
        {
            QFile lock(lockPath);
            QVERIFY(lock.open(QIODevice::WriteOnly));
            lock.write(QByteArray::number(alive.processId()) + "\nsleep\n" + QSysInfo::machineHostName().toUtf8() + '\n');
        }
        {
            QFile lock(lockPath);
            QVERIFY(lock.open(QIODevice::ReadWrite));
            const QDateTime longAgo(QDate(2020, 1, 1), QTime(8, 0));
            QVERIFY(lock.setFileTime(longAgo, QFileDevice::FileModificationTime));
            QVERIFY(lock.setFileTime(longAgo, QFileDevice::FileAccessTime));
        }
        const QStringList before = filesIn(folder);
        {
            LeftSnapshots left(folder);
            QVERIFY(left.entries().isEmpty());
        }
        QCOMPARE(filesIn(folder), before);

        // Once that program has ended, the same lock is stale and the snapshot is offered.
        alive.kill();
        QVERIFY(alive.waitForFinished());
        LeftSnapshots left(folder);
        QCOMPARE(left.entries().size(), 1);
        QCOMPARE(left.entries().first().record.caption, QStringLiteral("/d/一号楼.Fac"));
    }

    // A full disk: the write fails part-way (the file size limit stands in for the full disk), the
    // previous snapshot and record stay, no temporary file is left, and a later tick writes it.
    void fullDiskKeepsThePreviousSnapshot()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("恢复文件"));
        RecoverySession session(folder);
        Sheet sheet(12, 3);
        sheet.setText(Col::Name, 1, QStringLiteral("小"));
        SnapshotTracker tracker(session, sheet, 0ms);
        QVERIFY(tracker.tick(true, QStringLiteral("未命名文件1"), QString()));
        settle(session, tracker, Clock::now());
        const RecoveryRecord before = recordOf(session, tracker.document());
        QCOMPARE(snapshotName(session, tracker.document()), QStringLiteral("小"));

        sheet.beginUpdate();
        sheet.setRowCount(20000);
        for (int r = 1; r < 20000; ++r)
            sheet.setText(Col::Formula, r, QStringLiteral("3.6*2.4*0.24[墙%1]").arg(r));
        sheet.endUpdate();
        sheet.setText(Col::Name, 1, QStringLiteral("大"));

        rlimit old{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit small = old;
        small.rlim_cur = 64 * 1024;
        auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool started = tracker.tick(true, QStringLiteral("未命名文件1"), QString());
        session.waitForIdle();
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previousHandler);
        QVERIFY(started);

        tracker.tick(true, QStringLiteral("未命名文件1"), QString(), Clock::now() - 1h); // collects the failure only
        QCOMPARE(tracker.completedWrites(), 1);
        QCOMPARE(recordOf(session, tracker.document()), before);
        QCOMPARE(snapshotName(session, tracker.document()), QStringLiteral("小"));
        QCOMPARE(filesIn(folder).size(), 3); // lock, record, snapshot

        QVERIFY(tracker.tick(true, QStringLiteral("未命名文件1"), QString()));
        settle(session, tracker, Clock::now());
        QCOMPARE(tracker.completedWrites(), 2);
        QCOMPARE(snapshotName(session, tracker.document()), QStringLiteral("大"));
        QCOMPARE(filesIn(folder).size(), 3);
    }
};

CALVEX_TEST(RecoverySessionTest)
#include "RecoverySessionTest.moc"

// Nothing typed is lost when the program dies: a child process edits a draft and keeps recovery
// snapshots of it, and is killed at random moments, often while a snapshot is being written. After
// every kill the next start must offer exactly one snapshot, which loads completely, shows the sheet
// as it was at one moment, and holds every edit the child had seen written to a snapshot. While the
// child runs, its snapshots are never offered.
//
// CALVEX_RECOVERY_ROWS and CALVEX_RECOVERY_KILLS change the draft size and the number of kills. The
// child is this executable, started with CALVEX_RECOVERY_CHILD naming the recovery folder.
#include "engine/gridfile/TZcGridFile.h"
#include "engine/recovery/LeftSnapshots.h"
#include "engine/recovery/RecoverySession.h"
#include "engine/recovery/SnapshotTracker.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/Sheet.h"
#include "support/ChildProcess.h"
#include "support/TestRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdlib>

using namespace calvex;
using test::envInt;

namespace {

const QString kCaption = QStringLiteral("/图纸/三号楼 土建.Fac");

void fillDraft(Sheet &sheet, int rows)
{
    sheet.beginUpdate();
    sheet.setColCount(12);
    sheet.setRowCount(rows + 1);
    for (int r = 1; r <= rows; ++r) {
        sheet.setText(Col::Name, r, QStringLiteral("砖墙-") + QString::number(r));
        sheet.setText(Col::Formula, r, QStringLiteral("3.6*2.4*0.24[墙%1]").arg(r));
    }
    sheet.endUpdate();
}

// Edit k writes "E<k>" into the remark cell of row 1 + k % rows.
void edit(Sheet &sheet, int rows, int k)
{
    sheet.setText(Col::Remark, 1 + k % rows, QStringLiteral("E") + QString::number(k));
}

// The highest edit the sheet holds when it is the draft as it stood after one edit; -1 with `why`
// set when rows are missing, the draft is damaged or the edits do not belong to one moment.
int lastEdit(const Sheet &sheet, int rows, QString &why)
{
    if (sheet.rowCount() != rows + 1) {
        why = QStringLiteral("rows: %1").arg(sheet.rowCount());
        return -1;
    }
    int last = -1;
    for (int r = 1; r <= rows; ++r) {
        if (sheet.text(Col::Name, r) != QStringLiteral("砖墙-") + QString::number(r)) {
            why = QStringLiteral("row %1 damaged").arg(r);
            return -1;
        }
        const QString remark = sheet.text(Col::Remark, r);
        if (!remark.isEmpty())
            last = std::max(last, remark.mid(1).toInt());
    }
    // After edit `last` every row holds the latest edit that fell on it.
    for (int r = 1; r <= rows; ++r) {
        const int k = last - ((last - (r - 1)) % rows + rows) % rows;
        const QString expected = k >= 0 ? QStringLiteral("E") + QString::number(k) : QString();
        if (sheet.text(Col::Remark, r) != expected) {
            why = QStringLiteral("row %1 holds %2, expected %3").arg(r).arg(sheet.text(Col::Remark, r), expected);
            return -1;
        }
    }
    return last;
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

class RecoveryCrashTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // In the child: edit the draft, snapshot it through the tracker, log each completed snapshot
        // with the last edit it holds, until killed.
        const QString folder = qEnvironmentVariable("CALVEX_RECOVERY_CHILD");
        if (folder.isEmpty())
            return;
        const int rows = envInt("CALVEX_RECOVERY_ROWS", 10000);
        RecoverySession session(folder);
        if (!session.isActive())
            std::_Exit(3);
        Sheet sheet;
        fillDraft(sheet, rows);
        SnapshotTracker tracker(session, sheet, std::chrono::milliseconds(15));
        QFile log(folder + QStringLiteral(".log"));
        if (!log.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            std::_Exit(4);
        int started = -1, reported = 0;
        for (int k = 0;; ++k) {
            edit(sheet, rows, k);
            const int before = started;
            if (tracker.tick(true, kCaption, kCaption))
                started = k;
            if (tracker.completedWrites() > reported) {
                reported = tracker.completedWrites();
                log.write(QByteArray::number(before) + '\n');
            }
            QThread::usleep(100);
        }
    }

    void killedWhileEditingLeavesACompleteSnapshot()
    {
        const int rows = envInt("CALVEX_RECOVERY_ROWS", 10000);
        const int kills = envInt("CALVEX_RECOVERY_KILLS", 12);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath(QStringLiteral("恢复文件"));
        const QString logPath = folder + QStringLiteral(".log");

        QStringList seen;
        for (int k = 0; k < kills; ++k) {
            QFile::remove(logPath);
            QProcess child;
            QVERIFY(test::startSelf(child, QStringLiteral("RecoveryCrashTest"),
                                    {{QStringLiteral("CALVEX_RECOVERY_CHILD"), folder},
                                     {QStringLiteral("CALVEX_RECOVERY_ROWS"), QString::number(rows)}}));
            // Wait for the first complete snapshot, and time a few to spread the kill over them.
            auto snapshotsLogged = [&] {
                QFile log(logPath);
                return log.open(QIODevice::ReadOnly) ? int(log.readAll().count('\n')) : 0;
            };
            QElapsedTimer wait;
            wait.start();
            const bool running = test::waitWhileRunning(child, [&] { return snapshotsLogged() >= 1; });
            QVERIFY2(running, "the editing child ended by itself");
            const qint64 first = wait.elapsed();
            while (snapshotsLogged() < 3 && wait.elapsed() < 60000)
                QThread::msleep(2);
            const int span = int(std::max<qint64>(20, (wait.elapsed() - first)));

            // A running program's snapshots are not offered (nor touched: they are found after the kill).
            {
                LeftSnapshots left(folder);
                QVERIFY(left.entries().isEmpty());
            }

            QThread::msleep(QRandomGenerator::global()->bounded(span));
            child.kill();
            QVERIFY(child.waitForFinished());

            QFile log(logPath);
            QVERIFY(log.open(QIODevice::ReadOnly));
            const QList<QByteArray> lines = log.readAll().split('\n');
            const int written = lines.size() >= 2 ? lines[lines.size() - 2].toInt() : -1;
            QVERIFY(written >= 0);

            {
                LeftSnapshots left(folder);
                QCOMPARE(left.entries().size(), 1);
                const LeftSnapshot entry = left.entries().first();
                QCOMPARE(entry.record.caption, kCaption);
                QCOMPARE(entry.record.originalPath, kCaption);
                Sheet recovered;
                const TZcLoadResult result = TZcGridFile(recovered).LoadFromFile(entry.snapshotPath, 0, false);
                QVERIFY2(result.ok(), qPrintable(result.message));
                QString why;
                const int found = lastEdit(recovered, rows, why);
                QVERIFY2(found >= written, qPrintable(QStringLiteral("kill %1: snapshot holds edit %2, %3 was written; %4")
                                                          .arg(k).arg(found).arg(written).arg(why)));
                seen << QStringLiteral("%1≥%2").arg(found).arg(written);

                // Discarding leaves nothing of the dead run behind: no record, snapshot, half-written file or lock.
                left.discard(entry);
                QVERIFY(left.entries().isEmpty());
            }
            QVERIFY2(filesIn(folder).isEmpty(), qPrintable(filesIn(folder).join(u' ')));
        }
        qInfo("%d rows, %d kills, recovered edit ≥ last written: %s", rows, kills, qPrintable(seen.join(u' ')));
    }
};

CALVEX_TEST(RecoveryCrashTest)
#include "RecoveryCrashTest.moc"

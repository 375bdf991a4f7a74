// Killing the program while it saves never leaves a damaged document: a child process saves two
// different drafts over the same path again and again and is killed at random moments; after each
// kill the document at the path must load completely as one of the two.
//
// CALVEX_SAFESAVE_ROWS and CALVEX_SAFESAVE_KILLS change the draft size and the number of kills
// (defaults keep the test short). The child is this executable, started with CALVEX_SAFESAVE_CHILD.
#include "engine/config/Settings.h"
#include "engine/gridfile/TZcGridFile.h"
#include "engine/sheet/DocumentFiles.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/Sheet.h"
#include "support/ChildProcess.h"
#include "support/TestRegistry.h"

#include <QCoreApplication>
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

// A draft of `rows` data rows marked `tag` in its first and last row.
void fill(Sheet &sheet, int rows, const QString &tag)
{
    sheet.beginUpdate();
    sheet.setColCount(12);
    sheet.setRowCount(rows + 1);
    for (int r = 1; r <= rows; ++r) {
        sheet.setText(Col::Name, r, tag + QStringLiteral("-砖墙-") + QString::number(r));
        sheet.setText(Col::Formula, r, QStringLiteral("3.6*2.4*0.24[墙%1]").arg(r));
        sheet.setText(Col::Quantity, r, QStringLiteral("2.0736"));
    }
    sheet.endUpdate();
}

// "A" or "B" when the file loads completely as one of the two drafts, otherwise what went wrong.
QString identify(const QString &path, int rows)
{
    Sheet sheet;
    const TZcLoadResult result = TZcGridFile(sheet).LoadFromFile(path, 0, false);
    if (result.status != TZcLoadResult::Ok)
        return QStringLiteral("load: ") + result.message;
    if (sheet.rowCount() != rows + 1)
        return QStringLiteral("rows: %1").arg(sheet.rowCount());
    const QString first = sheet.text(Col::Name, 1), last = sheet.text(Col::Name, rows);
    const QString tag = first.left(1);
    if (first != tag + QStringLiteral("-砖墙-1") || last != tag + QStringLiteral("-砖墙-") + QString::number(rows))
        return QStringLiteral("mixed: ") + first + u' ' + last;
    return tag;
}

} // namespace

class SafeSaveCrashTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // In the child: save the two drafts in turn until killed.
        const QString target = qEnvironmentVariable("CALVEX_SAFESAVE_CHILD");
        if (target.isEmpty())
            return;
        const int rows = envInt("CALVEX_SAFESAVE_ROWS", 20000);
        Settings settings;
        settings.createBak = 0;
        Sheet a, b;
        fill(a, rows, QStringLiteral("A"));
        fill(b, rows, QStringLiteral("B"));
        QFile ready(target + QStringLiteral(".ready"));
        for (bool first = true;; first = !first) {
            if (!DocumentFiles::SaveGridToFile(first ? a : b, target, settings, nullptr))
                std::_Exit(3);
            if (!ready.exists() && ready.open(QIODevice::WriteOnly))
                ready.close();
        }
    }

    void killedWhileSavingLeavesACompleteDocument()
    {
        const int rows = envInt("CALVEX_SAFESAVE_ROWS", 20000);
        const int kills = envInt("CALVEX_SAFESAVE_KILLS", 12);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("工程.Fac"));
        {
            Sheet a;
            fill(a, rows, QStringLiteral("A"));
            Settings settings;
            settings.createBak = 0;
            QVERIFY(DocumentFiles::SaveGridToFile(a, path, settings, nullptr));
        }
        QCOMPARE(identify(path, rows), QStringLiteral("A"));

        // How long one save takes, so that kills spread over whole saves.
        QElapsedTimer clock;
        clock.start();
        {
            Sheet b;
            fill(b, rows, QStringLiteral("B"));
            Settings settings;
            settings.createBak = 0;
            QVERIFY(DocumentFiles::SaveGridToFile(b, path, settings, nullptr));
        }
        const int span = int(std::max<qint64>(20, clock.elapsed() * 3));

        QStringList seen;
        for (int k = 0; k < kills; ++k) {
            QFile::remove(path + QStringLiteral(".ready"));
            QProcess child;
            QVERIFY(test::startSelf(child, QStringLiteral("SafeSaveCrashTest"),
                                    {{QStringLiteral("CALVEX_SAFESAVE_CHILD"), path},
                                     {QStringLiteral("CALVEX_SAFESAVE_ROWS"), QString::number(rows)}}));
            // Wait until the child saves for real, then kill it somewhere within the next saves.
            const bool running = test::waitWhileRunning(child, [&] { return QFile::exists(path + QStringLiteral(".ready")); });
            QVERIFY2(running, "the saving child ended by itself");
            QThread::msleep(QRandomGenerator::global()->bounded(span));
            child.kill();
            QVERIFY(child.waitForFinished());
            const QString found = identify(path, rows);
            QVERIFY2(found == QLatin1String("A") || found == QLatin1String("B"),
                     qPrintable(QStringLiteral("after kill %1: %2").arg(k).arg(found)));
            seen << found;
        }
        qInfo("%d rows, %d kills, documents found: %s", rows, kills, qPrintable(seen.join(u' ')));
    }
};

CALVEX_TEST(SafeSaveCrashTest)
#include "SafeSaveCrashTest.moc"

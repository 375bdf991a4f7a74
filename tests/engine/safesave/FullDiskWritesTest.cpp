// Every write of the engine on a real full disk (a small tmpfs): saving, saving to another name, the
// exports .csv .xls .xlsx, the configuration file, the formula library, backups and recovery snapshots. Each is tried with a
// draft small enough to stay under any write buffer and with a large one that runs out part-way. The
// file that was there stays byte for byte, no temporary file is left, the message names the full disk,
// and once there is room again the same write succeeds.
#include "engine/calc/CustomFormulas.h"
#include "engine/config/IniFile.h"
#include "engine/config/PageInfo.h"
#include "engine/config/Settings.h"
#include "engine/excel/ExcelExport.h"
#include "engine/excel/WorkbookFile.h"
#include "engine/gridfile/TZcGridFile.h"
#include "engine/recovery/RecoverySession.h"
#include "engine/sheet/DocumentFiles.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/Sheet.h"
#include "engine/sheet/SheetHost.h"
#include "support/SmallDisk.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>

using namespace calvex;

namespace {

// A draft of `rows` rows whose every row carries `tag`.
std::unique_ptr<Sheet> draft(int rows, const QString &tag)
{
    // The loop fills rows 1 through rows, so the sheet is made with one row more than the data it
    // carries and row 0 is never written here.
    auto sheet = std::make_unique<Sheet>(12, rows + 1);
    // Every setText below falls between this call and endUpdate, so the two must stay paired on
    // this path.
    sheet->beginUpdate();
    for (int r = 1; r <= rows; ++r) {
        sheet->setText(Col::Name, r, tag + QStringLiteral("-砖墙-") + QString::number(r));
        // The factor cycles with r % 97. Row 5 gives "3.6*2.4*0.24[墙5]*5", and the next line
        // writes 2.0736*5 = 10.3680, the product of the formula. Row 97 gives factor 0 and
        // quantity 0.0000.
        sheet->setText(Col::Formula, r, QStringLiteral("3.6*2.4*0.24[墙%1]*%2").arg(r).arg(r % 97));
        sheet->setText(Col::Quantity, r, QString::number(2.0736 * (r % 97), 'f', 4));
    }
    sheet->endUpdate();
    return sheet;
}

// An unreadable or missing file yields a marker instead of failing here, so comparing it with real
// content fails with both values shown.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// One write path: writes `sheet` to `path`; false with the message shown on failure.
using Write = std::function<bool(const Sheet &sheet, const QString &path, QString *message)>;

// Any kind other than the three named, here "xls" and "xlsx", falls through to the last lambda.
// Those two share WorkbookFile::write and differ only in the file name the data table gives them.
Write writerFor(const QString &kind)
{
    if (kind == QLatin1String("save"))
        return [](const Sheet &sheet, const QString &path, QString *message) {
            Settings settings;
            // Zeroed here, unlike the backups test below, which keeps the default. The caller
            // compares the disk's whole file list before and after each write.
            settings.createBak = 0;
            // The host gathers every message the save shows. They are joined with '|' so that more
            // than one message would differ from the single expected string.
            RecordingHost host;
            // The draft comes in as const, and the save is made on this copy.
            Sheet copy(sheet);
            const bool ok = DocumentFiles::SaveGridToFile(copy, path, settings, &host);
            *message = host.messages.join(u'|');
            return ok;
        };
    if (kind == QLatin1String("save to a name"))
        return [](const Sheet &sheet, const QString &path, QString *message) {
            Sheet copy(sheet);
            TZcGridFile file(copy);
            const bool ok = file.SaveToFile(path, true);
            *message = file.errorString();
            return ok;
        };
    if (kind == QLatin1String("csv"))
        return [](const Sheet &sheet, const QString &path, QString *message) {
            // Passes one less than the sheet's row count, matching the rows that draft filled from
            // 1.
            return ExcelExport::write(sheet, sheet.rowCount() - 1, PageInfo(), path, message);
        };
    return [](const Sheet &sheet, const QString &path, QString *message) {
        return WorkbookFile::write(sheet, ExcelExport::sheetName(), path, message);
    };
}

} // namespace

// Each test writes once with room, fills the disk, expects the write to fail with the old bytes
// and file list unchanged, then frees the room and expects the same write to succeed.
class FullDiskWritesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writesOfDraftsAndExports_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("rows");
        QTest::addColumn<qint64>("leave"); // free bytes left on the disk before the write
        QTest::addColumn<QString>("message");
        // The %1 is filled with the path before comparing. The save message has no %, so it is
        // compared as it stands.
        const QString full = QStringLiteral("磁盘已满，无法写入文件：%1");
        const QString save = DocumentFiles::saveFailedMessage() + QStringLiteral("\n磁盘已满");
        const struct {
            const char *kind, *name;
            QString message;
        } paths[] = {
            {"save", "工程.Fac", save},
            {"save to a name", "工程.Fac", full},
            {"csv", "导出.csv", full},
            {"xls", "导出.xls", full},
            {"xlsx", "导出.xlsx", full},
        };
        // Each path gets two rows. The small one has 12 rows and no free bytes, so nothing fits.
        // The large one has 6000 rows and 16 KiB left, so writing starts and runs out part-way.
        for (const auto &p : paths) {
            QTest::addRow("%s, small", p.kind) << p.kind << p.name << 12 << qint64(0) << p.message;
            QTest::addRow("%s, large", p.kind) << p.kind << p.name << 6000 << qint64(16 * 1024) << p.message;
        }
    }
    void writesOfDraftsAndExports()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(int, rows);
        QFETCH(qint64, leave);
        QFETCH(QString, message);
        CALVEX_NEED_SMALL_DISK(disk, 16 * 1024 * 1024);
        const QString path = disk.filePath(name);
        const Write write = writerFor(kind);
        QString shown;
        // The first write, made with room, creates the old file. On failure, QVERIFY2 prints the
        // message that was shown.
        QVERIFY2(write(*draft(rows, QStringLiteral("旧")), path, &shown), qPrintable(shown));
        const QByteArray old = contents(path);
        // Taken after the first write, so anything that write legitimately leaves is part of the
        // expected list.
        const QStringList files = disk.files();

        // A different tag than the old draft, so the final comparison can tell that the rewrite
        // landed.
        const auto changed = draft(rows, QStringLiteral("新"));
        QVERIFY(disk.fill(leave));
        QVERIFY(!write(*changed, path, &shown));
        // For example, the template becomes "磁盘已满，无法写入文件：" followed by the path.
        QCOMPARE(shown, message.contains(u'%') ? message.arg(path) : message);
        QCOMPARE(contents(path), old);
        QCOMPARE(disk.files(), files);

        disk.unfill();
        QVERIFY2(write(*changed, path, &shown), qPrintable(shown));
        QVERIFY(contents(path) != old);
        // After the successful retry, the list still matches, so no temporary or extra file
        // remains.
        QCOMPARE(disk.files(), files);
    }

    // The configuration file: a key written on a full disk leaves the file as it was, small or large.
    void configurationFile_data()
    {
        QTest::addColumn<int>("keys");
        QTest::addColumn<qint64>("leave");
        QTest::newRow("small") << 3 << qint64(0);
        QTest::newRow("large") << 6000 << qint64(16 * 1024);
    }
    void configurationFile()
    {
        QFETCH(int, keys);
        QFETCH(qint64, leave);
        CALVEX_NEED_SMALL_DISK(disk);
        const QString path = disk.filePath(QStringLiteral("ZorqConfig.ini"));
        // Lines end in \r\n, and the whole file is compared byte for byte, so a rewrite that
        // changed line endings would also fail. A key like
        // "File5999=/home/user/docs/No5999.Fac\r\n" is 37 bytes, so 6000 keys make about 220 KB,
        // far over the 16 KiB left.
        QByteArray text = "[system]\r\nSaveTime=10\r\n[File]\r\n";
        for (int k = 0; k < keys; ++k)
            text += "File" + QByteArray::number(k) + "=/home/user/docs/No" + QByteArray::number(k) + ".Fac\r\n";
        // Written with a plain QFile rather than IniFile, so the starting bytes are exactly text.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(text) == text.size());
        f.close();

        QVERIFY(disk.fill(leave));
        IniFile ini(path);
        QVERIFY(!ini.writeString(QStringLiteral("system"), QStringLiteral("SaveTime"), QStringLiteral("5")));
        QCOMPARE(contents(path), text);
        QCOMPARE(disk.files(), QStringList{QStringLiteral("ZorqConfig.ini")});

        disk.unfill();
        // The retry uses the same IniFile object, so a failed write must not leave it unable to
        // write again.
        QVERIFY(ini.writeString(QStringLiteral("system"), QStringLiteral("SaveTime"), QStringLiteral("5")));
        QCOMPARE(ini.readString(QStringLiteral("system"), QStringLiteral("SaveTime")), QStringLiteral("5"));
        // A key the write did not touch is read back to show the rewrite kept the rest of the
        // file.
        QCOMPARE(ini.readString(QStringLiteral("File"), QStringLiteral("File0")), QStringLiteral("/home/user/docs/No0.Fac"));
    }

    // The formula library (Formula.dat) saved on a full disk keeps its old entries.
    void formulaLibrary_data()
    {
        QTest::addColumn<int>("entries");
        QTest::addColumn<qint64>("leave");
        QTest::newRow("small") << 3 << qint64(0);
        QTest::newRow("large") << 3000 << qint64(16 * 1024);
    }
    void formulaLibrary()
    {
        QFETCH(int, entries);
        QFETCH(qint64, leave);
        CALVEX_NEED_SMALL_DISK(disk);
        const QString path = disk.filePath(QStringLiteral("Formula.dat"));
        QVector<FormulaLibrary::Entry> list;
        // Entries differ only in their names. 3000 of them make a library well over the 16 KiB
        // left in the large case.
        for (int i = 0; i < entries; ++i)
            list.append({QStringLiteral("SM%1").arg(i), QStringLiteral("扇形的面积"), QStringLiteral("(J/360)*pi*R^2"),
                         QStringLiteral("J:角度,R:半径")});
        QString error;
        QVERIFY2(CustomFormulas::write(path, list, &error), qPrintable(error));
        const QByteArray old = contents(path);

        // Only the first name changes, which the final read checks to prove the new write landed.
        list.first().name = QStringLiteral("圆面积");
        QVERIFY(disk.fill(leave));
        QVERIFY(!CustomFormulas::write(path, list, &error));
        // This is the same wording as the export template above, with the path appended.
        QCOMPARE(error, QStringLiteral("磁盘已满，无法写入文件：") + path);
        QCOMPARE(contents(path), old);
        QCOMPARE(disk.files(), QStringList{QStringLiteral("Formula.dat")});

        disk.unfill();
        QVERIFY2(CustomFormulas::write(path, list, &error), qPrintable(error));
        QCOMPARE(CustomFormulas::read(path).first().name, QStringLiteral("圆面积"));
    }

    // A backup that does not fit is not made at all: no empty or cut copy beside the good ones.
    void backups_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<qint64>("leave");
        QTest::newRow("small") << 12 << qint64(0);
        QTest::newRow("large") << 6000 << qint64(16 * 1024);
    }
    void backups()
    {
        QFETCH(int, rows);
        QFETCH(qint64, leave);
        // The document lives outside the small disk and only the backups folder is on it, so
        // filling the disk hits backups alone.
        QTemporaryDir home;
        const QString path = home.filePath(QStringLiteral("工程.Fac"));
        CALVEX_NEED_SMALL_DISK(disk, 16 * 1024 * 1024);
        const QString backups = disk.filePath(QStringLiteral("备份工程"));
        Settings settings; // CreateBak 1
        // Each later call uses 60, 61 or 62 seconds on, so every backup attempt has its own time.
        const QDateTime when(QDate(2026, 1, 5), QTime(8, 0, 0));
        QVERIFY(DocumentFiles::SaveGridToFile(*draft(rows, QStringLiteral("旧")), path, settings, nullptr, backups, when));
        const QStringList before = disk.files(backups);
        QCOMPARE(before.size(), 1);
        const QByteArray first = contents(QDir(backups).filePath(before.first()));

        QVERIFY(disk.fill(leave));
        // The save must still succeed with the backup disk full. Any backup it tries is covered by
        // the file-list check after the explicit backup below.
        QVERIFY(DocumentFiles::SaveGridToFile(*draft(rows, QStringLiteral("新")), path, settings, nullptr, backups,
                                              when.addSecs(60))); // the document's own disk has room
        QVERIFY(!DocumentFiles::CreateBackup(path, settings, backups, when.addSecs(61)));
        QCOMPARE(disk.files(backups), before);
        QCOMPARE(contents(QDir(backups).filePath(before.first())), first);

        disk.unfill();
        QVERIFY(DocumentFiles::CreateBackup(path, settings, backups, when.addSecs(62)));
        // The first backup plus the one just made. The last entry is compared with the document
        // saved with the new rows.
        QCOMPARE(disk.files(backups).size(), 2);
        QCOMPARE(contents(QDir(backups).filePath(disk.files(backups).last())), contents(path));
    }

    // Recovery snapshots: a snapshot that does not fit keeps the previous snapshot and its record.
    void recoverySnapshots_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<qint64>("leave");
        QTest::newRow("small") << 12 << qint64(0);
        QTest::newRow("large") << 6000 << qint64(16 * 1024);
    }
    void recoverySnapshots()
    {
        QFETCH(int, rows);
        QFETCH(qint64, leave);
        CALVEX_NEED_SMALL_DISK(disk, 16 * 1024 * 1024);
        const QString folder = disk.filePath(QStringLiteral("恢复文件"));
        // The recovery folder sits on the small disk, so every snapshot and its record are subject
        // to the fill.
        RecoverySession session(folder);
        QVERIFY(session.isActive());
        const int doc = session.addDocument();
        RecoveryRecord info;
        info.caption = QStringLiteral("未命名文件1");
        info.time = QDateTime(QDate(2026, 1, 5), QTime(8, 0, 0));
        // The write is queued and returns a ticket. waitForIdle lets it finish before the ticket's
        // state is read.
        auto ticket = session.write(doc, std::shared_ptr<Sheet>(draft(rows, QStringLiteral("旧"))), info);
        session.waitForIdle();
        QCOMPARE(ticket->load(), RecoverySession::Write::Done);
        // Every file in the folder is kept with its bytes, so the failed write below must leave
        // each one unchanged, not just the snapshot.
        QStringList files = disk.files(folder);
        QHash<QString, QByteArray> before;
        for (const QString &f : files)
            before.insert(f, contents(QDir(folder).filePath(f)));

        QVERIFY(disk.fill(leave));
        // A later time, so this write describes a new snapshot rather than repeating the first.
        info.time = info.time.addSecs(10);
        ticket = session.write(doc, std::shared_ptr<Sheet>(draft(rows, QStringLiteral("新"))), info);
        session.waitForIdle();
        QCOMPARE(ticket->load(), RecoverySession::Write::Failed);
        QCOMPARE(disk.files(folder), files);
        for (const QString &f : files)
            QCOMPARE(contents(QDir(folder).filePath(f)), before.value(f));

        disk.unfill();
        // The same sheet contents and record that failed are written again, now with room, and
        // must finish as Done.
        ticket = session.write(doc, std::shared_ptr<Sheet>(draft(rows, QStringLiteral("新"))), info);
        session.waitForIdle();
        QCOMPARE(ticket->load(), RecoverySession::Write::Done);
    }
};

CALVEX_TEST(FullDiskWritesTest)
#include "FullDiskWritesTest.moc"

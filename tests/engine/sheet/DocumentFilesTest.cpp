// Saving through the companion file, backups, opening, and the first-save project name.
#include "support/TestRegistry.h"

#include "engine/config/Settings.h"
#include "engine/sheet/DocumentFiles.h"
#include "engine/sheet/ProjectHeader.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetDocument.h"
#include "engine/sheet/SheetHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace calvex;

class DocumentFilesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The file's name fills an empty 工程名称 only: a name the user gave is kept, every other field too.
    void projectNameFromTheFile_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("after");
        QTest::newRow("empty") << "|甲方|乙|表|1|0|0|0.00" << "工程1|甲方|乙|表|1|0|0|0.00";
        QTest::newRow("blanks only") << "  |||表|0|0|0|0.00" << "工程1|||表|0|0|0|0.00";
        QTest::newRow("typed name kept") << "综合楼|||表|0|0|0|0.00" << "综合楼|||表|0|0|0|0.00";
        QTest::newRow("no header string") << "" << "工程1";
    }
    void projectNameFromTheFile()
    {
        QFETCH(QString, header);
        QFETCH(QString, after);
        Sheet s(12, 3);
        s.setText(ProjectHeader::kCol, ProjectHeader::kRow, header);
        DocumentFiles::setProjectNameFromFile(s, QStringLiteral("/tmp/工程1.Fac"));
        QCOMPARE(s.text(ProjectHeader::kCol, ProjectHeader::kRow), after);
    }

    void saveOpenRoundTripWithBackup()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("工程1.Fac"));
        const QString backups = dir.filePath(QStringLiteral("备份工程"));
        Settings settings; // CreateBak 1
        RecordingHost host;

        SheetDocument doc(&host, &settings);
        doc.applyNewSheetTemplate();
        Sheet &s = doc.sheet();
        s.beginUpdate();
        s.setText(Col::Formula, 2, QStringLiteral("1+2"));
        s.setText(Col::Quantity, 2, QStringLiteral("3"));
        s.setText(ProjectHeader::kCol, 0, QStringLiteral("|||表|0|0|0|0.00"));
        s.endUpdate();

        const QDateTime when(QDate(2026, 12, 12), QTime(9, 5, 7));
        QVERIFY(DocumentFiles::SaveGridToFile(s, path, settings, &host, backups, when));
        QVERIFY(QFile::exists(path));
        QVERIFY(QFile::exists(path + u'~'));
        QVERIFY(QFile::exists(backups + QStringLiteral("/工程120261212090507.Fac")));
        // A second save in the same second replaces that backup; a later one of a changed sheet adds
        // another.
        QVERIFY(DocumentFiles::SaveGridToFile(s, path, settings, &host, backups, when));
        s.beginUpdate();
        s.setText(Col::Name, 2, QStringLiteral("改"));
        s.endUpdate();
        QVERIFY(DocumentFiles::SaveGridToFile(s, path, settings, &host, backups, when.addSecs(1)));
        QCOMPARE(QDir(backups).entryList(QDir::Files).size(), 2);
        QVERIFY(host.messages.isEmpty());

        DocumentFiles::setProjectNameFromFile(s, path);
        QCOMPARE(s.text(11, 0), QStringLiteral("工程1|||表|0|0|0|0.00"));

        SheetDocument opened(&host, &settings);
        QCOMPARE(DocumentFiles::openInto(opened, path, &host), DocumentFiles::OpenOutcome::Whole);
        QCOMPARE(opened.sheet().text(Col::Formula, 2), QStringLiteral("1+2"));
        QCOMPARE(opened.quantityFormat, QStringLiteral("0.00"));
        QCOMPARE(opened.sheet().cellType(Col::Formula, 40), CellType::TextBox);
        QCOMPARE(opened.modified, 0);

        DocumentFiles::removeCompanion(path);
        QVERIFY(!QFile::exists(path + u'~'));
    }

    void noBackupWhenSwitchedOff()
    {
        QTemporaryDir dir;
        Settings settings;
        settings.createBak = 0;
        Sheet sheet(12, 3);
        QVERIFY(DocumentFiles::SaveGridToFile(sheet, dir.filePath(QStringLiteral("a.Fac")), settings, nullptr,
                                              dir.filePath(QStringLiteral("bak"))));
        QVERIFY(!QDir(dir.filePath(QStringLiteral("bak"))).exists());
    }

    // Steps "document:content:seconds" save a sheet holding `content` as document.Fac at 09:00 plus
    // the seconds; the backup folder then holds exactly `kept`.
    void backupsSkipUnchangedSaves_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("unchanged a minute later") << QStringList{"工程1:甲:0", "工程1:甲:60", "工程1:甲:120"}
                                                  << QStringList{"工程120261212090000.Fac"};
        QTest::newRow("changed") << QStringList{"工程1:甲:0", "工程1:乙:60"}
                                 << QStringList{"工程120261212090000.Fac", "工程120261212090100.Fac"};
        QTest::newRow("changed back: only the newest counts")
            << QStringList{"工程1:甲:0", "工程1:乙:60", "工程1:甲:120"}
            << QStringList{"工程120261212090000.Fac", "工程120261212090100.Fac", "工程120261212090200.Fac"};
        QTest::newRow("a longer name is another document")
            << QStringList{"工程1:乙:0", "工程12:甲:30", "工程1:甲:60"}
            << QStringList{"工程120261212090000.Fac", "工程120261212090100.Fac", "工程1220261212090030.Fac"};
    }
    void backupsSkipUnchangedSaves()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, kept);
        QTemporaryDir dir;
        const QString backups = dir.filePath(QStringLiteral("备份工程"));
        Settings settings; // CreateBak 1
        const QDateTime start(QDate(2026, 12, 12), QTime(9, 0, 0));
        QHash<QString, QByteArray> saved; // backup name -> the bytes of the save that made it
        for (const QString &step : steps) {
            const QStringList part = step.split(u':');
            Sheet sheet(12, 3);
            sheet.setText(Col::Name, 1, part[1]);
            const QString path = dir.filePath(part[0] + QStringLiteral(".Fac"));
            const QDateTime when = start.addSecs(part[2].toInt());
            QVERIFY(DocumentFiles::SaveGridToFile(sheet, path, settings, nullptr, backups, when));
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            saved.insert(DocumentFiles::backupFileName(path, when), f.readAll());
        }
        QCOMPARE(QDir(backups).entryList(QDir::Files, QDir::Name), kept);
        for (const QString &name : kept) {
            QFile f(backups + u'/' + name);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), saved.value(name));
        }
    }

    // The companion or the document cannot be written (a folder stands in its place): the save says
    // so with its cause, and the document keeps its bytes.
    void failedSaveLeavesTheFileAlone_data()
    {
        QTest::addColumn<QString>("blocked");
        QTest::newRow("the companion") << "keep.Fac~";
        QTest::newRow("the document itself, at the final step") << "keep.Fac";
    }
    void failedSaveLeavesTheFileAlone()
    {
        QFETCH(QString, blocked);
        QTemporaryDir dir;
        Settings settings;
        RecordingHost host;
        const QString path = dir.filePath(QStringLiteral("keep.Fac"));
        if (!blocked.endsWith(u'~')) {
            QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("original");
            f.close();
            QVERIFY(QDir().mkpath(path + u'~'));
        }
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        Sheet sheet(12, 3);
        QVERIFY(!DocumentFiles::SaveGridToFile(sheet, path, settings, &host, dir.filePath(QStringLiteral("bak"))));
        QCOMPARE(host.messages,
                 QStringList{QStringLiteral("对不起，保存文件突发异常，请重新再点击保存?异常代码：10001\n目标是文件夹")});
        if (blocked.endsWith(u'~')) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("original"));
        } else {
            QCOMPARE(QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("inside")});
        }
        QStringList after = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        after.removeAll(QStringLiteral("keep.Fac~")); // the companion is written before the final step
        QStringList expected = before;
        expected.removeAll(QStringLiteral("keep.Fac~"));
        QCOMPARE(after, expected);
        QVERIFY(!QDir(dir.filePath(QStringLiteral("bak"))).exists());
    }

    // A large draft changed only far past its first 64 KiB is a changed draft: its save makes a backup.
    void backupOfAChangeFarIntoALargeDraft()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("大工程.Fac"));
        const QString backups = dir.filePath(QStringLiteral("备份工程"));
        Settings settings; // CreateBak 1
        const int rows = 3000;
        Sheet sheet(12, rows + 1);
        for (int r = 1; r <= rows; ++r)
            sheet.setText(Col::Formula, r, QStringLiteral("3.6*2.4*0.24[墙%1]").arg(r));
        sheet.setText(Col::Name, rows, QStringLiteral("甲"));
        const QDateTime when(QDate(2026, 3, 1), QTime(10, 0, 0));
        QVERIFY(DocumentFiles::SaveGridToFile(sheet, path, settings, nullptr, backups, when));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray first = f.readAll();
        f.close();

        sheet.setText(Col::Name, rows, QStringLiteral("乙"));
        QVERIFY(DocumentFiles::SaveGridToFile(sheet, path, settings, nullptr, backups, when.addSecs(60)));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray second = f.readAll();
        // The case is what it claims: same size, the same first 64 KiB, different bytes.
        QCOMPARE(second.size(), first.size());
        QVERIFY(first.size() > 2 * 65536);
        qsizetype differs = 0;
        while (first[differs] == second[differs])
            ++differs;
        QVERIFY2(differs > 65536, qPrintable(QString::number(differs)));

        QCOMPARE(QDir(backups).entryList(QDir::Files, QDir::Name),
                 (QStringList{QStringLiteral("大工程20260301100000.Fac"), QStringLiteral("大工程20260301100100.Fac")}));
        QFile backup(backups + QStringLiteral("/大工程20260301100100.Fac"));
        QVERIFY(backup.open(QIODevice::ReadOnly));
        QCOMPARE(backup.readAll(), second);
    }

    void openingADamagedFileKeepsWhatWasRead()
    {
        QTemporaryDir dir;
        Settings settings;
        RecordingHost host;
        const QString path = dir.filePath(QStringLiteral("cut.Fac"));
        SheetDocument doc(&host, &settings);
        doc.applyNewSheetTemplate();
        doc.sheet().beginUpdate();
        for (int r = 1; r < 51; ++r)
            doc.sheet().setText(Col::Name, r, QStringLiteral("项目%1").arg(r));
        doc.sheet().endUpdate();
        QVERIFY(DocumentFiles::SaveGridToFile(doc.sheet(), path, settings, &host, dir.filePath(QStringLiteral("b"))));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        f.resize(f.size() * 3 / 4); // the end of the stream is lost
        f.close();

        SheetDocument opened(&host, &settings);
        QCOMPARE(DocumentFiles::openInto(opened, path, &host), DocumentFiles::OpenOutcome::Damaged);
        QCOMPARE(host.messages.size(), 1); // the reader's message
        QCOMPARE(opened.sheet().text(Col::Name, 1), QStringLiteral("项目1")); // what was read stays
    }
};

CALVEX_TEST(DocumentFilesTest)
#include "DocumentFilesTest.moc"

// No file is replaced by mistake: a file of which nothing can be read opens no window; one read only
// in part opens marked, stays out of the recent list, and its first save asks and keeps the original
// bytes before replacing it; a save onto a file that another window holds is refused. Every check
// reads the bytes on disk.
#include "app/sheet/TFrmChild.h"
#include "app/shell/DocumentLifecycle.h"
#include "app/shell/TFrmMain.h"
#include "engine/config/Settings.h"
#include "engine/sheet/RowKinds.h"
#include "grid/SheetGrid.h"
#include "support/MainWindowFixture.h"
#include "support/SmallDisk.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>

using namespace calvex;
using calvex::test::MainWindowFixture;

class TestFileProtection : public QObject, MainWindowFixture {
    Q_OBJECT

    // The bytes of a saved document holding 第一行 in row 1, cut as `kind` says.
    QByteArray damagedBytes(const QString &kind)
    {
        if (kind == QLatin1String("random bytes"))
            return QByteArray::fromHex("5a17c3e0f09b44d2e1a87712bc3390de0f5e7c2a11d4e9b08c6f3a25d7e0c41b");
        const QString whole = doc(QStringLiteral("whole.Fac"));
        if (!makeDocument(whole, QStringLiteral("第一行")))
            return {};
        const QByteArray bytes = bytesOf(whole);
        QFile::remove(whole);
        // The sheet substream starts with its BOF: id 0x0809, length 16, version 0x0A00, type 0x10.
        const qsizetype sheet = bytes.indexOf(QByteArray::fromHex("090810000" "00a1000"));
        if (sheet < 0)
            return {};
        if (kind == QLatin1String("cut before the sheet"))
            return bytes.left(sheet);
        return bytes.left(bytes.size() - 6); // the sheet's end and the end-of-stream record cut off
    }

    QStringList backupsNamed(const QString &part) const
    {
        QStringList found;
        for (const QString &name : backups())
            if (name.contains(part))
                found << name;
        return found;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(setUp()); }
    void cleanupTestCase() { tearDown(); }
    void init() { QVERIFY(restart()); }
    void cleanup() { tearDown(); }

    void openingDamagedFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("commandLine");
        QTest::addColumn<bool>("opens");
        for (bool commandLine : {false, true}) {
            const char *from = commandLine ? "command line" : "open dialog";
            QTest::addRow("random bytes, %s", from) << "random bytes" << commandLine << false;
            QTest::addRow("cut before the sheet, %s", from) << "cut before the sheet" << commandLine << false;
            QTest::addRow("cut inside the sheet, %s", from) << "cut inside the sheet" << commandLine << true;
        }
    }
    void openingDamagedFiles()
    {
        QFETCH(QString, kind);
        QFETCH(bool, commandLine);
        QFETCH(bool, opens);
        const QString path = doc(QStringLiteral("坏.Fac"));
        const QByteArray bytes = damagedBytes(kind);
        QVERIFY(!bytes.isEmpty());
        QVERIFY(writeBytes(path, bytes));
        boxes = MessageBoxes::Script();
        if (commandLine) {
            main.reset();
            QVERIFY(startMain({path}));
        } else {
            dialogs.answers = {path};
            main->OpenDocument();
        }

        QCOMPARE(boxes.texts.size(), 1); // the reader's message
        QVERIFY(!boxes.texts[0].isEmpty());
        QCOMPARE(main->documentWindows().size(), opens ? 1 : 0);
        QVERIFY(!main->recentFiles().contains(path));
        QCOMPARE(bytesOf(path), bytes);
        if (opens) {
            TFrmChild *child = main->activeChild();
            QCOMPARE(child->caption(), path);
            QCOMPARE(child->windowTitle(), path + QStringLiteral(" [已损坏，只读取部分]"));
            QCOMPARE(child->document().sheet().text(Col::Name, 1), QStringLiteral("第一行"));
            QCOMPARE(child->document().modified, 0);
        }
    }

    void firstSaveOfADamagedFileAsksAndKeepsTheOriginal_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("agree");
        for (const char *how : {"MenSave", "auto-save", "close question"}) {
            QTest::addRow("%s, agreed", how) << QString::fromLatin1(how) << true;
            QTest::addRow("%s, refused", how) << QString::fromLatin1(how) << false;
        }
    }
    void firstSaveOfADamagedFileAsksAndKeepsTheOriginal()
    {
        QFETCH(QString, how);
        QFETCH(bool, agree);
        const QString path = doc(QStringLiteral("坏.Fac"));
        const QByteArray original = damagedBytes(QStringLiteral("cut inside the sheet"));
        QVERIFY(writeBytes(path, original));
        TFrmChild *child = DocumentLifecycle::openPath(*main, path, 0);
        QVERIFY(child);
        QVERIFY(child->isDamaged());
        setCell(child, Col::Name, 2, QStringLiteral("补上"));
        QPointer<TFrmChild> watched(child);
        boxes = MessageBoxes::Script();
        const QMessageBox::StandardButton answer = agree ? QMessageBox::Yes : QMessageBox::No;
        if (how == QLatin1String("close question"))
            boxes.answers = {QMessageBox::Yes, answer};
        else
            boxes.answers = {answer};

        if (how == QLatin1String("auto-save"))
            child->TimerAutoSaveTimer();
        else if (how == QLatin1String("close question"))
            main->action(QStringLiteral("MenClose"))->trigger();
        else
            main->action(how)->trigger();
        QTest::qWait(0);

        QCOMPARE(boxes.texts.last(), DocumentLifecycle::replaceDamagedText(path));
        const QStringList kept = backupsNamed(QStringLiteral("-损坏原件-"));
        if (!agree) {
            QCOMPARE(bytesOf(path), original);
            QVERIFY(kept.isEmpty());
            QVERIFY(watched); // a refused save does not close the window either
            QVERIFY(watched->isDamaged());
            QCOMPARE(watched->document().modified, 1);
            return;
        }
        QCOMPARE(kept.size(), 1);
        QVERIFY(kept[0].startsWith(QStringLiteral("坏-损坏原件-")));
        QCOMPARE(bytesOf(backupFolder() + u'/' + kept[0]), original);
        QCOMPARE(cellOf(path, Col::Name, 1), QStringLiteral("第一行"));
        QCOMPARE(cellOf(path, Col::Name, 2), QStringLiteral("补上"));
        if (watched) {
            // Saved whole now: no mark, and the next save asks nothing.
            QVERIFY(!watched->isDamaged());
            QCOMPARE(watched->windowTitle(), path);
            boxes = MessageBoxes::Script();
            setCell(watched, Col::Name, 3, QStringLiteral("再存"));
            QVERIFY(main->SaveDocument());
            QVERIFY(boxes.texts.isEmpty());
            QCOMPARE(cellOf(path, Col::Name, 3), QStringLiteral("再存"));
            QCOMPARE(backupsNamed(QStringLiteral("-损坏原件-")), kept);
        }
    }

    void saveAsOfADamagedFileLeavesItAlone()
    {
        const QString path = doc(QStringLiteral("坏.Fac"));
        const QByteArray original = damagedBytes(QStringLiteral("cut inside the sheet"));
        QVERIFY(writeBytes(path, original));
        TFrmChild *child = DocumentLifecycle::openPath(*main, path, 0);
        QVERIFY(child);
        boxes = MessageBoxes::Script();
        dialogs.answers = {doc(QStringLiteral("救回.Fac"))};
        QVERIFY(main->SaveDocumentAs());
        QCOMPARE(boxes.texts.size(), 1); // only "新文件…保存成功"
        QCOMPARE(bytesOf(path), original);
        QCOMPARE(cellOf(doc(QStringLiteral("救回.Fac")), Col::Name, 1), QStringLiteral("第一行"));
        QVERIFY(!child->isDamaged());
        QCOMPARE(child->windowTitle(), doc(QStringLiteral("救回.Fac")));
    }

    void aSaveOntoAFileOpenInAnotherWindowIsRefused_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("另存为") << "MenSaveAs" << false;
        QTest::newRow("first save of an untitled document") << "MenSave" << false;
        QTest::newRow("auto-save of an untitled document") << "auto-save" << false;
        QTest::newRow("close question of an untitled document") << "close question" << false;
        QTest::newRow("另存为 through a link to the file") << "MenSaveAs" << true;
    }
    void aSaveOntoAFileOpenInAnotherWindowIsRefused()
    {
        QFETCH(QString, how);
        QFETCH(bool, throughLink);
        const QString path = doc(QStringLiteral("甲.Fac"));
        QVERIFY(makeDocument(path, QStringLiteral("甲的内容")));
        TFrmChild *holder = DocumentLifecycle::openPath(*main, path, 0);
        QVERIFY(holder);
        const QByteArray before = bytesOf(path);
        QString chosen = path;
        if (throughLink) {
            chosen = doc(QStringLiteral("链接.Fac"));
            QVERIFY(QFile::link(path, chosen));
        }

        TFrmChild *other = nullptr;
        if (how == QLatin1String("MenSaveAs")) {
            QVERIFY(makeDocument(doc(QStringLiteral("乙.Fac")), QStringLiteral("乙的内容")));
            other = DocumentLifecycle::openPath(*main, doc(QStringLiteral("乙.Fac")), 0);
        } else {
            other = main->NewDocument();
        }
        QVERIFY(other);
        const QString caption = other->caption();
        setCell(other, Col::Name, 1, QStringLiteral("乙的内容"));
        QPointer<TFrmChild> watched(other);
        boxes = MessageBoxes::Script();
        dialogs = FileDialogs::Script();
        dialogs.answers = {chosen};
        if (how == QLatin1String("auto-save")) {
            other->TimerAutoSaveTimer();
        } else if (how == QLatin1String("close question")) {
            boxes.answers = {QMessageBox::Yes};
            main->action(QStringLiteral("MenClose"))->trigger();
        } else {
            main->action(how)->trigger();
        }
        QTest::qWait(0);

        QCOMPARE(boxes.texts.last(), DocumentLifecycle::boundElsewhereText(path));
        QVERIFY(boxes.texts.last().contains(holder->caption()));
        QCOMPARE(bytesOf(path), before);
        QVERIFY(watched); // the refused window keeps its document, unsaved
        QCOMPARE(watched->caption(), caption);
        QCOMPARE(watched->document().modified, 1);
        QCOMPARE(holder->caption(), path);
    }

    // A full disk: saving in place and 另存为 over another file both fail with the cause on a line of
    // its own and leave every file as it was; with room again the save goes through.
    void savesOnAFullDisk()
    {
        CALVEX_NEED_SMALL_DISK(disk, 8 * 1024 * 1024);
        const QString path = disk.filePath(QStringLiteral("满.Fac"));
        const QString other = disk.filePath(QStringLiteral("另.Fac"));
        QVERIFY(makeDocument(path, QStringLiteral("旧")));
        QVERIFY(makeDocument(other, QStringLiteral("另")));
        TFrmChild *child = DocumentLifecycle::openPath(*main, path, 0);
        QVERIFY(child);
        setCell(child, Col::Name, 1, QStringLiteral("新"));
        const QByteArray before = bytesOf(path), otherBefore = bytesOf(other);
        const QStringList files = disk.files();
        const QString message = QStringLiteral("对不起，保存文件突发异常，请重新再点击保存?异常代码：10001\n磁盘已满");

        QVERIFY(disk.fill());
        boxes = MessageBoxes::Script();
        QVERIFY(!main->SaveDocument());
        QCOMPARE(boxes.texts, QStringList{message});
        dialogs.answers = {other};
        boxes = MessageBoxes::Script();
        QVERIFY(!main->SaveDocumentAs());
        QCOMPARE(boxes.texts, QStringList{message});
        QCOMPARE(bytesOf(path), before);
        QCOMPARE(bytesOf(other), otherBefore);
        QCOMPARE(disk.files(), files);
        QCOMPARE(child->caption(), path);
        QCOMPARE(child->document().modified, 1);

        disk.unfill();
        QVERIFY(main->SaveDocument());
        QCOMPARE(cellOf(path, Col::Name, 1), QStringLiteral("新"));
    }
};

CALVEX_TEST(TestFileProtection)
#include "TestFileProtection.moc"

// The .fac file association kept as a freedesktop MIME type and desktop entry: written and read back,
// commands compared lower-cased (rewritten only when they differ), nothing written without an
// extension or a command, a folder that cannot be written reported as failure.
#include "app/shell/FileAssociation.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace calvex;

// Each test gets its own temporary XDG_DATA_HOME from init, so associations written by one test
// are never seen by the next.
class TestFileAssociation : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> data;

    QString desktopFile() { return data->path() + QStringLiteral("/applications/calvex-fac.desktop"); }
    QString read(const QString &path)
    {
        QFile f(path);
        // A missing or unreadable file reads as an empty string, which the contains checks then
        // fail.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private Q_SLOTS:
    void init()
    {
        data = std::make_unique<QTemporaryDir>();
        // Replacing the pointer deletes the previous test's folder; the variable is set only after
        // the new folder exists.
        qputenv("XDG_DATA_HOME", data->path().toUtf8());
    }

    void writtenAndReadBack_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("plain") << QStringLiteral("/opt/calvex/calvex");
        // Blanks, non-ASCII text, '$', a backtick and '%1' check that the stored command survives
        // quoting and reads back unchanged.
        QTest::newRow("blanks and specials") << QStringLiteral("/home/a b/工程 $x/cal`vex%1");
    }
    void writtenAndReadBack()
    {
        QFETCH(QString, program);
        const QString command = expectedOpenCommand(program);
        QVERIFY(WriteFileAssociation(".fac", "Calvex计算稿文档", "我的说明", program + ",1", command, "fac文档"));
        // Written as ".fac" but read as ".FAC", so extension lookup ignores letter case.
        const FileAssociationInfo info = ReadFileAssociation(".FAC");
        QCOMPARE(info.typeName, QStringLiteral("Calvex计算稿文档"));
        QCOMPARE(info.description, QStringLiteral("我的说明"));
        QCOMPARE(info.contentType, QStringLiteral("fac文档"));
        QCOMPARE(info.command, command);
        const QString entry = read(desktopFile());
        QVERIFY(entry.contains(QStringLiteral("MimeType=application/x-calvex-fac;")));
        // The desktop entry's Exec line ends in " %f", the placeholder for the file to open.
        QVERIFY(entry.contains(QStringLiteral(" %f\n")));
        QVERIFY(read(data->path() + "/mime/packages/calvex-fac.xml").contains(QStringLiteral("<glob pattern=\"*.fac\"/>")));
        QVERIFY(QFile::exists(data->path() + "/icons/hicolor/64x64/mimetypes/application-x-calvex-fac.png"));
    }

    void nothingStoredReadsEmpty()
    {
        const FileAssociationInfo info = ReadFileAssociation(".fac");
        QVERIFY(info.typeName.isEmpty() && info.command.isEmpty() && info.description.isEmpty()
                && info.contentType.isEmpty());
    }

    void checkRewritesOnlyADifferentCommand_data()
    {
        QTest::addColumn<QString>("stored");     // program of the stored command; empty = nothing stored
        QTest::addColumn<bool>("rewritten");
        QTest::newRow("nothing stored") << QString() << true;
        QTest::newRow("same command") << QStringLiteral("/opt/Calvex/calvex") << false;
        QTest::newRow("differs in letter case only") << QStringLiteral("/OPT/calvex/CALVEX") << false;
        QTest::newRow("another program") << QStringLiteral("/usr/old/calvex") << true;
    }
    void checkRewritesOnlyADifferentCommand()
    {
        QFETCH(QString, stored);
        QFETCH(bool, rewritten);
        // Seeds an existing association with its own description and type, unless the row stores
        // nothing.
        if (!stored.isEmpty())
            QVERIFY(WriteFileAssociation(".fac", "Calvex计算稿文档", "旧说明", "", expectedOpenCommand(stored), "旧类型"));
        // The result is true when CheckFileAssociation wrote the association anew.
        QCOMPARE(CheckFileAssociation(QStringLiteral("/opt/Calvex/calvex")), rewritten);
        const FileAssociationInfo info = ReadFileAssociation(".fac");
        // After any outcome, the stored command matches this program when letter case is ignored.
        QCOMPARE(info.command.toLower(), expectedOpenCommand("/opt/Calvex/calvex").toLower());
        // A rewrite keeps a stored description and content type; without one it takes the defaults.
        QCOMPARE(info.description, stored.isEmpty() ? QStringLiteral("Calvex计算稿文档") : QStringLiteral("旧说明"));
        QCOMPARE(info.contentType, stored.isEmpty() ? QStringLiteral("fac文档") : QStringLiteral("旧类型"));
        // A command that differs only in letter case is kept exactly as stored.
        if (!rewritten)
            QCOMPARE(info.command, expectedOpenCommand(stored)); // untouched
    }

    // A package's desktop entry in the system data folders that opens *.fac with this program counts
    // as the association, so nothing is written for the user; one for another program does not.
    void systemEntryOfAPackage_data()
    {
        QTest::addColumn<QString>("exec"); // Exec of the system entry; "%1" stands for the program
        QTest::addColumn<bool>("rewritten");
        QTest::newRow("this program") << QStringLiteral("\"%1\" %f") << false;
        QTest::newRow("this program found on PATH") << QStringLiteral("calvex %f") << false;
        QTest::newRow("another program") << QStringLiteral("/usr/old/calvex %f") << true;
        QTest::newRow("no system entry") << QString() << true;
    }
    void systemEntryOfAPackage()
    {
        QFETCH(QString, exec);
        QFETCH(bool, rewritten);
        QTemporaryDir root;
        // Builds a fake install: an empty executable file in bin and, if `exec` is given, a system
        // desktop entry plus a mimeinfo.cache line that maps the MIME type to it.
        const QString program = root.filePath(QStringLiteral("bin/calvex"));
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("bin"))));
        QFile exe(program);
        QVERIFY(exe.open(QIODevice::WriteOnly));
        exe.close();
        exe.setPermissions(exe.permissions() | QFile::ExeOwner);
        const QString apps = root.filePath(QStringLiteral("share/applications"));
        QVERIFY(QDir().mkpath(apps));
        if (!exec.isEmpty()) {
            QFile entry(apps + QStringLiteral("/example.calvex.Calvex.desktop"));
            QVERIFY(entry.open(QIODevice::WriteOnly));
            entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Calvex工程量计算稿\nExec=%1\n"
                                       "MimeType=application/x-calvex-fac;\n").arg(exec.arg(program)).toUtf8());
            QFile cache(apps + QStringLiteral("/mimeinfo.cache"));
            QVERIFY(cache.open(QIODevice::WriteOnly));
            cache.write("[MIME Cache]\napplication/x-calvex-fac=example.calvex.Calvex.desktop;\n");
        }
        // The environment is restored right after the call and before any QCOMPARE, so a failed
        // check cannot leave the fake folders set for later tests.
        const QByteArray dirs = qgetenv("XDG_DATA_DIRS"), path = qgetenv("PATH");
        qputenv("XDG_DATA_DIRS", root.filePath(QStringLiteral("share")).toUtf8());
        // Putting bin first on PATH lets the bare "calvex %f" resolve to the fake program.
        qputenv("PATH", root.filePath(QStringLiteral("bin")).toUtf8() + ':' + path);
        const bool result = CheckFileAssociation(program);
        qputenv("XDG_DATA_DIRS", dirs);
        qputenv("PATH", path);
        QCOMPARE(result, rewritten);
        // The user's own desktop entry exists exactly when an association was written.
        QCOMPARE(QFile::exists(desktopFile()), rewritten);
    }

    void emptyExtensionOrCommandWritesNothing()
    {
        // An empty extension or an empty command returns false before anything is created, so
        // neither folder appears.
        QVERIFY(!WriteFileAssociation("", "T", "D", "", "\"/x\" \"%1\"", "C"));
        QVERIFY(!WriteFileAssociation(".fac", "T", "D", "", "", "C"));
        QVERIFY(!QDir(data->path() + "/applications").exists());
        QVERIFY(!QDir(data->path() + "/mime").exists());
    }

    void unwritableFolderReportsFailure()
    {
        QFile blocker(data->path() + "/applications");
        // A plain file at the applications path keeps the folder from being created there.
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        blocker.close();
        QVERIFY(!WriteFileAssociation(".fac", "T", "D", "", expectedOpenCommand("/x"), "C"));
        // After the failed write, nothing can be read back.
        QVERIFY(ReadFileAssociation(".fac").command.isEmpty());
    }
};

CALVEX_TEST(TestFileAssociation)
#include "TestFileAssociation.moc"

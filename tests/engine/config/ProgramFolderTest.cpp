// Where an installed program and a program in its build folder keep their settings, and the first
// start of an installed program.
#include "engine/config/IniFile.h"
#include "engine/config/ProgramFolder.h"
#include "engine/config/Settings.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace calvex;

class ProgramFolderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row lays out an executable folder (always writable here, as for root) and, when asked, a
    // share/calvex folder beside its parent; "expected" names the folder the rule must choose.
    void installedOrBuildFolder_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("shippedData");
        QTest::addColumn<bool>("override");
        QTest::addColumn<QString>("expected");
        QTest::newRow("build folder") << "build/src/app" << "" << false << "executable";
        QTest::newRow("installed, writable prefix") << "usr/bin" << "usr/share/calvex" << false << "userData";
        QTest::newRow("installed under /usr/local") << "usr/local/bin" << "usr/local/share/calvex" << false << "userData";
        QTest::newRow("installed, CALVEX_HOME set") << "usr/bin" << "usr/share/calvex" << true << "override";
        QTest::newRow("bin folder without shipped data") << "opt/bin" << "" << false << "executable";
        QTest::newRow("shipped data beside a folder not named bin") << "x/app" << "x/share/calvex" << false << "executable";
        QTest::newRow("data of another program") << "y/bin" << "y/share/other" << false << "executable";
    }
    void installedOrBuildFolder()
    {
        QFETCH(QString, executable);
        QFETCH(QString, shippedData);
        QFETCH(bool, override);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(executable));
        if (!shippedData.isEmpty())
            QVERIFY(QDir(dir.path()).mkpath(shippedData));
        const QString exe = dir.filePath(executable);
        const QString userData = dir.filePath(QStringLiteral("home/.local/share/Calvex"));
        const QString over = override ? dir.filePath(QStringLiteral("over")) : QString();

        const QString chosen = resolveProgramFolder(over, exe, userData);
        const QString want = expected == QLatin1String("executable") ? exe
                           : expected == QLatin1String("userData")   ? userData
                                                                     : over;
        QCOMPARE(chosen, QDir::cleanPath(want));
        QVERIFY(QFileInfo(chosen).isDir());
        const bool installed = shippedData.endsWith(QLatin1String("share/calvex")) && executable.endsWith(QLatin1String("bin"));
        QCOMPARE(installedDataFolder(exe), installed ? QDir::cleanPath(dir.filePath(shippedData)) : QString());
    }

    // The first start writes DEK = the shipped demo library, readable by LoadSettings; a configuration
    // that exists is left byte for byte, and without a demo library nothing is written.
    void firstStartConfig()
    {
        QTemporaryDir dir;
        const QString data = dir.filePath(QStringLiteral("usr/share/calvex"));
        QVERIFY(QDir().mkpath(data));
        const QString config = dir.filePath(QStringLiteral("home/Calvex/ZorqConfig.ini"));
        QVERIFY(QDir().mkpath(QFileInfo(config).absolutePath()));

        // Data folder without the demo library, and a program not installed: no file.
        QVERIFY(!writeFirstStartConfig(config, data));
        QVERIFY(!writeFirstStartConfig(config, QString()));
        QVERIFY(!QFile::exists(config));

        const QString demo = data + QStringLiteral("/demo-quota.DEK");
        QFile lib(demo);
        QVERIFY(lib.open(QIODevice::WriteOnly));
        lib.close();
        QVERIFY(writeFirstStartConfig(config, data));
        Settings s;
        LoadSettings(s, config);
        QCOMPARE(s.dek, demo);

        // A user who later empties DEK keeps it empty: the file exists, so nothing is added again.
        QVERIFY(IniFile(config).writeString(systemSectionWrite(), QStringLiteral("DEK"), QString()));
        QFile before(config);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();
        QVERIFY(!writeFirstStartConfig(config, data));
        QFile after(config);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), bytes);
    }
};

CALVEX_TEST(ProgramFolderTest)
#include "ProgramFolderTest.moc"

// LoadSettings, the options dialog's reading and writing, and the program folder.
#include "engine/config/ColorText.h"
#include "engine/config/IniFile.h"
#include "engine/config/OptionsValues.h"
#include "engine/config/ProgramFolder.h"
#include "engine/config/Settings.h"
#include "support/TestRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace calvex;

namespace {

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Running values that differ from every default, to see which keys LoadSettings touches.
Settings oddSettings()
{
    Settings s;
    s.saveTime = 7;
    s.saveHint = 1;
    s.dek = QStringLiteral("/q/old.DEK");
    s.filePath = QStringLiteral("/no/such/folder");
    s.rowHigh = 33;
    s.fontName = QStringLiteral("黑体");
    s.fontSize = 12;
    s.printColor = QStringLiteral("1");
    s.recalc = QStringLiteral("0");
    s.createBak = 0;
    s.printRep = 1;
    s.printDeh = 1;
    s.printSUB = -1;
    s.printSUBSplitRow = 1;
    s.realTimeCalc = 0;
    s.autoSign = 1;
    s.errorInduct = 0;
    s.fillUnit = 1;
    s.moveCursor = 3;
    s.colorVariable = s.colorAmount = s.colorChapter = s.colorSUB = s.colorSUJ = s.colorSUN = s.colorNote = 0x123456;
    return s;
}

} // namespace

class SettingsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_path;
    QString m_home;
    QString m_user;
    QByteArray m_oldHome, m_oldConfig;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_home = m_dir.filePath(QStringLiteral("home"));
        qputenv("CALVEX_HOME", m_home.toUtf8());
        // The user's own home, without a documents folder until a test makes one.
        m_user = m_dir.filePath(QStringLiteral("user"));
        QVERIFY(QDir().mkpath(m_user));
        m_oldHome = qgetenv("HOME");
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", m_user.toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_user + QStringLiteral("/.config")).toUtf8());
    }

    void init()
    {
        m_path = m_dir.filePath(QStringLiteral("ZorqConfig.ini"));
        QFile::remove(m_path);
    }

    void cleanupTestCase()
    {
        qunsetenv("CALVEX_HOME");
        qputenv("HOME", m_oldHome);
        if (m_oldConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_oldConfig);
    }

    void programFolder()
    {
        QCOMPARE(calvex::programFolder(), m_home);
        QVERIFY(QFileInfo(m_home).isDir());   // created on demand
        QCOMPARE(programFile(QStringLiteral("备份工程")), m_home + QStringLiteral("/备份工程"));
        QCOMPARE(configFilePath(), m_home + QStringLiteral("/ZorqConfig.ini"));

        qunsetenv("CALVEX_HOME");
        const QString withoutOverride = calvex::programFolder();
        qputenv("CALVEX_HOME", m_home.toUtf8());
        // The test's own folder is writable, so the executable's folder is used.
        QCOMPARE(withoutOverride, QDir::cleanPath(QCoreApplication::applicationDirPath()));

        // The rule: override, else a writable executable folder, else the user's data folder.
        const QString exe = m_dir.filePath(QStringLiteral("bin"));
        const QString data = m_dir.filePath(QStringLiteral("share/Calvex"));
        const QString over = m_dir.filePath(QStringLiteral("over"));
        QCOMPARE(resolveProgramFolder(QString(), exe, data), data);   // no such executable folder
        QVERIFY(QFileInfo(data).isDir());
        QVERIFY(QDir().mkpath(exe));
        QCOMPARE(resolveProgramFolder(QString(), exe, data), exe);
        QCOMPARE(resolveProgramFolder(over, exe, data), over);
        QVERIFY(QFileInfo(over).isDir());
    }

    // Without a file: the start-up defaults, and the keys without one keep their running values.
    void defaultsWithoutFile()
    {
        Settings s = oddSettings();
        LoadSettings(s, m_path);
        QCOMPARE(s.rowHigh, 19);
        QCOMPARE(s.fontName, QStringLiteral("宋体"));
        QCOMPARE(s.fontSize, 9);
        QCOMPARE(s.dek, QString());
        QCOMPARE(s.printColor, QStringLiteral("0"));
        QCOMPARE(s.recalc, QStringLiteral("1"));
        QCOMPARE(s.createBak, 1);
        QCOMPARE(s.printRep, 0);
        QCOMPARE(s.printDeh, 0);
        QCOMPARE(s.printSUB, 0);
        QCOMPARE(s.realTimeCalc, 1);
        QCOMPARE(s.errorInduct, 1);
        QCOMPARE(s.fillUnit, 0);
        const Settings d;
        QCOMPARE(s.colorVariable, 0x0000FF00u);
        QCOMPARE(s.colorAmount, 0x0000FFFFu);
        QCOMPARE(s.colorChapter, 0x00FFFF00u);
        QCOMPARE(s.colorSUB, 0x0000FF00u);
        QCOMPARE(s.colorSUJ, 0xFF000018u);
        QCOMPARE(s.colorSUN, 0x0066CCFFu);
        QCOMPARE(s.colorNote, 0x000000FFu);
        QCOMPARE(s.filePath, m_user);   // the folder did not exist: the user's, never the program's
        // Untouched without a file:
        QCOMPARE(s.saveTime, 7);
        QCOMPARE(s.saveHint, 1);
        QCOMPARE(s.printSUBSplitRow, 1);
        QCOMPARE(s.autoSign, 1);
        QCOMPARE(s.moveCursor, 3);

        // A fresh start: no auto-save and the open dialog in the user's documents folder.
        Settings fresh;
        LoadSettings(fresh, m_path);
        QCOMPARE(fresh.saveTime, 0);
        QCOMPARE(fresh.filePath, m_user);
    }

    // Until the user chooses a FilePath, dialogs start among the user's documents: the documents
    // folder where there is one, else the home folder; a chosen folder that exists wins.
    void documentsFolderUntilOneIsChosen_data()
    {
        QTest::addColumn<bool>("documents");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QString>("expected"); // below the user's home
        QTest::newRow("nothing chosen, no documents folder") << false << false << "";
        QTest::newRow("nothing chosen") << true << false << "/Documents";
        QTest::newRow("chosen") << true << true << "/工程";
    }
    void documentsFolderUntilOneIsChosen()
    {
        QFETCH(bool, documents);
        QFETCH(bool, chosen);
        QFETCH(QString, expected);
        const QString docs = m_user + QStringLiteral("/Documents");
        QDir(docs).removeRecursively();
        if (documents)
            QVERIFY(QDir().mkpath(docs));
        if (chosen) {
            QVERIFY(QDir().mkpath(m_user + QStringLiteral("/工程")));
            QVERIFY(IniFile(m_path).writeString("System", "FilePath", m_user + QStringLiteral("/工程")));
        }
        Settings s;
        LoadSettings(s, m_path);
        QCOMPARE(s.filePath, m_user + expected);
        QVERIFY(s.filePath != calvex::programFolder());
        OptionsValues v = OptionsValues::read(m_path);
        Settings running;
        QVERIFY(v.write(m_path, running));
        QCOMPARE(running.filePath, m_user + expected);
        QDir(docs).removeRecursively();
    }

    void readsEveryKey()
    {
        const QString folder = m_dir.path();
        IniFile ini(m_path);
        QVERIFY(ini.writeString("System", "SaveTime", "5"));
        ini.writeString("System", "SaveHint", "1");
        ini.writeString("System", "DEK", "/lib/建筑.DEK");
        ini.writeString("System", "FilePath", folder);
        ini.writeString("System", "RowHigh", "24");
        ini.writeString("System", "FontName", "黑体");
        ini.writeString("System", "FontSize", "11");
        ini.writeString("System", "PrintColor", "1");
        ini.writeString("System", "Recalc", "0");
        ini.writeString("System", "CreateBak", "0");
        ini.writeString("System", "PrintRep", "1");
        ini.writeString("System", "PrintDeh", "1");
        ini.writeString("System", "PrintSUB", "-1");
        ini.writeString("System", "PrintSUBSplitRow", "1");
        ini.writeString("System", "RealTimeCalc", "0");
        ini.writeString("System", "AutoSign", "1");
        ini.writeString("System", "ErrorInduct", "0");
        ini.writeString("System", "FillUnit", "1");
        ini.writeString("System", "MoveCursor", "2");
        ini.writeString("Color", "Variable", "$00112233");
        ini.writeString("Color", "SUJ", "$FF000005");
        ini.writeString("color", "note", "");        // the picker's "none"
        ini.writeString("Color", "SUN", "$GG");       // not a colour

        Settings s;
        LoadSettings(s, m_path);
        QCOMPARE(s.saveTime, 5);
        QCOMPARE(s.saveHint, 1);
        QCOMPARE(s.dek, QStringLiteral("/lib/建筑.DEK"));
        QCOMPARE(s.filePath, folder);
        QCOMPARE(s.rowHigh, 24);
        QCOMPARE(s.fontName, QStringLiteral("黑体"));
        QCOMPARE(s.fontSize, 11);
        QCOMPARE(s.printColor, QStringLiteral("1"));
        QCOMPARE(s.recalc, QStringLiteral("0"));
        QCOMPARE(s.createBak, 0);
        QCOMPARE(s.printRep, 1);
        QCOMPARE(s.printDeh, 1);
        QCOMPARE(s.printSUB, -1);
        QCOMPARE(s.printSUBSplitRow, 1);
        QCOMPARE(s.realTimeCalc, 0);
        QCOMPARE(s.autoSign, 1);
        QCOMPARE(s.errorInduct, 0);
        QCOMPARE(s.fillUnit, 1);
        QCOMPARE(s.moveCursor, 2);
        QCOMPARE(s.colorVariable, 0x00112233u);
        QCOMPARE(s.colorSUJ, 0xFF000005u);
        QCOMPARE(s.colorNote, 0x000000FFu);
        QCOMPARE(s.colorSUN, 0x0066CCFFu);
        QCOMPARE(s.colorAmount, 0x0000FFFFu);   // missing key

        // A file that exists but lacks keys: each key's own default, running values replaced.
        writeBytes(m_path, "[other]\r\n");
        Settings odd = oddSettings();
        LoadSettings(odd, m_path);
        QCOMPARE(odd.saveTime, 0);
        QCOMPARE(odd.saveHint, 0);
        QCOMPARE(odd.autoSign, 0);
        QCOMPARE(odd.printSUBSplitRow, 0);
        QCOMPARE(odd.moveCursor, 0);
        QCOMPARE(odd.createBak, 1);
        QCOMPARE(odd.recalc, QStringLiteral("1"));
    }

    // Damaged values: each gives its key's default (or, for MoveCursor, keeps the running value).
    void badValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("RowHigh 10^9") << "RowHigh" << "1000000000";
        QTest::newRow("RowHigh 0") << "RowHigh" << "0";
        QTest::newRow("RowHigh 501") << "RowHigh" << "501";
        QTest::newRow("RowHigh text") << "RowHigh" << "高";
        QTest::newRow("FontSize negative") << "FontSize" << "-9";
        QTest::newRow("FontSize 201") << "FontSize" << "201";
        QTest::newRow("FontSize decimal") << "FontSize" << "10.5";
        QTest::newRow("SaveTime negative") << "SaveTime" << "-1";
        QTest::newRow("SaveTime a year") << "SaveTime" << "525600";
        QTest::newRow("FontName empty") << "FontName" << "";
        QTest::newRow("CreateBak text") << "CreateBak" << "yes";
        QTest::newRow("MoveCursor 5") << "MoveCursor" << "5";
        QTest::newRow("MoveCursor -1") << "MoveCursor" << "-1";
    }

    void badValues()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QVERIFY(IniFile(m_path).writeString("System", key, text));
        Settings s = oddSettings();
        LoadSettings(s, m_path);
        const Settings d;
        QCOMPARE(s.rowHigh, d.rowHigh);
        QCOMPARE(s.fontSize, d.fontSize);
        QCOMPARE(s.saveTime, d.saveTime);
        QCOMPARE(s.fontName, d.fontName);
        QCOMPARE(s.createBak, d.createBak);
        QCOMPARE(s.moveCursor, key == QLatin1String("MoveCursor") ? 3 : 0);
    }

    void boundsAreInclusive()
    {
        IniFile ini(m_path);
        ini.writeString("System", "RowHigh", "500");
        ini.writeString("System", "FontSize", "1");
        ini.writeString("System", "SaveTime", "1440");
        Settings s;
        LoadSettings(s, m_path);
        QCOMPARE(s.rowHigh, 500);
        QCOMPARE(s.fontSize, 1);
        QCOMPARE(s.saveTime, 1440);
    }

    void deletedFolderFallsBack()
    {
        QTemporaryDir gone;
        const QString path = gone.path();
        IniFile(m_path).writeString("System", "FilePath", path);
        Settings s;
        LoadSettings(s, m_path, QStringLiteral("/fallback"));
        QCOMPARE(s.filePath, path);
        gone.remove();
        LoadSettings(s, m_path, QStringLiteral("/fallback"));
        QCOMPARE(s.filePath, QStringLiteral("/fallback"));
        // The file keeps the text.
        QCOMPARE(IniFile(m_path).readString("system", "FilePath"), path);
    }

    // The options dialog's OK writes "System" and LoadSettings reads "system": the same values.
    void optionsWriteThenLoad()
    {
        OptionsValues v;
        v.autoSave = true;
        v.saveInterval = 15;
        v.saveHint = true;
        v.dek = QStringLiteral("/lib/市政.DEK");
        v.filePath = m_dir.path();
        v.moveCursor = 4;
        v.createBak = false;
        v.recalc = false;
        v.autoSign = true;
        v.realTimeCalc = false;
        v.errorInduct = false;
        v.fillUnit = true;
        v.fontName = QStringLiteral("仿宋");
        v.fontSize = QStringLiteral("12");
        v.rowHigh = 30;
        v.colorVariable = QStringLiteral("$00010203");
        v.colorNote = QString();
        v.printColor = true;
        v.printRep = true;
        v.printDeh = true;
        v.printSUB = -1;
        v.printSUBSplitRow = true;

        Settings running;
        QVERIFY(v.write(m_path, running));
        Settings loaded;
        LoadSettings(loaded, m_path);
        const auto same = [](const Settings &a, const Settings &b) {
            return a.saveTime == b.saveTime && a.saveHint == b.saveHint && a.dek == b.dek && a.filePath == b.filePath
                && a.rowHigh == b.rowHigh && a.fontName == b.fontName && a.fontSize == b.fontSize
                && a.printColor == b.printColor && a.recalc == b.recalc && a.createBak == b.createBak
                && a.printRep == b.printRep && a.printDeh == b.printDeh && a.printSUB == b.printSUB
                && a.printSUBSplitRow == b.printSUBSplitRow && a.realTimeCalc == b.realTimeCalc
                && a.autoSign == b.autoSign && a.errorInduct == b.errorInduct && a.fillUnit == b.fillUnit
                && a.moveCursor == b.moveCursor && a.colorVariable == b.colorVariable && a.colorAmount == b.colorAmount
                && a.colorChapter == b.colorChapter && a.colorSUB == b.colorSUB && a.colorSUJ == b.colorSUJ
                && a.colorSUN == b.colorSUN && a.colorNote == b.colorNote;
        };
        QVERIFY(same(running, loaded));
        QCOMPARE(loaded.saveTime, 15);
        QCOMPARE(loaded.printSUB, -1);
        QCOMPARE(loaded.colorVariable, 0x00010203u);
        QCOMPARE(loaded.colorNote, 0x000000FFu);

        // The file holds what the dialog wrote, under "[System]".
        IniFile ini(m_path);
        QCOMPARE(ini.readSectionKeys("system"),
                 (QStringList{"RowHigh", "DEK", "FilePath", "FontName", "FontSize", "SaveTime", "SaveHint",
                              "PrintColor", "Recalc", "CreateBak", "RealTimeCalc", "AutoSign", "ErrorInduct",
                              "FillUnit", "MoveCursor", "PrintRep", "PrintDeh", "PrintSUB", "PrintSUBSplitRow"}));
        QCOMPARE(ini.readString("Color", "Note", "x"), QString());
        QVERIFY(ini.hasSection("System"));

        // Reopening the dialog shows every control as it was saved.
        const OptionsValues back = OptionsValues::read(m_path);
        QCOMPARE(back.saveInterval, 15);
        QVERIFY(back.autoSave && back.saveHint && back.autoSign && back.fillUnit && back.printColor);
        QVERIFY(!back.createBak && !back.recalc && !back.realTimeCalc && !back.errorInduct);
        QCOMPARE(back.printSUB, -1);
        QCOMPARE(back.moveCursor, 4);
        QCOMPARE(back.fontName, QStringLiteral("仿宋"));
        QCOMPARE(back.colorNote, QString());
        QCOMPARE(back.colorVariable, QStringLiteral("$00010203"));
        QCOMPARE(back.dek, v.dek);

        // SaveSettings of the loaded values writes a file that loads to the same values again.
        QFile::remove(m_path);
        QVERIFY(SaveSettings(loaded, m_path));
        Settings again;
        LoadSettings(again, m_path);
        QVERIFY(same(loaded, again));
    }

    void optionsDialogRules()
    {
        // No file: the design-time states.
        OptionsValues none = OptionsValues::read(m_path);
        QVERIFY(!none.autoSave);
        QCOMPARE(none.saveInterval, 10);
        QCOMPARE(none.moveCursor, -1);

        // A file without SaveTime proposes 10 minutes with auto-save ticked.
        IniFile(m_path).writeString("System", "RowHigh", "19");
        OptionsValues v = OptionsValues::read(m_path);
        QVERIFY(v.autoSave);
        QCOMPARE(v.saveInterval, 10);
        QCOMPARE(v.moveCursor, 0);

        // Auto-save off writes 0; a font size that is no number is stored as typed and runs as 9;
        // no Enter direction selected writes no MoveCursor and keeps the running one.
        v.autoSave = false;
        v.fontSize = QStringLiteral("大");
        v.moveCursor = -1;
        v.filePath = QStringLiteral("/no/such/folder");
        Settings running;
        running.moveCursor = 2;
        QVERIFY(v.write(m_path, running, QStringLiteral("/fallback")));
        IniFile ini(m_path);
        QCOMPARE(ini.readString("system", "SaveTime"), QStringLiteral("0"));
        QCOMPARE(ini.readString("system", "FontSize"), QStringLiteral("大"));
        QCOMPARE(ini.readString("system", "FilePath"), QStringLiteral("/no/such/folder"));
        QVERIFY(!ini.hasKey("system", "MoveCursor"));
        QCOMPARE(running.saveTime, 0);
        QCOMPARE(running.fontSize, 9);
        QCOMPARE(running.moveCursor, 2);
        QCOMPARE(running.filePath, QStringLiteral("/fallback"));
        const OptionsValues back = OptionsValues::read(m_path);
        QVERIFY(!back.autoSave);
        QCOMPARE(back.saveInterval, 0);

        // Check boxes follow the text "1" exactly; PrintSUB "1" ticks only the first print box.
        ini.writeString("System", "Recalc", "2");
        ini.writeString("System", "PrintSUB", "1");
        const OptionsValues odd = OptionsValues::read(m_path);
        QVERIFY(!odd.recalc);
        QCOMPARE(odd.printSUB, 1);
    }

    // A folder name GBK cannot hold: every other key is written, FilePath keeps its old value, and
    // the caller learns exactly which field was not kept and why.
    void optionsTextGbkCannotHold()
    {
        OptionsValues v = OptionsValues::read(m_path);
        v.filePath = QStringLiteral("/home/甲");
        Settings running;
        QStringList unsaved;
        QVERIFY(v.write(m_path, running, QStringLiteral("/fallback"), &unsaved));
        QVERIFY(unsaved.isEmpty());

        v.filePath = QStringLiteral("/home/항목");
        v.rowHigh = 25;
        QVERIFY(!v.write(m_path, running, QStringLiteral("/fallback"), &unsaved));
        QCOMPARE(unsaved, QStringList{QStringLiteral("“文件默认路径”的“/home/항목”含有配置文件（GBK编码）无法保存的字符，配置文件中仍是原来的设置。")});
        IniFile ini(m_path);
        QCOMPARE(ini.readString("system", "FilePath"), QStringLiteral("/home/甲"));
        QCOMPARE(ini.readString("system", "RowHigh"), QStringLiteral("25"));
    }
};

CALVEX_TEST(SettingsTest)
#include "SettingsTest.moc"

// IniFile: private-profile reading and writing of ZorqConfig.ini.
#include "engine/config/IniFile.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace calvex;

namespace {

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class IniFileTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_path;

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("ZorqConfig.ini"));
        QFile::remove(m_path);
    }

    void missingFileGivesDefaults()
    {
        IniFile ini(m_path);
        QVERIFY(!ini.exists());
        QCOMPARE(ini.readString("system", "FontName", "宋体"), QStringLiteral("宋体"));
        QCOMPARE(ini.readInteger("system", "RowHigh", 19), 19);
        QVERIFY(ini.readSectionKeys("system").isEmpty());
        QVERIFY(!QFile::exists(m_path));   // reading never creates the file
    }

    void namesIgnoreLetterCase()
    {
        IniFile ini(m_path);
        QVERIFY(ini.writeString("System", "RowHigh", "25"));
        QCOMPARE(ini.readInteger("system", "rowhigh", 19), 25);
        QCOMPARE(ini.readInteger("SYSTEM", "ROWHIGH", 19), 25);
        // Writing under another spelling changes the same key; there is one section and one key.
        QVERIFY(ini.writeString("system", "ROWHIGH", "30"));
        QCOMPARE(readBytes(m_path), QByteArray("[System]\r\nRowHigh=30\r\n"));
    }

    void gbkRoundTrip()
    {
        IniFile ini(m_path);
        QVERIFY(ini.writeString("System", "FontName", "宋体"));
        QVERIFY(ini.writeString("ReportFormat", "CaptionFont", "黑体"));
        const QByteArray bytes = readBytes(m_path);
        QVERIFY(bytes.contains("FontName=\xCB\xCE\xCC\xE5\r\n"));      // 宋体 in GBK
        QVERIFY(bytes.contains("CaptionFont=\xBA\xDA\xCC\xE5\r\n"));   // 黑体 in GBK
        QVERIFY(!bytes.contains("\xE5\xAE\x8B"));                       // not UTF-8
        QCOMPARE(ini.readString("system", "FontName"), QStringLiteral("宋体"));

        // A file written by another program in GBK reads the same way.
        writeBytes(m_path, "[system]\r\nFontName=\xBA\xDA\xCC\xE5\r\nDEK=D:\\\xB6\xA8\xB6\xEE.DEK\r\n");
        QCOMPARE(ini.readString("system", "FontName"), QStringLiteral("黑体"));
        QCOMPARE(ini.readString("system", "DEK"), QStringLiteral("D:\\定额.DEK"));
    }

    // A write replaces one line or adds one; every other byte of the file stays as it was.
    void writeKeepsOtherLines_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");

        const QByteArray file = "; kept comment\r\n"
                                "[system]\r\n"
                                "Unknown = something \r\n"
                                "RowHigh=19\r\n"
                                "garbage line without equals\r\n"
                                "\r\n"
                                "[Color]\r\n"
                                "Note=$000000FF\r\n"
                                "[Other]\r\n"
                                "x=\xFF\xFE\r\n";
        QByteArray replaced = file;
        replaced.replace("RowHigh=19", "RowHigh=25");
        QTest::newRow("replace") << file << "SYSTEM" << "rowhigh" << "25" << replaced;

        QByteArray added = file;
        added.replace("RowHigh=19\r\n", "RowHigh=19\r\nFontSize=12\r\n");
        QTest::newRow("add to section after its last key") << file << "System" << "FontSize" << "12" << added;

        QTest::newRow("new section at the end")
            << file << "ShortCut" << "AddRow" << "16468" << QByteArray(file + "[ShortCut]\r\nAddRow=16468\r\n");

        QTest::newRow("unchanged value leaves the file alone") << file << "color" << "note" << "$000000FF" << file;

        const QByteArray lf = "[system]\nRowHigh=19\n#x\n";
        QTest::newRow("LF file keeps LF") << lf << "System" << "SaveTime" << "5"
                                          << QByteArray("[system]\nRowHigh=19\nSaveTime=5\n#x\n");
        QTest::newRow("no final line break") << QByteArray("[system]\r\nRowHigh=19") << "System" << "SaveTime"
                                             << "5" << QByteArray("[system]\r\nRowHigh=19\r\nSaveTime=5\r\n");
        QTest::newRow("leading blanks and key spelling kept")
            << QByteArray("[ system ]\r\n  rowhigh = 19 \r\n") << "System" << "RowHigh" << "20"
            << QByteArray("[ system ]\r\nrowhigh=20\r\n");
        QTest::newRow("empty file") << QByteArray() << "System" << "SaveTime" << "0"
                                    << QByteArray("[System]\r\nSaveTime=0\r\n");
    }

    void writeKeepsOtherLines()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        writeBytes(m_path, before);
        IniFile ini(m_path);
        QVERIFY(ini.writeString(section, key, value));
        QCOMPARE(readBytes(m_path), after);
        QCOMPARE(ini.readString(section, key), value);
    }

    void readInteger_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("plain") << "25" << 25;
        QTest::newRow("negative") << "-1" << -1;
        QTest::newRow("plus sign") << "+7" << 7;
        QTest::newRow("blanks around") << "  8  " << 8;
        QTest::newRow("quoted") << "\"9\"" << 9;
        QTest::newRow("letters") << "abc" << -5;
        QTest::newRow("trailing letters") << "12abc" << -5;
        QTest::newRow("decimal") << "1.5" << -5;
        QTest::newRow("hex") << "$10" << -5;
        QTest::newRow("empty") << "" << -5;
        QTest::newRow("beyond int") << "99999999999" << -5;
        QTest::newRow("full-width digits") << "１２" << -5;
    }

    void readInteger()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        IniFile ini(m_path);
        QVERIFY(ini.writeString("system", "N", text));
        QCOMPARE(ini.readInteger("System", "n", -5), expected);
    }

    void readRules()
    {
        writeBytes(m_path, "top=before any section\r\n"
                           "[system]\r\n"
                           "A = 'quoted' \r\n"
                           "B=\"x\r\n"
                           "C=\r\n"
                           "a=second A\r\n"
                           ";D=commented\r\n"
                           "[SYSTEM]\r\n"
                           "E=second section\r\n");
        IniFile ini(m_path);
        QCOMPARE(ini.readString("system", "A"), QStringLiteral("quoted"));
        QCOMPARE(ini.readString("system", "B"), QStringLiteral("\"x"));
        QCOMPARE(ini.readString("system", "C", "default"), QString());   // present but empty
        QCOMPARE(ini.readString("system", "D", "none"), QStringLiteral("none"));
        QCOMPARE(ini.readString("system", "E", "none"), QStringLiteral("none"));   // first section only
        QCOMPARE(ini.readString("system", "top", "none"), QStringLiteral("none"));
        QCOMPARE(ini.readSectionKeys("System"), (QStringList{"A", "B", "C"}));
        QVERIFY(ini.hasKey("SYSTEM", "c"));
        QVERIFY(!ini.hasKey("system", "E"));
    }

    void malformedAndNonGbkInput()
    {
        QByteArray junk = "[system\r\n"                 // unterminated section header
                          "=no key\r\n"
                          "]]]]\r\n"
                          "RowHigh=21\r\n"
                          "Bad=\x81\x20\xFE\r\n"           // not GBK
                          "Cut=\xCB\r\n"                   // a lead byte alone
                          "Nul=a";
        junk.append('\0');
        junk.append("b\r\n[tail]\r\n\xFF\xFF\xFF\r\n\x81\r\nx=1\r\n");
        writeBytes(m_path, junk);
        IniFile ini(m_path);
        QCOMPARE(ini.readInteger("system", "RowHigh", 19), 21);
        QCOMPARE(ini.readString("system", "Bad", "default"), QStringLiteral("default"));
        QCOMPARE(ini.readString("system", "Cut", "default"), QStringLiteral("default"));
        QCOMPARE(ini.readString("system", "Nul").size(), 3);
        QCOMPARE(ini.readInteger("tail", "x", 0), 1);   // junk lines before it do not stop the reading
        QVERIFY(ini.writeString("system", "RowHigh", "22"));
        QByteArray expected = junk;
        expected.replace("RowHigh=21", "RowHigh=22");
        QCOMPARE(readBytes(m_path), expected);

        // UTF-16 is not read as text: every key gives its default, nothing breaks.
        QByteArray utf16("\xFF\xFE");
        const QString text = QStringLiteral("[system]\r\nRowHigh=40\r\n");
        utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        writeBytes(m_path, utf16);
        QCOMPARE(ini.readInteger("system", "RowHigh", 19), 19);
    }

    // Random bytes built from the characters that matter to the format: reading never fails, and a
    // write is read back while the lines it did not touch stay in the file.
    void randomFiles()
    {
        static const char alphabet[] = "[]=;# \r\n\r\nabcSsYyTtEeMm\x81\xCB\xCE\xFF\x80\x40\x7F\"'";
        QRandomGenerator random(20240601);
        IniFile ini(m_path);
        for (int round = 0; round < 200; ++round) {
            QByteArray bytes;
            const int size = random.bounded(200);
            for (int i = 0; i < size; ++i)
                bytes.append(alphabet[random.bounded(int(sizeof alphabet) - 1)]);
            writeBytes(m_path, bytes);
            ini.readString("system", "a");
            ini.readInteger("S", "ab", 0);
            ini.readSectionKeys("system");
            QVERIFY(ini.writeString("System", "Key", "值1"));
            QCOMPARE(ini.readString("SYSTEM", "KEY"), QStringLiteral("值1"));
            // Every line that held something before is still there.
            const QByteArray after = readBytes(m_path);
            for (QByteArray line : bytes.split('\n')) {
                if (line.endsWith('\r'))
                    line.chop(1);
                if (!line.isEmpty())
                    QVERIFY2(after.contains(line), bytes.toHex().constData());
            }
        }
    }

    void utf8FileWithByteOrderMark()
    {
        writeBytes(m_path, "\xEF\xBB\xBF[system]\r\nFontName=\xE5\xAE\x8B\xE4\xBD\x93\r\n");
        IniFile ini(m_path);
        QCOMPARE(ini.readString("system", "FontName"), QStringLiteral("宋体"));
        QVERIFY(ini.writeString("System", "DEK", "黑体.DEK"));
        QCOMPARE(readBytes(m_path), QByteArray("\xEF\xBB\xBF[system]\r\nFontName=\xE5\xAE\x8B\xE4\xBD\x93\r\n"
                                               "DEK=\xE9\xBB\x91\xE4\xBD\x93.DEK\r\n"));
    }

    void refusedWrites_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("line break in value") << "File" << "File0" << "/tmp/a\n[system]\nRowHigh=1";
        QTest::newRow("carriage return") << "File" << "File0" << "a\rb";
        QTest::newRow("not storable in GBK") << "File" << "File0" << QString::fromUtf8("/home/ÿ/😀.Fac");
        QTest::newRow("equals sign in key") << "File" << "a=b" << "x";
        QTest::newRow("bracket in section") << "a]b" << "k" << "x";
        QTest::newRow("empty key") << "File" << "" << "x";
    }

    void refusedWrites()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QByteArray before = "[File]\r\nFile0=/old.Fac\r\n";
        writeBytes(m_path, before);
        IniFile ini(m_path);
        QVERIFY(!ini.writeString(section, key, value));
        QCOMPARE(readBytes(m_path), before);
    }

    void unwritableLocation()
    {
        IniFile ini(m_dir.filePath(QStringLiteral("no/such/folder/ZorqConfig.ini")));
        QVERIFY(!ini.writeString("System", "RowHigh", "20"));
        QCOMPARE(ini.readInteger("System", "RowHigh", 19), 19);
    }
};

CALVEX_TEST(IniFileTest)
#include "IniFileTest.moc"

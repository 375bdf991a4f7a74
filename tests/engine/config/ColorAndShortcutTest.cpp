// Colour texts and shortcut codes of the configuration file.
#include "engine/config/ColorText.h"
#include "engine/config/IniFile.h"
#include "engine/config/ShortcutCode.h"
#include "support/TestRegistry.h"

#include <QTemporaryDir>
#include <QTest>

using namespace calvex;

class ColorAndShortcutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void colorText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<quint32>("color");
        QTest::newRow("green") << "$0000FF00" << true << 0x0000FF00u;
        QTest::newRow("SUN") << "$0066CCFF" << true << 0x0066CCFFu;
        QTest::newRow("lower case") << "$00ff00ff" << true << 0x00FF00FFu;
        QTest::newRow("short form") << "$FF" << true << 0x000000FFu;
        QTest::newRow("decimal") << "255" << true << 0x000000FFu;
        QTest::newRow("blanks") << " $000000FF " << true << 0x000000FFu;
        QTest::newRow("tool-tip background") << "$FF000018" << true << 0xFF000018u;
        QTest::newRow("window colour") << "$FF000005" << true << 0xFF000005u;
        QTest::newRow("highest system colour") << "$FF00001E" << true << 0xFF00001Eu;
        QTest::newRow("unknown system colour") << "$FF00001F" << false << 0u;
        QTest::newRow("system with middle bytes") << "$FF010005" << false << 0u;
        QTest::newRow("other top byte") << "$12345678" << false << 0u;
        QTest::newRow("empty") << "" << false << 0u;
        QTest::newRow("dollar only") << "$" << false << 0u;
        QTest::newRow("nine digits") << "$000000FF0" << false << 0u;
        QTest::newRow("not hex") << "$0000GG00" << false << 0u;
        QTest::newRow("name") << "clRed" << false << 0u;
        QTest::newRow("negative") << "-1" << false << 0u;
        QTest::newRow("too big") << "4294967296" << false << 0u;
        QTest::newRow("full-width digits") << "$００FF" << false << 0u;
    }

    void colorText()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(quint32, color);
        const std::optional<quint32> parsed = parseColorText(text);
        QCOMPARE(parsed.has_value(), valid);
        if (valid)
            QCOMPARE(*parsed, color);
    }

    void colorFormat()
    {
        QCOMPARE(calvex::colorText(0x0000FF00u), QStringLiteral("$0000FF00"));
        QCOMPARE(calvex::colorText(0x0066CCFFu), QStringLiteral("$0066CCFF"));
        QCOMPARE(calvex::colorText(0xFF000018u), QStringLiteral("$FF000018"));
        QCOMPARE(calvex::colorText(0u), QStringLiteral("$00000000"));
        QVERIFY(isSystemColor(0xFF000018u));
        QCOMPARE(systemColorIndex(0xFF000018u), 24);
        QCOMPARE(colorRed(0x0066CCFFu), 255);
        QCOMPARE(colorGreen(0x0066CCFFu), 204);
        QCOMPARE(colorBlue(0x0066CCFFu), 102);
    }

    void shortcutCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("Ctrl+J") << 16458 << "Ctrl+J";
        QTest::newRow("F11") << 122 << "F11";
        QTest::newRow("Ctrl+T") << 16468 << "Ctrl+T";
        QTest::newRow("F1") << 112 << "F1";
        QTest::newRow("Ctrl+F2") << 16497 << "Ctrl+F2";
        QTest::newRow("Ins") << 45 << "Ins";
        QTest::newRow("Ctrl+5") << 16437 << "Ctrl+5";
        QTest::newRow("Shift+Del") << 8238 << "Shift+Del";
        QTest::newRow("all modifiers") << (8192 + 16384 + 32768 + 0x41) << "Shift+Ctrl+Alt+A";
        QTest::newRow("Alt+F24") << (32768 + 0x87) << "Alt+F24";
        QTest::newRow("Num 7") << 0x67 << "Num 7";
        QTest::newRow("Ctrl+[") << (16384 + 0xDB) << "Ctrl+[";
    }

    void shortcutCodes()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(shortcutToText(code), text);
        QCOMPARE(textToShortcut(text), code);
    }

    void textForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::newRow("pick list spelling") << "CTRL+J" << 16458;
        QTest::newRow("lower case") << "ctrl+j" << 16458;
        QTest::newRow("caret") << "^J" << 16458;
        QTest::newRow("modifier order free") << "Alt+Shift+F5" << (8192 + 32768 + 0x74);
        QTest::newRow("ins lower case") << "INS" << 45;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("modifier only") << "Ctrl+" << 0;
        QTest::newRow("unknown name") << "Ctrl+Foo" << 0;
        QTest::newRow("F25") << "F25" << 0;
        QTest::newRow("blank inside") << "Ctrl + J" << 0;
        QTest::newRow("Chinese") << "添加行" << 0;
    }

    void textForms()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        QCOMPARE(textToShortcut(text), code);
    }

    void invalidCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -16458;
        QTest::newRow("above 16 bits") << 65536 + 74;
        QTest::newRow("unknown flag bit") << 0x1000 + 74;
        QTest::newRow("no key") << 16384;
        QTest::newRow("unnamed key") << 0xFF;
    }

    void invalidCodes()
    {
        QFETCH(int, code);
        QVERIFY(!isValidShortcutCode(code));
        QCOMPARE(shortcutToText(code), QString());
    }

    // The built-in shortcuts are the codes of the editor's default texts.
    void table()
    {
        const auto &t = shortcutTable();
        const QStringList defaults{"CTRL+J", "CTRL+I", "CTRL+D", "F11", "F1", "F2", "F12", "F3",
                                   "F4", "F5", "F6", "F7", "F8", "F10", "CTRL+F1", "CTRL+F2"};
        const QStringList keys{"AddRow", "InsRow", "DelRow", "CopyAndPauseRow", "SUB", "SUN", "SUJ", "LKH",
                               "RKH", "XKH", "EditXKH", "ZKH", "EditZKH", "EditDKH", "SortSum", "VartSum"};
        for (int i = 0; i < ShortcutCount; ++i) {
            QCOMPARE(QString::fromLatin1(t[i].key), keys.at(i));
            QCOMPARE(t[i].builtIn, textToShortcut(defaults.at(i)));
        }
        QCOMPARE(QString::fromLatin1(t[0].menuItem), QStringLiteral("MenNewRow"));
        QCOMPARE(QString::fromUtf8(t[13].command), QStringLiteral("编辑状态，将选中文本用{ }括起来"));
        QCOMPARE(QString::fromLatin1(t[15].menuItem), QStringLiteral("MenVarSum"));

        const QStringList pick = shortcutPickList();
        QCOMPARE(pick.size(), 37);
        QCOMPARE(pick.first(), QStringLiteral("CTRL+J"));
        QCOMPARE(pick.last(), QStringLiteral("CTRL+F12"));
        QVERIFY(!pick.contains("F9") && !pick.contains("F12"));
        for (const QString &text : pick)
            QVERIFY2(textToShortcut(text) != 0, qPrintable(text));
    }

    void loadAndSave()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ZorqConfig.ini"));
        QCOMPARE(LoadShortcuts(path), (std::array<int, ShortcutCount>{}));

        IniFile ini(path);
        ini.writeString("shortcut", "AddRow", "16468");   // Ctrl+T adds a row
        ini.writeString("ShortCut", "InsRow", "0");
        ini.writeString("ShortCut", "DelRow", "abc");
        ini.writeString("ShortCut", "SUB", "99999");
        ini.writeString("ShortCut", "SUN", "16384");
        ini.writeString("ShortCut", "VartSum", "122");
        const auto codes = LoadShortcuts(path);
        QCOMPARE(codes[0], 16468);
        QCOMPARE(codes[1], 0);
        QCOMPARE(codes[2], 0);
        QCOMPARE(codes[4], 0);
        QCOMPARE(codes[5], 0);
        QCOMPARE(codes[15], 122);

        // The editor writes all sixteen keys; an empty text gives 0.
        std::array<int, ShortcutCount> edited{};
        for (int i = 0; i < ShortcutCount; ++i)
            edited[i] = shortcutTable()[i].builtIn;
        edited[0] = textToShortcut(QStringLiteral("CTRL+N"));
        edited[3] = textToShortcut(QString());
        QVERIFY(SaveShortcuts(edited, path));
        QCOMPARE(LoadShortcuts(path), edited);
        QCOMPARE(ini.readString("ShortCut", "AddRow"), QStringLiteral("16462"));
        QCOMPARE(ini.readString("ShortCut", "CopyAndPauseRow"), QStringLiteral("0"));
        QCOMPARE(ini.readSectionKeys("shortcut").size(), ShortcutCount);
    }
};

CALVEX_TEST(ColorAndShortcutTest)
#include "ColorAndShortcutTest.moc"

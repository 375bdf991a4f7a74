// Shortcut codes of the configuration file as Qt key sequences.
#include "app/shell/ShortcutKeys.h"
#include "engine/config/ShortcutCode.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace calvex;

class ShortcutKeysTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void codes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QKeySequence>("sequence");
        QTest::newRow("Ctrl+J") << 16458 << QKeySequence(Qt::CTRL | Qt::Key_J);
        QTest::newRow("F11") << 122 << QKeySequence(Qt::Key_F11);
        QTest::newRow("Ctrl+T") << 16468 << QKeySequence(Qt::CTRL | Qt::Key_T);
        QTest::newRow("Ctrl+F2") << 16497 << QKeySequence(Qt::CTRL | Qt::Key_F2);
        QTest::newRow("Ins") << 45 << QKeySequence(Qt::Key_Insert);
        QTest::newRow("Ctrl+1") << 16433 << QKeySequence(Qt::CTRL | Qt::Key_1);
        QTest::newRow("Shift+Alt+Del") << (8192 + 32768 + 0x2E) << QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_Delete);
        QTest::newRow("Num 3") << 0x63 << QKeySequence(Qt::KeypadModifier | Qt::Key_3);
        QTest::newRow("Num *") << 0x6A << QKeySequence(Qt::KeypadModifier | Qt::Key_Asterisk);
        QTest::newRow("Ctrl+;") << (16384 + 0xBA) << QKeySequence(Qt::CTRL | Qt::Key_Semicolon);
    }

    void codes()
    {
        QFETCH(int, code);
        QFETCH(QKeySequence, sequence);
        QCOMPARE(shortcutToKeySequence(code), sequence);
        QCOMPARE(keySequenceToShortcut(sequence), code);
    }

    // Every key the engine can name maps to a sequence and back to the same code.
    void everyNamedKey()
    {
        for (int vk = 1; vk <= 0xFF; ++vk) {
            if (virtualKeyName(vk).isEmpty())
                continue;
            for (int flags : {0, 8192, 16384, 32768, 8192 + 16384 + 32768}) {
                const int code = flags | vk;
                const QKeySequence sequence = shortcutToKeySequence(code);
                QVERIFY2(!sequence.isEmpty(), qPrintable(shortcutToText(code)));
                QCOMPARE(keySequenceToShortcut(sequence), code);
            }
        }
    }

    void nothingToMap()
    {
        QVERIFY(shortcutToKeySequence(0).isEmpty());
        QVERIFY(shortcutToKeySequence(16384).isEmpty());
        QVERIFY(shortcutToKeySequence(0x10000 + 74).isEmpty());
        QCOMPARE(keySequenceToShortcut(QKeySequence()), 0);
        QCOMPARE(keySequenceToShortcut(QKeySequence(Qt::Key_VolumeUp)), 0);
        QCOMPARE(keySequenceToShortcut(QKeySequence(Qt::META | Qt::Key_J)), 0);
        QCOMPARE(keySequenceToShortcut(QKeySequence(Qt::Key_Backtab)), 8192 + 0x09);
        QCOMPARE(keySequenceToShortcut(QKeySequence(Qt::Key_Enter)), 0x0D);
        // Only the first combination of a chord counts.
        QCOMPARE(keySequenceToShortcut(QKeySequence(QKeyCombination(Qt::CTRL | Qt::Key_K), QKeyCombination(Qt::Key_F1))), 16384 + 'K');
    }
};

CALVEX_TEST(ShortcutKeysTest)
#include "ShortcutKeysTest.moc"

// CodePage: the GBK bytes of ZorqConfig.ini and Formula.dat and the other code pages, both ways, with
// the faults reported: bytes that are not text in the code page, characters it has no form for (never
// a silent look-alike), and code pages the system cannot convert.
#include "engine/util/CodePage.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace calvex;

class CodePageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void decode_data()
    {
        QTest::addColumn<int>("codePage");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::newRow("GBK hanzi") << 936 << QByteArray::fromHex("B9A4B3CC") << QStringLiteral("工程") << true;
        QTest::newRow("GBK symbols and pinyin") << 936 << QByteArray::fromHex("A1A4A1E3A8A6A8B9")
                                                << QStringLiteral("·°éü") << true;
        QTest::newRow("GBK with ASCII") << 936 << QByteArray("A=\xCB\xCE\xCC\xE5;") << QStringLiteral("A=宋体;") << true;
        QTest::newRow("empty") << 936 << QByteArray() << QString() << true;
        QTest::newRow("UTF-8") << 65001 << QByteArray::fromHex("E4B8AD") << QStringLiteral("中") << true;
        QTest::newRow("Windows Latin-1") << 1252 << QByteArray::fromHex("E980") << QStringLiteral("é€") << true;
        QTest::newRow("unknown code page reads as Latin-1") << 12345 << QByteArray::fromHex("E9")
                                                            << QStringLiteral("é") << false;
    }

    void decode()
    {
        QFETCH(int, codePage);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        bool decoded = !ok;
        QCOMPARE(CodePage::decode(codePage, bytes, &decoded), text);
        QCOMPARE(decoded, ok);
    }

    void badBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("lead byte before a blank") << QByteArray("\x81\x20", 2);
        QTest::newRow("lead byte at the end") << QByteArray("ab\xD6", 3);
        QTest::newRow("trail byte out of range") << QByteArray("\x81\x7F", 2);
    }

    void badBytes()
    {
        QFETCH(QByteArray, bytes);
        bool decoded = true;
        const QString text = CodePage::decode(CodePage::Gbk, bytes, &decoded);
        QVERIFY(!decoded);
        QVERIFY(!text.isEmpty());
    }

    void encode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::newRow("hanzi") << QStringLiteral("工程") << QByteArray::fromHex("B9A4B3CC") << true;
        QTest::newRow("symbols and pinyin") << QStringLiteral("·°éü") << QByteArray::fromHex("A1A4A1E3A8A6A8B9") << true;
        QTest::newRow("empty") << QString() << QByteArray() << true;
        // Characters GBK lacks; a best-fit conversion would turn the first into a plain "a".
        QTest::newRow("a with diaeresis") << QStringLiteral("ä") << QByteArray() << false;
        QTest::newRow("emoji") << QStringLiteral("x😀") << QByteArray() << false;
    }

    void encode()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        bool encoded = !ok;
        const QByteArray out = CodePage::encode(CodePage::Gbk, text, &encoded);
        QCOMPARE(encoded, ok);
        if (ok) {
            QCOMPARE(out, bytes);
            QCOMPARE(CodePage::decode(CodePage::Gbk, out), text);
        } else {
            QVERIFY(!out.contains('a'));
        }
    }

    void availability()
    {
        QVERIFY(CodePage::isAvailable(936));
        QVERIFY(CodePage::isAvailable(1252));
        QVERIFY(!CodePage::isAvailable(12345));
    }
};

CALVEX_TEST(CodePageTest)
#include "CodePageTest.moc"

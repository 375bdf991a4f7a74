// Exact bytes of every BIFF8 record the .xls writer emits, and the continuation of long string tables.
#include "support/TestRegistry.h"

#include "engine/excel/BiffStream.h"
#include "engine/sheet/Sheet.h"

#include <QTest>
#include <QtEndian>

using namespace calvex;

namespace {

template <typename F>
QByteArray bytesOf(F &&write)
{
    BiffStream s;
    write(s);
    return s.bytes();
}

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

struct Rec {
    quint16 type;
    QByteArray data;
};

QList<Rec> records(const QByteArray &b)
{
    QList<Rec> out;
    for (qsizetype at = 0; at + 4 <= b.size();) {
        const quint16 type = qFromLittleEndian<quint16>(b.constData() + at);
        const quint16 len = qFromLittleEndian<quint16>(b.constData() + at + 2);
        out.append({type, b.mid(at + 4, len)});
        at += 4 + len;
    }
    return out;
}

} // namespace

class BiffStreamTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void recordBytes_data()
    {
        QTest::addColumn<QByteArray>("actual");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("BOF globals") << bytesOf([](BiffStream &s) { s.bof(0x0005); })
                                     << hex("0908 1000 0006 0500 BB0D CC07 00000000 06000000");
        QTest::newRow("BOF worksheet") << bytesOf([](BiffStream &s) { s.bof(0x0010); })
                                       << hex("0908 1000 0006 1000 BB0D CC07 00000000 06000000");
        QTest::newRow("EOF") << bytesOf([](BiffStream &s) { s.eof(); }) << hex("0A00 0000");
        QTest::newRow("CODEPAGE utf-16") << bytesOf([](BiffStream &s) { s.codepage(); }) << hex("4200 0200 B004");
        QTest::newRow("WINDOW1") << bytesOf([](BiffStream &s) { s.window1(); })
                                 << hex("3D00 1200 0000 0000 0040 0020 3800 0000 0000 0100 5802");
        QTest::newRow("DATEMODE 1900") << bytesOf([](BiffStream &s) { s.dateMode(); }) << hex("2200 0200 0000");
        // 9 pt bold 宋体, automatic colour, GB2312: name stored as UTF-16 (high-byte flag 1).
        QTest::newRow("FONT chinese bold")
            << bytesOf([](BiffStream &s) { s.font(180, true, false, false, false, 0x7FFF, 134, QStringLiteral("宋体")); })
            << hex("3100 1400 B400 0000 FF7F BC02 0000 00 00 86 00 02 01 8B5B 534F");
        // 10 pt italic struck-out underlined Arial in palette colour 10: name stored compressed.
        QTest::newRow("FONT latin italic")
            << bytesOf([](BiffStream &s) { s.font(200, false, true, true, true, 10, 0, QStringLiteral("Arial")); })
            << hex("3100 1500 C800 0A00 0A00 9001 0000 01 00 00 00 05 00 417269616C");
        QTest::newRow("FORMAT") << bytesOf([](BiffStream &s) { s.format(164, QStringLiteral("0.000")); })
                                << hex("1E04 0A00 A400 0500 00 302E303030");

        BiffXf cell;
        cell.font = 5;
        cell.numberFormat = 2;
        cell.horz = 3;
        cell.vert = 1;
        cell.wrap = true;
        cell.border = {1, 1, 1, 1};
        cell.borderColor = {8, 8, 8, 8};
        cell.fillColor = 10;
        QTest::newRow("XF cell: right, centred, wrap, thin borders, fill")
            << bytesOf([&](BiffStream &s) { s.xf(cell); })
            << hex("E000 1400 0500 0200 0100 1B 00 00 FC 11110804 08040004 8A20");
        BiffXf style;
        style.styleXf = true;
        style.usedAttributes = 0;
        QTest::newRow("XF style, no borders, no fill")
            << bytesOf([&](BiffStream &s) { s.xf(style); })
            << hex("E000 1400 0000 0000 F5FF 20 00 00 00 00004020 40200000 C020");
        QTest::newRow("STYLE Normal") << bytesOf([](BiffStream &s) { s.normalStyle(); }) << hex("9302 0400 0080 00 FF");
        QTest::newRow("BOUNDSHEET") << bytesOf([](BiffStream &s) { s.boundSheet(QStringLiteral("工程量计算稿")); })
                                    << hex("8500 1400 00000000 00 00 06 01 E55D 0B7A CF91 A18B 977B 3F7A");
        // Strings "a", "é" (compressed: below U+0100), "数" (UTF-16); EXTSST points at the first.
        QTest::newRow("SST and EXTSST")
            << bytesOf([](BiffStream &s) { s.sharedStrings({QStringLiteral("a"), QStringLiteral("é"), QStringLiteral("数")}, 4); })
            << hex("FC00 1500 04000000 03000000 0100 00 61 0100 00 E9 0100 01 7065"
                   "FF00 0A00 0800 0C000000 0C00 0000");
        QTest::newRow("DEFAULTROWHEIGHT") << bytesOf([](BiffStream &s) { s.defaultRowHeight(285); })
                                          << hex("2502 0400 0000 1D01");
        QTest::newRow("DEFCOLWIDTH") << bytesOf([](BiffStream &s) { s.defColWidth(8); }) << hex("5500 0200 0800");
        QTest::newRow("COLINFO hidden") << bytesOf([](BiffStream &s) { s.colInfo(2, 2, 2560, 17, true); })
                                        << hex("7D00 0C00 0200 0200 000A 1100 0300 0000");
        QTest::newRow("COLINFO shown") << bytesOf([](BiffStream &s) { s.colInfo(0, 3, 1097, 16, false); })
                                       << hex("7D00 0C00 0000 0300 4904 1000 0200 0000");
        QTest::newRow("DIMENSIONS") << bytesOf([](BiffStream &s) { s.dimensions(0, 5, 0, 11); })
                                    << hex("0002 0E00 00000000 05000000 0000 0B00 0000");
        QTest::newRow("ROW hidden, custom height")
            << bytesOf([](BiffStream &s) { s.row(3, 0, 11, 300, true); })
            << hex("0802 1000 0300 0000 0B00 2C01 0000 0000 6001 0F00");
        QTest::newRow("ROW shown") << bytesOf([](BiffStream &s) { s.row(0, 1, 2, 345, false); })
                                   << hex("0802 1000 0000 0100 0200 5901 0000 0000 4001 0F00");
        QTest::newRow("LABELSST") << bytesOf([](BiffStream &s) { s.labelSst(1, 2, 16, 7); })
                                  << hex("FD00 0A00 0100 0200 1000 07000000");
        QTest::newRow("NUMBER 12.5") << bytesOf([](BiffStream &s) { s.number(1, 6, 17, 12.5); })
                                     << hex("0302 0E00 0100 0600 1100 0000000000002940");
        QTest::newRow("NUMBER -0.001") << bytesOf([](BiffStream &s) { s.number(0, 0, 16, -0.001); })
                                       << hex("0302 0E00 0000 0000 1000 FCA9F1D24D6250BF");
        QTest::newRow("BLANK") << bytesOf([](BiffStream &s) { s.blank(4, 1, 16); }) << hex("0102 0600 0400 0100 1000");
        QTest::newRow("WINDOW2") << bytesOf([](BiffStream &s) { s.window2(); })
                                 << hex("3E02 1200 B606 0000 0000 40000000 0000 0000 00000000");
        QTest::newRow("MERGEDCELLS")
            << bytesOf([](BiffStream &s) { s.mergedCells({CellRange{1, 2, 3, 4}, CellRange{0, 0, 5, 0}}); })
            << hex("E500 1200 0200 0200 0400 0100 0300 0000 0000 0000 0500");
    }

    void recordBytes()
    {
        QFETCH(QByteArray, actual);
        QFETCH(QByteArray, expected);
        QCOMPARE(actual.toHex(' '), expected.toHex(' '));
    }

    void paletteHoldsFiftySixColours()
    {
        std::array<quint32, 56> colors{};
        colors[0] = 0x123456;
        colors[55] = 0xABCDEF;
        const QByteArray b = bytesOf([&](BiffStream &s) { s.palette(colors); });
        QCOMPARE(b.size(), 4 + 2 + 56 * 4);
        QCOMPARE(b.left(10).toHex(' '), hex("9200 E200 3800 123456 00").toHex(' '));
        QCOMPARE(b.right(4).toHex(' '), hex("ABCDEF00").toHex(' '));
    }

    void boundSheetPositionIsPatched()
    {
        BiffStream s;
        s.bof(0x0005);
        const qsizetype at = s.boundSheet(QStringLiteral("S"));
        QCOMPARE(at, 20 + 4);
        s.patchU32(at, 0x01020304);
        QCOMPARE(s.bytes().mid(at, 4).toHex(), QByteArray("04030201"));
    }

    // Long strings run on in CONTINUE records that restate the option byte; a string header never
    // starts a continuation without room for its first character; EXTSST points at string starts.
    void longStringsContinue_data()
    {
        QTest::addColumn<QStringList>("strings");
        QTest::addColumn<QList<int>>("lengths");   // record data lengths: SST, CONTINUE..., EXTSST
        QTest::addColumn<QList<int>>("firstBytes"); // first data byte of each CONTINUE

        QTest::newRow("compressed 9000") << QStringList{QString(9000, u'x')} << QList<int>{8224, 788, 10} << QList<int>{0};
        // 8 + 3 header bytes leave room for 4106 UTF-16 characters (8223 bytes); 894 follow.
        QTest::newRow("utf-16 5000") << QStringList{QString(5000, QChar(0x6570))} << QList<int>{8223, 1 + 894 * 2, 10}
                                     << QList<int>{1};
        // 8 + (3 + 8210) = 8221: the next header (3) and its first character (1) do not fit, so the
        // CONTINUE starts with that string's header (length 2), not with an option byte.
        QTest::newRow("header moves on") << QStringList{QString(8210, u'a'), QStringLiteral("bc")}
                                         << QList<int>{8221, 5, 10} << QList<int>{2};
    }

    void longStringsContinue()
    {
        QFETCH(QStringList, strings);
        QFETCH(QList<int>, lengths);
        QFETCH(QList<int>, firstBytes);
        BiffStream s;
        s.sharedStrings(strings, quint32(strings.size()));
        const QList<Rec> recs = records(s.bytes());
        QList<int> got;
        for (const Rec &r : recs)
            got << int(r.data.size());
        QCOMPARE(got, lengths);
        QCOMPARE(recs.first().type, quint16(BiffStream::SST));
        QCOMPARE(recs.last().type, quint16(BiffStream::EXTSST));
        for (int i = 1; i + 1 < recs.size(); ++i)
            QCOMPARE(recs[i].type, quint16(BiffStream::CONTINUE));
        QCOMPARE(int(recs[1].data.at(0)), firstBytes.first());

        // Every EXTSST entry names the stream position and record offset of a string header.
        const QByteArray &ext = recs.last().data;
        const int buckets = (int(ext.size()) - 2) / 8;
        QCOMPARE(buckets, int((strings.size() + 7) / 8));
        const quint32 pos = qFromLittleEndian<quint32>(ext.constData() + 2);
        const quint16 offset = qFromLittleEndian<quint16>(ext.constData() + 6);
        QCOMPARE(pos, 12u);
        QCOMPARE(offset, quint16(12));
        QCOMPARE(qFromLittleEndian<quint16>(s.bytes().constData() + pos), quint16(strings.first().size()));
    }

    void bucketsOfEight()
    {
        QStringList strings;
        for (int i = 0; i < 20; ++i)
            strings << QStringLiteral("s%1").arg(i);
        BiffStream s;
        s.sharedStrings(strings, 20);
        const QByteArray ext = records(s.bytes()).last().data;
        QCOMPARE(qFromLittleEndian<quint16>(ext.constData()), quint16(8));
        QCOMPARE(ext.size(), 2 + 3 * 8);
        // The third bucket starts at string 16: each earlier string takes 3 + 2 or 3 + 3 bytes.
        const quint32 third = qFromLittleEndian<quint32>(ext.constData() + 2 + 16);
        QCOMPARE(third, quint32(12 + 10 * 5 + 6 * 6));
        QCOMPARE(qFromLittleEndian<quint16>(s.bytes().constData() + third), quint16(3)); // "s16"
    }

    void manyMergesSplitRecords()
    {
        std::vector<CellRange> ranges;
        for (int i = 0; i < 1030; ++i)
            ranges.push_back(CellRange{0, i * 2, 1, i * 2 + 1});
        BiffStream s;
        s.mergedCells(ranges);
        const QList<Rec> recs = records(s.bytes());
        QCOMPARE(recs.size(), 2);
        QCOMPARE(qFromLittleEndian<quint16>(recs[0].data.constData()), quint16(1026));
        QCOMPARE(qFromLittleEndian<quint16>(recs[1].data.constData()), quint16(4));
        QCOMPARE(recs[1].data.size(), 2 + 4 * 8);
    }
};

CALVEX_TEST(BiffStreamTest)
#include "BiffStreamTest.moc"

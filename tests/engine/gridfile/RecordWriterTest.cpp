// Byte-exact output of every record writer, each expected stream assembled by hand from the layout
// tables of the record stream.
#include "support/TestRegistry.h"
#include "StreamBytes.h"

#include "engine/gridfile/TZcCellRecord.h"
#include "engine/gridfile/TZcGlobalsRecords.h"
#include "engine/gridfile/TZcPageRecords.h"
#include "engine/gridfile/TZcShareStrList.h"
#include "engine/gridfile/TZcSheetRecords.h"
#include "engine/sheet/Sheet.h"

#include <QTest>
#include <functional>

using namespace calvex;
using calvex::test::Bytes;

namespace {

template <typename R>
QByteArray written(const R &record)
{
    QByteArray out;
    TZcByteWriter w(out);
    record.write(w);
    return out;
}

QByteArray defaultBorders()
{
    Bytes b;
    for (int i = 0; i < 10; ++i)
        b.u32(0x1FFFFFFF);
    return b.zeros(10);
}

} // namespace

class RecordWriterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void records_data()
    {
        QTest::addColumn<QByteArray>("actual");
        QTest::addColumn<QByteArray>("expected");

        // Substream frame.
        QTest::newRow("BOF globals") << written(TZcBOFRecord{}) << Bytes().hex("09 08 10 00 00 0A 05 00").zeros(12).data();
        QTest::newRow("BOF sheet") << written(TZcBOFRecord{0x0A00, 0x10}) << Bytes().hex("09 08 10 00 00 0A 10 00").zeros(12).data();
        {
            QByteArray out;
            TZcByteWriter w(out);
            TZcEOFRecord::write(w);
            QTest::newRow("EOF") << out << Bytes().hex("0A 00 00 00").data();
        }

        // Fonts: height, pitch, style bits, charset, zero, 32 name units.
        {
            CellStyle s; // 宋体, -12, GB2312
            QTest::newRow("font 宋体") << written(TZcFontRecord::fromStyle(s))
                                     << Bytes().hex("31 00 48 00 F4 FF FF FF 00 00 86 00 8B 5B 53 4F").zeros(60).data();
            s.fontName = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"); // exactly 32 units
            s.fontHeight = -16;
            s.fontPitch = 2;
            s.fontStyle = FontStyle::Bold | FontStyle::StrikeOut;
            s.charset = 0;
            QTest::newRow("font 32-unit name, bold strike-out")
                << written(TZcFontRecord::fromStyle(s))
                << Bytes().hex("31 00 48 00 F0 FF FF FF 02 09 00 00").units(s.fontName).data();
        }

        // Style records.
        {
            CellStyle def;
            QTest::newRow("style 0 (grid default)")
                << written(TZcXFRecord::fromStyle(def, 0, 0, WinColor::WindowText))
                << Bytes().hex("E0 00 50 00 00 00 00 00").bytes(defaultBorders())
                       .hex("00 01 00 00 00 00 00 00 00 00 05 00 00 FF 08 00 00 FF 00 00 00 00 00 00 00 00").data();
            CellStyle s;
            s.borderColor[0] = 0x000000FF;
            s.borderStyle[0] = 1;
            s.borderColor[9] = 0x00112233;
            s.borderStyle[9] = 13;
            s.horzAlign = HorzAlign::Right;
            s.vertAlign = VertAlign::Bottom;
            s.options = CellOption::WrapText | CellOption::Locked;
            s.keptValue = -2;
            s.background = 0x00FFFF00;
            s.mask = StyleMask::Borders | StyleMask::Alignment;
            s.imageAlign = 0x85; // written masked with 0x7F
            Bytes b;
            b.hex("E0 00 50 00 03 00 32 00").u32(0x000000FF);
            for (int i = 1; i < 9; ++i)
                b.u32(0x1FFFFFFF);
            b.u32(0x00112233).u8(1).zeros(8).u8(13);
            b.hex("03 02 05 00 00 00 FE FF FF FF 00 FF FF 00 FF 00 00 00 00 00 00 0C 05 00 00 00");
            QTest::newRow("style with borders, alignment, options")
                << written(TZcXFRecord::fromStyle(s, 3, 50, 0x000000FF)) << b.data();
        }

        QTest::newRow("format") << written(TZcFormatRecord{2, QStringLiteral("0.00")})
                                << Bytes().hex("1E 04 0C 00 02 00 04 00").units("0.00").data();
        QTest::newRow("format general") << written(TZcFormatRecord{0, QString()}) << Bytes().hex("1E 04 04 00 00 00 00 00").data();
        QTest::newRow("bound sheet") << written(TZcBoundSheetRecord{0, 0, QStringLiteral("EjunGrid")})
                                     << Bytes().hex("85 00 17 00 00 00 00 00 00 00 08").units("EjunGrid").data();
        {
            SheetPicture jpeg{2, "name", "JFIF"};
            QByteArray out;
            TZcByteWriter w(out);
            TZcImageRecord::fromPicture(jpeg, true).write(w);
            QTest::newRow("picture with data, name left out") << out << Bytes().hex("00 20 08 00 02 00 00 00").bytes("JFIF").data();
            out.clear();
            TZcImageRecord::fromPicture(jpeg, false).write(w);
            QTest::newRow("picture not used") << out << Bytes().hex("00 20 00 00").data();
            out.clear();
            TZcImageRecord::fromPicture(SheetPicture{7, {}, "data"}, true).write(w);
            QTest::newRow("picture of unknown kind") << out << Bytes().hex("00 20 00 00").data();
            out.clear();
            TZcImageRecord::fromPicture(jpeg, true).write(w, TZcId::ShapeImage);
            QTest::newRow("shape picture") << out << Bytes().hex("25 20 08 00 02 00 00 00").bytes("JFIF").data();
        }
        {
            TZcShareStrList sst;
            sst.add(QStringLiteral("墙"));
            sst.add(QString()); // already entry 0
            sst.add(QStringLiteral("墙"));
            QByteArray out;
            TZcByteWriter w(out);
            sst.write(w);
            QTest::newRow("shared strings") << out << Bytes().hex("0F 20 02 00 00 00 0F 20 04 00 01 00 99 58").data();
        }

        // Sheet records.
        QTest::newRow("sheet style") << written(TZcSheetXFRecord{1}) << Bytes().hex("31 20 02 00 01 00").data();
        QTest::newRow("dimensions") << written(TZcDimensionsRecord{1, 4, 1, 4})
                                    << Bytes().hex("00 02 0E 00 01 00 00 00 04 00 00 00 01 00 04 00 00 00").data();
        QTest::newRow("sheet note") << written(TZcSheetNoteRecord{3}) << Bytes().hex("28 20 04 00 03 00 00 00").data();
        QTest::newRow("column run") << written(TZcColInfoRecord{1, 4, 1095, 2, 1, 1})
                                    << Bytes().hex("7D 00 0C 00 01 00 04 00 47 04 02 00 01 00 01 00").data();
        {
            TZcRowRecord row;
            row.row = 3;
            row.colCount = 12;
            row.heightTwips = 300;
            row.style = 1;
            row.level = 0;
            row.rowFlags = 5;
            QTest::newRow("row") << written(row)
                                 << Bytes().hex("08 02 14 00 03 00 00 00 0C 00 2C 01 00 00 00 00 80 01 01 00 00 00 05 00").data();
        }
        {
            TZcMergedCellsRecord m;
            QTest::newRow("merged cells, none") << written(m) << Bytes().hex("E5 00 02 00 00 00").data();
            m.ranges = {{1, 2, 3, 4}, {10, 10, 0, 11}};
            QTest::newRow("merged cells") << written(m)
                                          << Bytes().hex("E5 00 12 00 02 00 01 00 02 00 03 00 04 00 0A 00 0A 00 00 00 0B 00").data();
        }
        QTest::newRow("comment") << written(TZcCellTextRecord{TZcId::Postil, 2, 5, QStringLiteral("注")})
                                 << Bytes().hex("04 20 0C 00 02 00 00 00 05 00 00 00 01 00 E8 6C").data();
        QTest::newRow("cell name") << written(TZcCellTextRecord{TZcId::CellName, 1, 1, QStringLiteral("A")})
                                   << Bytes().hex("10 20 0C 00 01 00 00 00 01 00 00 00 01 00 41 00").data();
        QTest::newRow("column formula") << written(TZcColTextRecord{TZcId::ColFormula, 12, QStringLiteral("=1")})
                                        << Bytes().hex("23 20 0A 00 0C 00 00 00 02 00 3D 00 31 00").data();
        QTest::newRow("cell picture index") << written(TZcCellImageIndexRecord{1, 2, 0})
                                            << Bytes().hex("30 20 0C 00 01 00 00 00 02 00 00 00 00 00 00 00").data();
        QTest::newRow("view lock") << written(TZcViewLockRecord{0, 0}) << Bytes().hex("24 20 08 00").zeros(8).data();
        QTest::newRow("check box data") << written(TZcCheckBoxDataRecord{1, 2, 3, 4})
                                        << Bytes().hex("0C 20 14 00 01 00 00 00 02 00 00 00 00 00 00 00 03 00 00 00 04 00 00 00").data();
        QTest::newRow("radio box data")
            << written(TZcRadioBoxDataRecord{1, 2, 7, 0, {5, 6}}) // layout 0 is written as 1
            << Bytes().hex("0D 20 28 00 01 00 00 00 02 00 00 00 00 00 00 00 07 00 02 00 00 00 01 00")
                   .hex("05 00 00 00 00 00 00 00 06 00 00 00 00 00 00 00 00 00 00 00").data();
        QTest::newRow("combo box data")
            << written(TZcComboBoxDataRecord{1, 2, 1, 8, 9, {5}})
            << Bytes().hex("0B 20 2E 00 01 00 00 00 02 00 00 00 01 00 00 00 08 00 00 00 01 00 00 00 09 00")
                   .zeros(4).zeros(8).hex("05 00 00 00 00 00 00 00").zeros(4).data();
        {
            TZcImageShapeRecord s;
            s.image = 1;
            s.setting = 2;
            s.anchors = {1, 2, 3, 4, 5, 6, 7, 8};
            s.setting2 = -1;
            Bytes b;
            b.hex("26 20 39 00 01 00 00 00 02");
            for (int i = 1; i <= 8; ++i)
                b.i32(i);
            QTest::newRow("picture shape") << written(s) << b.i32(-1).zeros(16).data();
        }

        // Cell records: header i32 row, i32 column, u16 style, u16 cell type.
        {
            TZcCellRecord c;
            c.row = 1;
            c.col = 5;
            c.style = 2;
            c.cellType = 1;
            const Bytes head = Bytes().hex("01 00 00 00 05 00 00 00 02 00 01 00");
            c.id = TZcId::Blank;
            QTest::newRow("blank") << written(c) << Bytes().hex("01 02 0C 00").bytes(head).data();
            c.id = TZcId::LabelSST;
            c.index = 7;
            QTest::newRow("label, shared string") << written(c) << Bytes().hex("FD 00 10 00").bytes(head).hex("07 00 00 00").data();
            c.id = TZcId::Integer;
            c.index = -3;
            QTest::newRow("integer") << written(c) << Bytes().hex("02 00 10 00").bytes(head).hex("FD FF FF FF").data();
            c.id = TZcId::Boolean;
            c.boolean = true;
            QTest::newRow("boolean") << written(c) << Bytes().hex("32 20 0D 00").bytes(head).hex("01").data();
            c.id = TZcId::Number;
            c.number = 1.0L; // extended: significand 0x8000000000000000, exponent 0x3FFF
            QTest::newRow("number 1") << written(c) << Bytes().hex("03 02 16 00").bytes(head).hex("00 00 00 00 00 00 00 80 FF 3F").data();
            c.number = -0.75L;
            QTest::newRow("number -0.75") << written(c) << Bytes().hex("03 02 16 00").bytes(head).hex("00 00 00 00 00 00 00 C0 FE BF").data();
            c.id = TZcId::Label;
            c.text = QStringLiteral("A");
            QTest::newRow("label, inline") << written(c) << Bytes().hex("04 02 10 00").bytes(head).hex("01 00 41 00").data();
            c.id = TZcId::Formula;
            c.text = QStringLiteral("=A");
            c.resultKind = TZcCellRecord::NumberResult;
            c.number = 2.0L;
            QTest::newRow("formula, number result")
                << written(c) << Bytes().hex("06 00 22 00").bytes(head).hex("01 00 00 00 00 00 00 00 00 80 00 40").zeros(4).hex("02 00 3D 00 41 00").data();
            c.resultKind = TZcCellRecord::TextResult;
            c.index = 4;
            QTest::newRow("formula, text result")
                << written(c) << Bytes().hex("06 00 22 00").bytes(head).hex("02 00 04 00 00 00").zeros(10).hex("02 00 3D 00 41 00").data();
            c.resultKind = TZcCellRecord::NoResult;
            QTest::newRow("formula, no result")
                << written(c) << Bytes().hex("06 00 22 00").bytes(head).hex("00 00").zeros(14).hex("02 00 3D 00 41 00").data();
        }

        // Page layout records.
        {
            Bytes b;
            b.hex("05 20 31 00");
            for (double v : {10.0, 20.0, 12.7, 12.7, 5.5, 6.5})
                b.f64(v);
            QTest::newRow("page margins") << written(TZcPageMarginRecord{10.0, 20.0, 12.7, 12.7, 5.5, 6.5}) << b.u8(0).data();
        }
        QTest::newRow("report title") << written(TZcReportTitleRecord{3, 40, false, QStringLiteral("表")})
                                      << Bytes().hex("06 20 0B 00 03 00 28 00 00 00 00 01 00 68 88").data();
        QTest::newRow("page footer item") << written(TZcPageItemRecord{TZcId::PageFooter, 2, 1, 3, 20, true, QStringLiteral("&[Page]")})
                                          << Bytes().hex("08 20 1F 00 02 00 01 00 00 00 03 00 00 00 14 00 00 00 01 07 00").units("&[Page]").data();
        {
            Bytes b;
            b.hex("0A 20 31 00 01").i32(1).i32(-1).i32(1).i32(-1).zeros(32);
            QTest::newRow("print range, defaults") << written(TZcPrintRangeRecord{}) << b.data();
        }
        {
            Bytes b;
            b.hex("09 20 2A 00 09 00 64 00 01 00 00 00 00 00 00 00 02 00 08 00").f64(210.0).f64(297.0).zeros(8).hex("08 00");
            QTest::newRow("page setup, defaults") << written(TZcPageSetupRecord{}) << b.data();
        }
    }
    void records()
    {
        QFETCH(QByteArray, actual);
        QFETCH(QByteArray, expected);
        QCOMPARE(actual.toHex(' '), expected.toHex(' '));
    }

    // Payloads of 65535 bytes and more take the 0xFFFF escape and a u32 length; 65534 does not.
    void lengthEscape()
    {
        for (int dataSize : {65530, 65531}) {
            QByteArray out;
            TZcByteWriter w(out);
            TZcImageRecord::fromPicture(SheetPicture{1, {}, QByteArray(dataSize, 'x')}, true).write(w);
            const int payload = dataSize + 4;
            if (payload == 65534) {
                QCOMPARE(out.left(4), Bytes().hex("00 20 FE FF").data());
                QCOMPARE(out.size(), 4 + payload);
            } else {
                QCOMPARE(out.left(8), Bytes().hex("00 20 FF FF FF FF 00 00").data());
                QCOMPARE(out.size(), 8 + payload);
            }
        }
    }

    // Indexes are those of a first-match search however large the table grows; entry 0 is "".
    void sharedStringTable()
    {
        TZcShareStrList sst;
        for (int round = 0; round < 2; ++round)
            for (int i = 0; i < 5000; ++i)
                QCOMPARE(sst.add(QStringLiteral("第%1行").arg(i)), i + 1);
        QCOMPARE(sst.add(QString()), 0);
        QCOMPARE(sst.size(), 5001);
        QCOMPARE(sst.at(4321), QStringLiteral("第4320行"));
        QCOMPARE(sst.at(5001), QString());
        QCOMPARE(sst.at(-1), QString());
    }

    // The extended form round-trips every value class, including those a double cannot hold.
    void extendedValues_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("one") << Bytes().hex("00 00 00 00 00 00 00 80 FF 3F").data();
        QTest::newRow("negative zero") << Bytes().hex("00 00 00 00 00 00 00 00 00 80").data();
        QTest::newRow("1/3 with 64-bit significand") << Bytes().hex("AB AA AA AA AA AA AA AA FD 3F").data();
        QTest::newRow("largest") << Bytes().hex("FF FF FF FF FF FF FF FF FE 7F").data();
        QTest::newRow("denormal") << Bytes().hex("01 00 00 00 00 00 00 00 00 00").data();
        QTest::newRow("infinity") << Bytes().hex("00 00 00 00 00 00 00 80 FF 7F").data();
    }
    void extendedValues()
    {
        QFETCH(QByteArray, bytes);
        const long double v = decodeExtended(reinterpret_cast<const uchar *>(bytes.constData()));
        uchar back[10];
        encodeExtended(v, back);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(back), 10).toHex(' '), bytes.toHex(' '));
    }
};

CALVEX_TEST(RecordWriterTest)
#include "RecordWriterTest.moc"

// How a sheet becomes a record stream: the 5 x 5 example stream byte for byte, and the building rules
// (which cells, rows and columns give records, deduplication, runs, limits, failures).
#include "support/TestRegistry.h"
#include "StreamBytes.h"

#include "engine/gridfile/TZcGridFile.h"
#include "engine/sheet/Sheet.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace calvex;
using namespace calvex::test;

namespace {

// A device that accepts at most 1000 bytes per write.
class Trickle : public QIODevice {
public:
    QByteArray received;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        const qint64 n = std::min<qint64>(size, 1000);
        received.append(data, n);
        return n;
    }
};

QByteArray save(Sheet &s, bool includeFixed = true)
{
    TZcGridFile f(s);
    const QByteArray out = f.SaveToBytes(includeFixed);
    if (out.isEmpty())
        qWarning() << "save failed:" << f.errorString();
    return out;
}

Bytes xfPayload(unsigned font, unsigned mask)
{
    Bytes b;
    b.u16(font).u16(0);
    for (int i = 0; i < 10; ++i)
        b.u32(0x1FFFFFFF);
    b.zeros(10).hex("00 01").zeros(4).zeros(4).hex("05 00 00 FF 08 00 00 FF").zeros(3).u8(mask).zeros(4);
    return b;
}

Bytes fontPayload(const QString &face, unsigned charset)
{
    Bytes b;
    b.i32(-12).u8(0).u8(0).u8(charset).u8(0).units(face).zeros(2 * (32 - int(face.size())));
    return b;
}

} // namespace

class SheetWriterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A grid of 5 x 5 with one fixed row and column, the default page setup, no values, and cells in
    // columns 0-3 with a style of their own (the columns 1-4 carry the same style).
    void exampleStream()
    {
        Sheet s(5, 5);
        CellStyle sheetStyle;
        sheetStyle.mask = 0x3F;
        s.setSheetStyleId(s.styles().intern(sheetStyle));
        CellStyle own;
        own.fontName = QStringLiteral("MS Sans Serif");
        own.charset = 1;
        own.mask = StyleMask::Font;
        const quint32 ownId = s.styles().intern(own);
        s.setColWidth(0, 40);
        for (int c = 1; c < 5; ++c)
            s.columnRef(c).style = ownId;
        for (int r = 0; r < 5; ++r) {
            s.setRowHeight(r, 20);
            s.rowRef(r).style = s.sheetStyleId();
            for (int c = 0; c < 4; ++c)
                s.setCellStyleId(c, r, ownId);
        }

        Bytes expected;
        expected.bytes(bof(0x0A00, 5));
        expected.record(0x0031, fontPayload(QStringLiteral("宋体"), 134));
        expected.record(0x0031, fontPayload(QStringLiteral("MS Sans Serif"), 1));
        expected.record(0x00E0, xfPayload(0, 0));
        expected.record(0x00E0, xfPayload(0, 0x3F));
        expected.record(0x00E0, xfPayload(1, 0x02));
        expected.record(0x0085, Bytes().zeros(4).u8(0).u8(0).u8(8).units("EjunGrid"));
        expected.record(0x041E, Bytes().u16(0).u16(0));
        expected.bytes(shareString(QString()));
        expected.bytes(eof());
        expected.bytes(bof(0x0A00, 0x10));
        expected.record(0x2031, Bytes().u16(1));
        expected.record(0x0200, Bytes().i32(1).i32(4).u16(1).u16(4).u16(0));
        expected.record(0x2028, Bytes().i32(0));
        Bytes margins;
        for (int i = 0; i < 6; ++i)
            margins.f64(12.7);
        expected.record(0x2005, margins.u8(0));
        expected.record(0x200A, Bytes().u8(1).i32(1).i32(-1).i32(1).i32(-1).zeros(32));
        expected.record(0x2009, Bytes().u16(9).u16(100).i32(1).zeros(4).u16(0x0002).u16(0x0008).f64(210.0).f64(297.0).i32(0).i32(0).u16(8));
        expected.record(0x007D, Bytes().u16(0).u16(0).u16(600).u16(0).u16(0).u16(0));
        expected.record(0x007D, Bytes().u16(1).u16(4).u16(1095).u16(2).u16(0).u16(0));
        for (int r = 0; r < 5; ++r)
            expected.record(0x0208, Bytes().u16(r).u16(0).u16(5).u16(300).zeros(4).u8(0x80).u8(0x01).u16(1).u16(0).u16(0));
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 4; ++c)
                expected.record(0x0201, Bytes().i32(r).i32(c).u16(2).u16(0));
        expected.record(0x00E5, Bytes().u16(0));
        expected.bytes(eof());
        expected.bytes(endOfStream());

        const QByteArray actual = save(s);
        QVERIFY(actual.startsWith(QByteArray::fromHex("09 08 10 00 00 0A 05 00")));
        QCOMPARE(actual.toHex(' '), expected.data().toHex(' '));

        // The example reads back into the same grid.
        Sheet back;
        QVERIFY(TZcGridFile(back).LoadFromBytes(expected.data()).ok());
        QCOMPARE(back.colCount(), 5);
        QCOMPARE(back.colWidth(0), 40);
        QCOMPARE(back.rowHeight(4), 20);
        QCOMPARE(back.styles().style(back.cellStyleId(3, 4)), own);
        QCOMPARE(back.cellStyleId(4, 4), 0u);
        QCOMPARE(back.styles().style(back.column(2).style), own);
        QCOMPARE(back.styles().style(back.sheetStyleId()), sheetStyle);
        QCOMPARE(save(back).toHex(' '), expected.data().toHex(' '));
    }

    void emptySheetRecords()
    {
        Sheet s(2, 2);
        const QList<unsigned> ids = recordIds(save(s));
        const QList<unsigned> want = {0x0809, 0x0031, 0x00E0, 0x0085, 0x041E, 0x200F, 0x000A,
                                      0x0809, 0x2031, 0x0200, 0x2028, 0x2005, 0x200A, 0x2009,
                                      0x0208, 0x0208, 0x00E5, 0x000A, 0x0000};
        QCOMPARE(ids, want);
    }

    // Which cells give records, and which records.
    void cellRecords()
    {
        Sheet s(6, 3);
        s.setComment(2, 1, QStringLiteral("只有批注")); // empty, unstyled: only the comment
        CellStyle red;
        red.background = WinColor::rgb(255, 0, 0);
        red.mask = StyleMask::Background;
        s.setCellStyleId(3, 1, s.styles().intern(red)); // empty with a style of its own: a blank
        s.setCellType(4, 1, CellType::TextBox);           // empty text box in a plain column: a blank
        s.setCellType(5, 1, CellType::TextBox);           // ... unless the column's cells are text boxes
        s.columnRef(5).type = CellType::TextBox;
        s.setText(1, 2, QStringLiteral("墙"));
        s.setText(2, 2, QStringLiteral("墙"));
        s.setText(3, 2, QString()); // never created
        const QByteArray out = save(s);

        QCOMPARE(recordsWithId(out, 0x2004).size(), 1);
        const QList<Rec> blanks = recordsWithId(out, 0x0201);
        QCOMPARE(blanks.size(), 2);
        QCOMPARE(i32At(blanks[0].payload, 4), 3);
        QVERIFY(u16At(blanks[0].payload, 8) != 0);
        QCOMPARE(i32At(blanks[1].payload, 4), 4);
        QCOMPARE(u16At(blanks[1].payload, 10), 1u);
        // Both texts point at the one table entry; the table holds "" and "墙" once each.
        const QList<Rec> labels = recordsWithId(out, 0x00FD);
        QCOMPARE(labels.size(), 2);
        QCOMPARE(i32At(labels[0].payload, 12), 1);
        QCOMPARE(i32At(labels[1].payload, 12), 1);
        QCOMPARE(recordsWithId(out, 0x200F).size(), 2);
    }

    void styleDeduplication()
    {
        Sheet s(4, 2);
        CellStyle a;
        a.horzAlign = HorzAlign::Center;
        a.mask = StyleMask::Alignment;
        CellStyle b = a;
        b.keptValue = 1;
        CellStyle c = a;
        c.mask |= StyleMask::Background;
        s.setCellStyleId(0, 1, s.styles().intern(a));
        s.setCellStyleId(1, 1, s.styles().intern(a));
        s.setCellStyleId(2, 1, s.styles().intern(b));
        s.setCellStyleId(3, 1, s.styles().intern(c));
        const QByteArray out = save(s);
        QCOMPARE(recordsWithId(out, 0x00E0).size(), 4); // default + three distinct
        const QList<Rec> blanks = recordsWithId(out, 0x0201);
        QCOMPARE(blanks.size(), 4);
        QCOMPARE(u16At(blanks[0].payload, 8), u16At(blanks[1].payload, 8));
        QVERIFY(u16At(blanks[2].payload, 8) != u16At(blanks[1].payload, 8));
        QVERIFY(u16At(blanks[3].payload, 8) != u16At(blanks[2].payload, 8));
    }

    void numberFormats()
    {
        Sheet s(5, 2);
        auto styled = [&](int col, const QString &format) {
            CellStyle st;
            st.numberFormat = format;
            st.mask = StyleMask::NumberFormat;
            s.setCellStyleId(col, 1, s.styles().intern(st));
        };
        styled(0, QStringLiteral("0.00"));     // built-in 2
        styled(1, QStringLiteral("0.000"));    // first user format: 50
        styled(2, QStringLiteral("0.000"));
        styled(3, QStringLiteral("0.0000"));   // 51
        styled(4, QStringLiteral("@"));        // built-in 49
        QList<unsigned> numbers;
        QStringList texts;
        for (const Rec &r : recordsWithId(save(s), 0x041E)) {
            numbers << u16At(r.payload, 0);
            texts << QString::fromUtf16(reinterpret_cast<const char16_t *>(r.payload.constData() + 4), u16At(r.payload, 2));
        }
        QCOMPARE(numbers, (QList<unsigned>{0, 2, 49, 50, 51}));
        QCOMPARE(texts, (QStringList{"", "0.00", "@", "0.000", "0.0000"}));
    }

    void columnRuns_data()
    {
        QTest::addColumn<QList<int>>("wide");        // columns made 100 px wide
        QTest::addColumn<QList<int>>("runs");        // first, last of each record
        QTest::newRow("1 and 3 apart") << QList<int>{1, 3} << QList<int>{1, 1, 3, 3};
        QTest::newRow("1 to 3") << QList<int>{1, 2, 3} << QList<int>{1, 3};
        QTest::newRow("none") << QList<int>{} << QList<int>{};
    }
    void columnRuns()
    {
        QFETCH(QList<int>, wide);
        QFETCH(QList<int>, runs);
        Sheet s(5, 1);
        for (int c : wide)
            s.setColWidth(c, 100);
        QList<int> got;
        for (const Rec &r : recordsWithId(save(s), 0x007D))
            got << int(u16At(r.payload, 0)) << int(u16At(r.payload, 2));
        QCOMPARE(got, runs);
    }

    // A hidden column keeps its hidden flag even at the default width and style.
    void hiddenColumnHasEntry()
    {
        Sheet s(3, 1);
        s.setColHidden(1, true);
        const QList<Rec> cols = recordsWithId(save(s), 0x007D);
        QCOMPARE(cols.size(), 1);
        QCOMPARE(u16At(cols[0].payload, 0), 1u);
        QCOMPARE(u16At(cols[0].payload, 8), 1u);
    }

    void viewLock_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("cols");
        QTest::addColumn<bool>("written");
        QTest::newRow("at the fixed counts") << 1 << 1 << false;
        QTest::newRow("frozen further") << 3 << 2 << true;
        QTest::newRow("freeze removed") << 0 << 0 << true;
    }
    void viewLock()
    {
        QFETCH(int, rows);
        QFETCH(int, cols);
        QFETCH(bool, written);
        Sheet s(4, 4);
        s.setViewLock(rows, cols);
        const QList<Rec> locks = recordsWithId(save(s), 0x2024);
        QCOMPARE(locks.size(), written ? 1 : 0);
        if (written) {
            QCOMPARE(i32At(locks[0].payload, 0), rows);
            QCOMPARE(i32At(locks[0].payload, 4), cols);
        }
    }

    void pageSetupFirstPage()
    {
        Sheet s(1, 1);
        s.pageLayout().firstPageNumber = 1;
        QCOMPARE(u16At(recordsWithId(save(s), 0x2009).first().payload, 12) & 0x80, 0u);
        s.pageLayout().firstPageNumber = 5;
        s.pageLayout().orientation = PageOrientation::Landscape;
        const QByteArray p = recordsWithId(save(s), 0x2009).first().payload;
        QCOMPARE(u16At(p, 12), 0x80u);
        QCOMPARE(i32At(p, 4), 5);
    }

    // Without the fixed rows and columns, rows and cells start after them.
    void withoutFixed()
    {
        Sheet s(3, 3);
        s.setText(0, 0, QStringLiteral("题"));
        s.setText(1, 1, QStringLiteral("值"));
        const QByteArray out = save(s, false);
        const QList<Rec> rows = recordsWithId(out, 0x0208);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(u16At(rows[0].payload, 0), 1u);
        QCOMPARE(u16At(rows[0].payload, 2), 1u);
        QCOMPARE(recordsWithId(out, 0x00FD).size(), 1);
    }

    // Row records hold 16-bit row numbers: rows past 65535 get none (and no wrapped number);
    // their cells are still written with 32-bit rows. Merged ranges past 65535 are left out.
    void rowsBeyondSixteenBits()
    {
        Sheet s(3, 70000);
        s.setRowHeight(4, 33);
        s.setRowHeight(65536 + 4, 80);
        s.setText(1, 69999, QStringLiteral("末行"));
        s.addMerge({1, 10, 2, 11});
        s.addMerge({1, 66000, 2, 66001});
        const QByteArray out = save(s);
        const QList<Rec> rows = recordsWithId(out, 0x0208);
        QCOMPARE(rows.size(), 65536);
        QCOMPARE(u16At(rows.last().payload, 0), 65535u);
        const QList<Rec> merged = recordsWithId(out, 0x00E5);
        QCOMPARE(u16At(merged.first().payload, 0), 1u);

        Sheet back;
        QVERIFY(TZcGridFile(back).LoadFromBytes(out).ok());
        QCOMPARE(back.rowCount(), 70000);
        QCOMPARE(back.rowHeight(4), 33);
        QCOMPARE(back.rowHeight(65536 + 4), back.defaultRowHeight());
        QCOMPARE(back.text(1, 69999), QStringLiteral("末行"));
    }

    void saveFailures()
    {
        Sheet s(2, 2);
        TZcGridFile f(s);
        QVERIFY(!f.SaveToFile(QStringLiteral("/nonexistent-folder/x.Fac")));
        QVERIFY(!f.errorString().isEmpty());

        QBuffer readOnly;
        readOnly.open(QIODevice::ReadOnly);
        QVERIFY(!f.SaveToStream(readOnly));
        QVERIFY(!f.errorString().isEmpty());

        Sheet wide(20000, 2); // more columns than a file may hold
        TZcGridFile w(wide);
        QVERIFY(w.SaveToBytes().isEmpty());
        QVERIFY(!w.errorString().isEmpty());

        Sheet longText(2, 2);
        longText.setText(1, 1, QString(70000, u'x')); // its length does not fit the u16 count
        TZcGridFile t(longText);
        QVERIFY(t.SaveToBytes().isEmpty());
        QVERIFY(!t.errorString().isEmpty());
    }

    void saveToFileAndStream_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("small sheet") << 3;
        // Its cell records are handed to the device as one block, after the records before them.
        QTest::newRow("sheet of 6000 rows") << 6000;
    }

    void saveToFileAndStream()
    {
        QFETCH(int, rows);
        Sheet s(3, rows);
        for (int r = 1; r < rows; ++r) {
            s.setText(1, r, QStringLiteral("内容%1").arg(r));
            s.setText(2, r, QStringLiteral("第二列"));
        }
        TZcGridFile f(s);
        const QByteArray bytes = f.SaveToBytes();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("工程1.Fac"));
        QVERIFY(f.SaveToFile(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);

        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        buffer.write("prefix");
        QVERIFY(f.SaveToStream(buffer));
        QCOMPARE(buffer.data(), QByteArray("prefix") + bytes);

        // A device that takes a few bytes per write gets every byte all the same.
        Trickle trickle;
        trickle.open(QIODevice::WriteOnly);
        QVERIFY(f.SaveToStream(trickle));
        QCOMPARE(trickle.received, bytes);
    }
};

CALVEX_TEST(SheetWriterTest)
#include "SheetWriterTest.moc"

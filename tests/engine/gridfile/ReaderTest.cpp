// Reading record streams: damaged and truncated input (partial load plus message), hand-built files of
// older versions, and what loading does to the grid it loads into.
#include "support/TestRegistry.h"
#include "StreamBytes.h"

#include "engine/gridfile/TZcGridFile.h"
#include "engine/sheet/Sheet.h"

#include <QBuffer>
#include <QTest>

using namespace calvex;
using namespace calvex::test;

namespace {

const QString kInvalidFile = QStringLiteral("读取记录失败. 文件无效");

// A stream with the given globals and sheet records around them.
QByteArray stream(const QByteArray &globals, const QByteArray &sheet, unsigned sheetVersion = 0x0A00,
                  unsigned globalsVersion = 0x0A00, bool end = true)
{
    Bytes b;
    b.bytes(bof(globalsVersion, 5)).bytes(globals).bytes(eof());
    b.bytes(bof(sheetVersion, 0x10)).bytes(sheet).bytes(eof());
    if (end)
        b.bytes(endOfStream());
    return b;
}

QByteArray dims(int fixedRows, int lastRow, int fixedCols, int lastCol)
{
    return Bytes().record(0x0200, Bytes().i32(fixedRows).i32(lastRow).u16(fixedCols).u16(lastCol).u16(0));
}

// A label at (col, row) with string index `sst`, in the layout of sheet version 0x0800 and above.
QByteArray label(int row, int col, int sst, unsigned style = 0)
{
    return Bytes().record(0x00FD, Bytes().i32(row).i32(col).u16(style).u16(0).i32(sst));
}

// Globals with the strings "" (implicit), "甲", "乙".
QByteArray strings()
{
    return Bytes().bytes(shareString(QString())).bytes(shareString(QStringLiteral("甲"))).bytes(shareString(QStringLiteral("乙")));
}

struct Load {
    TZcLoadResult result;
    Sheet sheet;
};

std::unique_ptr<Load> load(const QByteArray &data)
{
    auto l = std::make_unique<Load>();
    l->result = TZcGridFile(l->sheet).LoadFromBytes(data);
    return l;
}

class CountingObserver : public CellValueObserver {
public:
    void cellValueChanged(int, int) override { ++count; }
    int count = 0;
};

} // namespace

class ReaderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Damaged input: what was read before the damage is applied, then the message.
    void damaged_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("message");    // empty: read without a message
        QTest::addColumn<QString>("textAt11");   // the text of cell (1, 1) afterwards

        const QByteArray good = dims(1, 3, 1, 3) + label(1, 1, 1);
        QTest::newRow("whole") << stream(strings(), good) << QString() << QStringLiteral("甲");
        QTest::newRow("no end-of-stream record") << stream(strings(), good, 0x0A00, 0x0A00, false)
                                                 << kInvalidFile << QStringLiteral("甲");
        QTest::newRow("empty input") << QByteArray() << kInvalidFile << QString();
        QTest::newRow("ends inside a record header")
            << stream(strings(), good, 0x0A00, 0x0A00, false) + QByteArray("\x02\x00", 2) << kInvalidFile << QStringLiteral("甲");
        QTest::newRow("ends inside the escaped length")
            << stream(strings(), good, 0x0A00, 0x0A00, false) + QByteArray("\x04\x20\xFF\xFF\x10\x00", 6)
            << kInvalidFile << QStringLiteral("甲");
        QTest::newRow("BOF of an unknown substream type")
            << stream(strings(), good, 0x0A00, 0x0A00, false) + bof(0x0A00, 0x40).data() + endOfStream().data()
            << kInvalidFile << QStringLiteral("甲");
        QTest::newRow("comment of 3 bytes")
            << stream(strings(), good + Bytes().record(0x2004, QByteArray(3, '\0')).data() + label(2, 2, 2))
            << QStringLiteral("0x2004 记录无效") << QStringLiteral("甲");
        QTest::newRow("label of 3 bytes stops before it")
            << stream(strings(), dims(1, 3, 1, 3) + Bytes().record(0x00FD, QByteArray(3, '\0')).data() + label(1, 1, 1))
            << QStringLiteral("0xfd 记录无效") << QString();
        QTest::newRow("3-byte cell record outside any substream")
            << Bytes().record(0x0201, QByteArray(2, '\0')).bytes(endOfStream()).data()
            << QStringLiteral("0x201 记录无效") << QString();
        QTest::newRow("unknown record between known ones")
            << stream(strings() + Bytes().record(0x7777, QByteArray(5, 'x')).data(),
                      dims(1, 3, 1, 3) + Bytes().record(0x1234, QByteArray(9, 'y')).data() + label(1, 1, 1))
            << QString() << QStringLiteral("甲");
        QTest::newRow("chart substream skipped")
            << stream(strings(), good, 0x0A00, 0x0A00, false) + bof(0x0A00, 0x20).data() + label(1, 1, 2) + eof().data()
                   + endOfStream().data()
            << QString() << QStringLiteral("甲");
        QTest::newRow("dimensions beyond the bounds")
            << stream(strings(), dims(1, 5000000, 1, 3) + label(1, 1, 1)) << kInvalidFile << QString();
        QTest::newRow("too many columns")
            << stream(strings(), dims(1, 3, 1, 40000) + label(1, 1, 1)) << kInvalidFile << QString();
        QTest::newRow("column run beyond the bounds")
            << stream(strings(), good + Bytes().record(0x007D, Bytes().u16(0).u16(60000).u16(600).zeros(6)).data())
            << kInvalidFile << QStringLiteral("甲");
        QTest::newRow("merged count beyond the payload")
            << stream(strings(), good + Bytes().record(0x00E5, Bytes().u16(5000).u16(1).u16(1).u16(1).u16(2)).data())
            << kInvalidFile << QStringLiteral("甲");
        QTest::newRow("radio item count beyond the payload")
            << stream(strings(), good + Bytes().record(0x200D, Bytes().i32(1).i32(1).zeros(4).u16(0).u16(900).zeros(4)).data())
            << kInvalidFile << QStringLiteral("甲");
        QTest::newRow("negative combo item count")
            << stream(strings(), good + Bytes().record(0x200B, Bytes().i32(1).i32(1).zeros(8).i32(-1).zeros(18)).data())
            << kInvalidFile << QStringLiteral("甲");
        QTest::newRow("string index outside the table")
            << stream(strings(), dims(1, 3, 1, 3) + label(1, 1, 99)) << QString() << QString();
    }
    void damaged()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, message);
        QFETCH(QString, textAt11);
        const auto l = load(data);
        QCOMPARE(l->result.message, message);
        QCOMPARE(l->result.status, message.isEmpty() ? TZcLoadResult::Ok : TZcLoadResult::Partial);
        QCOMPARE(l->sheet.text(1, 1), textAt11);
    }

    // A length far beyond the stream: the bytes that are there are read, the rest counts as zero,
    // and the reader does not allocate what the header claims.
    void lengthBeyondStream()
    {
        Bytes tail;
        tail.u16(0x2004).u16(0xFFFF).u32(0xFFFFFFF0u).i32(1).i32(1).u16(2).units(QStringLiteral("批注"));
        const auto l = load(bof(0x0A00, 5).data() + strings() + eof().data() + bof(0x0A00, 0x10).data()
                            + dims(1, 3, 1, 3) + tail.data());
        QCOMPARE(l->result.message, kInvalidFile);
        QCOMPARE(l->sheet.comment(1, 1), QStringLiteral("批注"));
    }

    // Every prefix of a small document loads without crashing, reports the message, and holds
    // nothing that the whole document does not hold.
    void everyTruncation()
    {
        Sheet full(6, 8);
        full.setText(1, 1, QStringLiteral("项目"));
        full.setText(5, 2, QStringLiteral("1+2\n3"));
        full.setComment(2, 3, QStringLiteral("注"));
        full.addMerge({1, 4, 3, 5});
        full.setColHidden(3, true);
        CellStyle st;
        st.fontStyle = FontStyle::Bold;
        st.mask = StyleMask::Font;
        full.setCellStyleId(2, 2, full.styles().intern(st));
        full.pageLayout().reportTitles.push_back({QStringLiteral("标题"), CellStyle(), 30, true});
        const QByteArray bytes = TZcGridFile(full).SaveToBytes();
        QVERIFY(!bytes.isEmpty());
        for (qsizetype n = 0; n < bytes.size(); ++n) {
            const auto l = load(bytes.left(n));
            QCOMPARE(l->result.status, TZcLoadResult::Partial);
            QVERIFY2(l->result.message == kInvalidFile, qPrintable(QString::number(n)));
            for (int r = 0; r < l->sheet.rowCount(); ++r)
                for (int c = 0; c < l->sheet.colCount(); ++c)
                    if (!l->sheet.text(c, r).isEmpty())
                        QVERIFY2(l->sheet.text(c, r) == full.text(c, r), qPrintable(QString::number(n)));
        }
        QVERIFY(load(bytes)->result.ok());
    }

    // Cell headers by sheet version: 16-bit below 0x0700 (values only from inline labels), 32-bit
    // without a cell type up to 0x07FF, with the cell type from 0x0800.
    void sheetVersions()
    {
        Bytes g;
        g.bytes(strings());
        // style 1: right aligned
        g.record(0x00E0, Bytes().u16(0).u16(0).zeros(40).zeros(10).u8(0).u8(1).zeros(4).zeros(4).u32(WinColor::Window).u32(WinColor::WindowText).zeros(8));
        g.record(0x00E0, Bytes().u16(0).u16(0).zeros(40).zeros(10).u8(3).u8(1).zeros(4).zeros(4).u32(WinColor::Window).u32(WinColor::WindowText).zeros(3).u8(StyleMask::Alignment).zeros(4));

        // 0x0600: u16 row, u16 column, u16 style; value at 6.
        Bytes v6;
        v6.bytes(dims(1, 4, 1, 4));
        v6.record(0x0204, Bytes().u16(1).u16(2).u16(1).text16(QStringLiteral("旧文本")));
        v6.record(0x00FD, Bytes().u16(2).u16(2).u16(0).i32(1)); // comes in empty in such old sheets
        v6.record(0x0201, Bytes().u16(3).u16(1).u16(1));
        auto l = load(stream(g, v6, 0x0600));
        QVERIFY(l->result.ok());
        QCOMPARE(l->sheet.text(2, 1), QStringLiteral("旧文本"));
        QCOMPARE(l->sheet.effectiveStyle(2, 1).horzAlign, HorzAlign::Right);
        QCOMPARE(l->sheet.text(2, 2), QString());
        QCOMPARE(l->sheet.effectiveStyle(1, 3).horzAlign, HorzAlign::Right);

        // 0x0700: i32 row, i32 column, u16 style; value at 10; no cell type.
        Bytes v7;
        v7.bytes(dims(1, 4, 1, 4));
        v7.record(0x00FD, Bytes().i32(1).i32(2).u16(1).i32(2));
        v7.record(0x0203, Bytes().i32(2).i32(2).u16(0).hex("00 00 00 00 00 00 00 C0 00 40")); // 3
        l = load(stream(g, v7, 0x0700));
        QVERIFY(l->result.ok());
        QCOMPARE(l->sheet.text(2, 1), QStringLiteral("乙"));
        QCOMPARE(l->sheet.text(2, 2), QStringLiteral("3"));
        QCOMPARE(l->sheet.cellType(2, 1), CellType::Default);

        // 0x0800: with the cell type.
        Bytes v8;
        v8.record(0x00FD, Bytes().i32(1).i32(5).u16(0).u16(1).i32(1));
        v8.record(0x0002, Bytes().i32(2).i32(5).u16(0).u16(0).i32(-7));
        v8.record(0x2032, Bytes().i32(3).i32(5).u16(0).u16(0).u8(1));
        l = load(stream(g, dims(1, 4, 1, 4) + v8.data(), 0x0800));
        QVERIFY(l->result.ok());
        QCOMPARE(l->sheet.colCount(), 5); // column 5 is outside the grid: nothing is set there
        QVERIFY(!l->sheet.cellExists(5, 1));
        l = load(stream(g, dims(1, 4, 1, 6) + v8.data(), 0x0800));
        QCOMPARE(l->sheet.text(5, 1), QStringLiteral("甲"));
        QCOMPARE(l->sheet.cellType(5, 1), CellType::TextBox);
        QCOMPARE(l->sheet.text(5, 2), QStringLiteral("-7"));
        QCOMPARE(l->sheet.text(5, 3), QStringLiteral("TRUE"));
    }

    // Globals version rules for styles: picture alignment from 0x0900, the font bit up to 0x0900.
    void globalsVersions_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("imageAlign");
        QTest::addColumn<int>("mask");
        QTest::newRow("0x0600") << 0x0600 << 0 << (StyleMask::Alignment | StyleMask::Font);
        QTest::newRow("0x0900") << 0x0900 << 5 << (StyleMask::Alignment | StyleMask::Font);
        QTest::newRow("0x0A00") << 0x0A00 << 5 << int(StyleMask::Alignment);
    }
    void globalsVersions()
    {
        QFETCH(int, version);
        QFETCH(int, imageAlign);
        QFETCH(int, mask);
        Bytes g;
        g.record(0x0031, Bytes().i32(-12).zeros(2).u8(134).u8(0).units(QStringLiteral("宋体")).zeros(60));
        g.record(0x0031, Bytes().i32(-20).u8(0).u8(FontStyle::Bold).u8(134).u8(0).units(QStringLiteral("黑体")).zeros(60));
        g.record(0x00E0, Bytes().zeros(80));
        g.record(0x00E0, Bytes().u16(1).u16(0).zeros(50).u8(2).u8(1).zeros(8).u32(WinColor::Window).u32(0x0000FF)
                             .zeros(3).u8(StyleMask::Alignment).u16(5).zeros(2));
        const auto l = load(stream(g, dims(0, 2, 0, 2) + Bytes().record(0x0201, Bytes().i32(1).i32(1).u16(1).u16(0)).data(),
                                   0x0A00, unsigned(version)));
        QVERIFY(l->result.ok());
        const CellStyle &s = l->sheet.effectiveStyle(1, 1);
        QCOMPARE(int(s.imageAlign), imageAlign);
        QCOMPARE(int(s.mask), mask);
        QCOMPARE(s.fontName, QStringLiteral("黑体"));
        QCOMPARE(s.fontHeight, -20);
        QCOMPARE(s.fontColor, 0x0000FFu);
        QCOMPARE(s.horzAlign, HorzAlign::Center);
    }

    // Font 0 names the sheet's own font; a missing user format is the general format; short rows
    // and page setups of older files.
    void olderAndOddRecords()
    {
        Bytes g;
        g.bytes(strings());
        g.record(0x0031, Bytes().i32(-30).zeros(4).units(QStringLiteral("楷体")).zeros(60)); // font 0, not the grid's
        g.record(0x00E0, Bytes().zeros(80));
        g.record(0x00E0, Bytes().u16(0).u16(60).zeros(76)); // font 0, format 60 without its record
        Bytes sh;
        sh.bytes(dims(1, 4, 1, 4));
        sh.record(0x0208, Bytes().u16(2).u16(0).u16(5).u16(600).zeros(4).u8(0x80).u8(1).u16(0)); // 16 bytes
        sh.record(0x0208, Bytes().u16(3).u16(0).u16(5).u16(0x8000 | 450).zeros(4).u8(0x80).u8(1).u16(0).u16(0xFFFF).u16(3));
        // 614 twips are 40.9 pixels: rounded, not cut.
        sh.record(0x0208, Bytes().u16(4).u16(0).u16(5).u16(614).zeros(4).u8(0x80).u8(1).u16(0));
        sh.record(0x2009, Bytes().u16(8).u16(75).i32(4).zeros(4).u16(0x0088)); // 14 bytes, landscape
        sh.record(0x0201, Bytes().i32(1).i32(1).u16(1).u16(0));
        sh.record(0x0225, Bytes().u16(0).u16(300)); // kept, not interpreted
        const auto l = load(stream(g, sh));
        QVERIFY(l->result.ok());
        const CellStyle &s = l->sheet.effectiveStyle(1, 1);
        QCOMPARE(s.fontName, Sheet().defaultStyle().fontName);
        QCOMPARE(s.fontHeight, -12);
        QCOMPARE(s.numberFormat, QString());
        QCOMPARE(s.numberFormatIndex, quint16(0));
        QCOMPARE(l->sheet.rowHeight(2), 40);
        QCOMPARE(l->sheet.row(2).level, quint16(0));
        QCOMPARE(l->sheet.row(2).flags, quint16(0));
        QCOMPARE(l->sheet.rowHeight(3), 30); // bit 15 ignored
        QCOMPARE(l->sheet.row(3).level, quint16(0));
        QCOMPARE(l->sheet.row(3).flags, quint16(3));
        QCOMPARE(l->sheet.rowHeight(4), 41);
        const PageLayout &p = l->sheet.pageLayout();
        QCOMPARE(p.paperSize, quint16(8));
        QCOMPARE(p.zoom, quint16(75));
        QCOMPARE(p.orientation, PageOrientation::Landscape);
        QCOMPARE(p.monochrome, true);
        QCOMPARE(p.firstPageNumber, 4);
        QCOMPARE(p.paperWidthMM, 0.0);
        QCOMPARE(p.gridLineTwips, quint16(0));
        QCOMPARE(p.isPrintGridLines, false);
        // Bit 7 clear: the first page number is 1 whatever the field holds.
        const auto l2 = load(stream(g, dims(1, 1, 1, 1) + Bytes().record(0x2009, Bytes().u16(9).u16(100).i32(4).zeros(4).u16(2)).data()));
        QCOMPARE(l2->sheet.pageLayout().firstPageNumber, 1);
    }

    // A style assigns only the groups of its mask; the rest comes from the row, the column, the sheet
    // style and the default, group by group.
    void inheritedGroups()
    {
        auto xf = [](unsigned font, quint8 horz, quint32 background, quint32 fontColor, quint8 mask) {
            return Bytes().record(0x00E0, Bytes().u16(font).u16(0).zeros(50).u8(horz).u8(1).zeros(8)
                                              .u32(background).u32(fontColor).zeros(3).u8(mask).zeros(4));
        };
        Bytes g;
        g.record(0x0031, Bytes().i32(-12).zeros(2).u8(134).u8(0).units(QStringLiteral("宋体")).zeros(60));
        g.record(0x0031, Bytes().i32(-16).zeros(4).units(QStringLiteral("黑体")).zeros(60));
        g.bytes(xf(0, 0, WinColor::Window, WinColor::WindowText, 0));
        g.bytes(xf(0, 2, WinColor::Window, WinColor::WindowText, StyleMask::Alignment));       // 1: column
        g.bytes(xf(0, 0, 0x00C0C0C0, WinColor::WindowText, StyleMask::Background));            // 2: row
        g.bytes(xf(1, 3, 0x000000FF, 0x00FF0000, StyleMask::Font));                              // 3: cell
        Bytes sh;
        sh.bytes(dims(1, 3, 1, 3));
        sh.record(0x007D, Bytes().u16(2).u16(2).u16(1095).u16(1).u16(0).u16(0));
        sh.record(0x0208, Bytes().u16(1).u16(0).u16(4).u16(285).zeros(4).u8(0x80).u8(1).u16(2).u16(0).u16(0));
        sh.record(0x0201, Bytes().i32(1).i32(2).u16(3).u16(0));
        const auto l = load(stream(g, sh));
        QVERIFY(l->result.ok());
        const CellStyle own = l->sheet.resolvedStyle(2, 1);
        QCOMPARE(own.fontName, QStringLiteral("黑体"));
        QCOMPARE(own.fontColor, 0x00FF0000u);
        QCOMPARE(own.background, 0x00C0C0C0u); // the row's, not the cell's unassigned one
        QCOMPARE(own.horzAlign, HorzAlign::Center); // the column's
        const CellStyle plain = l->sheet.resolvedStyle(2, 2);
        QCOMPARE(plain.horzAlign, HorzAlign::Center);
        QCOMPARE(plain.background, WinColor::Window);
        QCOMPARE(plain.fontName, QStringLiteral("宋体"));
    }

    // LoadFromFile keeps fixed cells and styles until the file overwrites them; LoadFromStream
    // resets the whole grid. Neither reports value changes.
    void whatLoadingReplaces()
    {
        Sheet source(4, 4);
        source.setText(2, 2, QStringLiteral("新"));
        const QByteArray bytes = TZcGridFile(source).SaveToBytes();

        Sheet s(4, 4);
        CountingObserver observer;
        s.setValueObserver(&observer);
        s.setText(1, 0, QStringLiteral("标题"));
        s.setText(1, 1, QStringLiteral("旧"));
        s.setColWidth(3, 99);
        observer.count = 0;
        QVERIFY(TZcGridFile(s).LoadFromBytes(bytes).ok());
        QCOMPARE(s.text(1, 0), QStringLiteral("标题"));
        QCOMPARE(s.text(1, 1), QString());
        QCOMPARE(s.text(2, 2), QStringLiteral("新"));
        QCOMPARE(s.colWidth(3), 99);
        QCOMPARE(observer.count, 0);
        QVERIFY(!s.isUpdating());

        QBuffer buffer;
        buffer.setData(bytes + QByteArray("after"));
        buffer.open(QIODevice::ReadOnly);
        QVERIFY(TZcGridFile(s).LoadFromStream(buffer).ok());
        QCOMPARE(s.text(1, 0), QString());
        QCOMPARE(s.colWidth(3), s.defaultColWidth());
        QCOMPARE(s.text(2, 2), QStringLiteral("新"));
        QCOMPARE(observer.count, 0);
        QCOMPARE(buffer.read(5), QByteArray("after"));
    }

    void fileErrors()
    {
        Sheet s(3, 3);
        s.setText(1, 1, QStringLiteral("留"));
        const TZcLoadResult r = TZcGridFile(s).LoadFromFile(QStringLiteral("/nonexistent/none.Fac"));
        QCOMPARE(r.status, TZcLoadResult::Failed);
        QVERIFY(!r.message.isEmpty());
        QCOMPARE(s.text(1, 1), QStringLiteral("留")); // nothing read, nothing cleared

        // A sheet index beyond the sheets read applies nothing.
        Sheet t(3, 3);
        QVERIFY(TZcGridFile(t).LoadFromBytes(stream(strings(), dims(1, 9, 1, 9)), 1).ok());
        QCOMPARE(t.rowCount(), 3);
    }
};

CALVEX_TEST(ReaderTest)
#include "ReaderTest.moc"

// Whole .xls files as a peer (python3-xlrd) reads them: values, layout, formats, long string tables.
#include "support/TestRegistry.h"
#include "support/LinuxTools.h"

#include "ExcelTestSupport.h"
#include "engine/excel/WorksheetContent.h"
#include "engine/excel/XlsWriter.h"
#include "engine/excel/XlsxWriter.h"
#include "engine/excel/ZipArchive.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

using namespace calvex;
using namespace calvex::test;

namespace {

// Returns the [type, value] pair that xlrd reports for a zero-based row and column. An absent row,
// column or key yields an empty array, so a missing cell reads as type 0 with an empty value
// rather than aborting the lookup.
QJsonArray cellAt(const QJsonObject &dump, int row, int col)
{
    return dump[QStringLiteral("cells")].toArray()[row].toArray()[col].toArray();
}

// Formats are keyed by the string "row,col", so cell (4, 5) is looked up as "4,5". An absent key
// yields an empty object whose fields read as 0 or empty.
QJsonObject formatAt(const QJsonObject &dump, int row, int col)
{
    return dump[QStringLiteral("formats")].toObject()[QStringLiteral("%1,%2").arg(row).arg(col)].toObject();
}

constexpr int kText = 1, kNumber = 2; // xlrd cell types

} // namespace

class XlsWriterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void peerReadsDraft()
    {
        CALVEX_NEEDS_LINUX_TOOL("python3-xlrd");
        SheetDocument doc;
        fillSampleDraft(doc);
        Sheet &s = doc.sheet();
        // CellRange takes left, top, right and bottom in the sheet's column-then-row order, so
        // this is columns 2 to 5 of row 3. xlrd reports it below as {3, 4, 2, 6}.
        s.addMerge(CellRange{2, 3, 5, 3});
        // Starting from the cell's effective style keeps the font and alignment it already has, so
        // only the borders differ.
        CellStyle bordered = s.effectiveStyle(1, 1);
        bordered.borderStyle = {1, 1, 1, 1, 0, 0, 0, 0, 0, 0};
        bordered.borderColor.fill(0); // black
        s.setCellStyleId(1, 1, s.styles().intern(bordered));
        // Sheet setters take (column, row), which is why this fill is read back from formatAt(d,
        // 2, 4), where the row comes first.
        s.setCellColor(4, 2, WinColor::rgb(255, 255, 0));      // in the built-in palette
        // A colour outside the built-in palette must still come back as its exact RGB, through the
        // palette index that the cell's fill names.
        s.setCellColor(3, 2, WinColor::rgb(0x12, 0x34, 0x56)); // not in it

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("draft.xls"));
        QString error;
        // Failure comes back as false with the reason in error. The sheet name is passed alongside
        // the content and read back from the dump's name key.
        QVERIFY2(XlsWriter::write(WorksheetContent::fromSheet(s, QStringLiteral("工程量计算稿")), path, &error),
                 qPrintable(error));
        const QJsonObject d = xlrdDump(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        QCOMPARE(d[QStringLiteral("nsheets")].toInt(), 1);
        QCOMPARE(d[QStringLiteral("name")].toString(), QStringLiteral("工程量计算稿"));
        // Row 0 holds the column titles, one in each of columns 0 to 10.
        const QStringList titles{"序号", "定额编号", "项目名称", "部位", "变量", "计算公式", "数量", "单位", "基价", "合价", "备注"};
        for (int c = 0; c < titles.size(); ++c)
            QCOMPARE(cellAt(d, 0, c)[1].toString(), titles[c]);

        // type is an xlrd cell type and format is the number-format string xlrd reports for the
        // cell.
        struct Expect { int row, col, type; QVariant value; const char *format; };
        // Texts that look like numbers, such as "007" with its leading zeros, "1e3" and an
        // 18-digit number, must stay text cells. A multi-line text keeps its line breaks, and
        // numbers keep their own formats, such as 0.000 for -0.001.
        const Expect expected[] = {
            {1, 1, kText, QStringLiteral("01-001"), "General"},
            {1, 6, kNumber, 50.0, "0.00"},
            {1, 8, kNumber, 3.2, "0.00"},
            {2, 1, kText, QStringLiteral("007"), "General"},
            {2, 6, kNumber, 7.0, "General"},
            {1, 5, kText, QStringLiteral("12.5*4"), "General"},
            {5, 1, kText, QStringLiteral("1e3"), "General"},
            {5, 2, kText, QStringLiteral("𠀀 rare"), "General"},
            {5, 6, kNumber, -0.001, "0.000"},
            {5, 10, kText, QStringLiteral("123456789012345678"), "General"},
            {4, 5, kText, QStringLiteral("SUB\n一层=12.5\n二层=8"), "General"},
        };
        for (const Expect &e : expected) {
            const QJsonArray cell = cellAt(d, e.row, e.col);
            QCOMPARE(cell[0].toInt(), e.type);
            // Numbers compare as doubles and texts as strings, since a number cell's value is not
            // a JSON string.
            if (e.type == kNumber)
                QCOMPARE(cell[1].toDouble(), e.value.toDouble());
            else
                QCOMPARE(cell[1].toString(), e.value.toString());
            QCOMPARE(formatAt(d, e.row, e.col)[QStringLiteral("format")].toString(), QString::fromLatin1(e.format));
        }

        // Layout: hidden price and row-kind columns, widths, merges, multi-line rows.
        QCOMPARE(d[QStringLiteral("hidden")].toArray(), (QJsonArray{8, 9, 11}));
        // Widths come back in xlrd's units of 1/256 of a character. 200 * 256 / 7 gives 7314 after
        // integer division, which is a 200-pixel column at 7 pixels per character.
        QCOMPARE(d[QStringLiteral("widths")].toObject()[QStringLiteral("2")].toInt(), 200 * 256 / 7);
        // xlrd lists a merge as rlo, rhi, clo, chi with exclusive upper bounds. So {3, 4, 2, 6} is
        // row 3 alone, across columns 2 to 5.
        QCOMPARE(d[QStringLiteral("merged")].toArray(), (QJsonArray{QJsonArray{3, 4, 2, 6}}));
        const QJsonObject multi = formatAt(d, 4, 5);
        QVERIFY(multi[QStringLiteral("wrap")].toInt());
        // Heights are in twips. 20 * 15 = 300 is a 20-pixel row at 15 twips per pixel, and three
        // 15-pixel lines need at least 3 * 15 * 15 = 675.
        QVERIFY(d[QStringLiteral("heights")].toObject()[QStringLiteral("4")].toInt() >= 3 * 15 * 15);
        QCOMPARE(d[QStringLiteral("heights")].toObject()[QStringLiteral("0")].toInt(), 20 * 15);

        // Fonts, borders, fills.
        const QJsonObject code = formatAt(d, 1, 1);
        QCOMPARE(code[QStringLiteral("font")].toString(), QStringLiteral("宋体"));
        // Font heights are in twips, so 180 is 9 points.
        QCOMPARE(code[QStringLiteral("height")].toInt(), 180);
        QCOMPARE(code[QStringLiteral("horz")].toInt(), 2); // the 定额编号 column is centred
        QCOMPARE(code[QStringLiteral("borders")].toArray(), (QJsonArray{1, 1, 1, 1}));
        const QJsonObject palette = d[QStringLiteral("palette")].toObject();
        // Border and fill colours are palette indices. Each index is turned into the string key
        // the palette object uses, and the RGB stored there is compared.
        const QString black = QString::number(code[QStringLiteral("borderColors")].toArray()[0].toInt());
        QCOMPARE(palette[black].toArray(), (QJsonArray{0, 0, 0}));
        // The neighbouring cell in row 1 has no borders, which shows the style change stayed on
        // cell (1, 1).
        QCOMPARE(formatAt(d, 1, 2)[QStringLiteral("borders")].toArray(), (QJsonArray{0, 0, 0, 0}));
        const QString yellow = QString::number(formatAt(d, 2, 4)[QStringLiteral("fill")].toInt());
        QCOMPARE(palette[yellow].toArray(), (QJsonArray{255, 255, 0}));
        const QString odd = QString::number(formatAt(d, 2, 3)[QStringLiteral("fill")].toInt());
        QCOMPARE(palette[odd].toArray(), (QJsonArray{0x12, 0x34, 0x56}));
    }

    // Many strings and strings longer than a record run on in CONTINUE records; the peer must read
    // every one of them back unchanged.
    void peerReadsLongStringTable()
    {
        CALVEX_NEEDS_LINUX_TOOL("python3-xlrd");
        // Sheet(3, 2001) has columns 0 to 2 and rows 0 to 2000. The texts go in column 1 of rows 1
        // to 2000.
        Sheet s(3, 2001);
        QStringList texts;
        for (int r = 1; r <= 2000; ++r) {
            // Rows not divisible by 3 get Chinese text and the rest get Latin text, so the table
            // mixes 16-bit and 8-bit strings. Row 6 gives "item 6", which is texts[5].
            const QString t = r % 3 ? QStringLiteral("项目%1").arg(r) : QStringLiteral("item %1").arg(r);
            texts << t;
            s.setText(1, r, t);
        }
        // Both texts are far longer than one record can carry: 20000 characters of two bytes each,
        // and 9003 Latin characters. Each must therefore be split across CONTINUE records.
        const QString longChinese = QString(20000, QChar(0x91CF));
        const QString longLatin = QString(9000, u'x') + QStringLiteral("end");
        s.setText(2, 1, longChinese);
        s.setText(2, 2, longLatin);
        s.setText(2, 3, texts[5]); // a repeated text is stored once

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("strings.xls"));
        QString error;
        QVERIFY2(XlsWriter::write(WorksheetContent::fromSheet(s, QStringLiteral("S")), path, &error), qPrintable(error));
        const QJsonObject d = xlrdDump(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // cellAt takes the row first, the reverse of setText, so setText(1, r) is read at
        // cellAt(d, r, 1).
        for (int r = 1; r <= 2000; ++r)
            QCOMPARE(cellAt(d, r, 1)[1].toString(), texts[r - 1]);
        QCOMPARE(cellAt(d, 1, 2)[1].toString(), longChinese);
        QCOMPARE(cellAt(d, 2, 2)[1].toString(), longLatin);
        QCOMPARE(cellAt(d, 3, 2)[1].toString(), texts[5]);
    }

    void peerReadsEmptySheet()
    {
        CALVEX_NEEDS_LINUX_TOOL("python3-xlrd");
        // Sheet(1, 1) has only row 0 and column 0 and no text. The peer therefore sees no rows but
        // still reads the sheet's name.
        Sheet s(1, 1);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("empty.xls"));
        QString error;
        QVERIFY2(XlsWriter::write(WorksheetContent::fromSheet(s, QStringLiteral("空")), path, &error), qPrintable(error));
        const QJsonObject d = xlrdDump(path, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(d[QStringLiteral("name")].toString(), QStringLiteral("空"));
        QCOMPARE(d[QStringLiteral("nrows")].toInt(), 0);
    }

    // A 13-pixel font is 9.75 points: both workbooks keep the quarter point.
    void fontSizesInQuarterPoints()
    {
        CALVEX_NEEDS_LINUX_TOOL("python3-xlrd");
        Sheet s(3, 3);
        s.setText(1, 1, QStringLiteral("十三"));
        CellStyle style = s.defaultStyle();
        // The height -13 must come out as 195 twips in the .xls (13 * 15) and as 9.75 points in
        // the .xlsx (195 / 20).
        style.fontHeight = -13;
        style.mask = StyleMask::Font;
        s.setCellStyleId(1, 1, s.styles().intern(style));
        // One content object feeds both writers, so any difference in the stored size comes from
        // the writers alone.
        const WorksheetContent content = WorksheetContent::fromSheet(s, QStringLiteral("S"));
        QTemporaryDir dir;
        QString error;

        const QString xls = dir.filePath(QStringLiteral("font.xls"));
        QVERIFY2(XlsWriter::write(content, xls, &error), qPrintable(error));
        const QJsonObject d = xlrdDump(xls, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(formatAt(d, 1, 1)[QStringLiteral("height")].toInt(), 195);

        const QString xlsx = dir.filePath(QStringLiteral("font.xlsx"));
        QVERIFY2(XlsxWriter::write(content, xlsx, &error), qPrintable(error));
        QFile file(xlsx);
        QVERIFY(file.open(QIODevice::ReadOnly));
        ZipArchive zip;
        QVERIFY(zip.open(file.readAll()));
        QByteArray styles;
        QVERIFY2(zip.read(QStringLiteral("xl/styles.xml"), &styles, &error), qPrintable(error));
        // The raw styles.xml is searched for the exact element and printed in full on failure.
        QVERIFY2(styles.contains("<sz val=\"9.75\"/>"), styles.constData());
    }

    void refusesWhatTheFormatCannotHold()
    {
        // Sheet(3, 65537) reaches row index 65536, the 65537th row, one more than a BIFF8 sheet
        // can hold. The writer must refuse, mention the limit and create no file.
        Sheet s(3, 65537);
        s.setText(1, 65536, QStringLiteral("last"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.xls"));
        QString error;
        QVERIFY(!XlsWriter::write(WorksheetContent::fromSheet(s, QStringLiteral("S")), path, &error));
        QVERIFY(error.contains(QStringLiteral("65536")));
        QVERIFY(!QFile::exists(path)); // nothing written
    }

    void unwritableTarget()
    {
        Sheet s(2, 2);
        QString error;
        // The parent folder does not exist, so the writer fails and its message names the missing
        // folder rather than the file.
        QVERIFY(!XlsWriter::write(WorksheetContent::fromSheet(s, QStringLiteral("S")),
                                  QStringLiteral("/nonexistent-folder/x.xls"), &error));
        QCOMPARE(error, QStringLiteral("文件夹不存在：/nonexistent-folder"));
    }
};

CALVEX_TEST(XlsWriterTest)
#include "XlsWriterTest.moc"

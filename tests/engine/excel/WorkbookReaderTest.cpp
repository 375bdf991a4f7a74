// Reading worksheets: LibreOffice-made workbooks, worksheet choice, damaged files, zip bombs, the
// .xlsx value kinds, and our own files read back.
#include "support/TestRegistry.h"

#include "ExcelTestSupport.h"
#include "engine/excel/ExcelValueText.h"
#include "engine/excel/WorkbookFile.h"
#include "engine/excel/WorksheetContent.h"
#include "engine/excel/XlsxReader.h"
#include "engine/excel/ZipArchive.h"

#include <QTemporaryDir>
#include <QTest>

using namespace calvex;
using namespace calvex::test;

namespace {

QString data(const char *name)
{
    // Adjacent literals join inside QStringLiteral, so CALVEX_TEST_DATA must expand to a string
    // literal.
    return QStringLiteral(CALVEX_TEST_DATA "/excel/") + QString::fromUtf8(name);
}

// Rows 1..last, each with its own number in the given column.
QByteArray numberedRows(char column, int last)
{
    QByteArray rows;
    for (int r = 1; r <= last; ++r) {
        const QByteArray n = QByteArray::number(r);
        // For example, column 'B' and r = 3 give <row r="3"><c r="B3"><v>3</v></c></row>.
        rows += "<row r=\"" + n + "\"><c r=\"" + column + n + "\"><v>" + n + "</v></c></row>";
    }
    return rows;
}

// A sheet that a failed read must leave as it was.
Sheet untouched()
{
    // Tests compare the "keep" text at (1, 1), and sometimes the row count of 3, after a read that
    // must fail.
    Sheet s(3, 3);
    s.setText(1, 1, QStringLiteral("keep"));
    return s;
}

} // namespace

class WorkbookReaderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsLibreOfficeWorkbooks_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xls") << data("import.xls");
        QTest::newRow("xlsx") << data("import.xlsx");
    }

    // Worksheet cell A1 is preview cell (1, 1); numbers in the general form, dates as dates.
    void readsLibreOfficeWorkbooks()
    {
        QFETCH(QString, file);
        Sheet s;
        QString error;
        // The second argument is the worksheet index from 0. The 6 × 4 worksheet cells land at
        // (1..4, 1..6) behind one fixed header row and column, giving 7 rows and 5 columns.
        QVERIFY2(WorkbookFile::read(file, 0, s, &error), qPrintable(error));
        QCOMPARE(s.rowCount(), 7);
        QCOMPARE(s.colCount(), 5);
        QCOMPARE(s.fixedRows(), 1);
        QCOMPARE(s.fixedCols(), 1);
        const QStringList expected[] = {
            {"名称", "单位", "计算公式", "备注"},
            {"平整场地", "m2", "12.5*4", "一层"},
            {"挖土方", "m3", "3+4*2", "多行\n备注"},
            {"回填土", "m3", "(2+3)*1.5", ""},
            {"数字", "个", "42", "2024-01-05"},
            {"小数", "", "0.1", "1234.5678"},
        };
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 4; ++c)
                QCOMPARE(s.text(c + 1, r + 1), expected[r][c]);
        // The fixed header column and row stay empty.
        QCOMPARE(s.text(0, 1), QString());
        QCOMPARE(s.text(1, 0), QString());
    }

    void choosesWorksheetByPosition_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xls") << data("two-sheets.xls");
        QTest::newRow("xlsx") << data("two-sheets.xlsx");
    }

    void choosesWorksheetByPosition()
    {
        QFETCH(QString, file);
        Sheet first, second;
        QString error;
        QVERIFY2(WorkbookFile::read(file, 0, first, &error), qPrintable(error));
        QCOMPARE(first.text(1, 1), QStringLiteral("一"));
        // Index 1 selects the second worksheet by position in the workbook.
        QVERIFY2(WorkbookFile::read(file, 1, second, &error), qPrintable(error));
        QCOMPARE(second.text(1, 1), QStringLiteral("二"));
        QCOMPARE(second.text(2, 1), QStringLiteral("3.5"));
        QCOMPARE(second.text(2, 2), QStringLiteral("0.3")); // 0.30000000000000004 in general form

        // Index 2 is past the last worksheet. The message gives the position counted from 1, and
        // the target sheet keeps its content.
        Sheet third = untouched();
        QVERIFY(!WorkbookFile::read(file, 2, third, &error));
        QCOMPARE(error, QStringLiteral("工作簿中没有第3个工作表。"));
        QCOMPARE(third.text(1, 1), QStringLiteral("keep"));
    }

    void refusesDamagedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QFile xls(data("import.xls")), xlsx(data("import.xlsx"));
        QVERIFY(xls.open(QIODevice::ReadOnly) && xlsx.open(QIODevice::ReadOnly));
        const QByteArray xlsBytes = xls.readAll(), xlsxBytes = xlsx.readAll();
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("定额编号,项目名称\n");
        QTest::newRow("xls cut short") << xlsBytes.left(1500);
        // Only the first 512 bytes, the compound file header, are kept; every later byte is
        // zeroed.
        QTest::newRow("xls sectors zeroed") << (xlsBytes.left(512) + QByteArray(xlsBytes.size() - 512, '\0'));
        QTest::newRow("xlsx cut short") << xlsxBytes.left(xlsxBytes.size() / 2);
        QTest::newRow("zip without workbook") << zipOf({{QStringLiteral("a.txt"), "a"}});
        // The shared string table is empty, so even index 5 is out of range.
        QTest::newRow("shared string index out of range") << xlsxOf("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>5</v></c></row>");
        QTest::newRow("bad cell reference") << xlsxOf("<row r=\"1\"><c r=\"1A\"><v>1</v></c></row>");
        // XFE is one column past XFD, column 16384.
        QTest::newRow("beyond the last column") << xlsxOf("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>");
        QTest::newRow("broken xml") << xlsxOf("<row r=\"1\"><c r=\"A1\"><v>1</c></row>");
        // A DOCTYPE declaring an entity must be refused before anything in the workbook is used.
        QTest::newRow("dtd") << zipOf({{QStringLiteral("xl/workbook.xml"),
                                         "<!DOCTYPE workbook [<!ENTITY a \"aaaa\">]><workbook/>"}});
    }

    void refusesDamagedFiles()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        // Every case is written under the .xls name. A refusal must come with a non-empty error,
        // the "keep" text and the 3 rows unchanged.
        const QString path = dir.filePath(QStringLiteral("bad.xls"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        Sheet s = untouched();
        QString error;
        QVERIFY(!WorkbookFile::read(path, 0, s, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(s.text(1, 1), QStringLiteral("keep"));
        QCOMPARE(s.rowCount(), 3);
    }

    void missingFile()
    {
        Sheet s;
        QString error;
        QVERIFY(!WorkbookFile::read(QStringLiteral("/nonexistent/book.xls"), 0, s, &error));
        // The message includes the path exactly as it was passed.
        QCOMPARE(error, QStringLiteral("文件不存在：/nonexistent/book.xls"));
    }

    // 3 MiB of blanks deflate about a thousandfold: refused before inflating, with its own message.
    void refusesZipBomb()
    {
        // 3 << 20 is 3145728 blanks inside otherwise valid sheet XML.
        const QByteArray sheet = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
            + QByteArray(3 << 20, ' ') + "</sheetData></worksheet>";
        const QByteArray bytes = zipOf({
            {QStringLiteral("xl/workbook.xml"), QByteArray(kWorkbook).replace("%PR%", "")},
            {QStringLiteral("xl/_rels/workbook.xml.rels"), kWorkbookRels},
            {QStringLiteral("xl/worksheets/sheet1.xml"), sheet},
        });
        // The compressed archive must stay under 100 KiB, so the inflation ratio really is
        // extreme.
        QVERIFY(bytes.size() < 100 * 1024);
        Sheet s = untouched();
        QString error;
        QVERIFY(!XlsxReader::readBytes(bytes, 0, s, &error));
        // The refusal must come with the zip-bomb message, not a generic error.
        QVERIFY2(error.contains(QStringLiteral("压缩炸弹")), qPrintable(error));
        QCOMPARE(s.text(1, 1), QStringLiteral("keep"));
    }

    // A worksheet part larger than any part held whole (a million rows inflate beyond 128 MiB) is
    // read as a stream, not refused as a zip bomb: stored uncompressed, so the ratio is no concern.
    void streamsWorksheetLargerThanHeldParts()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("large.xlsx"));
        QByteArray sheet = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                           "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\"><v>2</v></c></row>";
        // kMaxEntryBytes + 1024 blanks make the worksheet part larger than any part held whole,
        // while only rows 1 and 2 carry cells.
        sheet += QByteArray(ZipArchive::kMaxEntryBytes + 1024, ' ');
        sheet += "</sheetData></worksheet>";
        const QByteArray workbook = QByteArray(kWorkbook).replace("%PR%", "");
        // libzip writes straight to a file here so each entry can be set to ZIP_CM_STORE; zipOf
        // never changes the compression method.
        zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
        QVERIFY(z);
        const std::pair<const char *, const QByteArray *> parts[] = {
            {"xl/workbook.xml", &workbook}, {"xl/_rels/workbook.xml.rels", &kWorkbookRels}, {"xl/worksheets/sheet1.xml", &sheet}};
        for (const auto &[name, bytes] : parts) {
            // The buffers are borrowed (freep 0). workbook, kWorkbookRels and sheet must stay
            // alive until zip_close has written them.
            const zip_int64_t index = zip_file_add(z, name, zip_source_buffer(z, bytes->constData(), zip_uint64_t(bytes->size()), 0), 0);
            QVERIFY(index >= 0);
            zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0);
        }
        QCOMPARE(zip_close(z), 0);
        // After zip_close the borrowed buffer is no longer needed, so the large sheet can be freed
        // before reading.
        sheet.clear();
        Sheet s;
        QString error;
        // The last argument is the end row. 0 keeps worksheet row 1 only: 2 rows with the header,
        // and text "1" at (1, 1).
        QVERIFY2(XlsxReader::read(path, 0, s, &error, 0), qPrintable(error));
        QCOMPARE(s.text(1, 1), QStringLiteral("1"));
        QCOMPARE(s.rowCount(), 2);
    }

    // A text that recurs down a worksheet (a unit, a formatted number) is held once by the preview.
    void repeatedTextsHeldOnce()
    {
        QByteArray rows;
        // The cells have no r attribute, so they fall in columns A and B. Each row holds an inline
        // "m2" and 2.5 under style 3 (0.00).
        for (int r = 1; r <= 3; ++r)
            rows += "<row r=\"" + QByteArray::number(r) + "\"><c t=\"inlineStr\"><is><t>m2</t></is></c><c s=\"3\"><v>2.5</v></c></row>";
        Sheet s;
        QString error;
        QVERIFY2(XlsxReader::readBytes(xlsxOf(rows), 0, s, &error), qPrintable(error));
        QCOMPARE(s.text(2, 3), QStringLiteral("2.50"));
        // Equal texts in different rows share one text: the unit in rows 1 and 3, and the
        // formatted 2.50 in rows 1 and 2.
        QVERIFY(s.cell(1, 1)->text.isSharedWith(s.cell(1, 3)->text));
        QVERIFY(s.cell(2, 1)->text.isSharedWith(s.cell(2, 2)->text));
    }

    // A small file naming far cells would need a huge grid: refused as too large.
    void refusesGridTheFileCannotJustify()
    {
        QByteArray rows;
        // 300 rows each name column XFD. Each needs 16385 grid columns while the file holds only
        // 300 cells.
        for (int r = 1; r <= 300; ++r)
            rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"XFD" + QByteArray::number(r) + "\"><v>1</v></c></row>";
        Sheet s = untouched();
        QString error;
        QVERIFY(!XlsxReader::readBytes(xlsxOf(rows), 0, s, &error));
        QCOMPARE(error, QStringLiteral("工作表太大，无法导入。"));
        // One far cell is still fine.
        QVERIFY2(XlsxReader::readBytes(xlsxOf("<row r=\"2\"><c r=\"XFD2\"><v>1</v></c></row>"), 0, s, &error),
                 qPrintable(error));
        QCOMPARE(s.colCount(), 16385);
        QCOMPARE(s.text(16384, 2), QStringLiteral("1"));
    }

    void xlsxValueKinds_data()
    {
        QTest::addColumn<QByteArray>("cell");      // the <c> element(s) of row 1
        QTest::addColumn<bool>("date1904");
        QTest::addColumn<QStringList>("texts");    // columns A, B, ...

        // Shared string 1 has two runs, "a" (bold) and "b", plus a phonetic run that must not
        // appear, so the text is "ab".
        QTest::newRow("shared strings, rich runs, phonetic left out")
            << QByteArray("<c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>") << false
            << QStringList{"平整场地", "ab"};
        // _x000D_ is the escape for character 0x0D, a carriage return, and is decoded in the text.
        QTest::newRow("inline string with escaped CR")
            << QByteArray("<c r=\"A1\" t=\"inlineStr\"><is><t>a_x000D_b</t></is></c>") << false << QStringList{"a\rb"};
        // A t="str" formula shows its stored text. A numeric result is shown in general form with
        // 15 significant digits.
        QTest::newRow("formula results") << QByteArray("<c r=\"A1\" t=\"str\"><f>A2&amp;\"x\"</f><v>yx</v></c>"
                                                       "<c r=\"B1\"><f>1/3</f><v>0.33333333333333331</v></c>")
                                         << false << QStringList{"yx", "0.333333333333333"};
        QTest::newRow("booleans and errors")
            << QByteArray("<c r=\"A1\" t=\"b\"><v>1</v></c><c r=\"B1\" t=\"b\"><v>0</v></c><c r=\"C1\" t=\"e\"><v>#DIV/0!</v></c>")
            << false << QStringList{"TRUE", "FALSE", "#DIV/0!"};
        // At 15 significant digits 1.0000000000000002 shows as 1. s=3 shows 12.5 as 12.50.
        QTest::newRow("numbers in general form")
            << QByteArray("<c r=\"A1\"><v>12</v></c><c r=\"B1\" s=\"3\"><v>12.5</v></c><c r=\"C1\"><v>1E+20</v></c>"
                          "<c r=\"D1\"><v>-0.000012</v></c><c r=\"E1\"><v>1.0000000000000002</v></c>")
            << false << QStringList{"12", "12.50", "1E+20", "-0.000012", "1"};
        QTest::newRow("dates as the workbook shows them: built-in, custom, date-time")
            << QByteArray("<c r=\"A1\" s=\"1\"><v>45296</v></c><c r=\"B1\" s=\"2\"><v>45296</v></c>"
                          "<c r=\"C1\" s=\"4\"><v>45296.5</v></c>")
            << false << QStringList{"2024/1/5", "2024年1月5日", "2024/1/5 12:00"};
        QTest::newRow("1904 date system") << QByteArray("<c r=\"A1\" s=\"1\"><v>43834</v></c>") << true
                                          << QStringList{"2024/1/5"};
        // A cell without r takes the column after the previous cell. r="E1" jumps ahead, leaving C
        // and D empty, and the next cell follows in F.
        QTest::newRow("cells without references follow each other")
            << QByteArray("<c><v>1</v></c><c><v>2</v></c><c r=\"E1\"><v>5</v></c><c><v>6</v></c>") << false
            << QStringList{"1", "2", "", "", "5", "6"};
        QTest::newRow("ISO date cell") << QByteArray("<c r=\"A1\" t=\"d\"><v>2024-01-05T00:00:00</v></c>") << false
                                       << QStringList{"2024-01-05"};
    }

    void xlsxValueKinds()
    {
        QFETCH(QByteArray, cell);
        QFETCH(bool, date1904);
        QFETCH(QStringList, texts);
        // Index 0 is a plain string. Index 1 holds the rich runs and the phonetic run used by the
        // first data row.
        const QByteArray strings = "<si><t>平整场地</t></si>"
                                   "<si><r><rPr><b/></rPr><t>a</t></r><r><t>b</t></r><rPh sb=\"0\" eb=\"1\"><t>ピ</t></rPh></si>";
        Sheet s;
        QString error;
        QVERIFY2(XlsxReader::readBytes(xlsxOf("<row r=\"1\">" + cell + "</row>", strings, date1904), 0, s, &error),
                 qPrintable(error));
        for (int c = 0; c < texts.size(); ++c)
            QCOMPARE(s.text(c + 1, 1), texts[c]);
    }

    // A workbook written by a script keeps formulas without results: plain arithmetic is worked out
    // (also through other formulas and shared formulas), the rest comes as formula text, named in the
    // notice.
    void formulasWithoutStoredResults()
    {
        // No formula has a stored value. A2 = A1 + 1 = 4, and the shared A3 shifts to A2 + 1 = 5.
        // B1 needs C1, which needs A2 and A3. D1 uses IF, B2 refers to itself, and B3 is a
        // shared-string text.
        const QByteArray rows =
            "<row r=\"1\"><c r=\"A1\"><v>3</v></c><c r=\"B1\"><f>A1*C1</f></c><c r=\"C1\" s=\"3\"><f>SUM(A1:A3)/2</f></c>"
            "<c r=\"D1\"><f>IF(A1&gt;1,1,0)</f></c><c r=\"E1\"><f>A1/0</f></c></row>"
            "<row r=\"2\"><c r=\"A2\"><f t=\"shared\" si=\"0\" ref=\"A2:A3\">A1+1</f></c><c r=\"B2\"><f>B2+1</f></c></row>"
            "<row r=\"3\"><c r=\"A3\"><f t=\"shared\" si=\"0\"/></c><c r=\"B3\" t=\"s\"><v>0</v></c></row>";
        Sheet s;
        QString error, notice;
        // notice receives the text naming the cells that were kept as formula text.
        QVERIFY2(XlsxReader::readBytes(xlsxOf(rows, "<si><t>数量</t></si>"), 0, s, &error, -1, &notice), qPrintable(error));
        // C1 = (3 + 4 + 5) / 2 shown as "0.00"; B1 = 3 × 6; A2, A3 from the shared formula.
        QCOMPARE(s.text(3, 1), QStringLiteral("6.00"));
        QCOMPARE(s.text(2, 1), QStringLiteral("18"));
        QCOMPARE(s.text(1, 2), QStringLiteral("4"));
        QCOMPARE(s.text(1, 3), QStringLiteral("5"));
        // A1/0 becomes the #DIV/0! error text, and E1 is not named in the notice.
        QCOMPARE(s.text(5, 1), QStringLiteral("#DIV/0!"));
        QCOMPARE(s.text(4, 1), QStringLiteral("=IF(A1>1,1,0)"));
        QCOMPARE(s.text(2, 2), QStringLiteral("=B2+1")); // reads itself
        // Only D1 and B2 are named, in worksheet order.
        QCOMPARE(notice, QStringLiteral("工作表中D1、B2的公式在文件中没有保存计算结果，且不是能直接算出的四则运算，已按公式文本导入。"));
    }

    // Budgeted by the cells present, not the area they span: rows 1-10 and one cell at A500000 read.
    void sparseWorksheet()
    {
        // Eleven cells span 500000 rows. The grid gets 500001 rows with the header, yet only the
        // present cells count toward the budget.
        QByteArray rows = numberedRows('A', 10);
        rows += "<row r=\"500000\"><c r=\"A500000\" t=\"inlineStr\"><is><t>末行</t></is></c></row>";
        Sheet s;
        QString error;
        QVERIFY2(XlsxReader::readBytes(xlsxOf(rows), 0, s, &error), qPrintable(error));
        QCOMPARE(s.rowCount(), 500001);
        QCOMPARE(s.text(1, 10), QStringLiteral("10"));
        QCOMPARE(s.text(1, 500000), QStringLiteral("末行"));
        QCOMPARE(s.text(1, 499999), QString());
    }

    // The reading stops at the end row: what follows is never parsed, even when it is damaged.
    void stopsAtTheEndRow()
    {
        QByteArray rows = numberedRows('B', 5);
        // Row 7 breaks off inside an attribute, so reading the whole worksheet fails.
        rows += "<row r=\"6\"><c r=\"B6\"><v>6</v></c></row><row r=\"7\"><c r=";
        QString error;
        Sheet whole = untouched();
        QVERIFY(!XlsxReader::readBytes(xlsxOf(rows), 0, whole, &error));
        Sheet first;
        // End row 2 keeps worksheet rows 1 to 3 and never parses row 7.
        QVERIFY2(XlsxReader::readBytes(xlsxOf(rows), 0, first, &error, 2), qPrintable(error));
        QCOMPARE(first.rowCount(), 4); // the header row and worksheet rows 1-3
        QCOMPARE(first.text(2, 3), QStringLiteral("3"));
        // The .xls reader leaves the rows out too.
        Sheet xls;
        // End row 1 keeps worksheet rows 1 and 2 of import.xls: 3 rows with the header.
        QVERIFY2(WorkbookFile::read(data("import.xls"), 0, xls, &error, 1), qPrintable(error));
        QCOMPARE(xls.rowCount(), 3);
    }

    void generalNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << 42.0 << "42";
        QTest::newRow("negative integer") << -7.0 << "-7";
        QTest::newRow("zero") << 0.0 << "0";
        // 0.1 + 0.2 is 0.30000000000000004 in binary; 15 significant digits show 0.3.
        QTest::newRow("binary noise") << 0.1 + 0.2 << "0.3";
        QTest::newRow("third") << 1.0 / 3 << "0.333333333333333";
        QTest::newRow("decimals") << 1234.5678 << "1234.5678";
        QTest::newRow("small fixed") << 0.00001 << "0.00001";
        // 0.00001 is still written in fixed form, while 1.5e-10 switches to E notation.
        QTest::newRow("tiny") << 1.5e-10 << "1.5E-10";
        QTest::newRow("large integer") << 123456789012345.0 << "123456789012345";
        QTest::newRow("huge") << 1e20 << "1E+20";
    }

    void generalNumbers()
    {
        QFETCH(double, value);
        QTEST(ExcelValueText::general(value), "text");
    }

    void dates_data()
    {
        QTest::addColumn<double>("serial");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("date1904");
        QTest::addColumn<QString>("text");
        using K = ExcelValueText::DateKind;
        QTest::newRow("first day") << 1.0 << int(K::Date) << false << "1900-01-01";
        QTest::newRow("before the leap day that never was") << 59.0 << int(K::Date) << false << "1900-02-28";
        QTest::newRow("the leap day that never was") << 60.0 << int(K::Date) << false << "1900-02-29";
        QTest::newRow("after it") << 61.0 << int(K::Date) << false << "1900-03-01";
        QTest::newRow("2024") << 45296.0 << int(K::Date) << false << "2024-01-05";
        QTest::newRow("1904 system") << 0.0 << int(K::Date) << true << "1904-01-01";
        // The excess of 0.00000001 day is under a millisecond, so rounding to the second gives
        // exactly 18:00:00.
        QTest::newRow("date-time rounds to the second") << 45296.75000001 << int(K::DateTime) << false
                                                        << "2024-01-05 18:00:00";
        QTest::newRow("time") << 0.5208333333 << int(K::Time) << false << "12:30:00";
        // 3e6 lies beyond the last date serial a worksheet supports, so the number comes back in
        // general form.
        QTest::newRow("out of range stays a number") << 3e6 << int(K::Date) << false << "3000000";
    }

    void dates()
    {
        QFETCH(double, serial);
        QFETCH(int, kind);
        QFETCH(bool, date1904);
        QTEST(ExcelValueText::date(serial, ExcelValueText::DateKind(kind), date1904), "text");
    }

    void formatKinds_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("kind");
        using K = ExcelValueText::DateKind;
        // A built-in id is judged alone. Ids from 164 come with their format code, which decides
        // the kind.
        QTest::newRow("general") << 0 << "" << int(K::None);
        QTest::newRow("built-in date") << 14 << "" << int(K::Date);
        QTest::newRow("built-in time") << 20 << "" << int(K::Time);
        QTest::newRow("built-in date-time") << 22 << "" << int(K::DateTime);
        QTest::newRow("chinese built-in date") << 31 << "" << int(K::Date);
        QTest::newRow("decimals") << 164 << "0.00" << int(K::None);
        // Letters inside quotes are literal text, so the d and m there make no date.
        QTest::newRow("quoted letters are no date") << 165 << "0.00\"dm\"" << int(K::None);
        // A bracketed colour section holds letters that must not count as date parts.
        QTest::newRow("colour section is no date") << 166 << "[Red]0.00" << int(K::None);
        QTest::newRow("chinese date") << 167 << "yyyy\"年\"m\"月\"d\"日\"" << int(K::Date);
        // m right after h reads as minutes, so h:mm is a time.
        QTest::newRow("minutes next to hours") << 168 << "h:mm" << int(K::Time);
        // m with no hour or second next to it is a month.
        QTest::newRow("month alone") << 169 << "mmm" << int(K::Date);
        QTest::newRow("elapsed hours") << 170 << "[h]:mm:ss" << int(K::Time);
        QTest::newRow("date and time") << 171 << "yyyy-mm-dd hh:mm" << int(K::DateTime);
        QTest::newRow("exponent") << 172 << "0.00E+00" << int(K::None);
    }

    void formatKinds()
    {
        QFETCH(int, id);
        QFETCH(QString, code);
        QFETCH(int, kind);
        QCOMPARE(int(ExcelValueText::dateKindOfFormat(id, code)), kind);
    }

    // Our own workbooks read back as the sheet showed them (a 2000-row draft in both formats).
    void ownFilesReadBack_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("xls") << "draft.xls";
        QTest::newRow("xlsx") << "draft.xlsx";
    }

    void ownFilesReadBack()
    {
        QFETCH(QString, name);
        SheetDocument doc;
        fillSampleDraft(doc);
        Sheet &s = doc.sheet();
        s.beginUpdate();
        s.setRowCount(2001);
        // fillSampleDraft filled rows 1 to 5, and rows 6 to 2000 add a name, a formula and a
        // number-like text. Column 6 becomes "6.06" for r = 6 and "150.50" for r = 150.
        for (int r = 6; r <= 2000; ++r) {
            s.setText(2, r, QStringLiteral("项目%1").arg(r));
            s.setText(5, r, QStringLiteral("%1*2").arg(r));
            s.setText(6, r, QStringLiteral("%1.%2").arg(r).arg(r % 100, 2, 10, QLatin1Char('0')));
        }
        s.endUpdate();
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QString error;
        // WorkbookFile::write chooses .xls or .xlsx for the data row's file name, and the read
        // back goes through the same WorkbookFile::read.
        QVERIFY2(WorkbookFile::write(s, QStringLiteral("工程量计算稿"), path, &error), qPrintable(error));
        Sheet back;
        QVERIFY2(WorkbookFile::read(path, 0, back, &error), qPrintable(error));
        // Reading adds a fixed header row and column. Cell (c, r) comes back at (c + 1, r + 1),
        // and there is one more row.
        QCOMPARE(back.rowCount(), s.rowCount() + 1);
        for (int r = 0; r < s.rowCount(); ++r)
            for (int c = 0; c < s.colCount(); ++c) {
                // Texts come back as written, numbers under their formats included ("50.00").
                QString expected = s.text(c, r);
                // Multi-line cells were stored with CRLF and come back with LF, so the expected
                // text is converted before comparing.
                expected.replace(QLatin1String("\r\n"), QLatin1String("\n"));
                QCOMPARE(back.text(c + 1, r + 1), expected);
            }
    }
};

CALVEX_TEST(WorkbookReaderTest)
#include "WorkbookReaderTest.moc"

// The streamed .xlsx writer against libxlsxwriter writing every cell itself: the same parts in the
// same order, byte for byte (the creation time in docProps/core.xml aside).
#include "support/TestRegistry.h"

#include "ExcelTestSupport.h"
#include "engine/excel/WorkbookFile.h"
#include "engine/excel/WorksheetContent.h"
#include "engine/excel/XlsxWriter.h"
#include "engine/excel/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace calvex;

// Registers WorksheetContent as a metatype so it can be carried in a QTest data column and read
// with QFETCH.
Q_DECLARE_METATYPE(calvex::WorksheetContent)

namespace {

// Cells built here use zero-based columns and carry only a column, a kind and an index into
// content.formats. blank is the base that text and number fill in.
ExcelCell blank(int col, int format, ExcelCell::Kind kind = ExcelCell::Blank)
{
    ExcelCell c;
    c.col = col;
    c.kind = kind;
    c.format = format;
    return c;
}

ExcelCell text(int col, const QString &t, int format = 0)
{
    ExcelCell c = blank(col, format, ExcelCell::Text);
    c.text = t;
    return c;
}

ExcelCell number(int col, double v, int format = 0)
{
    ExcelCell c = blank(col, format, ExcelCell::Number);
    c.number = v;
    return c;
}

// Two fonts and four formats: plain, bold wrapped with borders, filled with a number format, italic.
WorksheetContent styledContent(int columns)
{
    // Cell and column formats index into formats, and each format's font field indexes into fonts.
    // Format 0 is left at its defaults.
    WorksheetContent content;
    content.name = QStringLiteral("工程量计算稿");
    content.fonts.resize(2);
    content.fonts[0].name = QStringLiteral("宋体");
    content.fonts[1].name = QStringLiteral("黑体");
    content.fonts[1].bold = true;
    content.fonts[1].heightTwips = 195;
    content.fonts[1].color = 0x3366FF;
    content.formats.resize(4);
    content.formats[1].font = 1;
    content.formats[1].wrap = true;
    content.formats[1].horz = HorzAlign::Center;
    content.formats[1].borderStyle = {1, 1, 2, 1};
    // The fourth side is std::nullopt, so it has no colour set while the other three do.
    content.formats[1].borderColor = {0u, 0u, 0xFF0000u, std::nullopt};
    content.formats[2].fill = 0xFFFF99;
    content.formats[2].numberFormat = QStringLiteral("0.00");
    content.formats[3].font = 0;
    content.formats[3].vert = VertAlign::Top;
    content.columns.resize(size_t(columns));
    for (int c = 0; c < columns; ++c) {
        // Widths grow 13 px per column from 40, so column 2 is 66 px. Columns 2, 5, 8 and so on
        // take format 3, and column 4, when present, is hidden.
        content.columns[size_t(c)].widthPx = 40 + 13 * c;
        content.columns[size_t(c)].format = c % 3 == 2 ? 3 : 0;
        content.columns[size_t(c)].hidden = c == 4;
    }
    return content;
}

WorksheetContent randomContent(quint32 seed)
{
    // A fixed seed makes each random sheet identical on every run, so a failing data row can be
    // rebuilt from its number.
    QRandomGenerator rng(seed);
    const int cols = 1 + int(rng.bounded(30));
    WorksheetContent content = styledContent(cols);
    content.defaultRowHeightPx = rng.bounded(2) ? 20 : 19;
    if (rng.bounded(2)) {
        content.page = ExcelPageSetup{};
        content.page->landscape = rng.bounded(2);
        content.page->repeatRows = int(rng.bounded(3));
        content.page->fitToWidth = rng.bounded(2);
    }
    // These words need XML escaping, keep a leading space or carry line breaks, and one of them is
    // an empty text.
    const QStringList words{QStringLiteral("基础"), QStringLiteral("a&b<c>"), QStringLiteral(" 前空格"),
                            QStringLiteral("(3.6+0.24*2)*2.8[外墙]"), QStringLiteral("SUB\n一层=1\n二层=2"),
                            QString(), QStringLiteral("m3")};
    const int rows = int(rng.bounded(400));
    content.rows.resize(size_t(rows));
    for (int r = 0; r < rows; ++r) {
        ExcelRow &row = content.rows[size_t(r)];
        const quint32 h = rng.bounded(6);
        // One row in six keeps height 0, one in six is 20 px and the rest are 15 to 74 px. About
        // one row in twenty is hidden.
        row.heightPx = h == 0 ? 0 : h == 1 ? 20 : int(15 + rng.bounded(60));
        row.hidden = rng.bounded(20) == 0;
        if (rng.bounded(8) == 0)
            continue; // a row without cells
        // Columns start at 0, 1 or 2 and step by 1 to 3, so a row's cells are strictly increasing
        // and never share a column.
        for (int c = int(rng.bounded(3)); c < cols; c += 1 + int(rng.bounded(3))) {
            const int format = int(rng.bounded(4));
            switch (rng.bounded(4)) {
            case 0: row.cells.push_back(blank(c, format)); break;
            // bounded(2000000) / 1000.0 - 1000 spans -1000 to 999.999 in steps of 0.001.
            case 1: row.cells.push_back(number(c, rng.bounded(2000000) / 1000.0 - 1000, format)); break;
            case 2: row.cells.push_back(text(c, QStringLiteral("文本%1").arg(rng.bounded(50)), format)); break;
            default: row.cells.push_back(text(c, words[int(rng.bounded(qsizetype(words.size())))], format));
            }
        }
    }
    // Merged ranges that do not overlap, some reaching below the last row.
    for (int top = 0; top < rows + 3 && cols > 1; top += 4 + int(rng.bounded(40))) {
        const int left = int(rng.bounded(cols - 1));
        content.merges.push_back({left, top, left + 1, top + int(rng.bounded(3))});
    }
    return content;
}

// Fills names with every entry in archive order and appends each entry's bytes to parts, keeping
// the two lists parallel. It stops at the first unreadable entry, leaving ZipArchive::read's
// reason in error.
bool readParts(const QString &path, QStringList *names, QList<QByteArray> *parts, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    auto zip = std::make_unique<ZipArchive>();
    if (!zip->open(file.readAll())) {
        *error = QStringLiteral("%1 is no zip archive").arg(path);
        return false;
    }
    *names = zip->names();
    for (const QString &name : *names) {
        QByteArray bytes;
        if (!zip->read(name, &bytes, error))
            return false;
        parts->push_back(bytes);
    }
    return true;
}

// Writes the content both ways and compares; an empty string when every part is the same.
QString differences(const WorksheetContent &content)
{
    // The temporary directory and both files in it are removed when dir goes out of scope on any
    // return.
    QTemporaryDir dir;
    const QString streamed = dir.filePath(QStringLiteral("streamed.xlsx"));
    const QString reference = dir.filePath(QStringLiteral("reference.xlsx"));
    QString error;
    // The library's reference file is written first, and a failure on either side is reported
    // along with which side failed.
    if (!XlsxWriter::writeThroughLibrary(content, reference, &error))
        return QStringLiteral("reference failed: ") + error;
    if (!XlsxWriter::write(content, streamed, &error))
        return QStringLiteral("streamed failed: ") + error;
    QStringList names, refNames;
    QList<QByteArray> parts, refParts;
    if (!readParts(streamed, &names, &parts, &error) || !readParts(reference, &refNames, &refParts, &error))
        return error;
    // Entry names must match in the same order before any bytes are compared.
    if (names != refNames)
        return QStringLiteral("entries %1 instead of %2").arg(names.join(u' '), refNames.join(u' '));
    for (qsizetype i = 0; i < names.size(); ++i) {
        // docProps/core.xml is skipped because it holds the creation time. Only the first
        // differing part is reported.
        if (names[i] == QLatin1String("docProps/core.xml") || parts[i] == refParts[i])
            continue;
        // at stops at the first differing byte, or at the shorter length when one part is a prefix
        // of the other.
        qsizetype at = 0;
        while (at < parts[i].size() && at < refParts[i].size() && parts[i][at] == refParts[i][at])
            ++at;
        // Shows 160 bytes of each side starting 60 bytes before the difference. At = 100 prints
        // bytes 40 to 199, and at = 20 prints bytes 0 to 159.
        return QStringLiteral("%1 differs at byte %2:\n  streamed:  %3\n  reference: %4")
            .arg(names[i])
            .arg(at)
            .arg(QString::fromUtf8(parts[i].mid(std::max<qsizetype>(0, at - 60), 160)),
                 QString::fromUtf8(refParts[i].mid(std::max<qsizetype>(0, at - 60), 160)));
    }
    return {};
}

} // namespace

class XlsxWriterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sameBytesAsTheLibrary_data()
    {
        QTest::addColumn<WorksheetContent>("content");

        {
            SheetDocument doc;
            test::fillSampleDraft(doc);
            WorksheetContent c = WorksheetContent::fromSheet(doc.sheet(), QStringLiteral("工程量计算稿"));
            // With a page setup both writers emit it. After reset the page is unset, and both
            // sides must agree on the library's defaults.
            c.page = ExcelPageSetup{};
            // newRow stores a copy of c, so the reset that follows does not alter the row already
            // added.
            QTest::newRow("sample draft with page setup") << c;
            c.page.reset();
            QTest::newRow("sample draft, library's page defaults") << c;
        }
        {
            WorksheetContent c = styledContent(3);
            c.rows.resize(1);
            c.rows[0].cells = {text(0, QStringLiteral("a&b<c>d\"e'f")), text(1, QStringLiteral(" lead")),
                               text(2, QStringLiteral("trail\t"))};
            // Growing to four rows keeps row 0. Rows 1 to 3 add control characters, a line break,
            // an empty text, characters outside the BMP, a lone high surrogate, embedded NUL
            // characters and a literal in the _xHHHH_ escape form.
            c.rows.resize(4);
            c.rows[1].cells = {text(0, QStringLiteral("ctl\x01\x1f|\r|\x0b")), text(1, QStringLiteral("行一\n行二")),
                               text(2, QString())};
            c.rows[2].cells = {text(0, QStringLiteral("😀 𠀀")), text(1, QString(QChar(0xD800)) + u'x'),
                               text(2, QStringLiteral("cut") + QChar(0) + QStringLiteral("here"))};
            c.rows[3].cells = {text(0, QStringLiteral("\x01")), text(1, QStringLiteral("_x0041_")),
                               text(2, QString(QChar(0)) + QStringLiteral("gone"))};
            QTest::newRow("texts needing escapes") << c;
            // Shrinking back to one row drops rows 1 to 3, and row 0's cells are then replaced.
            c.rows.resize(1);
            c.rows[0].cells = {text(0, QStringLiteral("\x1f")), text(1, QStringLiteral("a\x1f" "b"))};
            QTest::newRow("U+001F the only control character of its text") << c;
        }
        {
            WorksheetContent c = styledContent(4);
            // These are zero, tiny, huge, subnormal and inexact values. Each goes in column 0 with
            // format 2 and its negation in column 3 with format 1, so the 0 also produces -0.
            const double values[] = {0, -0.5, 1e-7, 0.1 + 0.2, 123456789012345.0, 1e15, 1e16, 1e20, -1e-300,
                                     5e-324, 1.7976931348623157e308, 2.5, 1.0 / 3};
            for (double v : values) {
                ExcelRow row;
                row.cells = {number(0, v, 2), number(3, -v, 1)};
                c.rows.push_back(row);
            }
            QTest::newRow("numbers") << c;
        }
        {
            WorksheetContent c = styledContent(6);
            c.defaultRowHeightPx = 20;
            c.rows.resize(40);
            for (int r = 0; r < 40; ++r) {
                // Heights cycle every 5 rows: 0, 20, then 17 + r (r = 2 gives 19, r = 7 gives 24),
                // and rows 3, 10, 17 and so on are hidden. Rows with r % 3 == 0 get one text, r %
                // 3 == 1 get two blanks and the rest get no cells.
                c.rows[size_t(r)].heightPx = r % 5 == 0 ? 0 : r % 5 == 1 ? 20 : 17 + r;
                c.rows[size_t(r)].hidden = r % 7 == 3;
                if (r % 3 == 0)
                    c.rows[size_t(r)].cells = {text(r % 6, QStringLiteral("r%1").arg(r), 1)};
                else if (r % 3 == 1)
                    c.rows[size_t(r)].cells = {blank(1, 3), blank(5, 1)};
            }
            // The 40 rows span three 16-row blocks, the last one only partly filled.
            QTest::newRow("row heights, hidden and empty rows, spans by blocks of 16") << c;
            // With a default of 19, the 20-px rows now differ from the default, while row 2's 19
            // px matches it.
            c.defaultRowHeightPx = 19;
            QTest::newRow("the same with a default height of 19 px") << c;
        }
        {
            WorksheetContent c = styledContent(5);
            c.rows.resize(6);
            c.rows[0].cells = {text(0, QStringLiteral("标题"), 1)};
            c.rows[2].cells = {number(1, 3, 2), text(2, QStringLiteral("x"), 3)};
            c.rows[5].cells = {text(4, QStringLiteral("末"), 1)};
            // Top-left cell in the content; top-left cell missing (the column's format); a range
            // partly covered by content; a range reaching below the last row; a one-column range.
            c.merges = {{0, 0, 4, 0}, {3, 1, 4, 2}, {1, 2, 2, 3}, {2, 5, 4, 8}, {0, 3, 0, 4}};
            QTest::newRow("merged ranges") << c;
        }
        {
            // 703 columns reach index 702. With zero-based columns, 25 is Z, 26 is AA, 701 is ZZ
            // and 702 is AAA, and each text names the column it sits in.
            WorksheetContent c = styledContent(703);
            c.rows.resize(3);
            c.rows[0].cells = {text(25, QStringLiteral("Z")), text(26, QStringLiteral("AA")), number(701, 1),
                               text(702, QStringLiteral("AAA"))};
            c.rows[2].cells = {text(51, QStringLiteral("AZ"), 1), text(52, QStringLiteral("BA"), 2)};
            QTest::newRow("column names past Z") << c;
        }
        // No rows at all, only the styled columns and formats.
        QTest::newRow("no rows") << styledContent(3);
        {
            // Zero columns, and three rows that hold no cells.
            WorksheetContent c = styledContent(0);
            c.rows.resize(3);
            QTest::newRow("no columns, rows without cells") << c;
        }
        {
            // Beyond the 64 KiB pieces the sheet is deflated in, thousands of distinct and recurring texts.
            WorksheetContent c = styledContent(8);
            // Odd columns hold texts numbered (r * 7 + col) % 4500, so texts recur across the
            // 24000 cells, with formats 1 or 3 from col % 4. Even columns hold the numbers r *
            // 0.25 + col in format 2.
            c.rows.resize(6000);
            for (int r = 0; r < 6000; ++r)
                for (int col = 0; col < 8; ++col)
                    c.rows[size_t(r)].cells.push_back(col % 2 ? text(col, QStringLiteral("项%1").arg((r * 7 + col) % 4500), col % 4)
                                                              : number(col, r * 0.25 + col, 2));
            QTest::newRow("6000 rows, 4500 distinct texts") << c;
        }
        // Twelve seeded random sheets, each reproducible from the number in its row name.
        for (quint32 seed = 1; seed <= 12; ++seed)
            QTest::newRow(qPrintable(QStringLiteral("random sheet %1").arg(seed))) << randomContent(seed);
    }

    void sameBytesAsTheLibrary()
    {
        QFETCH(WorksheetContent, content);
        // differences returns an empty string when both writers agree, so any text it returns
        // serves as the failure message.
        const QString diff = differences(content);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }

    // The archive itself: readable by libzip, entries in the library's order, nothing left beside it.
    void writesACompleteArchive()
    {
        WorksheetContent c = styledContent(2);
        c.rows.resize(1);
        c.rows[0].cells = {text(0, QStringLiteral("甲"))};
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("book.xlsx"));
        QString error;
        QVERIFY2(XlsxWriter::write(c, path, &error), qPrintable(error));
        QStringList names;
        QList<QByteArray> parts;
        QVERIFY2(readParts(path, &names, &parts, &error), qPrintable(error));
        // The entry names expected, in this exact order.
        const QStringList expected{"[Content_Types].xml", "_rels/.rels", "xl/_rels/workbook.xml.rels",
                                   "xl/worksheets/sheet1.xml", "xl/workbook.xml", "xl/sharedStrings.xml",
                                   "xl/theme/theme1.xml", "xl/styles.xml", "docProps/core.xml", "docProps/app.xml"};
        QCOMPARE(names, expected);
        // Only the finished archive remains in the directory, with no temporary or partial file
        // beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("book.xlsx")});
    }

    // Texts whose only control character is one of the edge ones come back from our own import as
    // they went out: unescaped, the workbook would be invalid XML and the import would refuse it.
    void controlCharactersReadBack_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("U+001F alone") << QStringLiteral("\x1f");
        QTest::newRow("U+001F inside") << QStringLiteral("a\x1f" "b");
        QTest::newRow("U+0001 alone") << QStringLiteral("\x01");
        QTest::newRow("U+000B and U+000C") << QStringLiteral("\x0b\x0c");
    }
    void controlCharactersReadBack()
    {
        QFETCH(QString, value);
        WorksheetContent c = styledContent(2);
        c.rows.resize(1);
        // A plain neighbouring cell is written and read back with the control-character text.
        c.rows[0].cells = {text(0, QStringLiteral("前")), text(1, value)};
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("book.xlsx"));
        QString error;
        QVERIFY2(XlsxWriter::write(c, path, &error), qPrintable(error));
        Sheet read;
        // Sheet index 0 is read back. The import places content column 0, row 0 at text(1, 1), so
        // content column 1 is read at text(2, 1).
        QVERIFY2(WorkbookFile::read(path, 0, read, &error), qPrintable(error));
        QCOMPARE(read.text(1, 1), QStringLiteral("前"));
        QCOMPARE(read.text(2, 1), value);
    }

    void unwritableTargetLeavesNothing()
    {
        WorksheetContent c = styledContent(1);
        QTemporaryDir dir;
        // The target sits in a missing subfolder of an existing directory. The message must name
        // that folder, and no file may be created.
        const QString path = dir.filePath(QStringLiteral("missing/book.xlsx"));
        QString error;
        QVERIFY(!XlsxWriter::write(c, path, &error));
        QCOMPARE(error, QStringLiteral("文件夹不存在：") + dir.filePath(QStringLiteral("missing")));
        QVERIFY(!QFile::exists(path));
    }
};

CALVEX_TEST(XlsxWriterTest)
#include "XlsxWriterTest.moc"

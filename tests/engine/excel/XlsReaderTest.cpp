// The .xls reader below the fixtures: the compound file's chains and mini stream, BIFF8 and BIFF5 cell
// records, continued strings, and damaged structures.
#include "support/TestRegistry.h"

#include "engine/excel/CompoundFile.h"
#include "engine/excel/WorksheetContent.h"
#include "engine/excel/XlsReader.h"
#include "engine/excel/XlsWriter.h"
#include "engine/util/LittleEndian.h"

#include <QTest>
#include <QtEndian>
#include <cstring>

using namespace calvex;

namespace {

using LittleEndian::put16;
using LittleEndian::put32;

// Writes the double's eight bytes little-endian, low word first.
void putDouble(QByteArray &b, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    put32(b, quint32(bits));
    put32(b, quint32(bits >> 32));
}

// Frames a record as a 16-bit type, a 16-bit data length, then the data.
QByteArray rec(quint16 type, const QByteArray &data)
{
    QByteArray b;
    put16(b, type);
    put16(b, quint32(data.size()));
    return b + data;
}

// The row, column and format index that open each cell record, 16 bits each. Rows and columns are
// 0-based here.
QByteArray cell(int row, int col, int xf)
{
    QByteArray b;
    put16(b, quint32(row));
    put16(b, quint32(col));
    put16(b, quint32(xf));
    return b;
}

// kEnd ends a sector chain and kFree marks an unused sector in the allocation tables built below.
constexpr quint32 kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF;

// A version 3 compound file holding one stream. Streams under 4096 bytes go into the mini stream.
// `tweak` may change the allocation table before it is written.
QByteArray compound(const QByteArray &stream, const QString &name = QStringLiteral("Workbook"),
                    const std::function<void(std::vector<quint32> &fat)> &tweak = {})
{
    // Streams under the 4096-byte cutoff go into 64-byte mini sectors. For example, 1000 bytes
    // take 16 mini sectors and are padded to 1024 bytes.
    const bool mini = stream.size() < 4096;
    const int miniSectors = mini ? int((stream.size() + 63) / 64) : 0;
    const QByteArray data = mini ? stream + QByteArray(miniSectors * 64 - stream.size(), '\0') : stream;
    // At least one 512-byte sector is used. A 5000-byte stream takes 10 sectors, numbered 2 to 11.
    const int dataSectors = std::max(1, int((data.size() + 511) / 512));
    // Sectors: 0 FAT, 1 directory, 2.. data (the stream, or the mini stream), then the mini FAT.
    std::vector<quint32> fat(128, kFree);
    fat[0] = 0xFFFFFFFD;
    fat[1] = kEnd;
    // Chains the data sectors in order: sector 2+i points to 3+i, and the last one ends the chain.
    // The damage rows below rewrite links in this chain.
    for (int i = 0; i < dataSectors; ++i)
        fat[size_t(2 + i)] = i + 1 < dataSectors ? quint32(3 + i) : kEnd;
    // The mini allocation table follows the data. For a 1000-byte stream, with 2 data sectors, it
    // is sector 4.
    const int miniFatSector = 2 + dataSectors;
    if (mini)
        fat[size_t(miniFatSector)] = kEnd;
    // The tweak runs after the chains are laid, so it can redirect any link before the table is
    // written.
    if (tweak)
        tweak(fat);

    // The signature and 16 zero bytes are followed by the header fields in order up to DIFAT[0].
    // The rest of the 512-byte header is then filled with free markers.
    QByteArray header = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(16, '\0');
    put16(header, 0x3E);
    put16(header, 3);
    put16(header, 0xFFFE);
    put16(header, 9);
    put16(header, 6);
    header += QByteArray(6, '\0');
    put32(header, 0);                                  // directory sectors (version 3: 0)
    put32(header, 1);                                  // FAT sectors
    put32(header, 1);                                  // first directory sector
    put32(header, 0);
    put32(header, 4096);                               // mini stream cutoff
    // Gives where the mini allocation table starts and how many sectors it spans: one sector when
    // the stream is mini, none otherwise.
    put32(header, mini ? quint32(miniFatSector) : kEnd);
    put32(header, mini ? 1 : 0);
    put32(header, kEnd);                               // no DIFAT sectors
    put32(header, 0);
    put32(header, 0);                                  // DIFAT[0]: the FAT is sector 0
    while (header.size() < 512)
        put32(header, kFree);

    // The 128-entry table fills exactly one 512-byte sector.
    QByteArray fatSector;
    for (quint32 e : fat)
        put32(fatSector, e);

    // Builds a 128-byte directory entry: the UTF-16 name zero-padded to 64 bytes, the name's byte
    // length with its terminator (18 for "Workbook"), the type, then sibling and child links. Only
    // the root links to a child, entry 1.
    auto entry = [](const QString &n, int type, quint32 start, quint32 size) {
        QByteArray e;
        for (QChar c : n)
            put16(e, c.unicode());
        e += QByteArray(64 - e.size(), '\0');
        put16(e, quint32((n.size() + 1) * 2));
        e.append(char(type));
        e.append(char(1));
        put32(e, kFree);
        put32(e, kFree);
        put32(e, type == 5 ? 1 : kFree);
        e += QByteArray(16 + 4 + 16, '\0');
        put32(e, start);
        put32(e, size);
        put32(e, 0);
        return e;
    };
    // When the stream is mini, the root entry owns the mini stream, starting at sector 2 with the
    // padded size. The stream entry starts at mini sector 0 or at sector 2 and records the
    // unpadded size.
    QByteArray directory = entry(QStringLiteral("Root Entry"), 5, mini ? 2 : kEnd, mini ? quint32(data.size()) : 0)
        + entry(name, 2, mini ? 0 : 2, quint32(stream.size()));
    directory += QByteArray(512 - directory.size(), '\0');

    // The data is padded to whole sectors so that the mini FAT starts on its own sector.
    QByteArray body = data + QByteArray(dataSectors * 512 - data.size(), '\0');
    QByteArray miniFat;
    if (mini) {
        // The mini FAT chains the mini sectors in order and leaves the rest of its 128 entries
        // free.
        for (int i = 0; i < 128; ++i)
            put32(miniFat, i < miniSectors ? (i + 1 < miniSectors ? quint32(i + 1) : kEnd) : kFree);
    }
    // The file layout is the header, the FAT in sector 0, the directory in sector 1, the data from
    // sector 2, then the mini FAT.
    return header + fatSector + directory + body + miniFat;
}

// A BIFF8 workbook with one worksheet whose cell records are given.
QByteArray biff8(const QByteArray &cells, const QByteArray &globalsExtra = {})
{
    // One opening-record template serves both the globals and the worksheet, and biff8 patches one
    // byte of the worksheet's copy.
    QByteArray bof = QByteArray::fromHex("0006 0500 BB0D CC07 00000000 06000000");
    QByteArray xfs;
    // Sixteen plain format records ensure that index 15, which the cell helpers use, exists. A
    // seventeenth record, index 16, carries a date number format.
    for (int i = 0; i < 16; ++i)
        xfs += rec(0x00E0, QByteArray::fromHex("0000 0000") + QByteArray(16, '\0'));
    xfs += rec(0x00E0, QByteArray::fromHex("0000 0E00") + QByteArray(16, '\0')); // XF 16: a date
    // The sheet entry's first four bytes hold the worksheet's position in the stream. They are
    // written as 0 here and patched once the size of the globals is known.
    QByteArray sheetEntry;
    put32(sheetEntry, 0);
    sheetEntry += QByteArray::fromHex("0000 01 00 53"); // visible worksheet "S"
    QByteArray globals = rec(0x0809, bof) + rec(0x0042, QByteArray::fromHex("B004")) + xfs + globalsExtra
        + rec(0x0085, sheetEntry);
    globals += rec(0x000A, {});
    // Finds the sheet entry by its 4-byte record header (type, then length 9) and writes the size
    // of the globals just after that header. The worksheet's opening record follows the globals
    // directly, so that size is its position.
    qToLittleEndian(quint32(globals.size()), globals.data() + globals.indexOf(QByteArray::fromHex("85000900")) + 4);
    QByteArray sheetBof = bof;
    // Changes the type byte of the copied opening record so the second substream opens a
    // worksheet.
    sheetBof[2] = 0x10;
    return globals + rec(0x0809, sheetBof) + cells + rec(0x000A, {});
}

// Pads the stream with zeros to 4096 bytes so that compound() stores it in normal sectors rather
// than in the mini stream.
bool readStream(const QByteArray &stream, Sheet &out, QString *error, int lastRow = -1)
{
    return XlsReader::readBytes(compound(stream + QByteArray(std::max<qsizetype>(0, 4096 - stream.size()), '\0')),
                                0, out, error, lastRow);
}

// Builds a row record for the given 0-based row. Only the row index varies between calls.
QByteArray rowRecord(int row)
{
    QByteArray b;
    put16(b, quint32(row));
    put16(b, 0);
    put16(b, 1);
    put16(b, 255);
    b += QByteArray(8, '\0');
    return rec(0x0208, b);
}

// Builds a number cell with format index 15 and the double's eight bytes.
QByteArray numberRecord(int row, int col, double value)
{
    QByteArray b = cell(row, col, 15);
    putDouble(b, value);
    return rec(0x0203, b);
}

} // namespace

class XlsReaderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Sizes on both sides of the 4096-byte cutoff, plus a mini stream of exactly one 64-byte
    // sector.
    void compoundStreams_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("in the mini stream") << 1000;
        QTest::newRow("exactly one mini sector") << 64;
        QTest::newRow("in normal sectors") << 5000;
    }

    void compoundStreams()
    {
        QFETCH(int, size);
        QByteArray stream(size, '\0');
        // The bytes depend on their position, so sectors read in the wrong order would change the
        // result.
        for (int i = 0; i < size; ++i)
            stream[i] = char(i * 7);
        QByteArray out;
        QVERIFY(CompoundFile::readStream(compound(stream), {QStringLiteral("Workbook")}, &out));
        QCOMPARE(out, stream);
        // Names are found without regard to case, in the order asked for.
        QVERIFY(CompoundFile::readStream(compound(stream, QStringLiteral("BOOK")),
                                         {QStringLiteral("Workbook"), QStringLiteral("Book")}, &out));
        QCOMPARE(out, stream);
        // A name that is absent from the directory makes readStream fail.
        QVERIFY(!CompoundFile::readStream(compound(stream, QStringLiteral("Other")), {QStringLiteral("Workbook")}, &out));
    }

    void compoundDamage_data()
    {
        QTest::addColumn<QByteArray>("file");
        const QByteArray big(5000, 'x');
        // For a 5000-byte stream the data chain is sectors 2 to 11, so sending sector 11's link
        // back to 2 closes a loop.
        QTest::newRow("chain loops") << compound(big, QStringLiteral("Workbook"), [](std::vector<quint32> &fat) {
            fat[11] = 2; // the last data sector points back at the first
        });
        QTest::newRow("chain leaves the file") << compound(big, QStringLiteral("Workbook"), [](std::vector<quint32> &fat) {
            // Sector 5 links to sector 100, far past the end of the file.
            fat[5] = 100;
        });
        QTest::newRow("stream longer than its chain") << compound(big, QStringLiteral("Workbook"), [](std::vector<quint32> &fat) {
            // Ending the chain at sector 5 leaves 4 sectors, or 2048 bytes, for a 5000-byte
            // stream.
            fat[5] = kEnd;
        });
        // Keeps the header and FAT sector plus only 100 bytes of the directory sector.
        QTest::newRow("cut in the directory") << compound(big).left(512 + 512 + 100);
        // Keeps the header, FAT, directory and only 2 of the 10 data sectors.
        QTest::newRow("cut in the data") << compound(big).left(512 * 5);
        // 1536 bytes cover only the header, FAT and directory, so neither the mini stream's sector
        // nor the mini FAT is present.
        QTest::newRow("mini stream cut short") << compound(QByteArray(1000, 'x')).left(512 * 3);
        QByteArray badShift = compound(big);
        // Byte 0x1E is the low byte of the field written as 9 above, which the row names the
        // sector size. A value of 20 must be refused.
        badShift[0x1E] = 20;
        QTest::newRow("sector size") << badShift;
        QTest::newRow("no signature") << QByteArray(2048, 'x');
    }

    void compoundDamage()
    {
        QFETCH(QByteArray, file);
        QByteArray out;
        QVERIFY(!CompoundFile::readStream(file, {QStringLiteral("Workbook")}, &out));
    }

    // The cell records a BIFF8 worksheet may hold, as the user sees them.
    // With an end row the walk ends at the row block that begins past it (what follows is never
    // read, damage included); a ROW record inside a block never ends it, as the block's cells follow.
    void stopsAtTheBlockPastTheEndRow()
    {
        // A number record at row 4 whose data stops after the row, column and format, so reading
        // it must fail.
        const QByteArray damaged = rec(0x0203, cell(4, 0, 15)); // a number without its value
        // The first block holds row records for rows 0 and 2, then their numbers. The second block
        // holds row records for rows 3 and 4, the number for row 3, then the damaged record.
        const QByteArray stream = biff8(rowRecord(0) + rowRecord(2) + numberRecord(0, 0, 1) + numberRecord(2, 0, 3)
                                        + rowRecord(3) + rowRecord(4) + numberRecord(3, 0, 4) + damaged);
        QString error;
        Sheet whole;
        // With no end row the read reaches the damaged record and fails.
        QVERIFY(!readStream(stream, whole, &error));
        // With end row 0 or 2 the read stops at the second block, which starts at row 3, so the
        // damage is never read. Row 2's value is kept only when the end row reaches 2, and the row
        // count is the end row plus two.
        for (int lastRow : {0, 2}) {
            Sheet first;
            QVERIFY2(readStream(stream, first, &error, lastRow), qPrintable(error));
            QCOMPARE(first.text(1, 1), QStringLiteral("1"));
            QCOMPARE(first.text(1, 3), lastRow >= 2 ? QStringLiteral("3") : QString());
            QCOMPARE(first.rowCount(), lastRow + 2);
        }
        Sheet third;
        // End row 3 falls in the second block, so that block is read and its damaged record fails
        // the read.
        QVERIFY(!readStream(stream, third, &error, 3));
    }

    // Sheet::text takes a 1-based column, then a 1-based row. So cell(0, 0, ...) is read as
    // text(1, 1) and cell(2, 0, ...) as text(1, 3).
    void biff8Cells()
    {
        QByteArray cells;
        QByteArray label = cell(0, 0, 15);
        put16(label, 2);
        label += QByteArray::fromHex("01 7998 EE76"); // "项目", UTF-16
        cells += rec(0x0204, label);
        QByteArray number = cell(1, 1, 15);
        putDouble(number, 12.5);
        cells += rec(0x0203, number);
        QByteArray rk = cell(2, 0, 15);
        // The two low bits are flags, and 2 marks an integer in the upper 30 bits, so the stored
        // word is 7 × 4 + 2 = 30.
        put32(rk, (7u << 2) | 2);                    // integer 7
        cells += rec(0x027E, rk);
        QByteArray mulrk;
        // Row 3 and first column 1, then a format and value pair for columns 1 and 2, then the
        // last column, 2.
        put16(mulrk, 3);
        put16(mulrk, 1);
        put16(mulrk, 15);
        put32(mulrk, (1234u << 2) | 3);              // 12.34: an integer divided by 100
        put16(mulrk, 16);
        // Format index 16 is the date format added in biff8, so 45296 is shown as a date.
        put32(mulrk, 0x40E61E00);                    // 45296.0 as the high half of a double, date format
        put16(mulrk, 2);
        cells += rec(0x00BD, mulrk);
        cells += rec(0x0205, cell(4, 0, 15) + QByteArray::fromHex("01 00"));  // TRUE
        cells += rec(0x0205, cell(4, 1, 15) + QByteArray::fromHex("07 01"));  // #DIV/0!
        // This formula's result field holds no number. Its text comes from the record that
        // follows, which carries "ok".
        QByteArray formula = cell(5, 0, 15) + QByteArray::fromHex("0000 0000 0000 FFFF") + QByteArray(6, '\0');
        cells += rec(0x0006, formula);
        QByteArray result;
        put16(result, 2);
        result += QByteArray::fromHex("00 6F6B");                   // "ok"
        cells += rec(0x0207, result);
        QByteArray numericFormula = cell(5, 1, 15);
        // A numeric result of 1/3, which is expected back with 15 significant digits.
        putDouble(numericFormula, 1.0 / 3);
        numericFormula += QByteArray(6, '\0');
        cells += rec(0x0006, numericFormula);
        // An embedded chart's records are not cells of the worksheet.
        cells += rec(0x0809, QByteArray::fromHex("0006 2000 BB0D CC07 00000000 06000000"))
            + rec(0x0203, cell(9, 9, 15) + QByteArray(8, '\0')) + rec(0x000A, {});

        Sheet s;
        QString error;
        QVERIFY2(readStream(biff8(cells), s, &error), qPrintable(error));
        QCOMPARE(s.text(1, 1), QStringLiteral("项目"));
        QCOMPARE(s.text(2, 2), QStringLiteral("12.5"));
        QCOMPARE(s.text(1, 3), QStringLiteral("7"));
        QCOMPARE(s.text(2, 4), QStringLiteral("12.34"));
        QCOMPARE(s.text(3, 4), QStringLiteral("2024/1/5")); // built-in date format 14, as shown in Chinese
        QCOMPARE(s.text(1, 5), QStringLiteral("TRUE"));
        QCOMPARE(s.text(2, 5), QStringLiteral("#DIV/0!"));
        QCOMPARE(s.text(1, 6), QStringLiteral("ok"));
        QCOMPARE(s.text(2, 6), QStringLiteral("0.333333333333333"));
        // Rows 0 to 5 are used and the count is 7, the same last-row-plus-two relation as in the
        // end-row test.
        QCOMPARE(s.rowCount(), 7); // nothing from the chart's row 9
    }

    // A shared string may change from one byte to two per character where it continues; rich-text
    // runs after the characters are skipped.
    void sharedStringsAcrossRecords()
    {
        // The table's header holds two counts of 2. The first string then declares 4 characters,
        // but its record carries only "ab".
        QByteArray sst = QByteArray::fromHex("02000000 02000000") + QByteArray::fromHex("0400 00 6162"); // "ab" of 4
        // The first byte of the continue record switches the remaining two characters of the first
        // string to two bytes each.
        QByteArray more = QByteArray::fromHex("01 7065 575B");                                           // "数字"
        // The second string, "x", is flagged with one formatting run, and the 4 bytes of that run
        // after the character are skipped.
        more += QByteArray::fromHex("0100 08 0100 78 00000100");                                         // "x", 1 run
        const QByteArray globals = rec(0x00FC, sst) + rec(0x003C, more);
        // Two cells refer to the shared strings by index, 0 and 1.
        const QByteArray cells = rec(0x00FD, cell(0, 0, 15) + QByteArray::fromHex("00000000"))
            + rec(0x00FD, cell(0, 1, 15) + QByteArray::fromHex("01000000"));
        Sheet s;
        QString error;
        QVERIFY2(readStream(biff8(cells, globals), s, &error), qPrintable(error));
        QCOMPARE(s.text(1, 1), QStringLiteral("ab数字"));
        QCOMPARE(s.text(2, 1), QStringLiteral("x"));
    }

    // Excel 5.0/95 files: 8-bit texts in the workbook's code page.
    void biff5Texts()
    {
        // The same four bytes serve as both the sheet name and the label text.
        const QByteArray name = QByteArray::fromHex("B9A4B3CC"); // 工程 in GBK
        QByteArray bof = QByteArray::fromHex("0005 0500 BB0D CC07");
        QByteArray globals = rec(0x0809, bof) + rec(0x0042, QByteArray::fromHex("A803")); // code page 936
        QByteArray entry;
        put32(entry, 0);
        // The name is written as a length byte followed directly by its 8-bit characters.
        entry += QByteArray::fromHex("0000") + char(name.size()) + name;
        const qsizetype entryAt = globals.size();
        globals += rec(0x0085, entry) + rec(0x000A, {});
        // Patches the worksheet's position into the entry, as biff8 does, once the size of the
        // globals is known.
        qToLittleEndian(quint32(globals.size()), globals.data() + entryAt + 4);
        QByteArray sheetBof = bof;
        sheetBof[2] = 0x10;
        QByteArray label = cell(0, 0, 15);
        // The label's length counts bytes of the code-page text, 4 here, which read back as two
        // characters.
        put16(label, quint32(name.size()));
        label += name;
        const QByteArray stream = globals + rec(0x0809, sheetBof) + rec(0x0204, label) + rec(0x000A, {});
        Sheet s;
        QString error;
        QVERIFY2(readStream(stream, s, &error), qPrintable(error));
        QCOMPARE(s.text(1, 1), QStringLiteral("工程"));
    }

    // Strings longer than a record continue in CONTINUE records: our writer's long strings read back.
    void continuedStrings()
    {
        // 20000 two-byte characters need 40000 bytes and the Latin text about 9000, both more than
        // one record holds, so the writer must continue them. The short text after them checks
        // that reading resumes in step.
        Sheet sheet(3, 4);
        const QString chinese(20000, QChar(0x91CF));
        const QString latin = QString(9000, u'x') + QStringLiteral("end");
        sheet.setText(1, 1, chinese);
        sheet.setText(1, 2, latin);
        sheet.setText(2, 3, QStringLiteral("after"));
        QString error;
        const QByteArray file = XlsWriter::fileBytes(WorksheetContent::fromSheet(sheet, QStringLiteral("S")), &error);
        QVERIFY2(!file.isEmpty(), qPrintable(error));
        Sheet back;
        QVERIFY2(XlsReader::readBytes(file, 0, back, &error), qPrintable(error));
        // When read back, each text sits one column and one row further on than setText placed it.
        QCOMPARE(back.text(2, 2), chinese);
        QCOMPARE(back.text(2, 3), latin);
        QCOMPARE(back.text(3, 4), QStringLiteral("after"));
    }

    // Each row gives a stream that readStream must refuse, and the exact message it must report.
    void refusals_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QString>("message");
        const QString damaged = QStringLiteral("文件已损坏或不是Excel工作簿。");
        // The extra globals record is the one the row names as the password.
        QTest::newRow("password") << biff8({}, rec(0x002F, QByteArray(6, '\0')))
                                  << QStringLiteral("工作簿有密码保护，无法读取。");
        // A stream made only of an older-format opening record.
        QTest::newRow("Excel 4.0") << rec(0x0409, QByteArray::fromHex("0000 1000 0000")) << QStringLiteral("不支持Excel 5.0以前的文件格式。");
        // String index 5 is used when there is no shared-string table at all.
        QTest::newRow("string index beyond the table") << biff8(rec(0x00FD, cell(0, 0, 15) + QByteArray::fromHex("05000000")))
                                                      << damaged;
        // The label's declared length is far beyond the one character present.
        QTest::newRow("label longer than its record") << biff8(rec(0x0204, cell(0, 0, 15) + QByteArray::fromHex("FF00 00 41")))
                                                     << damaged;
        // The table claims far more strings than the one it holds.
        QTest::newRow("shared strings count beyond the data")
            << biff8({}, rec(0x00FC, QByteArray::fromHex("01000000 FFFFFF0F 0100 00 61"))) << damaged;
        // chopped(4) removes the final end record, which is 4 bytes because it has no data.
        QTest::newRow("no end of the worksheet") << biff8({}).chopped(4) << damaged;
        // Cuts the stream where the worksheet's opening record begins, so the position in the
        // sheet entry now leads to the zero padding.
        QTest::newRow("sheet position beyond the stream") << [] {
            QByteArray s = biff8({});
            s.truncate(s.indexOf(QByteArray::fromHex("0908 1000 0006 1000")));
            return s;
        }() << damaged;
    }

    void refusals()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QString, message);
        // The sheet is filled first so the test can show that a refused read leaves its content as
        // it was.
        Sheet s(2, 2);
        s.setText(1, 1, QStringLiteral("keep"));
        QString error;
        QVERIFY(!readStream(stream, s, &error));
        QCOMPARE(error, message);
        QCOMPARE(s.text(1, 1), QStringLiteral("keep"));
    }
};

CALVEX_TEST(XlsReaderTest)
#include "XlsReaderTest.moc"

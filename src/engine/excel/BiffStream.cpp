#include "engine/excel/BiffStream.h"

#include "engine/sheet/Sheet.h"
#include "engine/util/LittleEndian.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace calvex {

namespace {

void put8(QByteArray &b, quint32 v)
{
    b.append(char(v & 0xFF));
}

using LittleEndian::put16;
using LittleEndian::put32;

bool compressible(const QString &s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x100; });
}

// Characters of a string in the compressed (one byte each) or UTF-16LE form.
void putChars(QByteArray &b, const QString &s, qsizetype from, qsizetype count, bool wide)
{
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = s[i].unicode();
        if (wide)
            put16(b, c);
        else
            put8(b, c);
    }
}

// Unicode string with an 8-bit (short) or 16-bit character count, option byte, characters.
void putString(QByteArray &b, const QString &s, bool shortCount)
{
    const bool wide = !compressible(s);
    if (shortCount)
        put8(b, quint32(s.size()));
    else
        put16(b, quint32(s.size()));
    put8(b, wide ? 1 : 0);
    putChars(b, s, 0, s.size(), wide);
}

} // namespace

void BiffStream::record(quint16 type, const QByteArray &data)
{
    Q_ASSERT(data.size() <= kMaxRecordData);
    put16(m_bytes, type);
    put16(m_bytes, quint32(data.size()));
    m_bytes.append(data);
}

void BiffStream::bof(quint16 substreamType)
{
    QByteArray d;
    put16(d, 0x0600);        // BIFF8
    put16(d, substreamType);
    put16(d, 0x0DBB);        // build
    put16(d, 0x07CC);        // year
    put32(d, 0);             // file history
    put32(d, 0x06);          // lowest version that can read the file: BIFF8
    record(BOF, d);
}

void BiffStream::eof()
{
    record(EOF_, {});
}

void BiffStream::codepage()
{
    QByteArray d;
    put16(d, 1200);
    record(CODEPAGE, d);
}

void BiffStream::window1()
{
    QByteArray d;
    put16(d, 0);      // left
    put16(d, 0);      // top
    put16(d, 0x4000); // width
    put16(d, 0x2000); // height
    put16(d, 0x0038); // horizontal and vertical scroll bars, sheet tabs
    put16(d, 0);      // active sheet
    put16(d, 0);      // first visible tab
    put16(d, 1);      // selected tabs
    put16(d, 0x0258); // tab bar width ratio (60%)
    record(WINDOW1, d);
}

void BiffStream::dateMode()
{
    QByteArray d;
    put16(d, 0);
    record(DATEMODE, d);
}

void BiffStream::font(int heightTwips, bool bold, bool italic, bool underline, bool strikeOut,
                      quint16 colorIndex, quint8 charset, const QString &name)
{
    QByteArray d;
    put16(d, quint32(heightTwips));
    put16(d, (italic ? 0x0002 : 0) | (strikeOut ? 0x0008 : 0));
    put16(d, colorIndex);
    put16(d, bold ? 700 : 400);
    put16(d, 0);                 // no super- or subscript
    put8(d, underline ? 1 : 0);
    put8(d, 0);                  // family
    put8(d, charset);
    put8(d, 0);
    putString(d, name.left(255), true);
    record(FONT, d);
}

void BiffStream::format(quint16 index, const QString &code)
{
    QByteArray d;
    put16(d, index);
    putString(d, code, false);
    record(FORMAT, d);
}

void BiffStream::xf(const BiffXf &x)
{
    QByteArray d;
    put16(d, x.font);
    put16(d, x.numberFormat);
    // Locked; a style XF has no parent (0xFFF), a cell XF inherits from the Normal style XF 0.
    put16(d, x.styleXf ? 0xFFF5 : 0x0001);
    put8(d, (x.horz & 0x07) | (x.wrap ? 0x08 : 0) | ((x.vert & 0x07) << 4));
    put8(d, 0);                               // rotation
    put8(d, 0);                               // indent, shrink, reading order
    put8(d, x.usedAttributes & 0xFC);
    auto color = [](quint8 c) { return quint32(c ? c : 64) & 0x7F; };
    const quint32 border1 = quint32(x.border[0] & 0x0F) | (quint32(x.border[2] & 0x0F) << 4)
        | (quint32(x.border[1] & 0x0F) << 8) | (quint32(x.border[3] & 0x0F) << 12)
        | (color(x.borderColor[0]) << 16) | (color(x.borderColor[2]) << 23);
    const quint32 border2 = color(x.borderColor[1]) | (color(x.borderColor[3]) << 7)
        | (quint32(x.fillColor ? 1 : 0) << 26);
    put32(d, border1);
    put32(d, border2);
    put16(d, quint32(x.fillColor ? x.fillColor : 64) | (65u << 7)); // pattern colour, pattern background
    record(XF, d);
}

void BiffStream::normalStyle()
{
    QByteArray d;
    put16(d, 0x8000); // built-in style on XF 0
    put8(d, 0);       // Normal
    put8(d, 0xFF);
    record(STYLE, d);
}

void BiffStream::palette(const std::array<quint32, 56> &rgb)
{
    QByteArray d;
    put16(d, 56);
    for (quint32 c : rgb) {
        put8(d, (c >> 16) & 0xFF);
        put8(d, (c >> 8) & 0xFF);
        put8(d, c & 0xFF);
        put8(d, 0);
    }
    record(PALETTE, d);
}

qsizetype BiffStream::boundSheet(const QString &name)
{
    const qsizetype at = m_bytes.size() + 4;
    QByteArray d;
    put32(d, 0);      // stream position of the sheet's BOF, patched later
    put8(d, 0);       // visible
    put8(d, 0);       // worksheet
    putString(d, name, true);
    record(BOUNDSHEET, d);
    return at;
}

void BiffStream::sharedStrings(const QStringList &strings, quint32 totalReferences)
{
    const int count = int(strings.size());
    const int perBucket = std::max(8, count / 128 + 1);
    struct Bucket { quint32 streamPos; quint16 recordOffset; };
    std::vector<Bucket> buckets;

    quint16 type = SST;
    QByteArray d;
    put32(d, totalReferences);
    put32(d, quint32(count));
    auto flush = [&] {
        record(type, d);
        d.clear();
        type = CONTINUE;
    };
    for (int i = 0; i < count; ++i) {
        const QString &s = strings[i];
        const bool wide = !compressible(s);
        const int charSize = wide ? 2 : 1;
        // The string header and its first character never start a continuation.
        if (d.size() + 3 + (s.isEmpty() ? 0 : charSize) > kMaxRecordData)
            flush();
        if (i % perBucket == 0)
            buckets.push_back({quint32(m_bytes.size() + 4 + d.size()), quint16(4 + d.size())});
        put16(d, quint32(s.size()));
        put8(d, wide ? 1 : 0);
        qsizetype done = 0;
        while (done < s.size()) {
            qsizetype room = (kMaxRecordData - d.size()) / charSize;
            if (room == 0) {
                flush();
                put8(d, wide ? 1 : 0); // a continued character array repeats its option byte
                room = (kMaxRecordData - 1) / charSize;
            }
            const qsizetype n = std::min(room, s.size() - done);
            putChars(d, s, done, n, wide);
            done += n;
        }
    }
    flush();

    QByteArray e;
    put16(e, quint32(perBucket));
    for (const Bucket &b : buckets) {
        put32(e, b.streamPos);
        put16(e, b.recordOffset);
        put16(e, 0);
    }
    record(EXTSST, e);
}

void BiffStream::defColWidth(quint16 characters)
{
    QByteArray d;
    put16(d, characters);
    record(DEFCOLWIDTH, d);
}

void BiffStream::defaultRowHeight(int heightTwips)
{
    QByteArray d;
    put16(d, 0);
    put16(d, quint32(heightTwips));
    record(DEFAULTROWHEIGHT, d);
}

void BiffStream::colInfo(int firstCol, int lastCol, int width256, quint16 xf, bool hidden)
{
    QByteArray d;
    put16(d, quint32(firstCol));
    put16(d, quint32(lastCol));
    put16(d, quint32(std::clamp(width256, 0, 0xFFFF)));
    put16(d, xf);
    put16(d, (hidden ? 0x0001 : 0) | 0x0002); // hidden; width set by the user
    put16(d, 0);
    record(COLINFO, d);
}

void BiffStream::dimensions(int firstRow, int lastRowPlus1, int firstCol, int lastColPlus1)
{
    QByteArray d;
    put32(d, quint32(firstRow));
    put32(d, quint32(lastRowPlus1));
    put16(d, quint32(firstCol));
    put16(d, quint32(lastColPlus1));
    put16(d, 0);
    record(DIMENSIONS, d);
}

void BiffStream::row(int row, int firstCol, int lastColPlus1, int heightTwips, bool hidden)
{
    QByteArray d;
    put16(d, quint32(row));
    put16(d, quint32(firstCol));
    put16(d, quint32(lastColPlus1));
    put16(d, quint32(std::clamp(heightTwips, 0, 0x7FFF)));
    put16(d, 0);
    put16(d, 0);
    put16(d, 0x0100 | 0x0040 | (hidden ? 0x0020 : 0)); // custom height; hidden
    put16(d, 0x000F);                                   // default cell XF
    record(ROW, d);
}

void BiffStream::labelSst(int row, int col, quint16 xf, quint32 stringIndex)
{
    QByteArray d;
    put16(d, quint32(row));
    put16(d, quint32(col));
    put16(d, xf);
    put32(d, stringIndex);
    record(LABELSST, d);
}

namespace {

void putDouble(QByteArray &b, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    put32(b, quint32(bits));
    put32(b, quint32(bits >> 32));
}

} // namespace

void BiffStream::printTitleRows(int sheetCount, int rows)
{
    QByteArray book;
    put16(book, quint32(sheetCount));
    put16(book, 0x0401); // the workbook itself
    record(SUPBOOK, book);
    QByteArray ext;
    put16(ext, 1);  // one reference: supporting book 0, sheet 0 to 0
    put16(ext, 0);
    put16(ext, 0);
    put16(ext, 0);
    record(EXTERNSHEET, ext);
    QByteArray name;
    put16(name, 0x0020); // built-in name
    put8(name, 0);       // no keyboard shortcut
    put8(name, 1);       // name length
    put16(name, 11);     // formula size
    put16(name, 0);
    put16(name, 1);      // local to the first sheet (1-based)
    put32(name, 0);      // no menu, description, help or status texts
    put8(name, 0);       // compressed characters
    put8(name, 0x07);    // Print_Titles
    put8(name, 0x3B);    // ptgArea3d
    put16(name, 0);      // reference 0 of EXTERNSHEET
    put16(name, 0);      // rows 0 ..
    put16(name, quint32(rows - 1));
    put16(name, 0);      // columns 0 .. 255: whole rows
    put16(name, 0x00FF);
    record(NAME, name);
}

void BiffStream::wsBool(bool fitToPage)
{
    QByteArray d;
    put16(d, 0x04C1 | (fitToPage ? 0x0100 : 0)); // automatic breaks, outline symbols below and right
    record(WSBOOL, d);
}

void BiffStream::pageSetup(bool landscape, double left, double right, double top, double bottom, double header,
                           double footer, int fitWidth)
{
    const std::pair<quint16, double> margins[] = {{LEFTMARGIN, left}, {RIGHTMARGIN, right}, {TOPMARGIN, top}, {BOTTOMMARGIN, bottom}};
    for (const auto &[type, inches] : margins) {
        QByteArray d;
        putDouble(d, inches);
        record(type, d);
    }
    QByteArray d;
    put16(d, 9);   // A4
    put16(d, 100); // scale
    put16(d, 1);   // first page number
    put16(d, quint32(fitWidth));
    put16(d, 0);   // any number of pages down
    put16(d, landscape ? 0x0000 : 0x0002);
    put16(d, 600); // resolution
    put16(d, 600);
    putDouble(d, header);
    putDouble(d, footer);
    put16(d, 1);   // copies
    record(SETUP, d);
}

void BiffStream::number(int row, int col, quint16 xf, double value)
{
    QByteArray d;
    put16(d, quint32(row));
    put16(d, quint32(col));
    put16(d, xf);
    putDouble(d, value);
    record(NUMBER, d);
}

void BiffStream::blank(int row, int col, quint16 xf)
{
    QByteArray d;
    put16(d, quint32(row));
    put16(d, quint32(col));
    put16(d, xf);
    record(BLANK, d);
}

void BiffStream::window2()
{
    QByteArray d;
    // Grid lines, headers, zeros, automatic header colour, outline symbols, tab selected, page view
    put16(d, 0x0002 | 0x0004 | 0x0010 | 0x0020 | 0x0080 | 0x0200 | 0x0400);
    put16(d, 0);  // top row
    put16(d, 0);  // left column
    put32(d, 64); // grid line colour: automatic
    put16(d, 0);  // page break preview zoom
    put16(d, 0);  // normal zoom
    put32(d, 0);
    record(WINDOW2, d);
}

void BiffStream::mergedCells(const std::vector<CellRange> &ranges)
{
    for (size_t start = 0; start < ranges.size(); start += kMaxMergesPerRecord) {
        const size_t n = std::min(ranges.size() - start, size_t(kMaxMergesPerRecord));
        QByteArray d;
        put16(d, quint32(n));
        for (size_t i = start; i < start + n; ++i) {
            put16(d, quint32(ranges[i].top));
            put16(d, quint32(ranges[i].bottom));
            put16(d, quint32(ranges[i].left));
            put16(d, quint32(ranges[i].right));
        }
        record(MERGEDCELLS, d);
    }
}

void BiffStream::patchU32(qsizetype at, quint32 value)
{
    qToLittleEndian(value, m_bytes.data() + at);
}

void BiffStream::padTo(qsizetype size)
{
    if (m_bytes.size() < size)
        m_bytes.append(size - m_bytes.size(), '\0');
}

} // namespace calvex

/*
 * Reads one worksheet of an .xls workbook by walking its BIFF records and handing each cell's
 * shown text to a WorksheetCellSink. The workbook stream is taken from the compound file, and
 * readGlobals first gathers the version, code page, date system, number formats, XF format ids,
 * sheet positions and shared strings into a Workbook. readSheet then starts at the chosen sheet's
 * BOF position and turns each cell record into text through that Workbook. Segments lets a record
 * and its CONTINUE records be read as one bounds-checked byte sequence. The Sheet overloads
 * collect the texts in a WorksheetTexts and build the preview from it only after the walk
 * succeeds.
 */
#include "engine/excel/XlsReader.h"

#include "engine/excel/CompoundFile.h"
#include "engine/excel/ExcelNumberFormat.h"
#include "engine/excel/ExcelValueText.h"
#include "engine/excel/WorkbookFile.h"
#include "engine/excel/WorksheetTexts.h"
#include "engine/util/CodePage.h"

#include <QHash>
#include <QtEndian>
#include <cstring>
#include <vector>

namespace calvex {

namespace {

// Record type codes as they appear in the first two bytes of each record header; only these are
// acted on, and every other type is skipped by its size.
enum : quint16 {
    BOF = 0x0809, EOF_ = 0x000A, CONTINUE = 0x003C, FILEPASS = 0x002F, CODEPAGE = 0x0042, DATEMODE = 0x0022,
    FORMAT = 0x041E, XF = 0x00E0, BOUNDSHEET = 0x0085, SST = 0x00FC, LABELSST = 0x00FD, LABEL = 0x0204,
    RSTRING = 0x00D6, NUMBER = 0x0203, RK = 0x027E, MULRK = 0x00BD, BOOLERR = 0x0205, FORMULA = 0x0006,
    STRING = 0x0207, ROW = 0x0208, BLANK = 0x0201, MULBLANK = 0x00BE, DBCELL = 0x00D7,
    // Beginnings of the older formats (Excel 2.1 to 4.0), which are not read.
    BOF2 = 0x0009, BOF3 = 0x0209, BOF4 = 0x0409
};

// A record as found in the stream: its type and the offset and length of its data, which follows a
// 4-byte header.
struct Record {
    quint16 type = 0;
    qsizetype start = 0; // data
    qsizetype size = 0;
    qsizetype end() const { return start + size; }
};

// Reads the little-endian type and size at pos. It is false when the header or the data would run
// past the stream. For example, pos 0 with size 16 gives start 4 and end 20, so it needs at least
// 20 bytes.
bool recordAt(const QByteArray &s, qsizetype pos, Record *r)
{
    if (pos < 0 || pos + 4 > s.size())
        return false;
    r->type = qFromLittleEndian<quint16>(s.constData() + pos);
    r->size = qFromLittleEndian<quint16>(s.constData() + pos + 2);
    r->start = pos + 4;
    return r->end() <= s.size();
}

// The data of a record and of the CONTINUE records after it, read as one sequence. Character arrays
// that run into a continuation restate their option byte there, as the format prescribes.
class Segments {
public:
    // Only keeps a reference to the stream, so the stream must outlive this reader.
    explicit Segments(const QByteArray &s) : m_s(s) {}

    void add(const Record &r) { m_segs.push_back(r); }
    // The record at pos and every CONTINUE right after it; returns the position after them.
    qsizetype addWithContinues(qsizetype pos)
    {
        Record r;
        bool first = true;
        // The first record is taken whatever its type; after it only CONTINUE records join, and
        // the walk stops at the first other record or at a damaged header.
        while (recordAt(m_s, pos, &r) && (first || r.type == CONTINUE)) {
            add(r);
            pos = r.end();
            first = false;
        }
        return pos;
    }
    // Sums the data lengths of all segments, header bytes excluded; it is used to bound how many
    // strings a record can hold.
    qsizetype totalSize() const
    {
        qsizetype n = 0;
        for (const Record &r : m_segs)
            n += r.size;
        return n;
    }

    // Every multi-byte read is built from single bytes through here, so a value split across two
    // segments is still read whole, and a read past the last segment fails instead of going
    // outside the data.
    bool u8(quint8 *v)
    {
        if (!settle())
            return false;
        *v = quint8(m_s[m_segs[m_seg].start + m_off++]);
        return true;
    }
    bool u16(quint16 *v)
    {
        quint8 a, b;
        if (!u8(&a) || !u8(&b))
            return false;
        *v = quint16(a | (b << 8));
        return true;
    }
    bool u32(quint32 *v)
    {
        quint16 a, b;
        if (!u16(&a) || !u16(&b))
            return false;
        *v = quint32(a) | (quint32(b) << 16);
        return true;
    }
    // Advances across segment boundaries in steps no larger than what is left in the current
    // segment, and fails if the data ends before n bytes are skipped.
    bool skip(quint64 n)
    {
        while (n > 0) {
            if (!settle())
                return false;
            const qsizetype step = qsizetype(std::min<quint64>(n, quint64(m_segs[m_seg].size - m_off)));
            m_off += step;
            n -= quint64(step);
        }
        return true;
    }
    // BIFF8 characters: one byte each (U+0000-U+00FF) or UTF-16LE.
    bool chars(int count, bool wide, QString *out)
    {
        out->reserve(count);
        for (int i = 0; i < count; ++i) {
            // A continuation begins exactly when the current segment is used up and another
            // follows; its first byte is a fresh option byte whose bit 0 switches between one-byte
            // and two-byte characters for the rest of the string.
            if (m_seg < m_segs.size() && m_off == m_segs[m_seg].size && m_seg + 1 < m_segs.size()) {
                ++m_seg;
                m_off = 0;
                quint8 flags;
                if (!u8(&flags))
                    return false;
                wide = flags & 0x01;
            }
            if (wide) {
                quint16 c;
                if (!u16(&c))
                    return false;
                out->append(QChar(char16_t(c)));
            } else {
                quint8 c;
                if (!u8(&c))
                    return false;
                out->append(QChar(char16_t(c)));
            }
        }
        return true;
    }
    // Raw bytes are copied across segment boundaries with no option byte, which fits BIFF5 strings
    // that are decoded by code page afterwards.
    bool bytes(int count, QByteArray *out)
    {
        out->reserve(count);
        for (int i = 0; i < count; ++i) {
            quint8 c;
            if (!u8(&c))
                return false;
            out->append(char(c));
        }
        return true;
    }

private:
    // Moves past finished segments; false at the end of the data.
    bool settle()
    {
        // Empty segments are skipped too, so a zero-length CONTINUE never stops a read.
        while (m_seg < m_segs.size() && m_off >= m_segs[m_seg].size) {
            ++m_seg;
            m_off = 0;
        }
        return m_seg < m_segs.size();
    }

    const QByteArray &m_s;
    std::vector<Record> m_segs;
    // Index of the current segment and the offset within its data; both only move forward.
    size_t m_seg = 0;
    qsizetype m_off = 0;
};

// Workbook-wide settings gathered by readGlobals and then only read while cells are turned into
// text.
struct Workbook {
    bool biff8 = true;
    bool date1904 = false;
    // Used only for BIFF5 strings; it is replaced by a CODEPAGE record when one appears.
    int codepage = 1252;
    QHash<int, QString> formats;    // number format codes by id
    // Filled in the order the XF records appear, so an XF index from a cell record indexes this
    // vector directly.
    std::vector<quint16> xfFormats; // number format id of each XF
    // Stream offsets of each sheet's BOF record, in BOUNDSHEET order, which is how sheetIndex
    // selects a sheet.
    std::vector<qsizetype> sheetPositions;
    std::vector<QString> strings;   // shared strings

    // A string of a record: an 8- or 16-bit character count, then the characters (BIFF8: option
    // byte, rich-text runs and extended data as flagged; BIFF5: bytes in the workbook's code page).
    bool string(Segments &in, bool shortCount, QString *out) const
    {
        int count;
        // FORMAT in BIFF5 uses the 8-bit count; all other strings read here use 16 bits.
        if (shortCount) {
            quint8 n;
            if (!in.u8(&n))
                return false;
            count = n;
        } else {
            quint16 n;
            if (!in.u16(&n))
                return false;
            count = n;
        }
        if (!biff8) {
            QByteArray raw;
            if (!in.bytes(count, &raw))
                return false;
            // A code page this system cannot convert reads as Windows Latin-1.
            *out = CodePage::decode(CodePage::isAvailable(codepage) ? codepage : 1252, raw);
            return true;
        }
        // In the option byte, bit 3 announces a 16-bit rich-text run count and bit 2 a 32-bit
        // length of extended data. Both come before the characters in that order, so they are read
        // first.
        quint8 flags;
        if (!in.u8(&flags))
            return false;
        quint16 runs = 0;
        quint32 extended = 0;
        if ((flags & 0x08) && !in.u16(&runs))
            return false;
        if ((flags & 0x04) && !in.u32(&extended))
            return false;
        // Each rich-text run takes 4 bytes, and both the runs and the extended data follow the
        // characters, so they are skipped to leave the reader at the next string.
        return in.chars(count, flags & 0x01, out) && in.skip(quint64(runs) * 4) && in.skip(extended);
    }

    QString numberText(double value, quint16 xf) const
    {
        // An XF index beyond the table falls back to format id 0; an id with no FORMAT record gets
        // an empty code from the hash.
        const int id = xf < xfFormats.size() ? xfFormats[xf] : 0;
        return ExcelNumberFormat::format(value, id, formats.value(id), date1904);
    }
};

// Decodes an RK value. With bit 1 set, the upper 30 bits are a signed integer (the shift keeps the
// sign); otherwise they are the upper 30 bits of a double whose low 34 bits are zero. Bit 0
// divides by 100, so 0x192 reads 100 and 0x193 reads 1.
double rkValue(quint32 rk)
{
    double v;
    if (rk & 0x02) {
        v = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, sizeof v);
    }
    return (rk & 0x01) ? v / 100 : v;
}

// Maps BIFF error codes to their error texts; an unknown code reads as #N/A.
QString errorText(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return QStringLiteral("#N/A");
    }
}

enum class Outcome { Ok, Damaged, Encrypted, OldFormat };

// Walks the globals substream from the BOF at offset 0 to its EOF, filling book. The first
// FILEPASS gives Encrypted before any later record is read.
Outcome readGlobals(const QByteArray &s, Workbook &book)
{
    Record r;
    if (!recordAt(s, 0, &r))
        return Outcome::Damaged;
    if (r.type == BOF2 || r.type == BOF3 || r.type == BOF4)
        return Outcome::OldFormat;
    if (r.type != BOF || r.size < 4)
        return Outcome::Damaged;
    // The BIFF version is the first field of the BOF data: 0x0600 for BIFF8 and 0x0500 for BIFF5.
    // Lower values are older formats, and higher ones are treated as damage.
    const quint16 version = qFromLittleEndian<quint16>(s.constData() + r.start);
    if (version != 0x0600 && version != 0x0500)
        return version < 0x0500 ? Outcome::OldFormat : Outcome::Damaged;
    book.biff8 = version == 0x0600;
    if (book.biff8)
        book.codepage = 1200;

    for (qsizetype pos = r.end(); recordAt(s, pos, &r);) {
        Segments in(s);
        // Only SST gathers its CONTINUE records, because a string table longer than one record
        // spills into them. Other records are read from their own data alone, and their CONTINUEs
        // fall to the default case and are skipped.
        const qsizetype next = r.type == SST ? in.addWithContinues(pos) : r.end();
        if (r.type != SST)
            in.add(r);
        switch (r.type) {
        case EOF_:
            return Outcome::Ok;
        case FILEPASS:
            return Outcome::Encrypted;
        case CODEPAGE: {
            quint16 cp;
            if (in.u16(&cp))
                book.codepage = cp;
            break;
        }
        case DATEMODE: {
            quint16 mode;
            if (in.u16(&mode))
                book.date1904 = mode == 1;
            break;
        }
        case FORMAT: {
            quint16 id;
            QString code;
            // A FORMAT record is an id followed by the code string, whose count is 8-bit in BIFF5
            // and 16-bit in BIFF8.
            if (!in.u16(&id) || !book.string(in, !book.biff8, &code))
                return Outcome::Damaged;
            book.formats.insert(id, code);
            break;
        }
        case XF: {
            quint16 font, format;
            if (!in.u16(&font) || !in.u16(&format))
                return Outcome::Damaged;
            // Only the second field, the format id, is kept; the font index is read just to step
            // past it.
            book.xfFormats.push_back(format);
            break;
        }
        case BOUNDSHEET: {
            quint32 at;
            if (!in.u32(&at))
                return Outcome::Damaged;
            // Only the leading 32-bit stream offset is kept. Sheets of every kind are listed, and
            // readSheet returns no cells for one that is not a worksheet.
            book.sheetPositions.push_back(qsizetype(at));
            break;
        }
        case SST: {
            quint32 total, unique;
            // A shared string table is accepted only in BIFF8, after its total and unique counts.
            if (!book.biff8 || !in.u32(&total) || !in.u32(&unique))
                return Outcome::Damaged;
            // Every string takes at least three bytes: a count beyond that is a lie.
            const quint64 possible = quint64(in.totalSize()) / 3;
            // Each string needs at least a 2-byte count and an option byte, hence the division by
            // 3. Capping the reservation and the loop this way means a huge unique count cannot
            // force a huge allocation; for example, 300 bytes of data allow at most 100 strings.
            book.strings.reserve(size_t(std::min<quint64>(unique, possible)));
            for (quint32 i = 0; i < unique; ++i) {
                QString text;
                if (i >= possible || !book.string(in, false, &text))
                    return Outcome::Damaged;
                book.strings.push_back(std::move(text));
            }
            break;
        }
        default:
            break;
        }
        pos = next;
    }
    return Outcome::Damaged; // no end of the globals
}

// Cells up to worksheet row lastRow (from 0; -1: all). Rows come in blocks, each its ROW records
// first and then its cells, blocks in order; a block whose first ROW record lies past lastRow holds
// nothing wanted, nor does any after it, so the walk ends there. Worksheets without ROW records are
// read to their end.
bool readSheet(const QByteArray &s, const Workbook &book, qsizetype start, int lastRow, WorksheetCellSink &texts)
{
    Record r;
    // The walk must start on a BOF record carrying at least a version and a sheet kind.
    if (!recordAt(s, start, &r) || r.type != BOF || r.size < 4)
        return false;
    // The sheet kind is the second 16-bit field of the BOF data.
    const quint16 kind = qFromLittleEndian<quint16>(s.constData() + r.start + 2);
    if (kind != 0x0010)
        return true; // a chart or macro sheet: no cells to show
    // Counts nested BOF/EOF pairs, so records inside an embedded substream are ignored and only
    // the EOF at depth 1 ends the worksheet.
    int depth = 1;
    int pendingRow = -1, pendingCol = -1; // a formula whose text result follows in a STRING record
    // True when the next ROW record begins a new block, that is, at the start and after any cell
    // or DBCELL record.
    bool blockStart = true;
    auto cellHeader = [](Segments &in, quint16 *row, quint16 *col, quint16 *xf) {
        return in.u16(row) && in.u16(col) && in.u16(xf);
    };
    for (qsizetype pos = r.end(); recordAt(s, pos, &r);) {
        Segments in(s);
        // LABEL and STRING strings may run into CONTINUE records, so those are gathered; pos then
        // moves past the whole group.
        const qsizetype next = (r.type == STRING || r.type == LABEL) ? in.addWithContinues(pos) : r.end();
        if (r.type != STRING && r.type != LABEL)
            in.add(r);
        pos = next;
        if (r.type == BOF) {
            ++depth; // an embedded chart: skipped up to its own end
            continue;
        }
        if (r.type == EOF_) {
            if (--depth == 0)
                return true;
            continue;
        }
        if (depth > 1)
            continue;
        quint16 row, col, xf;
        switch (r.type) {
        case ROW:
            if (!in.u16(&row))
                return false;
            // Only a block's first ROW record decides the stop. For example, with lastRow 99 and
            // blocks of 32 rows, the block starting at row 96 is read whole, and the walk ends
            // when the next block's first ROW names row 128.
            if (blockStart && lastRow >= 0 && row > lastRow)
                return true;
            blockStart = false;
            continue;
        case LABELSST: case LABEL: case RSTRING: case NUMBER: case RK: case MULRK: case BOOLERR: case FORMULA:
        case BLANK: case MULBLANK: case DBCELL:
            blockStart = true; // a ROW record after this begins the next block
            break;
        default:
            break;
        }
        switch (r.type) {
        case LABELSST: {
            quint32 index;
            // The index is checked against the table read from SST, so a cell pointing past it
            // fails the whole read.
            if (!cellHeader(in, &row, &col, &xf) || !in.u32(&index) || index >= book.strings.size()
                || !texts.add(row, col, book.strings[index]))
                return false;
            break;
        }
        case LABEL:
        case RSTRING: {
            QString text;
            if (!cellHeader(in, &row, &col, &xf) || !book.string(in, false, &text) || !texts.add(row, col, text))
                return false;
            break;
        }
        case NUMBER: {
            quint32 lo, hi;
            if (!cellHeader(in, &row, &col, &xf) || !in.u32(&lo) || !in.u32(&hi))
                return false;
            const quint64 bits = (quint64(hi) << 32) | lo;
            double v;
            std::memcpy(&v, &bits, sizeof v);
            if (!texts.add(row, col, book.numberText(v, xf)))
                return false;
            break;
        }
        case RK: {
            quint32 rk;
            if (!cellHeader(in, &row, &col, &xf) || !in.u32(&rk) || !texts.add(row, col, book.numberText(rkValue(rk), xf)))
                return false;
            break;
        }
        case MULRK: {
            if (!in.u16(&row) || !in.u16(&col) || r.size < 6)
                return false;
            // MULRK data is a row and first column, then 6 bytes (XF and RK) per cell, then a last
            // column. So 3 cells make 24 bytes, and (24 - 6) / 6 gives 3 cells in consecutive
            // columns from col.
            const qsizetype cells = (r.size - 6) / 6;
            for (qsizetype i = 0; i < cells; ++i) {
                quint32 rk;
                if (!in.u16(&xf) || !in.u32(&rk) || !texts.add(row, int(col + i), book.numberText(rkValue(rk), xf)))
                    return false;
            }
            break;
        }
        case BOOLERR: {
            quint8 value, isError;
            if (!cellHeader(in, &row, &col, &xf) || !in.u8(&value) || !in.u8(&isError))
                return false;
            // The first byte is a boolean or an error code, as the second byte says.
            const QString text = isError ? errorText(value) : value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            if (!texts.add(row, col, text))
                return false;
            break;
        }
        case FORMULA: {
            quint8 result[8];
            if (!cellHeader(in, &row, &col, &xf))
                return false;
            for (quint8 &b : result)
                if (!in.u8(&b))
                    return false;
            pendingRow = -1;
            // Bytes 6 and 7 both 0xFF mark a non-numeric result, whose kind is in byte 0 and, for
            // a boolean or error, whose value is in byte 2. Any other eight bytes are the
            // little-endian double itself.
            if (result[6] == 0xFF && result[7] == 0xFF) {
                QString text;
                switch (result[0]) {
                // pendingRow is cleared at every FORMULA, so a STRING record is paired only with
                // the most recent formula that announced one.
                case 0: pendingRow = row; pendingCol = col; break; // the text follows in a STRING record
                case 1: text = result[2] ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); break;
                case 2: text = errorText(result[2]); break;
                // Other kinds, including an empty string result, add nothing for the cell.
                default: break; // an empty text
                }
                if (!text.isEmpty() && !texts.add(row, col, text))
                    return false;
            } else {
                double v;
                std::memcpy(&v, result, sizeof v);
                if (!texts.add(row, col, book.numberText(v, xf)))
                    return false;
            }
            break;
        }
        case STRING: {
            QString text;
            if (!book.string(in, false, &text))
                return false;
            // A STRING with no formula waiting is read and dropped.
            if (pendingRow >= 0 && !texts.add(pendingRow, pendingCol, text))
                return false;
            pendingRow = -1;
            break;
        }
        default:
            break;
        }
    }
    // Running out of records before the worksheet's EOF counts as damage.
    return false; // no end of the worksheet
}

} // namespace

bool XlsReader::read(const QString &path, int sheetIndex, Sheet &out, QString *error, int lastRow)
{
    QByteArray data;
    // The file is loaded whole, within kMaxFileBytes, before anything is parsed; a load failure
    // leaves its own message in error.
    return WorkbookFile::loadBytes(path, kMaxFileBytes, &data, error) && readBytes(data, sheetIndex, out, error, lastRow);
}

bool XlsReader::read(const QString &path, int sheetIndex, WorksheetCellSink &sink, QString *error, int lastRow)
{
    QByteArray data;
    return WorkbookFile::loadBytes(path, kMaxFileBytes, &data, error) && readBytes(data, sheetIndex, sink, error, lastRow);
}

bool XlsReader::readBytes(const QByteArray &file, int sheetIndex, Sheet &out, QString *error, int lastRow)
{
    // The preview is built only if the whole walk succeeds, so a failed read leaves out untouched.
    WorksheetTexts texts(file.size(), lastRow);
    return readBytes(file, sheetIndex, texts, error, lastRow) && texts.build(out, error);
}

bool XlsReader::readBytes(const QByteArray &file, int sheetIndex, WorksheetCellSink &sink, QString *error, int lastRow)
{
    // Stores the message when error is given and always yields false, so each failure path can
    // return it directly.
    auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    const QString damaged = QStringLiteral("文件已损坏或不是Excel工作簿。");
    QByteArray stream;
    // The workbook stream is looked up under both of its stream names, so a BIFF5 file can be
    // found as well.
    if (!CompoundFile::readStream(file, {QStringLiteral("Workbook"), QStringLiteral("Book")}, &stream))
        return fail(damaged);
    Workbook book;
    switch (readGlobals(stream, book)) {
    case Outcome::Ok: break;
    case Outcome::Damaged: return fail(damaged);
    case Outcome::Encrypted: return fail(QStringLiteral("工作簿有密码保护，无法读取。"));
    case Outcome::OldFormat: return fail(QStringLiteral("不支持Excel 5.0以前的文件格式。"));
    }
    // sheetIndex counts from 0, but the message names the sheet counting from 1.
    if (sheetIndex < 0 || size_t(sheetIndex) >= book.sheetPositions.size())
        return fail(QStringLiteral("工作簿中没有第%1个工作表。").arg(sheetIndex + 1));
    if (!readSheet(stream, book, book.sheetPositions[size_t(sheetIndex)], lastRow, sink))
        return fail(sink.tooLarge() ? WorksheetTexts::tooLargeMessage() : damaged);
    return true;
}

} // namespace calvex

/*
 * Encodes and decodes one cell record: row, column, style and type, then a value whose form
 * depends on the record id. write always uses the newest layout, while read accepts three layouts
 * chosen by the sheet version. payloadSize must match exactly what write lays out, since the
 * header announces that length.
 */
#include "engine/gridfile/TZcCellRecord.h"

#include <QtEndian>
#include <cstring>

namespace calvex {

int TZcCellRecord::valueKind() const
{
    switch (id) {
    case TZcId::Number: return 1;
    case TZcId::LabelSST: case TZcId::Label: return 2;
    case TZcId::Formula: return 3;
    case TZcId::Integer: return 4;
    case TZcId::Boolean: return 5;
    default: return 0;
    }
}

quint32 TZcCellRecord::payloadSize() const
{
    quint32 value = 0;
    switch (id) {
    case TZcId::Number: value = 10; break;
    case TZcId::LabelSST: case TZcId::Integer: value = 4; break;
    case TZcId::Label: value = TZcByteWriter::text16Size(text); break;
    // A formula takes a u16 result kind and 14 bytes of result room before its text.
    case TZcId::Formula: value = 16 + TZcByteWriter::text16Size(text); break;
    case TZcId::Boolean: value = 1; break;
    default: break;
    }
    // Example: a Label of "abc" takes 2 + 6 = 8 bytes, so 20 payload bytes and 24 with the header.
    return 12 + value;
}

qsizetype TZcCellRecord::size() const
{
    const quint32 length = payloadSize();
    return TZcByteWriter::headerSize(length) + qsizetype(length);
}

void TZcCellRecord::write(TZcByteWriter &w) const
{
    // The whole record is laid out in room taken once: a large sheet writes a million of them.
    const quint32 length = payloadSize();
    char *p = w.grow(TZcByteWriter::headerSize(length) + qsizetype(length));
    p = TZcByteWriter::putHeader(p, id, length);
    qToLittleEndian(quint32(row), p);
    qToLittleEndian(quint32(col), p + 4);
    qToLittleEndian(style, p + 8);
    // Only the low 7 bits are kept, which read() also masks.
    qToLittleEndian(quint16(cellType & 0x7F), p + 10);
    p += 12;
    switch (id) {
    case TZcId::Number: encodeExtended(number, reinterpret_cast<uchar *>(p)); break;
    case TZcId::LabelSST: case TZcId::Integer: qToLittleEndian(quint32(index), p); break;
    case TZcId::Label: TZcByteWriter::putText16(p, text); break;
    case TZcId::Boolean: *p = char(boolean ? 1 : 0); break;
    case TZcId::Formula:
        qToLittleEndian(resultKind, p);
        // Zeroing first leaves no stray bytes after a short result or none.
        std::memset(p + 2, 0, 14);
        switch (resultKind) {
        case NumberResult: encodeExtended(number, reinterpret_cast<uchar *>(p + 2)); break;
        case TextResult: qToLittleEndian(quint32(index), p + 2); break;
        case BooleanResult: p[2] = char(boolean ? 1 : 0); break;
        default: break;
        }
        TZcByteWriter::putText16(p + 16, text);
        break;
    default: break;
    }
}

TZcCellRecord TZcCellRecord::read(const TZcDataRecord &r, quint16 sheetVersion)
{
    const TZcByteReader p = r.reader();
    TZcCellRecord c;
    c.id = r.id;
    c.version = sheetVersion;
    quint32 at;
    // Before 0x0700, row, column and style are 16 bits and the value starts at 6. From 0x0700, row
    // and column are 32 bits and the value starts at 10. From 0x0800, a type field follows and the
    // value starts at 12.
    if (sheetVersion < 0x0700) {
        c.row = p.u16(0);
        c.col = p.u16(2);
        c.style = p.u16(4);
        at = 6;
    } else {
        c.row = p.i32(0);
        c.col = p.i32(4);
        c.style = p.u16(8);
        if (sheetVersion >= 0x0800) {
            c.cellType = p.u16(10) & 0x7F;
            at = 12;
        } else {
            at = 10;
        }
    }
    switch (r.id) {
    case TZcId::Number: c.number = p.extended(at); break;
    case TZcId::LabelSST: case TZcId::Integer: c.index = p.i32(at); break;
    case TZcId::Label: c.text = p.text16(at); break;
    case TZcId::Boolean: c.boolean = p.u8(at) != 0; break;
    case TZcId::Formula:
        c.resultKind = p.u16(at);
        switch (c.resultKind) {
        case NumberResult: c.number = p.extended(at + 2); break;
        case TextResult: c.index = p.i32(at + 2); break;
        case BooleanResult: c.boolean = p.u8(at + 2) != 0; break;
        default: break;
        }
        c.text = p.text16(at + 16);
        break;
    default: break;
    }
    return c;
}

} // namespace calvex

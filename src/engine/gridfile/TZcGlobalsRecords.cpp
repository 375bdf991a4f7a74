#include "engine/gridfile/TZcGlobalsRecords.h"
#include "engine/sheet/Sheet.h"

namespace calvex {

void TZcBOFRecord::write(TZcByteWriter &w) const
{
    w.header(TZcId::BOF, 16);
    w.u16(version);
    w.u16(type);
    w.zeros(12);
}

TZcBOFRecord TZcBOFRecord::read(const TZcDataRecord &r)
{
    const TZcByteReader p = r.reader();
    return {p.u16(0), p.u16(2)};
}

TZcFontRecord TZcFontRecord::fromStyle(const CellStyle &s)
{
    TZcFontRecord f;
    f.height = s.fontHeight;
    f.pitch = s.fontPitch;
    f.style = s.fontStyle;
    f.charset = s.charset;
    f.name = s.fontName.left(NameUnits);
    return f;
}

void TZcFontRecord::applyTo(CellStyle &s) const
{
    s.fontHeight = height;
    s.fontPitch = pitch;
    s.fontStyle = style;
    s.charset = charset;
    s.fontName = name;
}

QByteArray TZcFontRecord::payload() const
{
    QByteArray out;
    out.reserve(Size);
    TZcByteWriter w(out);
    w.i32(height);
    w.u8(pitch);
    w.u8(style);
    w.u8(charset);
    w.u8(0);
    w.fixedText(name, NameUnits);
    return out;
}

void TZcFontRecord::write(TZcByteWriter &w) const
{
    w.header(TZcId::Font, Size);
    w.bytes(payload());
}

TZcFontRecord TZcFontRecord::read(const TZcDataRecord &r)
{
    const TZcByteReader p = r.reader();
    TZcFontRecord f;
    f.height = p.i32(0);
    f.pitch = p.u8(4);
    f.style = p.u8(5);
    f.charset = p.u8(6);
    f.name = p.fixedText(8, NameUnits);
    return f;
}

TZcXFRecord TZcXFRecord::fromStyle(const CellStyle &s, quint16 font, quint16 format, quint32 fontColor)
{
    TZcXFRecord x;
    x.font = font;
    x.format = format;
    x.borderColor = s.borderColor;
    x.borderStyle = s.borderStyle;
    x.horzAlign = quint8(s.horzAlign);
    x.vertAlign = quint8(s.vertAlign);
    x.options = s.options;
    x.keptValue = s.keptValue;
    x.background = s.background;
    x.fontColor = fontColor;
    x.mask = s.mask;
    x.imageAlign = s.imageAlign & 0x7F;
    return x;
}

QByteArray TZcXFRecord::payload() const
{
    QByteArray out;
    out.reserve(Size);
    TZcByteWriter w(out);
    w.u16(font);
    w.u16(format);
    for (quint32 c : borderColor)
        w.u32(c);
    for (quint8 b : borderStyle)
        w.u8(b);
    w.u8(horzAlign);
    w.u8(vertAlign);
    w.u32(options & 0xFF);
    w.i32(keptValue);
    w.u32(background);
    w.u32(fontColor);
    w.zeros(3);
    w.u8(mask);
    w.u16(imageAlign & 0x7F);
    w.zeros(2);
    return out;
}

void TZcXFRecord::write(TZcByteWriter &w) const
{
    w.header(TZcId::XF, Size);
    w.bytes(payload());
}

TZcXFRecord TZcXFRecord::read(const TZcDataRecord &r)
{
    const TZcByteReader p = r.reader();
    TZcXFRecord x;
    x.font = p.u16(0);
    x.format = p.u16(2);
    for (int i = 0; i < kBorderSlots; ++i) {
        x.borderColor[size_t(i)] = p.u32(quint32(4 + 4 * i));
        x.borderStyle[size_t(i)] = p.u8(quint32(44 + i));
    }
    x.horzAlign = p.u8(54);
    x.vertAlign = p.u8(55);
    x.options = p.u32(56);
    x.keptValue = p.i32(60);
    x.background = p.u32(64);
    x.fontColor = p.u32(68);
    x.mask = p.u8(75);
    x.imageAlign = p.u16(76);
    return x;
}

void TZcFormatRecord::write(TZcByteWriter &w) const
{
    w.header(TZcId::Format, 2 + TZcByteWriter::text16Size(text));
    w.u16(number);
    w.text16(text);
}

TZcFormatRecord TZcFormatRecord::read(const TZcDataRecord &r)
{
    const TZcByteReader p = r.reader();
    return {p.u16(0), p.text16(2)};
}

void TZcBoundSheetRecord::write(TZcByteWriter &w) const
{
    w.header(TZcId::BoundSheet, 7 + 2 * quint32(name.size()));
    w.u32(0);
    w.u8(visibility);
    w.u8(kind);
    w.text8(name);
}

TZcBoundSheetRecord TZcBoundSheetRecord::read(const TZcDataRecord &r)
{
    const TZcByteReader p = r.reader();
    return {p.u8(4), p.u8(5), p.text8(6)};
}

TZcImageRecord TZcImageRecord::fromPicture(const SheetPicture &pic, bool withData)
{
    TZcImageRecord img;
    // Only the four kinds the grid knows travel with their data; the name is never written.
    img.empty = !withData || pic.kind < 1 || pic.kind > 4;
    if (!img.empty) {
        img.kind = pic.kind;
        img.data = pic.data;
    }
    return img;
}

SheetPicture TZcImageRecord::toPicture() const
{
    SheetPicture pic;
    if (!empty) {
        pic.kind = kind;
        pic.name = name;
        pic.data = data;
    }
    return pic;
}

void TZcImageRecord::write(TZcByteWriter &w, quint16 id) const
{
    if (empty) {
        w.header(id, 0);
        return;
    }
    w.header(id, 4 + quint32(name.size()) + quint32(data.size()));
    w.u16(kind);
    w.u16(quint16(name.size()));
    w.bytes(name);
    w.bytes(data);
}

TZcImageRecord TZcImageRecord::read(const TZcDataRecord &r)
{
    const TZcByteReader p = r.reader();
    TZcImageRecord img;
    const quint32 nameLength = p.u16(2);
    // Nothing beyond the kind, the name length and the name: an empty picture.
    if (quint64(r.length) <= 4 + quint64(nameLength))
        return img;
    img.empty = false;
    img.kind = p.u16(0);
    img.name = p.bytes(4, nameLength);
    img.data = p.bytes(4 + nameLength, r.length - 4 - nameLength);
    return img;
}

} // namespace calvex

#pragma once
// The records of the globals substream and the substream frame: BOF and EOF, fonts, styles (the
// 80-byte style record), number formats, the sheet list and pictures. Shared strings are written by
// TZcShareStrList.
//
// Each record writes itself whole (header and payload) and reads itself from a TZcDataRecord; fields
// a short payload does not hold read as zero.
#include "engine/gridfile/TZcByteWriter.h"
#include "engine/gridfile/TZcDataRecord.h"
#include "engine/sheet/CellStyle.h"

#include <QByteArray>
#include <QString>
#include <array>

namespace calvex {

struct SheetPicture;

// 16 bytes: version, substream type, 12 zero bytes.
struct TZcBOFRecord {
    quint16 version = TZcId::WrittenVersion;
    quint16 type = TZcId::GlobalsStream;
    void write(TZcByteWriter &w) const;
    static TZcBOFRecord read(const TZcDataRecord &r);
};

struct TZcEOFRecord {
    static void write(TZcByteWriter &w) { w.header(TZcId::EndOfFile, 0); }
};

// 72 bytes: Windows font height, pitch, style bits, character set, zero, 32-unit face name.
struct TZcFontRecord {
    qint32 height = -12;
    quint8 pitch = 0;
    quint8 style = 0;
    quint8 charset = 134;
    QString name;

    static constexpr int Size = 72;
    static constexpr int NameUnits = 32;
    static TZcFontRecord fromStyle(const CellStyle &s);
    void applyTo(CellStyle &s) const; // face, height, pitch, style bits, character set
    QByteArray payload() const;
    void write(TZcByteWriter &w) const;
    static TZcFontRecord read(const TZcDataRecord &r);
};

// 80 bytes: one grid style.
struct TZcXFRecord {
    quint16 font = 0;
    quint16 format = 0;
    std::array<quint32, kBorderSlots> borderColor{};
    std::array<quint8, kBorderSlots> borderStyle{};
    quint8 horzAlign = 0;
    quint8 vertAlign = 1;
    quint32 options = 0;
    qint32 keptValue = 0;
    quint32 background = WinColor::Window;
    quint32 fontColor = WinColor::WindowText;
    quint8 mask = 0;
    quint16 imageAlign = 0;

    static constexpr int Size = 80;
    TZcXFRecord() { borderColor.fill(WinColor::DefaultBorder); }
    // The record of a style; the caller decides font index, number-format number and font colour.
    static TZcXFRecord fromStyle(const CellStyle &s, quint16 font, quint16 format, quint32 fontColor);
    QByteArray payload() const;
    void write(TZcByteWriter &w) const;
    static TZcXFRecord read(const TZcDataRecord &r);
};

// Format number, then the format text.
struct TZcFormatRecord {
    quint16 number = 0;
    QString text;
    void write(TZcByteWriter &w) const;
    static TZcFormatRecord read(const TZcDataRecord &r);
};

// A sheet of the sheet list: u32 zero, visibility, kind, name (u8 count).
struct TZcBoundSheetRecord {
    quint8 visibility = 0;
    quint8 kind = 0;
    QString name;
    void write(TZcByteWriter &w) const;
    static TZcBoundSheetRecord read(const TZcDataRecord &r);
};

// A picture: u16 kind, u16 name byte count, the name, the picture in its file form. Written with an
// empty payload when it has no data to carry (`empty`). Also the layout of a shape's picture.
struct TZcImageRecord {
    bool empty = true;
    quint16 kind = 0;
    QByteArray name;
    QByteArray data;

    static TZcImageRecord fromPicture(const SheetPicture &p, bool withData);
    SheetPicture toPicture() const;
    void write(TZcByteWriter &w, quint16 id = TZcId::Image) const;
    static TZcImageRecord read(const TZcDataRecord &r);
};

} // namespace calvex

#pragma once
// CellStyle: one grid style as the document format stores it (font, colours, alignment, options,
// borders, number format, assigned-attribute mask). Colours are Windows colour values: 0x00BBGGRR,
// or 0xFF0000nn for the system colour with index nn. Styles are interned in a StyleTable; cells,
// rows and columns refer to them by id.
#include <QString>
#include <QHashFunctions>
#include <array>
#include <cstdint>

namespace calvex {

namespace WinColor {
constexpr quint32 Window = 0xFF000005;      // system colour 5: window background
constexpr quint32 WindowText = 0xFF000008;  // system colour 8: window text
constexpr quint32 InfoBk = 0xFF000018;      // system colour 24: tool-tip background
constexpr quint32 BtnFace = 0xFF00000F;     // system colour 15: button face
constexpr quint32 DefaultBorder = 0x1FFFFFFF; // "the default colour" of a border slot
constexpr quint32 rgb(int r, int g, int b) { return quint32(r) | (quint32(g) << 8) | (quint32(b) << 16); }
} // namespace WinColor

enum class HorzAlign : quint8 { General, Left, Center, Right, Fill, Justify, CenterAcrossSelection };
enum class VertAlign : quint8 { Top, Center, Bottom, Justify };

namespace CellOption {
constexpr quint8 Locked = 0x01, Hidden = 0x02, WrapText = 0x04, ShrinkToFit = 0x08, NotPrint = 0x10,
                 DisableEditBox = 0x20;
}
namespace FontStyle {
constexpr quint8 Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8;
}
// Which attribute groups a style sets itself; the rest is inherited (row, column, sheet, default).
namespace StyleMask {
constexpr quint8 NumberFormat = 0x01, Font = 0x02, Alignment = 0x04, Borders = 0x08, Background = 0x10,
                 Protection = 0x20, OtherOptions = 0x40;
}

constexpr int kBorderSlots = 10;

struct CellStyle {
    QString fontName = QStringLiteral("宋体");
    qint32 fontHeight = -12; // Windows font height: negative = character height in pixels (-12 = 9 pt)
    quint8 fontPitch = 0;
    quint8 fontStyle = 0;    // FontStyle bits
    quint8 charset = 134;    // GB2312
    quint32 fontColor = WinColor::WindowText;
    quint32 background = WinColor::Window;
    HorzAlign horzAlign = HorzAlign::General;
    VertAlign vertAlign = VertAlign::Center;
    quint8 options = 0;      // CellOption bits
    std::array<quint32, kBorderSlots> borderColor{};
    std::array<quint8, kBorderSlots> borderStyle{};
    QString numberFormat;    // picture text; empty = general
    quint16 numberFormatIndex = 0; // position in the grid's number-format list (0-49 built in)
    quint8 mask = 0;         // StyleMask bits
    quint16 imageAlign = 0;
    qint32 keptValue = 0;

    CellStyle() { borderColor.fill(WinColor::DefaultBorder); }

    bool bold() const { return fontStyle & FontStyle::Bold; }
    bool italic() const { return fontStyle & FontStyle::Italic; }
    bool wrap() const { return options & CellOption::WrapText; }
    // Point size from the Windows height at 96 pixels per inch (rounded like MulDiv).
    int fontPointSize() const;
    static qint32 heightFromPoints(int points);

    bool operator==(const CellStyle &) const = default;
};

size_t qHash(const CellStyle &s, size_t seed = 0) noexcept;

} // namespace calvex

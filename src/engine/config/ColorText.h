#pragma once
// ColorText: the colour texts of the configuration file. A colour is a Windows colour value:
// 0x00BBGGRR for an explicit colour (the lowest byte is red), or 0xFF0000nn for system colour
// number nn. Its text is "$" and eight upper-case hexadecimal digits ("$0000FF00" is green,
// "$FF000018" the tool-tip background). Reading also takes the shorter "$" forms and plain decimal
// numbers; anything else (empty text, other top bytes, unknown system colour numbers) is not a colour.
#include <QString>
#include <optional>

namespace calvex {

// The colour a text names, or nothing when the text is empty or not a valid colour text.
std::optional<quint32> parseColorText(const QString &text);

// "$" followed by eight upper-case hexadecimal digits.
QString colorText(quint32 color);

// Whether a colour names a system colour, and its number (COLOR_WINDOW 5, COLOR_INFOBK 24 ...).
inline bool isSystemColor(quint32 color) { return (color & 0xFF000000u) == 0xFF000000u; }
inline int systemColorIndex(quint32 color) { return int(color & 0xFFu); }

// The RGB parts of an explicit colour.
inline int colorRed(quint32 color) { return int(color & 0xFFu); }
inline int colorGreen(quint32 color) { return int((color >> 8) & 0xFFu); }
inline int colorBlue(quint32 color) { return int((color >> 16) & 0xFFu); }

} // namespace calvex

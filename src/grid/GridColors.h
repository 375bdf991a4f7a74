#pragma once
// Turns the Windows colour values that styles and settings keep (0x00BBGGRR, or 0xFF0000nn for the
// system colour nn) into colours to draw with. A system colour takes the palette role that plays the
// same part here (window background -> Base, window text -> Text, tool-tip background -> ToolTipBase,
// button face -> Button, application workspace -> Dark ...).
#include <QColor>
#include <QPalette>

namespace calvex {

QColor winColorToQColor(quint32 color, const QPalette &palette);
// The same with the application's palette.
QColor winColorToQColor(quint32 color);
// The Windows value of a plain colour (alpha ignored).
quint32 qColorToWinColor(const QColor &color);

} // namespace calvex

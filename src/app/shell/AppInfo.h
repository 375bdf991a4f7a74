#pragma once
// The program's name and version as the windows show them.
#include <QString>

namespace calvex {

inline QString appTitle() { return QStringLiteral("Calvex工程量计算稿"); }
inline QString appVersion() { return QStringLiteral("V2.69"); }
// The main window's caption and the name of the desktop shortcut.
inline QString mainCaption() { return appTitle() + appVersion(); }

} // namespace calvex

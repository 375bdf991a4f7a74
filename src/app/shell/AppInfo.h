#pragma once
// The program's name, version and web addresses as the windows show and use them.
#include <QString>

namespace calvex {

inline QString appTitle() { return QStringLiteral("Calvex工程量计算稿"); }
inline QString appVersion() { return QStringLiteral("V2.69"); }
// The main window's caption and the name of the desktop shortcut.
inline QString mainCaption() { return appTitle() + appVersion(); }
// The maker's home page (软件主页) and instant-messaging contact page (QQ 咨询).
inline QString homePageUrl() { return QStringLiteral("https://www.calvex.example/"); }
inline QString contactPageUrl() { return QStringLiteral("https://www.calvex.example/contact"); }

} // namespace calvex

#pragma once
// The program's name as the windows show it.
#include <QString>
namespace calvex {
inline QString appTitle() { return QStringLiteral("Calvex工程量计算稿"); }
}

#pragma once
// The built-in number formats 0-49 of the grid (the numbering of the BIFF8 built-in formats) and the
// number a style's format text is stored under. Numbers 50 and up are formats of the user, numbered
// in the order a save first meets them.
#include <QString>

namespace calvex::TZcNumberFormats {

constexpr int BuiltInCount = 50;
constexpr int FirstUserNumber = 50;
// Text of built-in number n (0-49); empty for 0 and 23-36.
QString builtIn(int n);
// The built-in number whose text is `text` (1-49), or -1.
int builtInNumber(const QString &text);

} // namespace calvex::TZcNumberFormats

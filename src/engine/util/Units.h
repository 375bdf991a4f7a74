#pragma once
// Screen and page unit conversions shared by the sheet, the file format and the printer.
// 96 pixels per inch everywhere, so that files are the same on every machine.
#include <QtGlobal>

namespace calvex {

// Windows MulDiv: a * b / c rounded half away from zero, computed in 64 bits; -1 when c is 0.
inline int mulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const qint64 p = qint64(a) * b;
    const bool negative = (p < 0) != (c < 0);
    const qint64 ap = p < 0 ? -p : p;
    const qint64 ac = c < 0 ? -qint64(c) : c;
    const qint64 q = (ap + ac / 2) / ac;
    return int(negative ? -q : q);
}

constexpr int kPixelsPerInch = 96;
constexpr int kTwipsPerInch = 1440;

inline int pixelsToTwips(int px) { return mulDiv(px, kTwipsPerInch, kPixelsPerInch); }
inline int twipsToPixels(int tw) { return mulDiv(tw, kPixelsPerInch, kTwipsPerInch); }

} // namespace calvex

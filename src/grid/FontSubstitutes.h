#pragma once
// Maps the Windows face names that documents and settings keep ("宋体", "黑体", "MS Sans Serif" ...)
// to fonts installed here. The stored names never change; only drawing uses the substitutes.
//
// The screen draws with the Noto CJK faces. Paper and PDF draw with faces whose PDF text layer reads
// back exactly: the Noto CJK faces map Kangxi radicals and ideographs to the same glyphs (a PDF reader
// then gives 工 back as the radical U+2F2F) and swap digits after Latin letters for glyphs without a
// character, so a printed 宋体 is AR PL UMing and a printed 黑体 WenQuanYi Zen Hei.
#include <QFont>

namespace calvex {

void installFontSubstitutes();

// The font to print with for a font named as documents name them: same size and style, the family
// list replaced by the printing faces of its kind (Song, Hei or a Latin sans with a Hei fallback).
QFont printFont(const QFont &font);

} // namespace calvex

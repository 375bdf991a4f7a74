#pragma once
// Maps the Windows face names that documents and settings keep ("宋体", "黑体", "MS Sans Serif" ...)
// to fonts installed here. The stored names never change; only drawing uses the substitutes.
namespace calvex {
void installFontSubstitutes();
}

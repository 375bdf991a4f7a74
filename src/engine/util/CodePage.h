#pragma once
// CodePage: text to and from the bytes of a Windows code page — 936 (GBK) for ZorqConfig.ini and
// Formula.dat, and whatever code page an old BIFF5 workbook names. On Linux through Qt's converters
// (Debian's Qt carries ICU); the Windows build's Qt has no ICU and converts only the UTF encodings and
// Latin-1, so there the system converts (MultiByteToWideChar / WideCharToMultiByte, no best-fit
// substitutes, so a character without a form in the code page is reported, never replaced silently).
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace calvex::CodePage {

constexpr int Gbk = 936;

// Whether the code page can be converted on this system.
bool isAvailable(int codePage);

// The text of `bytes`. `*ok` turns false when some bytes are not valid in the code page (they come
// out as replacement characters) or the code page is not available (the bytes are read as Latin-1).
QString decode(int codePage, QByteArrayView bytes, bool *ok = nullptr);

// The bytes of `text`. `*ok` turns false when a character has no form in the code page (it comes out
// as '?') or the code page is not available (the text is written as Latin-1).
QByteArray encode(int codePage, QStringView text, bool *ok = nullptr);

} // namespace calvex::CodePage

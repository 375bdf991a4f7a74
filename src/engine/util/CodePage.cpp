#include "engine/util/CodePage.h"

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <QStringDecoder>
#include <QStringEncoder>
#endif

namespace calvex::CodePage {

namespace {

void setOk(bool *ok, bool value)
{
    if (ok)
        *ok = value;
}

#ifndef Q_OS_WIN
// Qt's (ICU's) name of a Windows code page.
const char *converterName(int codePage)
{
    switch (codePage) {
    case 936: return "GBK";
    case 950: return "Big5";
    case 932: return "Shift_JIS";
    case 949: return "windows-949";
    case 874: return "windows-874";
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 10000: return "macintosh";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1252: return "windows-1252";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    case 65001: return "UTF-8";
    default: return nullptr;
    }
}
#endif

} // namespace

#ifdef Q_OS_WIN

bool isAvailable(int codePage)
{
    return codePage > 0 && IsValidCodePage(UINT(codePage));
}

QString decode(int codePage, QByteArrayView bytes, bool *ok)
{
    if (!isAvailable(codePage)) {
        setOk(ok, false);
        return QString::fromLatin1(bytes);
    }
    if (bytes.isEmpty()) {
        setOk(ok, true);
        return {};
    }
    const int length = int(bytes.size());
    // Strict first; on invalid bytes convert again with the system's replacements and report it.
    DWORD flags = MB_ERR_INVALID_CHARS;
    int n = MultiByteToWideChar(UINT(codePage), flags, bytes.data(), length, nullptr, 0);
    const bool valid = n > 0;
    if (!valid) {
        flags = 0;
        n = MultiByteToWideChar(UINT(codePage), flags, bytes.data(), length, nullptr, 0);
    }
    QString text(qsizetype(n), Qt::Uninitialized);
    n = MultiByteToWideChar(UINT(codePage), flags, bytes.data(), length, reinterpret_cast<wchar_t *>(text.data()), n);
    text.truncate(qsizetype(std::max(n, 0)));
    setOk(ok, valid);
    return text;
}

QByteArray encode(int codePage, QStringView text, bool *ok)
{
    if (!isAvailable(codePage)) {
        setOk(ok, false);
        return text.toLatin1();
    }
    if (text.isEmpty()) {
        setOk(ok, true);
        return {};
    }
    const auto *wide = reinterpret_cast<const wchar_t *>(text.utf16());
    const int length = int(text.size());
    const bool utf = codePage == CP_UTF8 || codePage == CP_UTF7;
    const DWORD flags = utf ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    int n = WideCharToMultiByte(UINT(codePage), flags, wide, length, nullptr, 0, nullptr, utf ? nullptr : &usedDefault);
    QByteArray bytes(qsizetype(std::max(n, 0)), Qt::Uninitialized);
    n = WideCharToMultiByte(UINT(codePage), flags, wide, length, bytes.data(), n, nullptr, utf ? nullptr : &usedDefault);
    bytes.truncate(qsizetype(std::max(n, 0)));
    setOk(ok, n > 0 && !usedDefault);
    return bytes;
}

#else

bool isAvailable(int codePage)
{
    const char *name = converterName(codePage);
    return name && QStringDecoder(name).isValid();
}

QString decode(int codePage, QByteArrayView bytes, bool *ok)
{
    const char *name = converterName(codePage);
    QStringDecoder decoder(name ? name : "", QStringDecoder::Flag::Stateless);
    if (!name || !decoder.isValid()) {
        setOk(ok, false);
        return QString::fromLatin1(bytes);
    }
    QString text = decoder.decode(bytes);
    setOk(ok, !decoder.hasError());
    return text;
}

QByteArray encode(int codePage, QStringView text, bool *ok)
{
    const char *name = converterName(codePage);
    QStringEncoder encoder(name ? name : "", QStringEncoder::Flag::Stateless);
    if (!name || !encoder.isValid()) {
        setOk(ok, false);
        return text.toLatin1();
    }
    QByteArray bytes = encoder.encode(text);
    setOk(ok, !encoder.hasError());
    return bytes;
}

#endif

} // namespace calvex::CodePage

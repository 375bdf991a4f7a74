#include "engine/config/ColorText.h"

#include <cctype>

namespace calvex {

namespace {

// The highest system colour number Windows knows (COLOR_MENUBAR).
constexpr quint32 kLastSystemColor = 30;

} // namespace

std::optional<quint32> parseColorText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    qulonglong value = 0;
    if (t.startsWith(QLatin1Char('$'))) {
        const QString digits = t.mid(1);
        if (digits.isEmpty() || digits.size() > 8)
            return std::nullopt;
        for (const QChar c : digits)
            if (c.unicode() >= 128 || !std::isxdigit(static_cast<unsigned char>(c.toLatin1())))
                return std::nullopt;
        value = digits.toULongLong(&ok, 16);
    } else {
        for (const QChar c : t)
            if (!(c.isDigit() && c.unicode() < 128))
                return std::nullopt;
        value = t.toULongLong(&ok, 10);
    }
    if (!ok || value > 0xFFFFFFFFull)
        return std::nullopt;
    const auto color = quint32(value);
    if ((color & 0xFF000000u) == 0)
        return color;
    if (isSystemColor(color) && (color & 0x00FFFF00u) == 0 && (color & 0xFFu) <= kLastSystemColor)
        return color;
    return std::nullopt;
}

QString colorText(quint32 color)
{
    return QLatin1Char('$') + QStringLiteral("%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace calvex

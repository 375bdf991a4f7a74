#include "grid/CellTextLayout.h"

#include "engine/util/NumberText.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace calvex {

QFont CellTextLayout::fontFor(const CellStyle &style, int zoom)
{
    QFont font(style.fontName);
    const int px = style.fontHeight < 0 ? -style.fontHeight : style.fontHeight;
    font.setPixelSize(std::max(1, (px > 0 ? px : 12) * zoom / 100));
    font.setBold(style.fontStyle & FontStyle::Bold);
    font.setItalic(style.fontStyle & FontStyle::Italic);
    font.setUnderline(style.fontStyle & FontStyle::Underline);
    font.setStrikeOut(style.fontStyle & FontStyle::StrikeOut);
    return font;
}

Qt::Alignment CellTextLayout::alignmentFor(const CellStyle &style)
{
    Qt::Alignment a;
    switch (style.horzAlign) {
    case HorzAlign::Center:
    case HorzAlign::CenterAcrossSelection: a = Qt::AlignHCenter; break;
    case HorzAlign::Right: a = Qt::AlignRight; break;
    default: a = Qt::AlignLeft; break;
    }
    switch (style.vertAlign) {
    case VertAlign::Center: a |= Qt::AlignVCenter; break;
    case VertAlign::Bottom: a |= Qt::AlignBottom; break;
    default: a |= Qt::AlignTop; break;
    }
    return a;
}

namespace {

// Lays the lines out at width; returns the total height.
qreal layoutLines(QTextLayout &layout, qreal width, bool wrap)
{
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        if (wrap)
            line.setLineWidth(std::max<qreal>(1, width));
        else
            line.setLineWidth(1e6);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

} // namespace

bool CellTextLayout::isNumber(const QString &text)
{
    if (text.contains(u'\n'))
        return false;
    if (!text.contains(u','))
        return parseNumber(text).has_value();
    QString plain = text.trimmed();
    // Separators only among the digits before the point: "1,234,567.5".
    const qsizetype point = plain.indexOf(u'.');
    if (point >= 0 && plain.indexOf(u',', point) >= 0)
        return false;
    if (plain.startsWith(u',') || plain.contains(QStringLiteral(",,")) || plain.contains(QStringLiteral(",.")))
        return false;
    plain.remove(u',');
    return parseNumber(plain).has_value();
}

CellTextLayout::NumberFit CellTextLayout::fitNumber(const QString &text, const QFont &font, int innerWidth)
{
    const QString shown = text.trimmed();
    if (QFontMetrics(font).horizontalAdvance(shown) <= innerWidth)
        return {font, shown, true};
    const int size = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    const int smallest = std::max(1, int(std::ceil(size * kMinNumberScale - 1e-9)));
    for (int px = size - 1; px >= smallest; --px) {
        QFont smaller = font;
        smaller.setPixelSize(px);
        if (QFontMetrics(smaller).horizontalAdvance(shown) <= innerWidth)
            return {smaller, shown, true};
    }
    return {font, QStringLiteral("###"), false};
}

void CellTextLayout::draw(QPainter &painter, const QRect &cellRect, const QString &text, const QFont &font,
                          const QColor &color, Qt::Alignment align, bool wrap,
                          const QList<QTextLayout::FormatRange> &runs)
{
    if (text.isEmpty())
        return;
    const QRect r = cellRect.adjusted(kPadX, kPadY, -kPadX, -kPadY);
    if (r.width() <= 0 || r.height() <= 0)
        return;
    painter.setPen(color);
    if (isNumber(text)) {
        const NumberFit fit = fitNumber(text, font, r.width());
        painter.setFont(fit.font);
        painter.drawText(r, int(align) | Qt::TextSingleLine, fit.shown);
        return;
    }
    painter.setFont(font);
    const bool multiLine = wrap || text.contains(QLatin1Char('\n'));
    if (!multiLine && runs.isEmpty()) {
        painter.drawText(r, int(align) | Qt::TextSingleLine, text);
        return;
    }
    // Line breaks inside a cell are kept as line separators so that QTextLayout breaks there.
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(shown, font);
    layout.setFormats(runs);
    const qreal height = layoutLines(layout, r.width(), wrap);
    qreal top = r.top();
    if (align & Qt::AlignVCenter)
        top = r.top() + (r.height() - height) / 2;
    else if (align & Qt::AlignBottom)
        top = r.bottom() + 1 - height;
    painter.save();
    painter.setClipRect(cellRect.adjusted(1, 0, -1, 0), Qt::IntersectClip);
    for (int i = 0; i < layout.lineCount(); ++i) {
        QTextLine line = layout.lineAt(i);
        const qreal w = line.naturalTextWidth();
        qreal x = r.left();
        if (align & Qt::AlignHCenter)
            x = r.left() + (r.width() - w) / 2;
        else if (align & Qt::AlignRight)
            x = r.right() + 1 - w;
        line.draw(&painter, QPointF(x - line.x(), top));
    }
    painter.restore();
}

int CellTextLayout::heightFor(const QString &text, const QFont &font, int cellWidth, bool wrap)
{
    const QFontMetrics fm(font);
    if (text.isEmpty())
        return fm.height() + 2 * kPadY;
    const int width = cellWidth - 2 * kPadX;
    if (!text.contains(QLatin1Char('\n')) && (!wrap || isNumber(text) || fm.horizontalAdvance(text) <= width))
        return fm.height() + 2 * kPadY;
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(shown, font);
    return int(std::ceil(layoutLines(layout, width, wrap))) + 2 * kPadY;
}

} // namespace calvex

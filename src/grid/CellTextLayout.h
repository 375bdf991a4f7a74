#pragma once
// CellTextLayout: how a cell's text is laid out, drawn and measured. One place for both so that the
// automatic row height always matches what is painted. Wrapped text breaks at word boundaries and,
// for long runs without any (formulas, Chinese text), anywhere.
#include "engine/sheet/CellStyle.h"

#include <QFont>
#include <QList>
#include <QRect>
#include <QTextLayout>

class QPainter;

namespace calvex {

class CellTextLayout {
public:
    // Inner margins between the cell's edges and its text, in unzoomed pixels.
    static constexpr int kPadX = 2;
    static constexpr int kPadY = 1;

    // The font a style draws with, scaled by zoom percent.
    static QFont fontFor(const CellStyle &style, int zoom = 100);
    static Qt::Alignment alignmentFor(const CellStyle &style);

    // Draws text into rect (the cell's rectangle, padding is applied here). runs give parts of the
    // text another format (colour); they may be empty.
    static void draw(QPainter &painter, const QRect &cellRect, const QString &text, const QFont &font,
                     const QColor &color, Qt::Alignment align, bool wrap,
                     const QList<QTextLayout::FormatRange> &runs = {});
    // Height in pixels a cell of this width needs to show the whole text (padding included).
    static int heightFor(const QString &text, const QFont &font, int cellWidth, bool wrap);
};

} // namespace calvex

#pragma once
// CellTextLayout: how a cell's text is laid out, drawn and measured. One place for both so that the
// automatic row height always matches what is painted. Wrapped text breaks at word boundaries and,
// for long runs without any (formulas, Chinese text), anywhere. A number is never wrapped nor cut: one
// too wide for its cell is drawn smaller, down to kMinNumberScale of its size as print does, and past
// that "###" stands for it (the grid shows the whole value in the cell's tool tip).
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
    // The smallest a number is drawn to fit its cell, as a part of its font's size.
    static constexpr qreal kMinNumberScale = 0.7;

    // How a number is shown in a cell: the font it is drawn with and the text drawn, the number
    // itself or "###" when it does not fit even at kMinNumberScale (whole is then false).
    struct NumberFit {
        QFont font;
        QString shown;
        bool whole = true;
    };

    // The font a style draws with, scaled by zoom percent.
    static QFont fontFor(const CellStyle &style, int zoom = 100);
    static Qt::Alignment alignmentFor(const CellStyle &style);

    // Draws text into rect (the cell's rectangle, padding is applied here). runs give parts of the
    // text another format (colour); they may be empty.
    static void draw(QPainter &painter, const QRect &cellRect, const QString &text, const QFont &font,
                     const QColor &color, Qt::Alignment align, bool wrap,
                     const QList<QTextLayout::FormatRange> &runs = {});
    // Whether text is shown as a number: a decimal number, thousands separators allowed.
    static bool isNumber(const QString &text);
    // The number set into innerWidth pixels (padding excluded).
    static NumberFit fitNumber(const QString &text, const QFont &font, int innerWidth);
    // Height in pixels a cell of this width needs to show the whole text (padding included).
    static int heightFor(const QString &text, const QFont &font, int cellWidth, bool wrap);
};

} // namespace calvex

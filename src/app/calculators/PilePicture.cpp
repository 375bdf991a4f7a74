#include "app/calculators/PilePicture.h"

#include <QPainter>
#include <QPainterPath>

namespace calvex {

PilePicture::PilePicture(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

namespace {

// A vertical dimension line from y1 to y2 at x with arrow heads and a label to its left.
void dimension(QPainter &p, int x, int y1, int y2, const QString &label, int labelRight)
{
    p.drawLine(x, y1, x, y2);
    p.drawLine(x - 3, y1 + 5, x, y1);
    p.drawLine(x + 3, y1 + 5, x, y1);
    p.drawLine(x - 3, y2 - 5, x, y2);
    p.drawLine(x + 3, y2 - 5, x, y2);
    const QRect box(2, y1, labelRight - 2, y2 - y1);
    p.drawText(box, Qt::AlignRight | Qt::AlignVCenter | Qt::TextWordWrap, label);
}

} // namespace

void PilePicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int w = width();
    const int h = height();
    p.fillRect(rect(), QColor(0x2f, 0x4f, 0x4f));

    // Levels, top to bottom.
    const int ground = 40;
    const int fillEnd = ground + int(h * 0.17);
    const int pileTop = fillEnd + int(h * 0.12);
    const int rockTop = h - int(h * 0.22);
    const int pileEnd = h - 50;
    const int pileLeft = w - 50;
    const int pileRight = w - 20;

    // Soil and rock.
    p.fillRect(QRect(0, ground, w, rockTop - ground), QColor(0x6b, 0x55, 0x3a));
    p.fillRect(QRect(0, rockTop, w, h - rockTop), QColor(0x55, 0x55, 0x60));
    p.setPen(QPen(QColor(0x80, 0x80, 0x8c), 1));
    for (int x = -h; x < w; x += 10)
        p.drawLine(x, h, x + (h - rockTop), rockTop);

    // Bored hole: back-fill above, extra pour, then the pile.
    const QRect fillRect(pileLeft, ground, pileRight - pileLeft, fillEnd - ground);
    p.fillRect(fillRect, QColor(0x9c, 0x84, 0x5c));
    p.setPen(QPen(QColor(0x6b, 0x55, 0x3a), 1));
    for (int y = ground + 6; y < fillEnd; y += 6)
        p.drawLine(pileLeft, y, pileRight, y - 4);
    p.fillRect(QRect(pileLeft, fillEnd, pileRight - pileLeft, pileTop - fillEnd), QColor(0xb8, 0xb8, 0xb0));
    p.fillRect(QRect(pileLeft, pileTop, pileRight - pileLeft, pileEnd - pileTop), QColor(0xd0, 0xd0, 0xc8));
    p.setPen(QPen(Qt::white, 1));
    p.drawRect(QRect(pileLeft, ground, pileRight - pileLeft, pileEnd - ground));

    // Ground line and pile top line.
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(0, ground, w, ground);
    p.setPen(QPen(Qt::white, 1, Qt::DashLine));
    p.drawLine(pileLeft - 20, pileTop, pileRight + 10, pileTop);

    // Labels in white.
    p.setPen(Qt::white);
    p.drawText(QRect(2, ground - 22, w - 4, 18), Qt::AlignCenter, QStringLiteral("自然地坪标高"));
    const int dimX = pileLeft - 8;
    const int labelRight = dimX - 6;
    dimension(p, dimX, ground, fillEnd, QStringLiteral("填土深度"), labelRight);
    dimension(p, dimX, fillEnd, pileTop, QStringLiteral("加灌长度"), labelRight);
    p.drawText(QRect(2, pileTop + 2, labelRight - 2, 18), Qt::AlignRight | Qt::AlignTop, QStringLiteral("桩顶标高"));
    dimension(p, dimX, pileTop, rockTop, QStringLiteral("有效桩长"), labelRight);
    dimension(p, dimX, rockTop, pileEnd, QStringLiteral("入岩深度"), labelRight);

    // Diameter under the pile.
    const int dy = pileEnd + 14;
    p.drawLine(pileLeft, dy, pileRight, dy);
    p.drawLine(pileLeft, dy, pileLeft + 5, dy - 3);
    p.drawLine(pileLeft, dy, pileLeft + 5, dy + 3);
    p.drawLine(pileRight, dy, pileRight - 5, dy - 3);
    p.drawLine(pileRight, dy, pileRight - 5, dy + 3);
    p.drawText(QRect(pileLeft - 40, dy + 4, pileRight - pileLeft + 60, 18), Qt::AlignCenter, QStringLiteral("桩径"));
}

} // namespace calvex

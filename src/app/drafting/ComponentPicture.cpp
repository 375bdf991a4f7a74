/*
 * Paints a schematic of the component named through setComponent, picking the drawing by exact
 * comparison with fixed component names. A name that matches none leaves only the white
 * background. Shapes are placed in fractions of the current width and height, so the sketch scales
 * with the widget. dimension draws a dashed blue measure line with its letter a fixed number of
 * pixels from the middle. setComponent stores the name and schedules a repaint, and paintEvent is
 * the only place that reads it.
 */
#include "app/drafting/ComponentPicture.h"

#include <QPainter>
#include <QPainterPath>

namespace calvex {

namespace {
// A dimension line from a to b with its letter beside the middle.
void dimension(QPainter &p, QPointF a, QPointF b, const QString &letter, QPointF offset = {0, 0})
{
    // save and restore keep the caller's pen, so the shape drawing after a dimension goes on in
    // black.
    p.save();
    p.setPen(QPen(QColor(0, 90, 200), 1, Qt::DashLine));
    p.drawLine(a, b);
    p.setPen(QColor(0, 90, 200));
    const QPointF mid = (a + b) / 2 + offset;
    // The letter sits centred in a 40×20 box at the midpoint plus offset; the offset moves it
    // clear of the line.
    p.drawText(QRectF(mid.x() - 20, mid.y() - 10, 40, 20), Qt::AlignCenter, letter);
    p.restore();
}
} // namespace

ComponentPicture::ComponentPicture(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(240, 190);
    // Filling the background with a white Window colour keeps the sketch on white whatever the
    // style; the changed palette applies to this widget only.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

void ComponentPicture::setComponent(const QString &component)
{
    m_component = component;
    // The accessible description follows the component, so screen readers name what the sketch
    // shows.
    setAccessibleDescription(component);
    // update schedules a repaint instead of painting at once.
    update();
}

void ComponentPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.5));
    // The default black outline and light grey fill; some branches change the brush for their
    // parts.
    p.setBrush(QColor(225, 225, 225));
    const qreal w = width(), h = height();
    const QString &c = m_component;
    // The widget's centre, used to centre the footings horizontally.
    const QPointF o(w / 2, h / 2);
    // Both names draw the same column; 构造柱 adds its toothing afterwards.
    if (c == QStringLiteral("矩形柱") || c == QStringLiteral("构造柱")) {
        // Elevation on the left, section on the right.
        const QRectF column(w * 0.15, h * 0.1, w * 0.15, h * 0.8);
        p.drawRect(column);
        // The H line runs 12 pixels left of the column, and its letter sits 10 pixels further
        // left.
        dimension(p, column.topLeft() + QPointF(-12, 0), column.bottomLeft() + QPointF(-12, 0), QStringLiteral("H"), {-10, 0});
        const QRectF section(w * 0.5, h * 0.3, w * 0.3, h * 0.35);
        p.drawRect(section);
        dimension(p, section.bottomLeft() + QPointF(0, 12), section.bottomRight() + QPointF(0, 12), QStringLiteral("a"), {0, 10});
        dimension(p, section.topRight() + QPointF(12, 0), section.bottomRight() + QPointF(12, 0), QStringLiteral("b"), {10, 0});
        if (c == QStringLiteral("构造柱")) {
            // The toothing faces along a and along b.
            p.setBrush(QColor(180, 180, 180));
            // The toothing strips are 8 pixels deep on the top face and the left face, each half
            // as long as its face and centred on it.
            p.drawRect(QRectF(section.left() + section.width() * 0.25, section.top() - 8, section.width() * 0.5, 8));
            p.drawRect(QRectF(section.left() - 8, section.top() + section.height() * 0.25, 8, section.height() * 0.5));
            p.setPen(Qt::darkRed);
            p.drawText(QRectF(section.left(), section.top() - 28, section.width(), 18), Qt::AlignCenter, QStringLiteral("ka"));
            p.drawText(QRectF(section.left() - 34, section.center().y() - 9, 24, 18), Qt::AlignCenter, QStringLiteral("kb"));
        }
    } else if (c == QStringLiteral("圆形柱")) {
        const QRectF column(w * 0.15, h * 0.1, w * 0.15, h * 0.8);
        p.drawRect(column);
        dimension(p, column.topLeft() + QPointF(-12, 0), column.bottomLeft() + QPointF(-12, 0), QStringLiteral("H"), {-10, 0});
        // The section uses the height for both sides, so the circle stays round whatever the
        // widget's width.
        const QRectF section(w * 0.5, h * 0.3, h * 0.35, h * 0.35);
        p.drawEllipse(section);
        dimension(p, QPointF(section.left(), section.center().y()), QPointF(section.right(), section.center().y()),
                  QStringLiteral("D"), {0, -12});
    } else if (c == QStringLiteral("矩形梁")) {
        const QRectF slab(w * 0.1, h * 0.3, w * 0.8, h * 0.1);
        // Beam and slab share their top edge at 0.3 of the height; the slab is drawn second with a
        // darker fill, so it covers the top of the beam.
        const QRectF beam(w * 0.4, h * 0.3, w * 0.2, h * 0.45);
        p.drawRect(beam);
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(slab);
        dimension(p, beam.bottomLeft() + QPointF(0, 12), beam.bottomRight() + QPointF(0, 12), QStringLiteral("b"), {0, 10});
        // The h line is set 40 pixels right of the beam.
        dimension(p, beam.topRight() + QPointF(40, 0), beam.bottomRight() + QPointF(40, 0), QStringLiteral("h"), {10, 0});
        dimension(p, slab.topLeft() + QPointF(-10, 0), slab.bottomLeft() + QPointF(-10, 0), QStringLiteral("t"), {-10, 0});
        p.drawText(QRectF(0, h * 0.85, w, 20), Qt::AlignCenter, QStringLiteral("梁长 L，根数 n"));
    } else if (c == QStringLiteral("现浇板")) {
        const QRectF slab(w * 0.15, h * 0.15, w * 0.65, h * 0.55);
        p.drawRect(slab);
        p.setBrush(Qt::white);
        // A white 30×24 box at the slab's centre marks the opening S0.
        p.drawRect(QRectF(slab.center().x() - 15, slab.center().y() - 12, 30, 24));
        p.drawText(QRectF(slab.center().x() - 15, slab.center().y() - 12, 30, 24), Qt::AlignCenter, QStringLiteral("S0"));
        dimension(p, slab.bottomLeft() + QPointF(0, 14), slab.bottomRight() + QPointF(0, 14), QStringLiteral("L"), {0, 10});
        dimension(p, slab.topRight() + QPointF(14, 0), slab.bottomRight() + QPointF(14, 0), QStringLiteral("B"), {10, 0});
        p.drawText(QRectF(0, h * 0.86, w, 20), Qt::AlignCenter, QStringLiteral("板厚 t，块数 n"));
    } else if (c == QStringLiteral("阶梯形独立基础")) {
        // Three steps of 0.2 h rise from 0.85 h, narrowing from 0.7 w to 0.24 w, each centred on
        // o. With h = 200, step 1 spans y 130–170, step 2 spans 90–130 and step 3 spans 50–90.
        const qreal base = h * 0.85, step = h * 0.2;
        const qreal widths[3] = {w * 0.7, w * 0.46, w * 0.24};
        for (int i = 0; i < 3; ++i) {
            const QRectF r(o.x() - widths[i] / 2, base - step * (i + 1), widths[i], step);
            p.drawRect(r);
            dimension(p, r.topRight() + QPointF(8, 0), r.bottomRight() + QPointF(8, 0), QStringLiteral("h%1").arg(i + 1), {12, 0});
            // The step's label goes in blue, then the black 1.5 pen comes back for the next
            // rectangle; dimension restores its own pen but not this one.
            p.setPen(QColor(0, 90, 200));
            p.drawText(r, Qt::AlignCenter, QStringLiteral("A%1×B%1").arg(i + 1));
            p.setPen(QPen(Qt::black, 1.5));
        }
    } else if (c == QStringLiteral("锥形独立基础")) {
        const QRectF block(w * 0.12, h * 0.65, w * 0.76, h * 0.2);
        p.drawRect(block);
        QPolygonF slope;
        // The slope runs from the block's top corners up to a top 0.24 w wide at 0.3 h.
        slope << block.topLeft() << QPointF(o.x() - w * 0.12, h * 0.3) << QPointF(o.x() + w * 0.12, h * 0.3) << block.topRight();
        p.drawPolygon(slope);
        dimension(p, block.bottomLeft() + QPointF(0, 12), block.bottomRight() + QPointF(0, 12), QStringLiteral("A(B)"), {0, 8});
        dimension(p, QPointF(o.x() - w * 0.12, h * 0.25), QPointF(o.x() + w * 0.12, h * 0.25), QStringLiteral("a(b)"), {0, -10});
        dimension(p, block.topRight() + QPointF(10, 0), block.bottomRight() + QPointF(10, 0), QStringLiteral("h1"), {12, 0});
        // h2 measures the slope, from its top down to the block's top edge; h1 above measures the
        // block.
        dimension(p, QPointF(block.right() + 10, h * 0.3), block.topRight() + QPointF(10, 0), QStringLiteral("h2"), {12, 0});
    } else if (c == QStringLiteral("条形基础")) {
        const QRectF block(w * 0.2, h * 0.62, w * 0.6, h * 0.2);
        p.drawRect(block);
        QPolygonF slope;
        // The same form as the cone footing, with a narrower top 0.2 w wide at 0.35 h.
        slope << block.topLeft() << QPointF(o.x() - w * 0.1, h * 0.35) << QPointF(o.x() + w * 0.1, h * 0.35) << block.topRight();
        p.drawPolygon(slope);
        dimension(p, block.bottomLeft() + QPointF(0, 12), block.bottomRight() + QPointF(0, 12), QStringLiteral("B"), {0, 8});
        dimension(p, QPointF(o.x() - w * 0.1, h * 0.3), QPointF(o.x() + w * 0.1, h * 0.3), QStringLiteral("b"), {0, -10});
        dimension(p, block.topRight() + QPointF(10, 0), block.bottomRight() + QPointF(10, 0), QStringLiteral("h1"), {12, 0});
        dimension(p, QPointF(block.right() + 10, h * 0.35), block.topRight() + QPointF(10, 0), QStringLiteral("h2"), {12, 0});
        p.drawText(QRectF(0, h * 0.02, w, 20), Qt::AlignCenter, QStringLiteral("断面，长度 L"));
    } else if (c == QStringLiteral("砖墙")) {
        const QRectF wall(w * 0.1, h * 0.15, w * 0.75, h * 0.6);
        // The wall is filled in a brick tone; the opening S0 is white and the embedded column V0
        // is grey.
        p.setBrush(QColor(205, 150, 120));
        p.drawRect(wall);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(wall.left() + wall.width() * 0.2, wall.top() + wall.height() * 0.25, wall.width() * 0.2, wall.height() * 0.4));
        p.drawText(QRectF(wall.left() + wall.width() * 0.2, wall.top() + wall.height() * 0.25, wall.width() * 0.2,
                          wall.height() * 0.4), Qt::AlignCenter, QStringLiteral("S0"));
        p.setBrush(QColor(170, 170, 170));
        // The column stands 65% of the way across and spans the full wall height.
        const QRectF column(wall.left() + wall.width() * 0.65, wall.top(), wall.width() * 0.08, wall.height());
        p.drawRect(column);
        p.drawText(column, Qt::AlignCenter, QStringLiteral("V0"));
        dimension(p, wall.bottomLeft() + QPointF(0, 14), wall.bottomRight() + QPointF(0, 14), QStringLiteral("L"), {0, 10});
        dimension(p, wall.topRight() + QPointF(12, 0), wall.bottomRight() + QPointF(12, 0), QStringLiteral("H"), {10, 0});
        p.drawText(QRectF(0, h * 0.88, w, 20), Qt::AlignCenter, QStringLiteral("墙厚 t"));
    } else if (c == QStringLiteral("楼梯")) {
        const QRectF plan(w * 0.12, h * 0.12, w * 0.7, h * 0.6);
        p.drawRect(plan);
        // The well is a 20-pixel white strip across the middle 60% of the plan, measured by lc
        // along it and c across it.
        const QRectF well(plan.left() + plan.width() * 0.2, plan.center().y() - 10, plan.width() * 0.6, 20);
        p.setBrush(Qt::white);
        p.drawRect(well);
        dimension(p, plan.bottomLeft() + QPointF(0, 14), plan.bottomRight() + QPointF(0, 14), QStringLiteral("L"), {0, 10});
        dimension(p, plan.topRight() + QPointF(12, 0), plan.bottomRight() + QPointF(12, 0), QStringLiteral("B"), {10, 0});
        dimension(p, well.topLeft() + QPointF(0, -4), well.topRight() + QPointF(0, -4), QStringLiteral("lc"), {0, -10});
        dimension(p, well.topLeft() + QPointF(-6, 0), well.bottomLeft() + QPointF(-6, 0), QStringLiteral("c"), {-10, 0});
    }
}

} // namespace calvex

#include "app/sheet/ColorBox.h"

#include "app/sheet/ColorChooser.h"
#include "grid/GridColors.h"

#include <QPainter>
#include <QPixmap>

namespace calvex {

ColorBox::ColorBox(quint32 color, QWidget *parent) : QToolButton(parent), m_color(color)
{
    setIconSize(QSize(64, 14));
    setMinimumWidth(90);
    updateSwatch();
    connect(this, &QToolButton::clicked, this, [this] {
        quint32 chosen = m_color;
        if (ColorChooser::choose(this, m_color, &chosen))
            choose(chosen);
    });
}

void ColorBox::setColor(quint32 color)
{
    m_color = color;
    updateSwatch();
}

void ColorBox::choose(quint32 color)
{
    setColor(color);
    Q_EMIT colorChanged(color);
}

void ColorBox::updateSwatch()
{
    QPixmap pixmap(iconSize());
    pixmap.fill(winColorToQColor(m_color, palette()));
    QPainter p(&pixmap);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    p.end();
    setIcon(QIcon(pixmap));
}

} // namespace calvex

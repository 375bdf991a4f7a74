#include "app/settings/ColorPicker.h"

#include "engine/config/ColorText.h"
#include "grid/GridColors.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace calvex {

// The preview: the colour inside a sunken frame, or a crossed empty box for "none".
class ColorSwatch : public QWidget {
public:
    explicit ColorSwatch(QWidget *parent) : QWidget(parent) { setMinimumSize(60, 18); }
    void setColor(const std::optional<quint32> &color)
    {
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QRect r = rect().adjusted(0, 0, -1, -1);
        p.fillRect(r, palette().color(QPalette::Base));
        if (m_color) {
            p.fillRect(r.adjusted(2, 2, -1, -1), winColorToQColor(*m_color, palette()));
        } else {
            p.setPen(palette().color(QPalette::Mid));
            p.drawLine(r.topLeft() + QPoint(3, 3), r.bottomRight() - QPoint(2, 2));
        }
        p.setPen(palette().color(QPalette::Dark));
        p.drawRect(r);
    }

private:
    std::optional<quint32> m_color;
};

ColorPicker::ColorPicker(QWidget *parent) : QWidget(parent)
{
    m_swatch = new ColorSwatch(this);
    m_colors = new QToolButton(this);
    m_colors->setText(QStringLiteral("颜色..."));
    m_none = new QToolButton(this);
    m_none->setText(QStringLiteral("无"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    row->addWidget(m_swatch, 1);
    row->addWidget(m_colors);
    row->addWidget(m_none);
    connect(m_colors, &QToolButton::clicked, this, &ColorPicker::colorsClicked);
    connect(m_none, &QToolButton::clicked, this, [this] { setColorText(QString()); });
}

void ColorPicker::setColorText(const QString &text)
{
    const std::optional<quint32> color = parseColorText(text);
    const QString shown = color ? text : QString();
    m_swatch->setColor(color);
    if (shown == m_text)
        return;
    m_text = shown;
    Q_EMIT colorChanged(m_text);
}

quint32 ColorPicker::selectedColor(quint32 fallback) const
{
    return parseColorText(m_text).value_or(fallback);
}

void ColorPicker::setHint(const QString &hint)
{
    setToolTip(hint);
    m_swatch->setToolTip(hint);
    m_colors->setToolTip(hint);
    m_none->setToolTip(hint);
}

bool ColorPicker::chooseColor(const QColor &initial, QColor *chosen)
{
    const QColor c = QColorDialog::getColor(initial, this);
    if (!c.isValid())
        return false;
    *chosen = c;
    return true;
}

void ColorPicker::colorsClicked()
{
    QColor chosen;
    const QColor initial = winColorToQColor(selectedColor(0x00FFFFFF), palette());
    if (chooseColor(initial, &chosen))
        setColorText(calvex::colorText(qColorToWinColor(chosen)));
}

} // namespace calvex

#pragma once
// ColorBox: a colour picker button of the format dialog. It shows its colour as a swatch and opens
// the colour dialog when clicked; its value is a Windows colour value.
#include <QToolButton>

namespace calvex {

class ColorBox : public QToolButton {
    Q_OBJECT
public:
    explicit ColorBox(quint32 color, QWidget *parent = nullptr);

    quint32 color() const { return m_color; }
    // Sets the colour without reporting a change.
    void setColor(quint32 color);
    // Sets the colour as the user would, reporting the change.
    void choose(quint32 color);

Q_SIGNALS:
    void colorChanged(quint32 color);

private:
    void updateSwatch();
    quint32 m_color;
};

} // namespace calvex

#pragma once
// ColorPicker: the colour control of the options dialog. It shows the chosen colour as a swatch,
// a button that opens the colour dialog and a "none" button that clears the choice. Its value is a
// colour text of the configuration file ("$00BBGGRR", or "$FF0000nn" for a system colour); the
// "none" choice is the empty text. A system colour is drawn with the palette role that stands for it.
#include <QString>
#include <QWidget>

class QToolButton;

namespace calvex {

class ColorSwatch;

class ColorPicker : public QWidget {
    Q_OBJECT
public:
    explicit ColorPicker(QWidget *parent = nullptr);

    // The colour text; empty for "none".
    QString colorText() const { return m_text; }
    // Takes a colour text; a text that names no colour shows as "none".
    void setColorText(const QString &text);
    // The colour value for a text that names one; `fallback` for "none".
    quint32 selectedColor(quint32 fallback) const;

    // The hint names what the colour is for; it is shown on every part of the control.
    void setHint(const QString &hint);

    QToolButton *colorsButton() const { return m_colors; }
    QToolButton *noneButton() const { return m_none; }

Q_SIGNALS:
    void colorChanged(const QString &text);

protected:
    // The colour dialog; nothing when it is cancelled. Tests replace it.
    virtual bool chooseColor(const QColor &initial, QColor *chosen);

private:
    void colorsClicked();

    QString m_text;
    ColorSwatch *m_swatch = nullptr;
    QToolButton *m_colors = nullptr;
    QToolButton *m_none = nullptr;
};

} // namespace calvex

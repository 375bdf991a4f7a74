#pragma once
// FontNameBox: the font box of the format windows. An editable list of the installed font families
// and of the face names that documents keep ("宋体", "黑体" ...), which are shown and stored as they
// are even where another face stands in for them when drawing.
#include <QComboBox>

namespace calvex {

class FontNameBox : public QComboBox {
    Q_OBJECT
public:
    explicit FontNameBox(QWidget *parent = nullptr);

    QString fontName() const { return currentText(); }
    // Shows a name without reporting a change; a name not in the list is shown as typed.
    void setFontName(const QString &name);

Q_SIGNALS:
    // The user chose a font from the list or finished typing one.
    void fontChosen(const QString &name);
};

} // namespace calvex

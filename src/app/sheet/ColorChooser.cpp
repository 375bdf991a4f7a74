#include "app/sheet/ColorChooser.h"

#include "grid/GridColors.h"

#include <QColorDialog>

namespace calvex {

static ColorChooser::Script &script()
{
    static ColorChooser::Script s;
    return s;
}

void ColorChooser::setScript(Script s) { script() = std::move(s); }

bool ColorChooser::choose(QWidget *parent, quint32 initial, quint32 *chosen)
{
    if (script())
        return script()(initial, chosen);
    const QColor color = QColorDialog::getColor(winColorToQColor(initial), parent);
    if (!color.isValid())
        return false;
    *chosen = qColorToWinColor(color);
    return true;
}

} // namespace calvex

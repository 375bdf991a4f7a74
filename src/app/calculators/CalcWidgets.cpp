#include "app/calculators/CalcWidgets.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

namespace calvex {

void CalcWidgets::setInfoTip(QLineEdit *edit)
{
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::ToolTipBase));
    pal.setColor(QPalette::Text, pal.color(QPalette::ToolTipText));
    edit->setPalette(pal);
}

void CalcWidgets::setInputEnabled(QLineEdit *edit, bool enabled)
{
    edit->setEnabled(enabled);
    QPalette pal = edit->palette();
    const QColor colour = enabled ? QPalette().color(QPalette::Active, QPalette::Base)
                                  : QPalette().color(QPalette::Active, QPalette::Button);
    pal.setColor(QPalette::Active, QPalette::Base, colour);
    pal.setColor(QPalette::Inactive, QPalette::Base, colour);
    pal.setColor(QPalette::Disabled, QPalette::Base, colour);
    edit->setPalette(pal);
}

void CalcWidgets::centreOnScreen(QWidget *window)
{
    QScreen *screen = window->parentWidget() ? window->parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = window->frameGeometry().size().expandedTo(window->size());
    window->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

} // namespace calvex

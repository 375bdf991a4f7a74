#include "app/calculators/CalcWidgets.h"

#include "engine/calculators/CalcFormat.h"

#include <QGuiApplication>
#include <QLabel>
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

namespace {
const char kProblem[] = "calvexInputProblem";
}

void CalcWidgets::setProblem(QLineEdit *edit, const QString &reason)
{
    if (reason == edit->property(kProblem).toString())
        return;
    edit->setProperty(kProblem, reason);
    edit->setStyleSheet(reason.isEmpty() ? QString() : QStringLiteral("QLineEdit { background-color: #ffc8c8; }"));
    edit->setToolTip(reason);
}

bool CalcWidgets::hasProblem(const QLineEdit *edit)
{
    return !edit->property(kProblem).toString().isEmpty();
}

QString CalcWidgets::checkFields(std::initializer_list<QLineEdit *> fields, bool negativeAllowed)
{
    QString first;
    for (QLineEdit *edit : fields) {
        const QString reason = CalcFormat::inputProblem(edit->text(), negativeAllowed);
        setProblem(edit, reason);
        if (first.isEmpty() && !reason.isEmpty())
            first = edit->accessibleName() + QStringLiteral("：") + reason;
    }
    return first;
}

QLabel *CalcWidgets::hintLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(0xC0, 0, 0));
    label->setPalette(pal);
    return label;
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

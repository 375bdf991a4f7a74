#include "app/shell/MessageBoxes.h"

namespace calvex {

namespace {
MessageBoxes::Script *g_script = nullptr;

QMessageBox::StandardButton scripted(const QString &text, QMessageBox::StandardButton fallback)
{
    g_script->texts << text;
    return g_script->answers.isEmpty() ? fallback : g_script->answers.takeFirst();
}

QMessageBox::StandardButton show(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
                                 QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(box.exec());
}
} // namespace

void MessageBoxes::setScript(Script *script)
{
    g_script = script;
}

MessageBoxes::Script *MessageBoxes::script()
{
    return g_script;
}

void MessageBoxes::information(QWidget *parent, const QString &text, const QString &title)
{
    if (g_script) {
        scripted(text, QMessageBox::Ok);
        return;
    }
    show(parent, QMessageBox::Information, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageBoxes::warning(QWidget *parent, const QString &text, const QString &title)
{
    if (g_script) {
        scripted(text, QMessageBox::Ok);
        return;
    }
    show(parent, QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageBoxes::plain(QWidget *parent, const QString &text)
{
    if (g_script) {
        scripted(text, QMessageBox::Ok);
        return;
    }
    show(parent, QMessageBox::NoIcon, QStringLiteral("Calvex工程量计算稿"), text, QMessageBox::Ok, QMessageBox::Ok);
}

bool MessageBoxes::question(QWidget *parent, const QString &text, const QString &title)
{
    if (g_script)
        return scripted(text, QMessageBox::No) == QMessageBox::Yes;
    return show(parent, QMessageBox::Information, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
}

QMessageBox::StandardButton MessageBoxes::questionYesNoCancel(QWidget *parent, const QString &text, const QString &title)
{
    if (g_script)
        return scripted(text, QMessageBox::Cancel);
    return show(parent, QMessageBox::Warning, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                QMessageBox::Yes);
}

} // namespace calvex

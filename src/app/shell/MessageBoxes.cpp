#include "app/shell/MessageBoxes.h"

#include <QAbstractButton>
#include <utility>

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
    // The buttons read as the program's users know them, without the catalogue's "(&Y)" marks.
    const std::pair<QMessageBox::StandardButton, const char16_t *> texts[] = {
        {QMessageBox::Yes, u"是"}, {QMessageBox::No, u"否"}, {QMessageBox::Cancel, u"取消"}, {QMessageBox::Ok, u"确定"}};
    for (const auto &[button, caption] : texts)
        if (QAbstractButton *b = box.button(button))
            b->setText(QString::fromUtf16(caption));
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

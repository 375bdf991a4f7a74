/*
 * Shows the program's message boxes with Chinese button captions, or, while a Script is set,
 * records each text and title and returns a scripted answer without showing anything. Every public
 * call checks the shared script pointer first and then goes to show. The exception is
 * questionWhileTyping, which builds its own box so that no key but Escape answers it.
 */
#include "app/shell/MessageBoxes.h"

#include <QAbstractButton>
#include <utility>
#include <QPushButton>
#include <QTimer>

namespace calvex {

namespace {
MessageBoxes::Script *g_script = nullptr;

// The fallback is what an empty answer list gives: Ok for messages, No for questions, Cancel for
// the three-way question.
QMessageBox::StandardButton scripted(const QString &text, QMessageBox::StandardButton fallback,
                                     const QString &title = QStringLiteral("提示"))
{
    g_script->texts << text;
    g_script->titles << title;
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
    // button() gives null for a standard button the box was not given, so only the buttons present
    // are relabelled.
    for (const auto &[button, caption] : texts)
        if (QAbstractButton *b = box.button(button))
            b->setText(QString::fromUtf16(caption));
    // For standard buttons exec returns the pressed button's value, which is cast back to the
    // enum.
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
        scripted(text, QMessageBox::Ok, title);
        return;
    }
    show(parent, QMessageBox::Information, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageBoxes::warning(QWidget *parent, const QString &text, const QString &title)
{
    if (g_script) {
        scripted(text, QMessageBox::Ok, title);
        return;
    }
    show(parent, QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void MessageBoxes::plain(QWidget *parent, const QString &text)
{
    if (g_script) {
        scripted(text, QMessageBox::Ok, QStringLiteral("Calvex工程量计算稿"));
        return;
    }
    show(parent, QMessageBox::NoIcon, QStringLiteral("Calvex工程量计算稿"), text, QMessageBox::Ok, QMessageBox::Ok);
}

bool MessageBoxes::question(QWidget *parent, const QString &text, const QString &title)
{
    if (g_script)
        return scripted(text, QMessageBox::No, title) == QMessageBox::Yes;
    // Anything but Yes, including a box closed without a choice, counts as false.
    return show(parent, QMessageBox::Information, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
}

QMessageBox::StandardButton MessageBoxes::questionYesNoCancel(QWidget *parent, const QString &text, const QString &title)
{
    if (g_script)
        return scripted(text, QMessageBox::Cancel, title);
    return show(parent, QMessageBox::Warning, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                QMessageBox::Yes);
}

bool MessageBoxes::questionWhileTyping(QWidget *parent, const QString &text, const QString &title)
{
    if (g_script)
        return scripted(text, QMessageBox::No, title) == QMessageBox::Yes;
    QMessageBox box(QMessageBox::Information, title, text, QMessageBox::NoButton, parent);
    QPushButton *yes = box.addButton(QStringLiteral("是"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("否"), QMessageBox::NoRole);
    // Neither button may become the default or the auto-default, so Enter in the box presses
    // nothing.
    for (QPushButton *b : {yes, no}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    box.setEscapeButton(no);
    box.setFocusPolicy(Qt::StrongFocus);
    // Once shown: the keys go to the box itself, where only Escape and Tab mean something.
    QTimer::singleShot(0, &box, [&box] { box.setFocus(Qt::OtherFocusReason); });
    box.exec();
    // Escape presses the escape button, so clickedButton is then no; only a click on yes returns
    // true.
    return box.clickedButton() == yes;
}

} // namespace calvex

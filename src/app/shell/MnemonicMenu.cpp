#include "app/shell/MnemonicMenu.h"

#include <QKeyEvent>

namespace calvex {

namespace {

// The letter after a single "&" of a caption ("&&" is a plain ampersand), upper-cased; null if none.
QChar mnemonicOf(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return text[i + 1].toUpper();
    }
    return {};
}

} // namespace

MnemonicMenu::MnemonicMenu(const QString &title, QWidget *parent)
    : QMenu(title, parent)
{
}

QList<QAction *> MnemonicMenu::itemsWithLetter(QChar letter) const
{
    QList<QAction *> found;
    const QChar wanted = letter.toUpper();
    for (QAction *a : actions())
        if (!a->isSeparator() && a->isVisible() && a->isEnabled() && mnemonicOf(a->text()) == wanted)
            found << a;
    return found;
}

void MnemonicMenu::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    const bool plain = !(event->modifiers() & ~(Qt::ShiftModifier | Qt::AltModifier | Qt::KeypadModifier));
    if (plain && text.size() == 1 && text[0].isLetterOrNumber()) {
        const QList<QAction *> items = itemsWithLetter(text[0]);
        if (!items.isEmpty()) {
            const qsizetype at = items.indexOf(activeAction());
            setActiveAction(items[(at + 1) % items.size()]);
            if (items.size() == 1) {
                // Chosen as Enter chooses the highlighted item (closing the menus, opening a submenu).
                QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QMenu::keyPressEvent(&enter);
            }
            event->accept();
            return;
        }
    }
    QMenu::keyPressEvent(event);
}

} // namespace calvex

#pragma once
// MnemonicMenu: a drop-down menu whose underlined letters reach every enabled item.
//
// Several items of a menu may carry the same letter (the captions are fixed). Pressing the letter
// then moves the highlight from one enabled item with it to the next, round and round; disabled
// items are passed over (a plain menu stops on one and never gets past it). When only one enabled
// item has the letter, the letter chooses it at once.
#include <QMenu>

namespace calvex {

class MnemonicMenu : public QMenu {
    Q_OBJECT
public:
    explicit MnemonicMenu(const QString &title, QWidget *parent = nullptr);

    // The enabled, visible items whose underlined letter is `letter` (any case), in menu order.
    QList<QAction *> itemsWithLetter(QChar letter) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace calvex

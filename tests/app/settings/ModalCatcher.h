#pragma once
// ModalCatcher: answers the modal windows a test opens. While it lives, every message box that
// becomes the active modal window is recorded (its text and the captions of its buttons) and closed
// with OK; any other modal window is handed to `other` (when set), which should close it. With
// CALVEX_SCREENSHOT_DIR set, each box is also saved there as box-N.png.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace calvex::test {

class ModalCatcher : public QObject {
public:
    explicit ModalCatcher(std::function<void(QWidget *)> other = {}) : m_other(std::move(other))
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalCatcher::poll);
        m_timer.start(10);
    }

    QStringList texts;
    QList<QStringList> buttons;

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == m_handled)
            return;
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            m_handled = box;
            texts << box->text();
            QStringList captions;
            for (QAbstractButton *b : box->buttons())
                captions << b->text();
            buttons << captions;
            const QString dir = qEnvironmentVariable("CALVEX_SCREENSHOT_DIR");
            if (!dir.isEmpty() && QDir().mkpath(dir))
                box->grab().save(QStringLiteral("%1/box-%2.png").arg(dir).arg(texts.size()));
            box->done(QMessageBox::Ok);
        } else if (m_other) {
            m_handled = modal;
            m_other(modal);
        }
    }

    std::function<void(QWidget *)> m_other;
    QPointer<QWidget> m_handled;
    QTimer m_timer;
};

} // namespace calvex::test

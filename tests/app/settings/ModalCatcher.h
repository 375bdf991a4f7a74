#pragma once
// ModalCatcher: answers the modal windows a test opens. While it lives, every message box that
// becomes the active modal window is recorded (its text) and closed with OK; any other modal window
// is handed to `other` (when set), which should close it.
#include <QApplication>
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

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == m_handled)
            return;
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            m_handled = box;
            texts << box->text();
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

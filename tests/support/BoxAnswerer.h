#pragma once
// BoxAnswerer: answers real message boxes the way a user does, for tests that need the real modal
// loop (activation, focus, keys). Each box that becomes the active modal window is recorded as it
// was shown (title, text, buttons, the default button, where the focus is, how many boxes are
// visible, a picture) and answered by clicking the button of the next role in `answers`. With
// `typeFirst` set, Enter, a letter and Space are typed into the box before it is answered, and the
// record tells whether the box was still open after them.
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace calvex::test {

struct SeenBox {
    QString title, text;
    QStringList buttons;
    bool hasDefault = false;
    bool focusOnButton = false;
    bool openAfterTyping = false;
    int visibleBoxes = 0;
    QImage picture;
    QString context; // what `describe` said at the moment the box came up
};

class BoxAnswerer : public QObject {
public:
    // `holdMs`: how long each box stays open before it is answered (time for other events to come).
    explicit BoxAnswerer(QList<QMessageBox::ButtonRole> answers, bool typeFirst = false, int holdMs = 0)
        : m_answers(std::move(answers)), m_typeFirst(typeFirst), m_holdMs(holdMs)
    {
        connect(&m_timer, &QTimer::timeout, this, &BoxAnswerer::poll);
        m_timer.start(20);
    }

    QList<SeenBox> seen;
    std::function<QString()> describe;
    // Runs right after a box is answered, while its modal loop is still ending.
    std::function<void()> afterAnswer;

    bool waitFor(int boxes, int timeoutMs = 10000)
    {
        return QTest::qWaitFor([&] { return seen.size() >= boxes; }, timeoutMs);
    }

private:
    static int visibleBoxes()
    {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox *>(w) && w->isVisible())
                ++n;
        return n;
    }

    void poll()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || !box->isActiveWindow())
            return;
        if (box != m_handled) {
            m_handled = box;
            m_shown.start();
            record(box);
        }
        if (box->isVisible() && m_shown.elapsed() >= m_holdMs)
            answer(box);
    }

    void record(QMessageBox *box)
    {
        SeenBox s;
        s.title = box->windowTitle();
        s.text = box->text();
        for (QAbstractButton *b : box->buttons()) {
            s.buttons << b->text();
            if (auto *pb = qobject_cast<QPushButton *>(b); pb && pb->isDefault())
                s.hasDefault = true;
        }
        s.focusOnButton = qobject_cast<QAbstractButton *>(QApplication::focusWidget()) != nullptr;
        s.visibleBoxes = visibleBoxes();
        s.picture = box->grab().toImage();
        if (describe)
            s.context = describe();
        if (m_typeFirst) {
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : box;
            QTest::keyClick(target, Qt::Key_Return);
            QTest::keyClick(target, Qt::Key_Y);
            QTest::keyClick(target, Qt::Key_Space);
            s.openAfterTyping = box->isVisible() && QApplication::activeModalWidget() == box;
        }
        seen << s;
    }

    void answer(QMessageBox *box)
    {
        const QMessageBox::ButtonRole role = m_answers.isEmpty() ? QMessageBox::NoRole : m_answers.takeFirst();
        for (QAbstractButton *b : box->buttons())
            if (box->buttonRole(b) == role) {
                b->click();
                if (afterAnswer)
                    afterAnswer();
                return;
            }
        box->reject();
        if (afterAnswer)
            afterAnswer();
    }

    QList<QMessageBox::ButtonRole> m_answers;
    bool m_typeFirst;
    int m_holdMs;
    QElapsedTimer m_shown;
    QPointer<QMessageBox> m_handled;
    QTimer m_timer;
};

} // namespace calvex::test

#pragma once
// TFrmSplash: the start-up picture, a borderless 480 x 260 window centred on the screen. Its timer
// Timer1 (500 ms) switches itself off; start-up waits for that before the main window is created.
// While it exists the global FrmSplash refers to it; destroying it clears the reference.
#include <QPixmap>
#include <QWidget>

class QTimer;

namespace calvex {

class TFrmSplash : public QWidget {
    Q_OBJECT
public:
    explicit TFrmSplash(QWidget *parent = nullptr);
    ~TFrmSplash() override;

    QTimer *Timer1 = nullptr;
    bool waiting() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void Timer1Timer();
    QPixmap m_picture;
};

extern TFrmSplash *FrmSplash;

} // namespace calvex

#include "app/shell/TFrmSplash.h"

#include "app/shell/AppIcons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace calvex {

TFrmSplash *FrmSplash = nullptr;

TFrmSplash::TFrmSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setFixedSize(480, 260);
    m_picture = AppIcons::splashPicture(size());
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &TFrmSplash::Timer1Timer);
    Timer1->start();
    FrmSplash = this;
}

TFrmSplash::~TFrmSplash()
{
    if (FrmSplash == this)
        FrmSplash = nullptr;
}

bool TFrmSplash::waiting() const
{
    return Timer1->isActive();
}

void TFrmSplash::Timer1Timer()
{
    Timer1->stop();
}

void TFrmSplash::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
}

} // namespace calvex

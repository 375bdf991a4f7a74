#include "app/shell/ToolWindows.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>

namespace calvex::ToolWindows {

namespace {

// The property the X11 platform plugin reads a window's type from, and its value for a tool bar.
constexpr const char *kX11WindowType = "_q_xcb_wm_window_type";
constexpr int kX11ToolBar = 0x000008;

bool isToolWindow(const QWidget *w)
{
    const Qt::WindowType type = w->windowType();
    return w->isWindow() && (type == Qt::Dialog || type == Qt::Tool) && !w->isModal()
        && qobject_cast<const QMainWindow *>(w->parentWidget());
}

class HintWatch : public QObject {
public:
    using QObject::QObject;

protected:
    // The show event comes after the native window is made and before it is mapped: the window
    // manager sees the type from the start.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        QWindow *handle = w->windowHandle();
        if (!handle || !isToolWindow(w) || handle->property(kX11WindowType).toInt() == kX11ToolBar)
            return false;
        handle->setProperty(kX11WindowType, kX11ToolBar);
        // The plugin reads the type again when the flags change.
        const Qt::WindowFlags flags = handle->flags();
        handle->setFlags(flags ^ Qt::WindowDoesNotAcceptFocus);
        handle->setFlags(flags);
        return false;
    }
};

} // namespace

void installWindowManagerHints()
{
    static HintWatch *watch = nullptr;
    if (watch || !qApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    watch = new HintWatch(qApp);
    qApp->installEventFilter(watch);
}

} // namespace calvex::ToolWindows

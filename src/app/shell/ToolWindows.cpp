#include "app/shell/ToolWindows.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>

namespace calvex::ToolWindows {

namespace {

// The property the X11 platform plugin reads a window's type from, and its value for a tool bar.
constexpr const char *kX11WindowType = "_q_xcb_wm_window_type";
constexpr int kX11ToolBar = 0x000008;

// A dialog that belongs to a window of the program (modal ones included: the file dialogs, message
// boxes, the library and formula editors). Minimising one would take the window it belongs to with it.
bool isOwnedDialog(const QWidget *w)
{
    return w->isWindow() && w->windowType() == Qt::Dialog && w->parentWidget();
}

bool isToolWindow(const QWidget *w)
{
    const Qt::WindowType type = w->windowType();
    return w->isWindow() && (type == Qt::Dialog || type == Qt::Tool) && !w->isModal()
        && qobject_cast<const QMainWindow *>(w->parentWidget());
}

class HintWatch : public QObject {
public:
    using QObject::QObject;

    // Gives the native window a type for the window manager; the platform plugin reads it again when
    // the flags change.
    static void setType(QWindow *handle, int type)
    {
        if (handle->property(kX11WindowType).toInt() == type)
            return;
        handle->setProperty(kX11WindowType, type);
        const Qt::WindowFlags flags = handle->flags();
        handle->setFlags(flags ^ Qt::WindowDoesNotAcceptFocus);
        handle->setFlags(flags);
    }

protected:
    // The show event comes after the native window is made and before it is mapped: the window
    // manager sees the type from the start.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        QWindow *handle = w->windowHandle();
        if (!handle)
            return false;
        if (isToolWindow(w) || isOwnedDialog(w))
            setType(handle, kX11ToolBar);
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

#pragma once
// ToolWindows: how the modeless single-instance tool windows sit beside the main window.
//
// They are owned by the main window (their parent) and have the dialog or tool window type, which
// makes them transient for it: the window manager keeps them above the main window, so a click into
// the sheet does not bury them behind the maximised frame. They carry a title bar with a close button
// only: no minimise button (a window manager minimises a transient window together with the window it
// belongs to, which would hide the whole program) and no maximise button (a tool window keeps the
// size it was made for). They open inside the main window's workspace, below its menus and tool bars.
#include <QMainWindow>
#include <QWidget>
#include <algorithm>

namespace calvex::ToolWindows {

// Window flags of an owned tool window of the dialog type; extra hints are added.
constexpr Qt::WindowFlags ownedFlags(Qt::WindowFlags extra = {})
{
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint | extra;
}

// The same for the small palettes (symbols, keypad, format bar): the tool window type.
constexpr Qt::WindowFlags paletteFlags(Qt::WindowFlags extra = {})
{
    return Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | extra;
}

// Where a tool window of the given frame size opens: over the top right corner of the main window's
// workspace, `margin` pixels in, so that it covers neither the menus and tool bars nor the sheet's
// row numbers.
inline QPoint workspacePlacement(const QWidget *mainWindow, const QSize &frameSize, int margin = 8)
{
    const auto *frame = qobject_cast<const QMainWindow *>(mainWindow);
    const QWidget *area = frame && frame->centralWidget() ? frame->centralWidget() : mainWindow;
    if (!area)
        return {};
    const QPoint topRight = area->mapToGlobal(QPoint(area->width(), 0));
    return {std::max(area->mapToGlobal(QPoint(0, 0)).x(), topRight.x() - frameSize.width() - margin),
            topRight.y() + margin};
}

// Moves a tool window about to be shown to workspacePlacement(). Until a window is shown its frame
// is not known and a move places its inside; the window manager's frame is then taken to be as
// wide as the main window's own, so that the title bar, too, stays below the tool bars.
inline void moveIntoWorkspace(QWidget *window, const QWidget *mainWindow)
{
    if (!window || !mainWindow)
        return;
    QSize frameSize = window->frameGeometry().size();
    QPoint offset;
    if (!window->isVisible()) {
        const QRect outer = mainWindow->frameGeometry(), inner = mainWindow->geometry();
        offset = inner.topLeft() - outer.topLeft();
        frameSize += QSize(outer.width() - inner.width(), outer.height() - inner.height());
    }
    window->move(workspacePlacement(mainWindow, frameSize) + offset);
}

// Under X11 tells the window manager, for every tool window (a modeless window the main window
// owns) and every other dialog a window owns (modal ones included), that it is a tool bar of the
// program: window managers that let a window's buttons be removed only by its type (openbox) then
// offer neither minimise (minimising an owned window hides the whole program, behind a modal dialog
// that still holds the input) nor maximise for it; it stays resizable by its edges. Installed once by
// the main window; nothing happens on other platforms.
void installWindowManagerHints();

// Brings an open single-instance window back when its command is chosen again: out of the minimised
// state and to the front, taking the keyboard focus unless activate is false.
inline void restore(QWidget *window, bool activate = true)
{
    if (!window)
        return;
    window->showNormal();
    window->raise();
    if (activate)
        window->activateWindow();
}

} // namespace calvex::ToolWindows

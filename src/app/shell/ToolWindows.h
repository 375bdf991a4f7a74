#pragma once
// ToolWindows: how the modeless single-instance tool windows sit beside the main window.
//
// They are owned by the main window (their parent) and have the dialog window type, which makes them
// transient for it: the window manager keeps them above the main window, so a click into the sheet
// does not bury them behind the maximised frame. They keep title bar, minimise and close buttons.
#include <QWidget>

namespace calvex::ToolWindows {

// Window flags of an owned tool window; extra hints are added to the usual title-bar buttons.
constexpr Qt::WindowFlags ownedFlags(Qt::WindowFlags extra = {})
{
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | extra;
}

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

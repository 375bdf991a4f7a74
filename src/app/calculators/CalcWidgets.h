#pragma once
// Small helpers shared by the calculator windows: the info-tip background of result fields, the
// button-face look of a disabled input, placing a window in the middle of the screen, and the
// single-instance show of the modeless tool windows.
#include <QPointer>
#include <QWidget>

class QLineEdit;

namespace calvex {

class CalcWidgets
{
public:
    // Result fields are drawn on the info-tip background.
    static void setInfoTip(QLineEdit *edit);
    // An input that is on draws on the window colour, one that is off on the button face.
    static void setInputEnabled(QLineEdit *edit, bool enabled);
    static void centreOnScreen(QWidget *window);
    // Shows the one window kept in ref, creating it with make() when there is none; a window that
    // exists is brought back to its normal size and to the front.
    template <typename T, typename Make>
    static void showSingle(QPointer<T> &ref, Make make)
    {
        if (!ref) {
            ref = make();
            ref->setAttribute(Qt::WA_DeleteOnClose);
            centreOnScreen(ref);
        }
        ref->showNormal();
        ref->raise();
        ref->activateWindow();
    }
};

} // namespace calvex

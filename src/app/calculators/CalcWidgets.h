#pragma once
// Small helpers shared by the calculator windows: the info-tip background of result fields, the
// button-face look of a disabled input, the red mark and hint of an input the calculation cannot
// use, placing a window in the middle of the screen, and the single-instance show of the modeless
// tool windows.
#include <QPointer>
#include <QWidget>

#include <initializer_list>

class QLabel;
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

    // Marks an input red with reason as its tool tip; an empty reason takes the mark off.
    static void setProblem(QLineEdit *edit, const QString &reason);
    static bool hasProblem(const QLineEdit *edit);
    // Checks and marks each field (CalcFormat::inputProblem) and returns the first problem found
    // as "label：reason", the label being the field's accessible name, or an empty text.
    static QString checkFields(std::initializer_list<QLineEdit *> fields, bool negativeAllowed);
    // The red line under a calculator's fields that says why a result is not shown.
    static QLabel *hintLabel(QWidget *parent);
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

#pragma once
// The municipal calculator: a modeless, single-instance tool window with the road-corner
// calculation. Every key released in the radius or angle field and every choice of crossing
// recomputes the corner area and the kerb length; the angle field shows only for oblique crossings
// and keeps its text while hidden.
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace calvex {

class TFrmSZCalc : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmSZCalc(QWidget *parent = nullptr);

    // Shows the one window, creating it when there is none and restoring it otherwise.
    static void showCalculator(QWidget *mainWindow);
    static TFrmSZCalc *instance();

    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QLineEdit *TxtVar1 = nullptr;
    QLabel *LblCS2 = nullptr;
    QLineEdit *TxtVar2 = nullptr;
    QLineEdit *TxtMJ = nullptr;
    QLineEdit *TxtLD = nullptr;
    QPushButton *Btncancel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void RadioButtonClick();
    void recalc();

    static QPointer<TFrmSZCalc> s_instance;
};

} // namespace calvex

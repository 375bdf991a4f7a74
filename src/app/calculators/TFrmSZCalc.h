#pragma once
// The municipal calculator: a modeless, single-instance tool window with the road-corner
// calculation. Every key released in the radius or angle field and every choice of crossing
// recomputes the corner area and the kerb length; the angle field shows only for oblique crossings
// and keeps its text while hidden. A radius or angle that is not a number, is negative, or an angle
// of 180 degrees or more, is marked red and no result is shown.
#include "app/calc/ActiveSheetLink.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace calvex {

class DraftButton;

class TFrmSZCalc : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmSZCalc(QWidget *parent = nullptr);

    // Shows the one window, creating it when there is none and restoring it otherwise.
    static void showCalculator(QWidget *mainWindow, const ActiveSheetLink &link = {});
    // The sheet 写入计算稿 writes into.
    void setSheetLink(const ActiveSheetLink &link);
    static TFrmSZCalc *instance();

    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QLineEdit *TxtVar1 = nullptr;
    QLabel *LblCS2 = nullptr;
    QLineEdit *TxtVar2 = nullptr;
    QLineEdit *TxtMJ = nullptr;
    QLineEdit *TxtLD = nullptr;
    QPushButton *Btncancel = nullptr;
    QLabel *LblHint = nullptr; // why no result is shown
    DraftButton *BtnDraft = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void RadioButtonClick();
    void recalc();
    void BtnDraftClick();

    static QPointer<TFrmSZCalc> s_instance;
};

} // namespace calvex

#pragma once
// The earthwork calculator: a modal dialog, created for each use, that computes the excavated
// volume of a rectangular or round foundation pit and its wet and dry parts, and proposes the side
// slope from soil class, excavation method and depth. Results stay in the dialog's fields.
#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace calvex {

class TFrmEarthwork : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmEarthwork(QWidget *parent = nullptr);

    // Opens the dialog modally over mainWindow and frees it when it closes.
    static void showCalculator(QWidget *mainWindow);

    QLineEdit *TxtWidth = nullptr;
    QLineEdit *TxtGDepth = nullptr;
    QLineEdit *TxtSDepth = nullptr;
    QLineEdit *TxtKLength = nullptr;
    QLineEdit *TxtKWith = nullptr;
    QComboBox *CBoxType = nullptr;
    QComboBox *CBoxConst = nullptr;
    QRadioButton *RBtnPower = nullptr;
    QRadioButton *RBtnRound = nullptr;
    QLineEdit *TxtPI = nullptr;
    QLineEdit *TxtUp = nullptr;
    QLineEdit *TxtDown = nullptr;
    QLineEdit *TxtLeft = nullptr;
    QLineEdit *TxtRight = nullptr;
    QLineEdit *Txtbulk = nullptr;
    QLineEdit *TxtSbulk = nullptr;
    QLineEdit *TxtGbulk = nullptr;
    QLabel *LblFormula = nullptr;
    QPushButton *BtnCalc = nullptr;
    QPushButton *BtnClear = nullptr;

private:
    void BtnCalcClick();
    void BtnClearClick();
    void CBoxTypeChange();
    void CBoxConstChange();
    void TxtGDepthChange(const QString &text);
    void RBtnShapeClick();
    void proposeSlope(const QString &depthText);
};

} // namespace calvex

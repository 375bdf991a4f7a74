#pragma once
// The earthwork calculator: a modal dialog, created for each use, that computes the excavated
// volume of a rectangular or round foundation pit and its wet and dry parts, and proposes the side
// slope from soil class, excavation method and depth. Results stay in the dialog's fields. An input
// that is not a number, or a negative length or depth, is marked red and no result is shown.
// 写入计算稿 writes the results with their formulas into the active sheet.
#include "app/calc/ActiveSheetLink.h"
#include "engine/calculators/EarthworkCalc.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace calvex {

class DraftButton;

class TFrmEarthwork : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmEarthwork(QWidget *parent = nullptr);

    // Opens the dialog modally over mainWindow and frees it when it closes.
    static void showCalculator(QWidget *mainWindow, const ActiveSheetLink &link = {});
    // The sheet 写入计算稿 writes into.
    void setSheetLink(const ActiveSheetLink &link);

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
    QLabel *LblHint = nullptr; // why no result is shown
    QPushButton *BtnCalc = nullptr;
    QPushButton *BtnClear = nullptr;
    DraftButton *BtnDraft = nullptr;

private:
    void BtnCalcClick();
    void BtnClearClick();
    // Computes and writes the results with their formulas into the active sheet.
    void BtnDraftClick();
    // Checks the inputs and fills the results; false, with the fields marked, when an input cannot
    // be used. The input and result go to used and result.
    bool compute(EarthworkCalc::Input *used = nullptr, EarthworkCalc::Result *result = nullptr);
    void CBoxTypeChange();
    void CBoxConstChange();
    void TxtGDepthChange(const QString &text);
    void RBtnShapeClick();
    void proposeSlope(const QString &depthText);
    QList<QLineEdit *> inputs() const;
};

} // namespace calvex

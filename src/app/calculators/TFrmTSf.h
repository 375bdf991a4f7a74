#pragma once
// Soil volume conversion: a modeless, single-instance tool window. A key released in one of the
// four volume fields converts that volume into the other three states with the factors the grid
// holds at that moment, unless the field still shows the figure this window derived into it (a Tab
// released in the next field typed nothing there): the field typed last keeps what was typed; choosing a region writes its prescribed table into the grid. The grid stays
// editable, so a user can convert with factors of their own. A volume that is not a number is marked
// red and the other fields stay empty.
#include "app/calc/ActiveSheetLink.h"

#include <QPointer>
#include <QWidget>

class QButtonGroup;
class QLabel;
class QLineEdit;

namespace calvex {

class CalcStringGrid;
class DraftButton;

class TFrmTSf : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmTSf(QWidget *parent = nullptr);

    // Shows the one window, creating it when there is none and restoring it otherwise.
    static void showCalculator(QWidget *mainWindow, const ActiveSheetLink &link = {});
    // The sheet 写入计算稿 writes into.
    void setSheetLink(const ActiveSheetLink &link);
    static TFrmTSf *instance();

    QButtonGroup *RadioGroup1 = nullptr;
    QLineEdit *TxtTMS = nullptr;
    QLineEdit *TxtXF = nullptr;
    QLineEdit *TxtHS = nullptr;
    QLineEdit *TxtST = nullptr;
    CalcStringGrid *FGrid = nullptr;
    QLabel *LblHint = nullptr; // why no conversion is shown
    DraftButton *BtnDraft = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void RadioGroup1Click(int region);
    void convertFrom(int state);
    QLineEdit *field(int state) const;
    // Writes the last conversion, one row per converted state, into the active sheet.
    void BtnDraftClick();

    int m_from = -1; // the state last converted from
    QString m_derived[4]; // the texts the last conversion wrote, by state

    static QPointer<TFrmTSf> s_instance;
};

} // namespace calvex

#pragma once
// TFrmTotalVar: the summary-item window "变量汇总", modal and created per use. It lists what the
// active document's subtotal rows already hold: one block per SUB (or SUN) row, opened by a lime
// heading row with the row's item name, or the SUJ rows themselves. Built at creation (SUB items) and
// again at every click of a radio button.
#include "app/reports/SummaryGridWindow.h"
#include "engine/reports/SummaryReports.h"

class QRadioButton;

namespace calvex {

class TFrmTotalVar : public SummaryGridWindow {
    Q_OBJECT
public:
    TFrmTotalVar(const ActiveDocumentLink &link, QWidget *parent = nullptr);

    // MenVarSum: creates the window, shows it modally and frees it when it closes.
    static void showFor(QWidget *mainWindow, const ActiveDocumentLink &link);

    QRadioButton *RadBtnSUB = nullptr;
    QRadioButton *RadBtnSUN = nullptr;
    QRadioButton *RadBtnSUJ = nullptr;

    void RadBtnSUBClick();
    void RadBtnSUNClick();
    void RadBtnSUJClick();

private:
    void build(SummaryReports::SubtotalKind kind);
};

} // namespace calvex

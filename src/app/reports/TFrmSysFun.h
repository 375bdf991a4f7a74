#pragma once
// 工程变量明细: the variables of the active draft, where each is defined and which rows use it, with the
// unused variables and the undefined names below. Rebuilt by 刷新 and whenever the window is
// activated, so it follows the edits; double-clicking a line goes to its row in the draft. Printing,
// preview and export as the other report windows.
#include "app/reports/SummaryGridWindow.h"

#include <QPointer>

class QPushButton;

namespace calvex {

class TFrmSysFun : public SummaryGridWindow
{
    Q_OBJECT
public:
    TFrmSysFun(const ActiveDocumentLink &link, QWidget *parent);
    static void showFor(QWidget *mainWindow, const ActiveDocumentLink &link);
    static TFrmSysFun *instance();

    // Lists the active document's variables again; false while none is open.
    bool refresh();
    // Goes to the sheet row of a report line; false when the line names none.
    bool goToRow(int reportRow);

    QPushButton *BtnRefresh = nullptr;

protected:
    bool cellCanEdit(int, int) override { return false; }
    bool event(QEvent *event) override;

private:
    ActiveDocumentLink m_link;
    static QPointer<TFrmSysFun> s_instance;
};

} // namespace calvex

#pragma once
// TFrmTotal: the direct cost analysis window "直接费剖析", modal, fixed in size, built once when it is
// created. It lists the priced rows and the chapter headings of the active document's sheet with the
// grand total "合   计" at the foot (rounded to two decimals after every addition). A 合价 that is not
// a number counts as 0; the window still opens and one message names the rows concerned.
#include "app/reports/SummaryGridWindow.h"

namespace calvex {

class TFrmTotal : public SummaryGridWindow {
    Q_OBJECT
public:
    TFrmTotal(const ActiveDocumentLink &link, QWidget *parent = nullptr);

    // MenZjf: creates the window, shows it modally and frees it when it closes.
    static void showFor(QWidget *mainWindow, const ActiveDocumentLink &link);

    // The message about 合价 cells that are not numbers; empty when every one was read.
    QString unreadableMessage() const { return m_unreadable; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_unreadable;
    bool m_told = false;
};

} // namespace calvex

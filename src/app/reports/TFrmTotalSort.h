#pragma once
// TFrmTotalSort: the classified summary window "分类汇总", a modeless single instance. It groups the
// ordinary rows of the active document's sheet by item name, part or quota code and adds up their
// quantities. It is built at creation and again at every click of a grouping button, each time from
// the document that is active then; nothing else rebuilds it, and restoring the window keeps what it
// shows. With no document open a grouping button leaves the header row alone.
#include "app/reports/SummaryGridWindow.h"
#include "engine/reports/SummaryReports.h"

#include <QPointer>

class QMenu;
class QRadioButton;

namespace calvex {

class TFrmTotalSort : public SummaryGridWindow {
    Q_OBJECT
public:
    TFrmTotalSort(const ActiveDocumentLink &link, QWidget *parent = nullptr);

    // MenSumTotal / PMenSortSum: restores the window when it exists, otherwise creates and shows it.
    static TFrmTotalSort *showFor(QWidget *mainWindow, const ActiveDocumentLink &link);
    static TFrmTotalSort *instance() { return s_instance; }

    QRadioButton *RBtnName = nullptr;
    QRadioButton *RBtnBw = nullptr;
    QRadioButton *RBtnDebh = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *N1 = nullptr;

    void RBtnNameClick();
    void RBtnBwClick();
    void RBtnDebhClick();
    void N1Click();

private:
    void build(SummaryReports::Grouping grouping);

    static QPointer<TFrmTotalSort> s_instance;
};

} // namespace calvex

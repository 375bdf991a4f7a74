#pragma once
// TFrmVarSum: the variable list "变量列表", modeless and single-instance. It lists the variables of the
// active document once, when it is created: one row per name at the name's last row, with the number
// of rows defining exactly that name and the sum of their quantities. "插入计算稿(&I)" inserts, at the
// top of the sheet's selection, one row per selected list row — item name, "sum(name)", unit — in list
// order; each inserted formula is evaluated by the sheet's rules.
#include "app/calc/ActiveSheetLink.h"

#include <QPointer>
#include <QWidget>

class QPushButton;
class QTabWidget;
class QTableWidget;

namespace calvex {

class Sheet;

class TFrmVarSum : public QWidget {
    Q_OBJECT
public:
    enum Column { ColName, ColVariable, ColCount, ColTotal, ColUnit };

    explicit TFrmVarSum(const ActiveSheetLink &link, QWidget *parent = nullptr);

    // The 变量列表 command: restores the open window, or creates one listing the active document.
    static TFrmVarSum *showFor(QWidget *mainWindow, const ActiveSheetLink &link);
    static TFrmVarSum *instance() { return s_instance; }

    QTabWidget *PageControl1 = nullptr;
    QTableWidget *GridVar = nullptr;
    QPushButton *BtnSelectAll = nullptr;
    QPushButton *BtnInsert = nullptr;
    QPushButton *BtnClose = nullptr;

    void fill(const Sheet &sheet);
    void BtnSelectAllClick();
    void BtnInsertClick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    ActiveSheetLink m_link;
    static QPointer<TFrmVarSum> s_instance;
};

} // namespace calvex

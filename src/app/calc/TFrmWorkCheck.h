#pragma once
// TFrmWorkCheck: the document check "文档检查", a modeless single-instance window with a read-only
// report of the active document: rows, variables, subtotal rows and failed formulas, one coloured line
// each. The report is written once, when the window is created; showing it again only restores it.
#include "app/calc/ActiveSheetLink.h"

#include <QPointer>
#include <QWidget>

class QPushButton;
class QTextEdit;

namespace calvex {

class Sheet;

class TFrmWorkCheck : public QWidget {
    Q_OBJECT
public:
    explicit TFrmWorkCheck(QWidget *parent = nullptr);

    // The 文档检查 command: restores the open window, or creates one reporting on the active document.
    // Returns nullptr when no document is open.
    static TFrmWorkCheck *showFor(QWidget *mainWindow, const ActiveSheetLink &link);
    static TFrmWorkCheck *instance() { return s_instance; }

    QTextEdit *RichEditInfo = nullptr;
    QPushButton *BtnClose = nullptr;

    // Appends the report lines of `sheet` to the box.
    void writeReport(const Sheet &sheet);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_appended = false;
    static QPointer<TFrmWorkCheck> s_instance;
};

} // namespace calvex

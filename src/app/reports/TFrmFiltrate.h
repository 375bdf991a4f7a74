#pragma once
// TFrmFiltrate: the auto filter "筛选", a modeless single-instance tool window. It hides every data row
// of the active document whose item name, part or variable differs from the chosen value (exact
// comparison), shows them all again for "(全部显示)", and shows every row of the then active document
// again when it closes. With no document open its actions do nothing.
#include "app/reports/ActiveDocumentLink.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QPushButton;

namespace calvex {

class TFrmFiltrate : public QWidget {
    Q_OBJECT
public:
    TFrmFiltrate(const ActiveDocumentLink &link, QWidget *parent = nullptr);

    // MenFiltrate: restores the window when it exists, otherwise creates and shows it.
    static TFrmFiltrate *showFor(QWidget *mainWindow, const ActiveDocumentLink &link);
    static TFrmFiltrate *instance() { return s_instance; }

    QComboBox *ComBoxCol = nullptr;
    QComboBox *ComBoxText = nullptr;
    QPushButton *BtnFiltrate = nullptr;

    void ComBoxColChange();
    void BtnFiltrateClick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    ActiveDocumentLink m_link;
    static QPointer<TFrmFiltrate> s_instance;
};

} // namespace calvex

#include "app/reports/TFrmSysFun.h"

#include "engine/calc/VariableDetails.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetDocument.h"
#include "grid/SheetGrid.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

namespace calvex {

QPointer<TFrmSysFun> TFrmSysFun::s_instance;

namespace {
const SummaryGridWindow::PrintLayout kLayout{QStringLiteral("工程变量明细"), 15, 10, 10, 10, 15, 8, false, -1};
} // namespace

TFrmSysFun::TFrmSysFun(const ActiveDocumentLink &link, QWidget *parent)
    : SummaryGridWindow(link, kLayout, false, parent), m_link(link)
{
    setObjectName(QStringLiteral("FrmSysFun"));
    setWindowTitle(QStringLiteral("工程变量明细"));
    setAttribute(Qt::WA_DeleteOnClose);
    BtnRefresh = new QPushButton(QStringLiteral("刷新(&R)"), this);
    BtnRefresh->setAutoDefault(false);
    auto *row = new QHBoxLayout;
    row->addWidget(BtnRefresh);
    row->addStretch();
    controlsLayout()->addLayout(row);
    connect(BtnRefresh, &QPushButton::clicked, this, &TFrmSysFun::refresh);
    connect(SumGrid, &SheetGrid::cellDoubleClicked, this, [this](int, int row) { goToRow(row); });
    SumGrid->setColumnWordWrap(4, true);
    resize(820, 520);
}

void TFrmSysFun::showFor(QWidget *mainWindow, const ActiveDocumentLink &link)
{
    if (!s_instance) {
        s_instance = new TFrmSysFun(link, mainWindow);
        s_instance->centreOnScreen();
    }
    s_instance->refresh();
    s_instance->show();
    s_instance->raise();
    s_instance->activateWindow();
}

TFrmSysFun *TFrmSysFun::instance()
{
    return s_instance;
}

bool TFrmSysFun::refresh()
{
    SheetDocument *doc = m_link.document();
    if (!doc)
        return false;
    showReport(VariableDetails::collect(doc->sheet()).reportGrid(), &doc->sheet());
    return true;
}

bool TFrmSysFun::goToRow(int reportRow)
{
    const int row = VariableDetails::rowOf(report(), reportRow);
    if (row < 1 || !m_link.showCell)
        return false;
    m_link.showCell(Col::Formula, row);
    return true;
}

bool TFrmSysFun::event(QEvent *event)
{
    // Coming back from the draft, the list shows it as it stands now.
    if (event->type() == QEvent::WindowActivate)
        refresh();
    return SummaryGridWindow::event(event);
}

} // namespace calvex

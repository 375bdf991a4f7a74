#include "app/reports/TFrmTotalSort.h"

#include "engine/sheet/SheetDocument.h"
#include "grid/SheetGrid.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QRadioButton>
#include <QVBoxLayout>

namespace calvex {

QPointer<TFrmTotalSort> TFrmTotalSort::s_instance;

namespace {
const SummaryGridWindow::PrintLayout kLayout{QStringLiteral("工程量汇总表"), 15, 10, 10, 10, 15, 8, true, 1};
}

TFrmTotalSort::TFrmTotalSort(const ActiveDocumentLink &link, QWidget *parent)
    : SummaryGridWindow(link, kLayout, true, parent)
{
    setWindowTitle(QStringLiteral("分类汇总"));
    resize(618, 613);

    // The captions carry ASCII double quotes around the column name.
    RBtnName = new QRadioButton(QStringLiteral("按\"项目名称\"汇总"), this);
    RBtnBw = new QRadioButton(QStringLiteral("按\"部位\"汇总"), this);
    RBtnDebh = new QRadioButton(QStringLiteral("按\"定额编号\"汇总"), this);
    RBtnName->setChecked(true);
    auto *row = new QHBoxLayout;
    row->addWidget(RBtnName);
    row->addSpacing(16);
    row->addWidget(RBtnBw);
    row->addSpacing(16);
    row->addWidget(RBtnDebh);
    row->addStretch();
    controlsLayout()->addLayout(row);
    connect(RBtnName, &QRadioButton::clicked, this, &TFrmTotalSort::RBtnNameClick);
    connect(RBtnBw, &QRadioButton::clicked, this, &TFrmTotalSort::RBtnBwClick);
    connect(RBtnDebh, &QRadioButton::clicked, this, &TFrmTotalSort::RBtnDebhClick);

    PopupMenu1 = new QMenu(this);
    N1 = PopupMenu1->addAction(QStringLiteral("按“项目名称”排序"));
    connect(N1, &QAction::triggered, this, &TFrmTotalSort::N1Click);
    connect(SumGrid, &SheetGrid::contextMenuRequested, this, [this](const QPoint &pos) { PopupMenu1->popup(pos); });

    build(SummaryReports::Grouping::ByName);
}

TFrmTotalSort *TFrmTotalSort::showFor(QWidget *mainWindow, const ActiveDocumentLink &link)
{
    if (s_instance) {
        s_instance->showNormal();
        s_instance->raise();
        s_instance->activateWindow();
        return s_instance;
    }
    auto *window = new TFrmTotalSort(link, mainWindow);
    window->setAttribute(Qt::WA_DeleteOnClose);
    s_instance = window;
    window->centreOnScreen();
    window->show();
    return window;
}

void TFrmTotalSort::build(SummaryReports::Grouping grouping)
{
    const SheetDocument *doc = activeDocument();
    if (!doc) {
        showReport(SummaryReports::summaryGrid(), nullptr);
        return;
    }
    showReport(SummaryReports::classifiedSummary(doc->sheet(), grouping, host()), &doc->sheet());
}

void TFrmTotalSort::RBtnNameClick()
{
    build(SummaryReports::Grouping::ByName);
}

void TFrmTotalSort::RBtnBwClick()
{
    build(SummaryReports::Grouping::ByPart);
}

void TFrmTotalSort::RBtnDebhClick()
{
    build(SummaryReports::Grouping::ByCode);
}

void TFrmTotalSort::N1Click()
{
    SummaryReports::sortByName(reportRef());
}

} // namespace calvex

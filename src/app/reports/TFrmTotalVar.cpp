#include "app/reports/TFrmTotalVar.h"

#include "engine/sheet/SheetDocument.h"

#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace calvex {

namespace {
const SummaryGridWindow::PrintLayout kLayout{QStringLiteral("工程量汇总表"), 15, 10, 10, 10, 15, 8, false, 2};
constexpr int kRowHeight = 20;
}

TFrmTotalVar::TFrmTotalVar(const ActiveDocumentLink &link, QWidget *parent)
    : SummaryGridWindow(link, kLayout, true, parent)
{
    setWindowTitle(QStringLiteral("变量汇总"));
    resize(675, 687);

    RadBtnSUB = new QRadioButton(QStringLiteral("提取SUB汇总项"), this);
    RadBtnSUN = new QRadioButton(QStringLiteral("提取SUN汇总项"), this);
    RadBtnSUJ = new QRadioButton(QStringLiteral("提取SUJ汇总项"), this);
    RadBtnSUB->setChecked(true);
    auto *row = new QHBoxLayout;
    row->addWidget(RadBtnSUB);
    row->addSpacing(16);
    row->addWidget(RadBtnSUN);
    row->addSpacing(16);
    row->addWidget(RadBtnSUJ);
    row->addStretch();
    controlsLayout()->addLayout(row);
    connect(RadBtnSUB, &QRadioButton::clicked, this, &TFrmTotalVar::RadBtnSUBClick);
    connect(RadBtnSUN, &QRadioButton::clicked, this, &TFrmTotalVar::RadBtnSUNClick);
    connect(RadBtnSUJ, &QRadioButton::clicked, this, &TFrmTotalVar::RadBtnSUJClick);

    build(SummaryReports::SubtotalKind::SUB);
}

void TFrmTotalVar::showFor(QWidget *mainWindow, const ActiveDocumentLink &link)
{
    TFrmTotalVar window(link, mainWindow);
    window.centreOnScreen();
    window.exec();
}

void TFrmTotalVar::build(SummaryReports::SubtotalKind kind)
{
    const SheetDocument *doc = activeDocument();
    Sheet report = doc ? SummaryReports::summaryItems(doc->sheet(), kind, host()) : SummaryReports::summaryGrid();
    // The grid's default row height; rows with wrapped names grow from there.
    report.setDefaultRowHeight(kRowHeight);
    for (int r = 0; r < report.rowCount(); ++r)
        report.setRowHeight(r, kRowHeight);
    showReport(std::move(report), doc ? &doc->sheet() : nullptr);
}

void TFrmTotalVar::RadBtnSUBClick()
{
    build(SummaryReports::SubtotalKind::SUB);
}

void TFrmTotalVar::RadBtnSUNClick()
{
    build(SummaryReports::SubtotalKind::SUN);
}

void TFrmTotalVar::RadBtnSUJClick()
{
    build(SummaryReports::SubtotalKind::SUJ);
}

} // namespace calvex

#include "app/reports/TFrmTotal.h"

#include "engine/reports/DirectCostNotice.h"
#include "engine/reports/SummaryReports.h"
#include "engine/sheet/SheetDocument.h"

#include <QShowEvent>
#include <QTimer>

namespace calvex {

namespace {
const SummaryGridWindow::PrintLayout kLayout{QStringLiteral("工程预(决)算书"), 15, 20, 12, 10, 20, 8, true, -1};
}

TFrmTotal::TFrmTotal(const ActiveDocumentLink &link, QWidget *parent)
    : SummaryGridWindow(link, kLayout, false, parent)
{
    setWindowTitle(QStringLiteral("直接费剖析"));
    setFixedSize(603, 523);

    // Without a document the bill is the header and the total row.
    const SheetDocument *doc = activeDocument();
    const Sheet none(12, 1);
    SummaryReports::DirectCost cost = SummaryReports::directCost(doc ? doc->sheet() : none, host());
    m_unreadable = DirectCostNotice::unreadablePrices(cost.unreadableRows);
    showReport(std::move(cost.report), doc ? &doc->sheet() : nullptr);
}

void TFrmTotal::showFor(QWidget *mainWindow, const ActiveDocumentLink &link)
{
    TFrmTotal window(link, mainWindow);
    window.centreOnScreen();
    window.exec();
}

void TFrmTotal::showEvent(QShowEvent *event)
{
    SummaryGridWindow::showEvent(event);
    // The message about unreadable prices comes once, over the opened window.
    if (!m_told && !m_unreadable.isEmpty()) {
        m_told = true;
        QTimer::singleShot(0, this, [this] { message(m_unreadable); });
    }
}

} // namespace calvex

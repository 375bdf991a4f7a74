#include "app/reports/PrintController.h"

#include "app/reports/TFrmPageSet.h"
#include "app/shell/MessageBoxes.h"
#include "app/sheet/TFrmChild.h"
#include "engine/calc/SheetCalculator.h"
#include "engine/config/ProgramFolder.h"
#include "engine/config/Settings.h"
#include "engine/sheet/ProjectHeader.h"
#include "grid/GridPrinter.h"
#include "grid/PrintReportJob.h"
#include "grid/SheetGrid.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace calvex {

namespace {

enum class Target { Preview, Print, Pdf };

// The job up to the prepared report; false when it stopped (the window has said why).
bool prepareJob(TFrmChild *child, PrintReportJob &job, Target target, int firstRow = -1, int lastRow = -1)
{
    if (target == Target::Print && !GridPrinter::printerInstalled()) {
        MessageBoxes::warning(child, PrintController::noPrinterText(), PrintController::noPrinterCaption());
        return false;
    }
    if (child->document().settings().recalc == QLatin1String("1"))
        child->calculator().OptimisedRecalc();
    return firstRow < 0 ? job.prepare() : job.prepareRows(firstRow, lastRow);
}

// Printing from the preview: the same report through the system print dialog, once a printer exists.
void printFromPreview(PrintReportJob &job, QWidget *dialogParent)
{
    if (!GridPrinter::printerInstalled()) {
        MessageBoxes::warning(dialogParent, PrintController::noPrinterText(), PrintController::noPrinterCaption());
        return;
    }
    job.print(dialogParent);
}

void runPreview(TFrmChild *child, PrintReportJob &job)
{
    job.preview(
        child, [](QWidget *dialogParent) { return TFrmPageSet::execute(dialogParent); },
        [&job](QWidget *dialogParent) { printFromPreview(job, dialogParent); });
}

} // namespace

QString PrintController::noPrinterText()
{
    return QStringLiteral("您的系统尚未安装打印机，请先安装打印机:\n\n在操作系统中，单击“开始”，然后指向“打印机和传真”。\n"
                          "单击“添加打印机”,按照向导中的操作说明进行安装即可。");
}

void PrintController::preview(TFrmChild *child)
{
    if (!child)
        return;
    PrintReportJob job(child->document().sheet(), child->document().settings(), configFilePath(), child,
                       &child->reportSheet());
    if (prepareJob(child, job, Target::Preview))
        runPreview(child, job);
}

void PrintController::print(TFrmChild *child)
{
    if (!child)
        return;
    PrintReportJob job(child->document().sheet(), child->document().settings(), configFilePath(), child,
                       &child->reportSheet());
    if (prepareJob(child, job, Target::Print))
        job.print(child);
}

void PrintController::printSelectedRows(TFrmChild *child)
{
    if (!child)
        return;
    int first = child->EGrid->currentRow(), last = first;
    const QList<CellRange> ranges = child->EGrid->selection();
    if (!ranges.isEmpty()) {
        first = ranges.first().top;
        last = ranges.first().bottom;
        for (const CellRange &r : ranges) {
            first = std::min(first, r.top);
            last = std::max(last, r.bottom);
        }
    }
    PrintReportJob job(child->document().sheet(), child->document().settings(), configFilePath(), child,
                       &child->reportSheet());
    if (prepareJob(child, job, Target::Preview, std::max(1, first), last))
        runPreview(child, job);
}

bool PrintController::exportPdfTo(TFrmChild *child, const QString &path)
{
    if (!child)
        return false;
    PrintReportJob job(child->document().sheet(), child->document().settings(), configFilePath(), child,
                       &child->reportSheet());
    if (!prepareJob(child, job, Target::Pdf))
        return false;
    QString error;
    if (!job.exportPdf(path, &error)) {
        child->message(error);
        return false;
    }
    return true;
}

void PrintController::exportPdf(TFrmChild *child)
{
    if (!child)
        return;
    // Beside the document, named after it; an untitled one goes to the working folder.
    const QFileInfo doc(child->caption());
    const QString folder = doc.isAbsolute() ? doc.absolutePath() : workingFolder();
    const QString name = (doc.isAbsolute() ? doc.completeBaseName() : ProjectHeader::read(child->document().sheet()).reportTitle)
        + QStringLiteral(".pdf");
    const QString path = QFileDialog::getSaveFileName(child, QStringLiteral("导出PDF"), QDir(folder).filePath(name),
                                                      QStringLiteral("PDF文件(*.pdf)"));
    if (!path.isEmpty())
        exportPdfTo(child, path);
}

void PrintController::pageSetup(QWidget *mainWindow)
{
    TFrmPageSet::execute(mainWindow);
}

} // namespace calvex

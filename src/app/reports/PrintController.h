#pragma once
// PrintController: the print commands of a document window. Preview (打印预览), print (打印), print
// selected rows (打印选中行, always ending in the preview) and the PDF export (导出PDF) run one print job:
// the no-printer check (printing only: the preview and the PDF draw on a virtual page), the optimised
// recalculation when Recalc is "1", the report header, the report grid PGrid and the page settings
// from the configuration file, then the preview, the system print dialog or the PDF file. The
// preview's page-setup button opens TFrmPageSet and rebuilds the preview with the new settings. PGrid
// is emptied when the job ends.
#include <QString>

class QWidget;

namespace calvex {

class TFrmChild;

class PrintController {
public:
    // MenPreview, TBBtnPreview, PmenPreview.
    static void preview(TFrmChild *child);
    // MenPrint (Ctrl+P), TBbtnPrint, PmenPrint.
    static void print(TFrmChild *child);
    // PMenPrintSelRow: the rows from the first to the last selected row.
    static void printSelectedRows(TFrmChild *child);
    // 导出PDF(&D): asks for the file, then exportPdfTo.
    static void exportPdf(TFrmChild *child);
    // Writes the report into `path`; false when nothing was written (the window said why).
    static bool exportPdfTo(TFrmChild *child, const QString &path);
    // MenPageSet: the page setup dialog; its settings are only stored.
    static void pageSetup(QWidget *mainWindow);

    // The no-printer message and its caption.
    static QString noPrinterText();
    static QString noPrinterCaption() { return QStringLiteral("Calvex工程量计算搞"); }
};

} // namespace calvex

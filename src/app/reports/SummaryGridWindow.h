#pragma once
// SummaryGridWindow: the frame shared by the report windows built from a sheet (classified summary,
// summary items, direct cost): the tool bar 打印预览 / 打印 / 导出EXCEL / 退出, the report grid SumGrid
// over the window's own report sheet, its printer with the window's fixed page layout, and the export
// of the report into an Excel workbook.
//
// Rules: rows whose 定额编号 is exactly "*" are painted cyan, and, where the window asks for it, rows
// whose 定额编号 is exactly "!" lime, every column but 序号. The preview puts the page header (project
// name left, page counter right) and the page footer (preparer, date, where the window has them) from
// the project header string; printing uses what the last preview set up, so a report printed before
// any preview carries its title alone.
#include "app/reports/ActiveDocumentLink.h"
#include "engine/sheet/Sheet.h"
#include "grid/GridEventHandler.h"
#include "grid/GridPrinter.h"
#include "grid/ReportPrintLayout.h"

#include <QDialog>

class QAction;
class QToolBar;
class QVBoxLayout;

namespace calvex {

class SheetGrid;

class SummaryGridWindow : public QDialog, protected GridEventHandler {
    Q_OBJECT
public:
    // The fixed print layout of a report window.
    using PrintLayout = ReportPrintLayout;

    SummaryGridWindow(const ActiveDocumentLink &link, const PrintLayout &layout, bool limeSummaryRows,
                      QWidget *parent);
    ~SummaryGridWindow() override;

    QToolBar *ToolBar1 = nullptr;
    QAction *TBbtnPreview = nullptr;
    QAction *TBbtnPrint = nullptr;
    QAction *TBbtnExcel = nullptr;
    QAction *TBbtnExit = nullptr;
    QAction *TBbtnPdf = nullptr; // only in the windows that add it
    SheetGrid *SumGrid = nullptr;
    GridPrinter EjunGridPrinter1;

    const Sheet &report() const { return m_report; }

    // Page header and footer items of the preview, from the project header string of the active
    // document (or, with none open, of the document the report was built from).
    void setupPreviewItems();
    void TBbtnPreviewClick();
    // The system print dialog, then printing; without any printer the no-printer message.
    void TBbtnPrintClick();
    void TBbtnExcelClick();
    // Writes the report as a workbook; a failure is reported through the host. True when written.
    bool exportTo(const QString &path);
    // Writes the report as printed (page header and footer as the preview sets them up) into a PDF;
    // a failure is reported through the host. True when written.
    bool exportPdfTo(const QString &path);

    // The Windows colour a report row is painted in, or 0xFFFFFFFF for the grid's own colours.
    quint32 rowColor(int row) const;

protected:
    // Takes a freshly built report into the grid; `source` is the sheet it was built from.
    void showReport(Sheet report, const Sheet *source);
    // The report shown, for changes made in place (the grid follows them).
    Sheet &reportRef() { return m_report; }
    SheetDocument *activeDocument() const { return m_link.document(); }
    SheetHost *host() const { return m_link.host; }
    void message(const QString &text);
    void centreOnScreen();
    // Where a window puts its own controls, between the tool bar and the grid.
    QVBoxLayout *controlsLayout() const { return m_controls; }
    // A page header of the window's own in place of the project name (the compared drafts' names);
    // set up at once, so that printing without a preview carries it too.
    void setPrintHeader(const QString &text);
    // Another title for the report printed and exported next.
    void setPrintTitle(const QString &title);
    // Adds 导出PDF to the tool bar (before 退出), asking for the file beside suggestedFolder().
    void addPdfButton();
    virtual QString suggestedFolder() const { return QString(); }

    void cellGetColor(int col, int row, quint32 &color) override;
    // Escape does not close a report window: it closes by its 退出 button or its title bar only.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void printReport(QWidget *dialogParent);

    ActiveDocumentLink m_link;
    PrintLayout m_layout;
    bool m_lime;
    Sheet m_report;
    QString m_sourceHeader; // project header string of the document the report was built from
    QString m_printHeader;  // the window's own page header, when it has one
    QVBoxLayout *m_controls = nullptr;
};

} // namespace calvex

#pragma once
// PrintReportJob: one print job of a document around its grid printer. It builds the title, page
// header and page footer from the project header string (SetupReportHeader), prepares the report grid
// (PrepareReport, or the selected-rows variant), and reads the page settings from the configuration
// file each time they are applied (ApplyPageSettings). The report grid lives as long as the job, so it
// is cleared when the preview or printing ends. Nothing here recalculates the sheet or checks for a
// printer: the command that runs the job does that first.
//
// Page header: "建设单位：" + client on line 1 when field 4 is "1"; "工程名称：" + project name on line 2
// at the left and "第&[Page]页 共&[Pages]页" on line 2 at the right. Footer: "编制人：" + preparer at the
// left when field 5 is "1", "编制日期:&[date]" at the right when field 6 is "1".
#include "engine/sheet/Sheet.h"
#include "grid/GridPrinter.h"

#include <QString>
#include <functional>

class QWidget;

namespace calvex {

class SheetHost;
struct Settings;
struct ProjectHeader;

class PrintReportJob {
public:
    // `configPath` is ZorqConfig.ini (empty: the built-in defaults of the page settings). `reportGrid`
    // is the window's report grid (PGrid); without it the job keeps a grid of its own. Either way the
    // report grid is emptied when the job ends.
    PrintReportJob(Sheet &sheet, const Settings &settings, QString configPath, SheetHost *host,
                   Sheet *reportGrid = nullptr);
    ~PrintReportJob();
    PrintReportJob(const PrintReportJob &) = delete;
    PrintReportJob &operator=(const PrintReportJob &) = delete;

    // Header, report grid and page settings for the whole sheet, or for the rows first..last. False
    // when there is nothing to print; the host has then been told why.
    bool prepare();
    bool prepareRows(int firstRow, int lastRow);

    // Title, page header and footer from the header string, in the sheet grid's font.
    void SetupReportHeader(const ProjectHeader &header);
    // Margins, orientation, borders, line width and fonts from [PageInfo] and [ReportFormat].
    void ApplyPageSettings();

    GridPrinter &printer() { return m_printer; }
    Sheet &printGrid() { return m_grid; }
    const Sheet &sheet() const { return m_sheet; }
    int lastRow() const { return m_lastRow; }

    // The preview; its page-setup button runs `pageSetup` and, when that returns true (the settings
    // were written), applies the new settings and rebuilds the preview; its print button runs `print`.
    void preview(QWidget *parent, const std::function<bool(QWidget *)> &pageSetup,
                 const std::function<void(QWidget *)> &print = {});
    bool print(QWidget *parent) { return m_printer.print(parent); }
    bool exportPdf(const QString &path, QString *error) { return m_printer.exportPdf(path, error); }

private:
    bool finish(bool copied, const QString &message, int lastRow);

    Sheet &m_sheet;
    const Settings &m_settings;
    QString m_configPath;
    SheetHost *m_host;
    Sheet m_ownGrid;
    Sheet &m_grid;
    GridPrinter m_printer;
    int m_lastRow = 0;
};

} // namespace calvex

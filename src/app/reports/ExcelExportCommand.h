#pragma once
// ExcelExportCommand: the File menu's 导出Excel (MenExcelOut) on the active document window, and the
// save dialog "导出到EXCEL" it asks the file name with.
//
// Order: the print copy is prepared into the window's report grid PGrid with the print options (no
// optimised recalculation) and the current cell goes to column 1, row 1; then the save dialog (the
// program folder, .xls by default, .xlsx offered beside it, a question before overwriting); cancel
// ends the command. The copy gets its borders, loses the row-kind column and is written whole as the
// worksheet "工程量计算稿". A failure is reported in one message. PGrid is emptied at the end.
#include <QString>
#include <QStringList>

class QWidget;

namespace calvex {

class TFrmChild;

class ExcelExportCommand {
public:
    // "Excel文件(*.xls)" and "Excel文件(*.xlsx)".
    static QStringList saveFilters();
    // The save dialog; an empty name when cancelled. A name without extension gets the one of the
    // chosen filter.
    static QString askFileName(QWidget *parent);
    // MenExcelOut.
    static void run(TFrmChild *child);
    // The same without the dialog, into `path`; false when nothing was written (the window said why).
    static bool exportTo(TFrmChild *child, const QString &path);

private:
    static bool exportPrepared(TFrmChild *child, const QString &path, bool askName);
};

} // namespace calvex

#include "app/reports/ExcelExportCommand.h"

#include "app/sheet/TFrmChild.h"
#include "engine/config/PageInfo.h"
#include "engine/config/ProgramFolder.h"
#include "engine/config/Settings.h"
#include "engine/excel/ExcelExport.h"

#include <QFileDialog>

namespace calvex {

QStringList ExcelExportCommand::saveFilters()
{
    return {QStringLiteral("Excel文件(*.xls)"), QStringLiteral("Excel文件(*.xlsx)")};
}

QString ExcelExportCommand::askFileName(QWidget *parent)
{
    QFileDialog dialog(parent, QStringLiteral("导出到EXCEL"), workingFolder());
    dialog.setObjectName(QStringLiteral("SaveDialog2"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(saveFilters());
    dialog.setDefaultSuffix(QStringLiteral("xls"));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &filter) {
        dialog.setDefaultSuffix(filter.contains(QLatin1String("xlsx")) ? QStringLiteral("xlsx") : QStringLiteral("xls"));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void ExcelExportCommand::run(TFrmChild *child)
{
    exportPrepared(child, QString(), true);
}

bool ExcelExportCommand::exportTo(TFrmChild *child, const QString &path)
{
    return exportPrepared(child, path, false);
}

bool ExcelExportCommand::exportPrepared(TFrmChild *child, const QString &givenPath, bool askName)
{
    if (!child)
        return false;
    Sheet &printGrid = child->reportSheet();
    struct EmptyAtEnd {
        Sheet &grid;
        ~EmptyAtEnd() { grid = Sheet(0, 0); }
    } emptyAtEnd{printGrid};

    QString error;
    int lastRow = 0;
    if (!ExcelExport::prepare(child->document(), printGrid, &error, &lastRow)) {
        child->message(error.isEmpty() ? QStringLiteral("无法准备导出的表格。") : error);
        return false;
    }
    const QString path = askName ? askFileName(child) : givenPath;
    if (path.isEmpty())
        return false;
    ExcelExport::finishPrintGrid(printGrid, lastRow);
    if (!ExcelExport::write(printGrid, lastRow, PageInfo::read(configFilePath()), path, &error)) {
        child->message(error.isEmpty() ? QStringLiteral("文件“%1”无法写入。").arg(path) : error);
        return false;
    }
    return true;
}

} // namespace calvex

#include "engine/excel/ExcelImport.h"

#include "engine/calc/SheetCalculator.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetDocument.h"
#include "engine/sheet/SheetHost.h"

#include <algorithm>

namespace calvex {

namespace {
const QString kAlphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
}

const QStringList &ExcelImport::fieldNames()
{
    static const QStringList names{QStringLiteral("定额编号"), QStringLiteral("项目名称"), QStringLiteral("部位"),
                                   QStringLiteral("变量"),     QStringLiteral("计算公式"), QStringLiteral("单位"),
                                   QStringLiteral("备注")};
    return names;
}

const std::array<int, ExcelImport::kFields> &ExcelImport::fieldColumns()
{
    static const std::array<int, kFields> columns{Col::Code, Col::Name,  Col::Part,  Col::Variable,
                                                  Col::Formula, Col::Unit, Col::Remark};
    return columns;
}

QString ExcelImport::noMappingMessage()
{
    return QStringLiteral("没有对应列的标题字段符号，请重新对应列的关系？");
}

QStringList ExcelImport::pickList()
{
    QStringList letters;
    for (char c = 'A'; c <= 'N'; ++c)
        letters << QString(QLatin1Char(c));
    return letters;
}

bool ExcelImport::acceptsKey(QChar key)
{
    return key >= u'A' && key <= u'Z';
}

int ExcelImport::previewColumn(const QString &letters)
{
    const QString t = letters.trimmed();
    return t.isEmpty() ? 0 : int(kAlphabet.indexOf(t)) + 1;
}

bool ExcelImport::hasMapping(const std::array<QString, kFields> &letters)
{
    return std::any_of(letters.begin(), letters.end(), [](const QString &l) { return !l.trimmed().isEmpty(); });
}

int ExcelImport::run(SheetDocument &doc, SheetCalculator &calculator, const Sheet &preview,
                     const ExcelImportRequest &request)
{
    SheetHost *host = doc.host();
    if (!hasMapping(request.letters)) {
        if (host)
            host->message(noMappingMessage());
        return -1;
    }
    std::array<int, kFields> source{};
    for (int f = 0; f < kFields; ++f)
        source[size_t(f)] = previewColumn(request.letters[size_t(f)]);

    const int first = std::max(request.startRow, 1);
    const int last = std::min(request.endRow, preview.rowCount() - 1);
    const int count = std::max(0, last - first + 1);
    Sheet &sheet = doc.sheet();
    if (host)
        host->progressBegin(count);
    sheet.beginUpdate();
    const int at = std::clamp(request.belowRow + 1, sheet.fixedRows(), sheet.rowCount());
    sheet.insertRows(at, count);
    // Each new row gets room for its mapped fields and the quantity the recalculation writes.
    int width = Col::Quantity + 1;
    for (int f = 0; f < kFields; ++f)
        if (source[size_t(f)] > 0)
            width = std::max(width, fieldColumns()[size_t(f)] + 1);
    for (int i = 0; i < count; ++i) {
        sheet.reserveCells(at + i, width);
        for (int f = 0; f < kFields; ++f)
            if (source[size_t(f)] > 0)
                sheet.setText(fieldColumns()[size_t(f)], at + i, preview.text(source[size_t(f)], first + i));
        if (host)
            host->progressStep(i + 1);
    }
    sheet.endUpdate();
    if (host)
        host->progressEnd();
    if (count > 0)
        doc.modified = 1;
    calculator.SettledRecalc();
    return count;
}

} // namespace calvex

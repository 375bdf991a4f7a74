#pragma once
// ExcelImport: inserts chosen worksheet columns of a range of worksheet rows into a calculation sheet
// (the 导入 step of the Excel import dialog, also the CLI's import).
//
// Rules: seven sheet fields (定额编号 项目名称 部位 变量 计算公式 单位 备注) each take the worksheet
// column named by a letter; the letter's position in "ABCDEFGHIJKLMNOPQRSTUVWXYZ" is the preview
// column (A = 1), an empty letter leaves the field empty. With no letter at all the user is told
// "没有对应列的标题字段符号，请重新对应列的关系？" and nothing happens. Rows from the start row (at least 1)
// to the end row (at most the preview's last row) are inserted in order below the given sheet row,
// with the sheet's updates suspended; then the whole sheet is recalculated until every quantity has
// settled (rows may use variables defined below them, or defined by rows imported with them). Cell texts are taken as
// the preview shows them; formulas are evaluated by the recalculation.
#include <QChar>
#include <QString>
#include <QStringList>
#include <array>

namespace calvex {

class Sheet;
class SheetCalculator;
class SheetDocument;

struct ExcelImportRequest {
    std::array<QString, 7> letters; // in the order of ExcelImport::fieldNames()
    int startRow = 1;
    int endRow = 1;
    int belowRow = 0;               // the first new row goes directly below this sheet row
};

class ExcelImport {
public:
    static constexpr int kFields = 7;

    static const QStringList &fieldNames();           // 定额编号 … 备注
    static const std::array<int, kFields> &fieldColumns(); // their sheet columns
    static QString noMappingMessage();
    // The mapping cells' pick list: "A" … "N".
    static QStringList pickList();
    // A key typed into a mapping cell is taken only when it is a capital letter A-Z.
    static bool acceptsKey(QChar key);
    // Preview column of a mapping text: its position in the alphabet (A = 1); 0 = none.
    static int previewColumn(const QString &letters);
    static bool hasMapping(const std::array<QString, kFields> &letters);

    // Rows inserted; -1 when nothing is mapped (the host was told). Recalculates until settled.
    static int run(SheetDocument &doc, SheetCalculator &calculator, const Sheet &preview,
                   const ExcelImportRequest &request);
    // The same import straight from worksheet sheetIndex of a workbook file: rows go into the
    // document as they are read, keeping only the mapped columns, without a preview of the whole
    // worksheet. An end row below 0 imports up to the worksheet's last row that shows a text. Rows
    // inserted; -1 when nothing is mapped (the host was told) or the workbook cannot be read
    // (`error` says why; the document is untouched). `notice` as WorkbookFile::read gives it.
    static int runFromWorkbook(SheetDocument &doc, SheetCalculator &calculator, const QString &path, int sheetIndex,
                               const ExcelImportRequest &request, QString *error, QString *notice = nullptr);
};

} // namespace calvex

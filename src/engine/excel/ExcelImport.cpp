#include "engine/excel/ExcelImport.h"

#include "engine/calc/SheetCalculator.h"
#include "engine/excel/WorkbookFile.h"
#include "engine/excel/WorksheetTexts.h"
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

namespace {

// The imported rows, gathered before any of them goes into the document (a workbook that fails to
// read leaves the document untouched). Each keeps its mapped fields' texts at their sheet columns
// with exactly the room it needs; recurring texts are held once. Rows and columns are counted as
// the preview counts them: worksheet row and column from 1.
class ImportedRows {
public:
    ImportedRows(const std::array<int, ExcelImport::kFields> &source, int firstRow, int sheetColumns)
        : m_first(firstRow)
    {
        for (int f = 0; f < ExcelImport::kFields; ++f) {
            const int column = ExcelImport::fieldColumns()[size_t(f)];
            if (source[size_t(f)] > 0 && column < sheetColumns)
                m_targets.push_back({source[size_t(f)], column});
        }
    }

    bool maps(int col) const
    {
        return std::any_of(m_targets.begin(), m_targets.end(), [col](const Target &t) { return t.source == col; });
    }
    // The distinct worksheet columns read.
    std::vector<int> sourceColumns() const
    {
        std::vector<int> columns;
        for (const Target &t : m_targets)
            if (std::find(columns.begin(), columns.end(), t.source) == columns.end())
                columns.push_back(t.source);
        return columns;
    }

    // A non-empty text of a cell in a mapped column, row from the first one on. Cells of one row
    // are gathered, then the row is made in one go when the next row begins.
    void put(int row, int col, const QString &text)
    {
        if (row != m_pendingRow) {
            flush();
            m_pendingRow = row;
        }
        for (size_t t = 0; t < m_targets.size(); ++t)
            if (m_targets[t].source == col)
                m_pending[t] = text; // a repeated cell: the last one wins
    }

    // The rows from the first one, `count` of them.
    std::vector<std::vector<Cell>> take(int count)
    {
        flush();
        m_rows.resize(size_t(std::max(count, 0)));
        m_texts.clear();
        return std::move(m_rows);
    }

private:
    struct Target {
        int source; // worksheet column
        int column; // sheet column
    };

    void flush()
    {
        if (m_pendingRow < 0)
            return;
        int width = 0;
        for (size_t t = 0; t < m_targets.size(); ++t)
            if (!m_pending[t].isEmpty())
                width = std::max(width, m_targets[t].column + 1);
        if (width > 0) {
            const size_t index = size_t(m_pendingRow - m_first);
            if (m_rows.size() <= index)
                m_rows.resize(index + 1);
            std::vector<Cell> &cells = m_rows[index];
            if (cells.size() < size_t(width)) {
                // Room for the quantity the recalculation writes too.
                cells.reserve(size_t(std::max(width, Col::Quantity + 1)));
                cells.resize(size_t(width));
            }
            for (size_t t = 0; t < m_targets.size(); ++t)
                if (!m_pending[t].isEmpty()) {
                    cells[size_t(m_targets[t].column)].text = m_texts.shared(m_pending[t]);
                    m_pending[t].clear();
                }
        }
        m_pendingRow = -1;
    }

    int m_first;
    std::vector<Target> m_targets;
    std::array<QString, ExcelImport::kFields> m_pending;
    int m_pendingRow = -1;
    std::vector<std::vector<Cell>> m_rows;
    RecurringTexts m_texts;
};

// The worksheet's cells as a workbook reader hands them over, into the imported rows: rows from the
// first to the end row (-1: no end), and the last row that shows any text, in any column, so that
// the rows imported end where the preview's would.
class ImportSink : public WorksheetCellSink {
public:
    ImportSink(ImportedRows &rows, int first, int end) : m_rows(rows), m_first(first), m_end(end) {}

    bool wants(int row, int col) const override
    {
        const int r = row + 1;
        if (r < m_first || (m_end >= 0 && r > m_end))
            return false;
        return m_rows.maps(col + 1) || r > m_lastShown;
    }
    bool add(int row, int col, const QString &text) override
    {
        if (row < 0 || col < 0 || row >= WorksheetTexts::kMaxRows || col >= WorksheetTexts::kMaxCols)
            return false;
        const int r = row + 1;
        if (text.isEmpty() || r < m_first || (m_end >= 0 && r > m_end))
            return true;
        m_lastShown = std::max(m_lastShown, r);
        if (m_rows.maps(col + 1))
            m_rows.put(r, col + 1, text);
        return true;
    }
    int count() const { return std::max(0, m_lastShown - m_first + 1); }

private:
    ImportedRows &m_rows;
    int m_first, m_end;
    int m_lastShown = 0;
};

// Whether any field is mapped; the host is told when none is.
bool mappingGiven(SheetDocument &doc, const ExcelImportRequest &request)
{
    if (ExcelImport::hasMapping(request.letters))
        return true;
    if (SheetHost *host = doc.host())
        host->message(ExcelImport::noMappingMessage());
    return false;
}

std::array<int, ExcelImport::kFields> sourceColumns(const ExcelImportRequest &request)
{
    std::array<int, ExcelImport::kFields> source{};
    for (int f = 0; f < ExcelImport::kFields; ++f)
        source[size_t(f)] = ExcelImport::previewColumn(request.letters[size_t(f)]);
    return source;
}

// The rows go in below the request's row as one block, with the sheet's updates suspended; then the
// whole sheet is recalculated until every quantity has settled.
int place(SheetDocument &doc, SheetCalculator &calculator, std::vector<std::vector<Cell>> rows, int belowRow)
{
    SheetHost *host = doc.host();
    Sheet &sheet = doc.sheet();
    const int count = int(rows.size());
    if (host)
        host->progressBegin(count);
    sheet.beginUpdate();
    const int at = std::clamp(belowRow + 1, sheet.fixedRows(), sheet.rowCount());
    sheet.insertRows(at, count);
    for (int i = 0; i < count; ++i) {
        if (!rows[size_t(i)].empty())
            sheet.rowRef(at + i).cells = std::move(rows[size_t(i)]);
        if (host)
            host->progressStep(i + 1);
    }
    rows = {};
    sheet.endUpdate();
    if (host)
        host->progressEnd();
    if (count > 0)
        doc.modified = 1;
    calculator.SettledRecalc();
    return count;
}

} // namespace

int ExcelImport::run(SheetDocument &doc, SheetCalculator &calculator, const Sheet &preview,
                     const ExcelImportRequest &request)
{
    if (!mappingGiven(doc, request))
        return -1;
    const int first = std::max(request.startRow, 1);
    const int last = std::min(request.endRow, preview.rowCount() - 1);
    const int count = std::max(0, last - first + 1);
    ImportedRows rows(sourceColumns(request), first, doc.sheet().colCount());
    const std::vector<int> columns = rows.sourceColumns();
    for (int r = first; r <= last; ++r)
        for (int col : columns)
            if (const QString text = preview.text(col, r); !text.isEmpty())
                rows.put(r, col, text);
    return place(doc, calculator, rows.take(count), request.belowRow);
}

int ExcelImport::runFromWorkbook(SheetDocument &doc, SheetCalculator &calculator, const QString &path,
                                 int sheetIndex, const ExcelImportRequest &request, QString *error, QString *notice)
{
    if (!mappingGiven(doc, request))
        return -1;
    const int first = std::max(request.startRow, 1);
    const int end = request.endRow < 0 ? -1 : request.endRow;
    ImportedRows rows(sourceColumns(request), first, doc.sheet().colCount());
    ImportSink sink(rows, first, end);
    if (!WorkbookFile::read(path, sheetIndex, sink, error, end < 0 ? -1 : end - 1, notice))
        return -1;
    return place(doc, calculator, rows.take(sink.count()), request.belowRow);
}

} // namespace calvex

#include "engine/sheet/SheetDocument.h"
#include "engine/sheet/RowShift.h"

#include "engine/config/Settings.h"
#include "engine/sheet/ProjectHeader.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetHost.h"

#include <algorithm>

namespace calvex {

namespace {

struct ColumnLayout {
    const char *title;
    int width;
    HorzAlign align;
    bool alignSet;
    bool hidden;
};

// The built-in columns of a new sheet: title, width, alignment, hidden.
const ColumnLayout kColumns[Col::BuiltIn] = {
    {"序号", 30, HorzAlign::General, false, false},
    {"定额编号", 70, HorzAlign::Center, true, false},
    {"项目名称", 200, HorzAlign::Left, true, false},
    {"部位", 120, HorzAlign::Left, true, false},
    {"变量", 40, HorzAlign::Center, true, false},
    {"计算公式", 310, HorzAlign::Left, true, false},
    {"数量", 70, HorzAlign::Right, true, false},
    {"单位", 40, HorzAlign::Center, true, false},
    {"基价", 60, HorzAlign::Right, true, true},
    {"合价", 60, HorzAlign::Right, true, true},
    {"备注", 70, HorzAlign::General, false, false},
    {nullptr, 0, HorzAlign::General, false, true},
};

constexpr int kNewSheetRows = 51;
constexpr int kFixedRowHeight = 20;
constexpr int kGrowthMargin = 40; // grow when this many rows or fewer remain
constexpr int kGrowthRows = 30;

// The columns whose cells the SUB, SUN and SUJ rows read.
bool readBySummaries(int col)
{
    switch (col) {
    case Col::Code:
    case Col::Name:
    case Col::Part:
    case Col::Formula:
    case Col::Quantity:
    case Col::Unit: return true;
    default: return false;
    }
}

bool digitsOnly(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

SheetDocument::SheetDocument(SheetHost *host, const Settings *settings)
    : m_host(host), m_settings(settings)
{
    m_sheet.setValueObserver(this);
    m_sheet.addTextWatcher(this);
}

SheetDocument::~SheetDocument()
{
    m_sheet.removeTextWatcher(this);
    m_sheet.setValueObserver(nullptr);
}

const Settings &SheetDocument::settings() const
{
    return m_settings ? *m_settings : Settings::running();
}

void SheetDocument::applyNewSheetTemplate()
{
    Sheet &s = m_sheet;
    s.beginUpdate();
    s.setColCount(Col::BuiltIn);
    s.setRowCount(kNewSheetRows);
    s.setFixedRows(1);
    s.setFixedCols(1);
    s.setRowHeight(0, kFixedRowHeight);
    for (int c = 0; c < Col::BuiltIn; ++c) {
        const ColumnLayout &layout = kColumns[c];
        if (layout.title)
            s.setText(c, 0, QString::fromUtf8(layout.title));
        s.setColWidth(c, layout.width);
        s.setColHidden(c, layout.hidden);
        if (layout.alignSet) {
            CellStyle style = s.defaultStyle();
            style.horzAlign = layout.align;
            style.mask = StyleMask::Alignment;
            s.columnRef(c).style = s.styles().intern(style);
        }
    }
    s.setText(ProjectHeader::kCol, ProjectHeader::kRow, ProjectHeader::newSheetText());
    for (int r = 1; r < s.rowCount(); ++r)
        s.setCellType(Col::Formula, r, CellType::TextBox);
    s.setCurrent(Col::Code, 1);
    s.endUpdate();
}

void SheetDocument::BuildVariableTable()
{
    if (m_variablesStale) {
        variables.build(m_sheet);
        m_variablesStale = false;
        m_variableRowsChanged.clear();
    } else if (!m_variableRowsChanged.empty()) {
        variables.update(m_sheet, m_variableRowsChanged);
    }
}

void SheetDocument::textChanged(int col, int row)
{
    if (readBySummaries(col))
        m_lastSummaryInputRow = std::max(m_lastSummaryInputRow, row);
    if ((col != Col::Variable && col != Col::Quantity) || m_variablesStale)
        return;
    // A whole pass writes every quantity: past one entry per row a scan is as cheap.
    if (m_variableRowsChanged.size() >= size_t(m_sheet.rowCount()))
        textsReset();
    else
        m_variableRowsChanged.push_back(row);
}

void SheetDocument::textsReset()
{
    m_variablesStale = true;
    m_variableRowsChanged.clear();
}

void SheetDocument::textRowsInserted(int at, int count)
{
    if (m_variablesStale)
        return;
    if (at < 1) // the title row moves into the data rows: a scan tells what counts then
        return textsReset();
    RowShift::inserted(at, count).applyPending(m_variableRowsChanged, at, 0);
    variables.rowsInserted(at, count);
}

void SheetDocument::textRowsRemoved(int at, int count)
{
    if (m_variablesStale)
        return;
    if (at < 1)
        return textsReset();
    RowShift::removed(at, count).applyPending(m_variableRowsChanged, at, count);
    variables.rowsRemoved(at, count);
}

void SheetDocument::textRowMoved(int from, int to)
{
    textRowsRemoved(from, 1);
    textRowsInserted(to, 1);
    if (!m_variablesStale)
        m_variableRowsChanged.push_back(to); // read again at its new place
}

QString SheetDocument::defaultColumnTitle(int col)
{
    return col >= 0 && col < Col::BuiltIn && kColumns[col].title ? QString::fromUtf8(kColumns[col].title) : QString();
}

void SheetDocument::cellValueChanged(int col, int row)
{
    // The reported change itself comes first; the rules may change more.
    m_lastSummaryInputRow = readBySummaries(col) ? row : -1;
    rules(col, row);
    // A formula's evaluation brings its subtotals along itself. Otherwise a subtotal row typed over
    // is one of them: what it shows is made from its block, not typed.
    if (col != Col::Formula && m_evaluator && m_lastSummaryInputRow >= 0)
        m_evaluator->settleSummaries(m_lastSummaryInputRow, -1);
}

void SheetDocument::rowsRewritten(int /*top*/, int bottom)
{
    modified = 1;
    if (m_evaluator)
        m_evaluator->settleSummaries(bottom, -1);
}

void SheetDocument::rules(int col, int row)
{
    Sheet &s = m_sheet;
    // 1. Keep empty rows below the one being edited.
    if (batchRecalc == 0 && s.rowCount() - row <= kGrowthMargin) {
        s.beginUpdate();
        s.setRowCount(s.rowCount() + kGrowthRows);
        s.endUpdate();
    }
    // 2. Variable names: not empty colours the cell; digits alone are refused.
    if (col == Col::Variable) {
        const QString text = s.text(col, row);
        if (text.trimmed().isEmpty()) {
            s.setCellColor(col, row, WinColor::Window);
            return;
        }
        s.setCellColor(col, row, settings().colorVariable);
        if (digitsOnly(text)) {
            if (m_host)
                m_host->message(QStringLiteral("\"Calvex工程量计算稿\"不允许定义单独数字为变量?"));
            s.setText(col, row, QString());
            s.setCurrent(col, row);
            if (m_host)
                m_host->setCurrentCell(col, row);
            return;
        }
    }
    // 3. A changed formula is evaluated at once.
    if (col == Col::Formula && m_evaluator)
        m_evaluator->evaluateRow(row, true);
    // 4. A unit fills down to every row of the same item name.
    if (col == Col::Unit && settings().fillUnit == 1 && !s.text(Col::Unit, row).isEmpty()
        && !s.text(Col::Name, row).isEmpty())
        fillUnits(row);
    modified = 1;
}

void SheetDocument::fillUnits(int row)
{
    Sheet &s = m_sheet;
    const QString name = s.text(Col::Name, row);
    const QString unit = s.text(Col::Unit, row);
    for (int r = s.fixedRows(); r < s.rowCount(); ++r) {
        const Cell *c = s.cell(Col::Name, r);
        if (!c || c->text != name)
            continue;
        const QString code = s.text(Col::Code, r);
        if (code == QStringLiteral("！") || code == QLatin1String("*") || RowKinds::isSubtotal(s, r))
            continue;
        s.setText(Col::Unit, r, unit);
    }
}

} // namespace calvex

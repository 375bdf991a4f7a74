#include "grid/GridCommand.h"

#include <algorithm>

namespace calvex {

namespace {

// One update block that also works when the sheet is already inside one.
struct UpdateBlock {
    Sheet &sheet;
    explicit UpdateBlock(Sheet &s) : sheet(s) { sheet.beginUpdate(); }
    ~UpdateBlock() { sheet.endUpdate(); }
};

// Puts a step's cells back and tells the sheet's observer which rows that touched.
void restore(Sheet &sheet, const CellChangeLog &log, bool before)
{
    int top = 0, bottom = -1;
    if (log.restore(sheet, before, top, bottom))
        sheet.reportRowsRewritten(top, bottom);
}

// Rows were removed at `at`: the rows on either side of the gap now meet there.
void reportSeam(Sheet &sheet, int at)
{
    const int row = std::min(at, sheet.rowCount() - 1);
    sheet.reportRowsRewritten(std::max(row, sheet.fixedRows()), row);
}

} // namespace

CellInputCommand::CellInputCommand(Sheet &sheet, std::vector<CellEdit> edits, bool asInput, const QString &text,
                                   std::function<void()> after)
    : QUndoCommand(text), m_sheet(sheet), m_edits(std::move(edits)), m_asInput(asInput), m_after(std::move(after))
{
}

void CellInputCommand::redo()
{
    if (m_done) {
        restore(m_sheet, m_log, false);
        return;
    }
    m_done = true;
    CellChangeLog *outer = m_sheet.changeLog();
    m_sheet.setChangeLog(&m_log);
    struct Detach {
        Sheet &sheet;
        CellChangeLog *outer;
        ~Detach() { sheet.setChangeLog(outer); }
    } detach{m_sheet, outer};
    for (const CellEdit &e : m_edits) {
        if (m_asInput)
            m_sheet.inputText(e.col, e.row, e.after);
        else
            m_sheet.setText(e.col, e.row, e.after);
    }
    if (m_after)
        m_after();
    m_log.takeAfter(m_sheet);
}

void CellInputCommand::undo()
{
    restore(m_sheet, m_log, true);
}

RowCountCommand::RowCountCommand(Sheet &sheet, int newCount)
    : m_sheet(sheet), m_old(sheet.rowCount()), m_new(newCount)
{
}

void RowCountCommand::redo()
{
    if (m_new < m_old) {
        m_cut.clear();
        for (int r = m_new; r < m_old && r < m_sheet.rowCount(); ++r)
            m_cut.push_back(m_sheet.row(r));
    }
    m_sheet.setRowCount(m_new);
}

void RowCountCommand::undo()
{
    UpdateBlock block(m_sheet);
    m_sheet.setRowCount(m_old);
    for (size_t i = 0; i < m_cut.size() && m_new + int(i) < m_sheet.rowCount(); ++i)
        m_sheet.rowRef(m_new + int(i)) = m_cut[i];
}

InsertRowsCommand::InsertRowsCommand(Sheet &sheet, int at, int count)
    : m_sheet(sheet), m_at(at), m_count(count)
{
}

void InsertRowsCommand::redo()
{
    m_sheet.insertRows(m_at, m_count);
    m_sheet.reportRowsRewritten(m_at, m_at + m_count - 1);
}

void InsertRowsCommand::undo()
{
    m_sheet.deleteRows(m_at, m_count);
    reportSeam(m_sheet, m_at);
}

DeleteRowsCommand::DeleteRowsCommand(Sheet &sheet, int at, int count)
    : m_sheet(sheet), m_at(at), m_count(std::min(count, sheet.rowCount() - at))
{
}

void DeleteRowsCommand::redo()
{
    m_rows.clear();
    for (int r = m_at; r < m_at + m_count && r < m_sheet.rowCount(); ++r)
        m_rows.push_back(m_sheet.row(r));
    m_sheet.deleteRows(m_at, m_count);
    reportSeam(m_sheet, m_at);
}

void DeleteRowsCommand::undo()
{
    const int at = std::min(m_at, m_sheet.rowCount());
    {
        UpdateBlock block(m_sheet);
        m_sheet.insertRows(at, int(m_rows.size()));
        for (size_t i = 0; i < m_rows.size(); ++i)
            m_sheet.rowRef(at + int(i)) = m_rows[i];
    }
    m_sheet.reportRowsRewritten(at, at + int(m_rows.size()) - 1);
}

InsertColumnsCommand::InsertColumnsCommand(Sheet &sheet, int at, int count)
    : m_sheet(sheet), m_at(at), m_count(count)
{
}

void InsertColumnsCommand::redo()
{
    m_sheet.insertColumns(m_at, m_count);
}

void InsertColumnsCommand::undo()
{
    m_sheet.deleteColumns(m_at, m_count);
}

DeleteColumnsCommand::DeleteColumnsCommand(Sheet &sheet, int at, int count)
    : m_sheet(sheet), m_at(at), m_count(std::min(count, sheet.colCount() - at))
{
}

void DeleteColumnsCommand::redo()
{
    m_columns.clear();
    m_cells.clear();
    for (int c = m_at; c < m_at + m_count && c < m_sheet.colCount(); ++c)
        m_columns.push_back(m_sheet.column(c));
    for (int r = 0; r < m_sheet.rowCount(); ++r)
        for (int c = m_at; c < m_at + m_count; ++c)
            if (const Cell *cell = m_sheet.cell(c, r); cell && cell->exists())
                m_cells.push_back({r, c - m_at, *cell});
    m_sheet.deleteColumns(m_at, m_count);
}

void DeleteColumnsCommand::undo()
{
    UpdateBlock block(m_sheet);
    const int at = std::min(m_at, m_sheet.colCount());
    m_sheet.insertColumns(at, int(m_columns.size()));
    for (size_t i = 0; i < m_columns.size(); ++i)
        m_sheet.columnRef(at + int(i)) = m_columns[i];
    for (const SavedCell &s : m_cells)
        if (m_sheet.isValid(at + s.col, s.row))
            m_sheet.cellRef(at + s.col, s.row) = s.cell;
}

} // namespace calvex

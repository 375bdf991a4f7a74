#include "app/calculators/DraftButton.h"

#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetDocument.h"
#include "grid/SheetGrid.h"

#include <QEvent>
#include <QUndoStack>

#include <algorithm>

namespace calvex {

namespace {
// No cell of the row holds text, hidden columns included.
bool rowIsBlank(const Sheet &s, int row)
{
    for (int c = s.fixedCols(); c < s.colCount(); ++c)
        if (!s.text(c, row).isEmpty())
            return false;
    return true;
}
} // namespace

DraftButton::DraftButton(QWidget *parent)
    : QPushButton(QStringLiteral("写入计算稿"), parent)
{
    setAutoDefault(false);
    setToolTip(QStringLiteral("将结果及其计算式插入到当前计算稿的当前行下面（当前行为空行时写入当前行）"));
    setEnabled(false);
}

void DraftButton::setSheetLink(const ActiveSheetLink &link)
{
    m_link = link;
    refresh();
}

void DraftButton::refresh()
{
    setEnabled(m_link.active().isValid());
}

void DraftButton::showEvent(QShowEvent *event)
{
    QPushButton::showEvent(event);
    window()->removeEventFilter(this);
    window()->installEventFilter(this);
    refresh();
}

bool DraftButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window() && (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show))
        refresh();
    return QPushButton::eventFilter(watched, event);
}

int DraftButton::write(const QVector<DraftRow> &rows)
{
    refresh();
    return write(m_link.active(), rows);
}

int DraftButton::write(const ActiveSheet &sheet, const QVector<DraftRow> &rows)
{
    if (!sheet.isValid() || rows.isEmpty())
        return -1;
    SheetGrid *grid = sheet.grid;
    const Sheet &s = sheet.document->sheet();
    grid->commitEditor();
    const int current = grid->currentRow();
    // An empty current row is filled rather than left blank above the rows written.
    const bool fillCurrent = current >= s.fixedRows() && current < s.rowCount() && rowIsBlank(s, current);
    const int at = fillCurrent ? current : std::clamp(current + 1, s.fixedRows(), s.rowCount());
    const int inserted = int(rows.size()) - (fillCurrent ? 1 : 0);
    QUndoStack *history = grid->commandHistory();
    history->beginMacro(QStringLiteral("写入计算稿"));
    if (inserted > 0)
        grid->insertRows(fillCurrent ? at + 1 : at, inserted);
    for (int i = 0; i < rows.size(); ++i) {
        const int row = at + i;
        grid->setCurrentCell(Col::Formula, row);
        if (!rows[i].code.isEmpty())
            grid->putCellValue(Col::Code, row, rows[i].code);
        grid->putCellValue(Col::Name, row, rows[i].name);
        if (!rows[i].part.isEmpty())
            grid->putCellValue(Col::Part, row, rows[i].part);
        if (!rows[i].variable.isEmpty())
            grid->putCellValue(Col::Variable, row, rows[i].variable);
        if (!rows[i].unit.isEmpty())
            grid->putCellValue(Col::Unit, row, rows[i].unit);
        if (!rows[i].formula.isEmpty())
            grid->putCellValue(Col::Formula, row, rows[i].formula);
    }
    history->endMacro();
    return at;
}

} // namespace calvex

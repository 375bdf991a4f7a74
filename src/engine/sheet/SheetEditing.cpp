#include "engine/sheet/SheetEditing.h"

#include "engine/sheet/RowKinds.h"
#include "engine/sheet/Sheet.h"
#include "engine/sheet/SheetDocument.h"

#include <algorithm>

namespace calvex::SheetEditing {

void moveCursorTarget(int mode, int col, int row, int colCount, int *newCol, int *newRow)
{
    int c = col, r = row;
    switch (mode) {
    case 1: ++r; break;
    case 2: ++c; break;
    case 3: --r; break;
    case 4: --c; break;
    default:
        if (col == Col::Code || col == Col::Name)
            c = Col::Formula;
        else if (col == Col::Formula)
            c = Col::Unit;
        else if (col == Col::Unit || col >= colCount - 1) {
            c = Col::Code;
            ++r;
        } else {
            ++c;
        }
    }
    *newCol = c;
    *newRow = r;
}

QString autoSign(const QString &text)
{
    QString out = text;
    out.replace(u'*', u'×');
    out.replace(u'/', u'÷');
    return out;
}

EditorText insertText(const EditorText &e, const QString &text)
{
    const int start = std::clamp(e.selStart, 0, int(e.text.size()));
    const int length = std::clamp(e.selLength, 0, int(e.text.size()) - start);
    EditorText out;
    out.text = e.text.left(start) + text + e.text.mid(start + length);
    out.selStart = start + int(text.size());
    return out;
}

EditorText insertPair(const EditorText &e, const QString &pair)
{
    EditorText out = insertText(e, pair);
    out.selStart = std::max(0, out.selStart - 1);
    return out;
}

EditorText wrapSelection(const EditorText &e, const QString &left, const QString &right)
{
    const int start = std::clamp(e.selStart, 0, int(e.text.size()));
    const int length = std::clamp(e.selLength, 0, int(e.text.size()) - start);
    return insertText(e, left + e.text.mid(start, length) + right);
}

EditorText pairAroundCell(const QString &cellText, const QString &pair)
{
    const QString text = pair.left(1) + cellText + pair.mid(1);
    return {text, std::max(0, int(text.size()) - 1), 0};
}

EditorText wrapCell(const QString &cellText, const QString &left, const QString &right)
{
    const QString text = left + cellText + right;
    return {text, int(text.size()), 0};
}

static CellRange selectionOrCurrent(const Sheet &sheet)
{
    if (!sheet.selection().isEmpty() && !sheet.selection().first().isEmpty())
        return sheet.selection().first();
    return CellRange::cell(sheet.currentCol(), sheet.currentRow());
}

int insertRows(Sheet &sheet, bool limited)
{
    if (limited && sheet.rowCount() > 251)
        return -1;
    const CellRange sel = selectionOrCurrent(sheet);
    const int top = std::max(sel.top, sheet.fixedRows());
    sheet.insertRows(top, std::max(1, sel.height()));
    return top;
}

int insertSummaryRow(SheetDocument &doc, const QString &keyword)
{
    Sheet &sheet = doc.sheet();
    const int row = insertRows(sheet, false);
    sheet.setCurrent(sheet.currentCol(), row);
    sheet.setText(Col::Formula, row, keyword);
    return row;
}

int rowCountFromAnswer(const QString &answer)
{
    bool ok = false;
    const qlonglong n = answer.trimmed().toLongLong(&ok);
    if (!ok)
        return 0;
    return int(std::min<qlonglong>(n, 1000));
}

void appendRows(Sheet &sheet, int count)
{
    if (count < 1)
        return;
    sheet.beginUpdate();
    sheet.setRowCount(sheet.rowCount() + count);
    sheet.endUpdate();
}

void duplicateSelectedRows(Sheet &sheet)
{
    const CellRange sel = selectionOrCurrent(sheet);
    const int top = std::max(sel.top, sheet.fixedRows());
    const int bottom = std::min(sel.bottom, sheet.rowCount() - 1);
    const int n = bottom - top + 1;
    if (n < 1)
        return;
    sheet.insertRows(bottom + 1, n);
    for (int i = 0; i < n; ++i)
        for (int c = sheet.fixedCols(); c < sheet.colCount(); ++c)
            if (const Cell *cell = sheet.cell(c, top + i))
                sheet.cellRef(c, bottom + 1 + i) = *cell;
    for (int i = 0; i < n; ++i)
        sheet.setRowHeight(bottom + 1 + i, sheet.rowHeight(top + i));
    sheet.reportRowsRewritten(bottom + 1, bottom + n);
}

int deleteBlankRows(Sheet &sheet)
{
    int deleted = 0;
    sheet.beginUpdate();
    for (int r = sheet.rowCount() - 1; r >= 1; --r) {
        bool blank = true;
        for (int c = 0; c < sheet.colCount() && blank; ++c)
            blank = sheet.text(c, r).isEmpty();
        if (blank) {
            sheet.deleteRows(r, 1);
            ++deleted;
        }
    }
    sheet.endUpdate();
    return deleted;
}

void ClearSelection(SheetDocument &doc)
{
    Sheet &sheet = doc.sheet();
    QList<CellRange> ranges = sheet.selection();
    if (ranges.isEmpty())
        ranges << CellRange::cell(sheet.currentCol(), sheet.currentRow());
    for (const CellRange &range : ranges)
        for (int r = std::max(range.top, sheet.fixedRows()); r <= std::min(range.bottom, sheet.rowCount() - 1); ++r)
            for (int c = std::max(range.left, sheet.fixedCols()); c <= std::min(range.right, sheet.colCount() - 1); ++c)
                sheet.setText(c, r, QString());
    const int col = sheet.currentCol(), row = sheet.currentRow();
    if (col == Col::Variable) {
        sheet.setCellColor(Col::Variable, row, WinColor::Window);
    } else if (col == Col::Formula) {
        const CellRange sel = ranges.first();
        const int top = sel.height() <= 1 ? row : sel.top;
        const int bottom = sel.height() <= 1 ? row : sel.bottom;
        for (int r = top; r <= bottom && r < sheet.rowCount(); ++r) {
            sheet.setText(Col::Quantity, r, QString());
            sheet.setCellColor(Col::Quantity, r, WinColor::Window);
            sheet.setText(Col::Kind, r, QString());
        }
    }
}

int addCustomColumn(Sheet &sheet, const QString &title, int alignment)
{
    if (title.trimmed().isEmpty())
        return -1;
    const int col = sheet.colCount();
    sheet.setColCount(col + 1);
    sheet.setText(col, 0, title);
    CellStyle style = sheet.defaultStyle();
    style.horzAlign = alignment == 2 ? HorzAlign::Center : alignment == 3 ? HorzAlign::Right : HorzAlign::Left;
    style.mask = StyleMask::Alignment;
    sheet.columnRef(col).style = sheet.styles().intern(style);
    return col;
}

QString builtInColumnMessage()
{
    return QStringLiteral("您所选的是系统内置列,不能删除？请重新选择您要删除的自定义列。");
}

bool applyRowHeightAnswer(Sheet &sheet, const QString &answer, int top, int bottom)
{
    const QString text = answer.trimmed();
    if (text.isEmpty() || text == QLatin1String("19"))
        return false;
    bool ok = false;
    int height = text.toInt(&ok);
    if (!ok)
        height = 19;
    for (int r = std::max(0, top); r <= bottom && r < sheet.rowCount(); ++r)
        sheet.setRowHeight(r, height);
    return true;
}

void applyCommentAnswer(Sheet &sheet, int col, int row, const QString &answer)
{
    sheet.setComment(col, row, answer.trimmed().isEmpty() ? QString() : answer);
}

} // namespace calvex::SheetEditing

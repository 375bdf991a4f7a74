#pragma once
// SheetEditing: the editing commands of a calculation sheet that do not depend on a widget — where
// Enter moves, × and ÷ while typing, symbols, bracket pairs and wrapping applied to the editor's text
// (direct editing with the same visible result as pasting), summary rows, several rows, duplicated rows,
// blank-row removal, clearing, custom columns, row heights and comments.
#include <QList>
#include <QString>

namespace calvex {

class Sheet;
class SheetDocument;
struct CellRange;

// The in-place editor's text, caret and selection (selection start and length; caret at its end).
struct EditorText {
    QString text;
    int selStart = 0;
    int selLength = 0;
    int caret() const { return selStart + selLength; }
    static EditorText at(const QString &text, int caret) { return {text, caret, 0}; }
};

namespace SheetEditing {

// Where Enter alone moves from (col, row) for a MoveCursor mode 0-4.
void moveCursorTarget(int mode, int col, int row, int colCount, int *newCol, int *newRow);

// "*" → "×" and "/" → "÷" (the length is kept, so is the caret).
QString autoSign(const QString &text);

// Editor open: the text replaces the selection, the caret follows it.
EditorText insertText(const EditorText &editor, const QString &text);
// Editor open: the pair replaces the selection, the caret stands between the brackets.
EditorText insertPair(const EditorText &editor, const QString &pair);
// Editor open: the selection is wrapped in left/right, the caret after the right bracket.
EditorText wrapSelection(const EditorText &editor, const QString &left, const QString &right);
// Editor closed: the cell text after the pair / the wrap, and where the caret goes when the editor opens.
EditorText pairAroundCell(const QString &cellText, const QString &pair);
EditorText wrapCell(const QString &cellText, const QString &left, const QString &right);

// InsertRows: as many rows as the selection spans, above its top (above the current row for one
// cell). `limited` applies the rule of the menu commands: nothing on a sheet of more than 251 rows.
// Returns the first inserted row, or -1.
int insertRows(Sheet &sheet, bool limited);
// MenAddSub / MenSUN / MenSUJ: InsertRows, then the keyword into the formula of the first new row.
int insertSummaryRow(SheetDocument &doc, const QString &keyword);
// The answer of "新增多行": trimmed integer, not a number = 0, at most 1000.
int rowCountFromAnswer(const QString &answer);
void appendRows(Sheet &sheet, int count);
// MenCopyPauseRow: the selected rows are copied into as many new rows below the selection (the
// sheet's observer hears of them as rows rewritten).
void duplicateSelectedRows(Sheet &sheet);
// Rows without any cell content are deleted, from the last up to row 1. Returns how many.
int deleteBlankRows(Sheet &sheet);
// ClearSelection: contents of every selected range; then the variable or quantity/kind cells.
void ClearSelection(SheetDocument &doc);

// A custom column at the right end with its title and alignment (1 left, 2 centre, 3 right).
int addCustomColumn(Sheet &sheet, const QString &title, int alignment);
QString builtInColumnMessage();
// The answer of "设置行高": trimmed; empty or "19" changes nothing; otherwise the integer or 19.
bool applyRowHeightAnswer(Sheet &sheet, const QString &answer, int top, int bottom);
// The answer of "编辑批注": empty after trimming removes the comment, else it is stored as entered.
void applyCommentAnswer(Sheet &sheet, int col, int row, const QString &answer);

} // namespace SheetEditing
} // namespace calvex

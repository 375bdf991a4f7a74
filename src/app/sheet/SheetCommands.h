#pragma once
// SheetCommands: the editing commands of a document window — the sheet's context menu PopupMenu1,
// the row and column commands, summary rows, symbols typed into the formula, comments, row heights,
// the drag sum, × and ÷ while typing, and where Enter moves. The main window's Edit and symbol
// commands forward here with the active document window.
//
// Rules it follows:
// - Structural changes that other undo steps depend on (inserting and deleting rows) go through the
//   grid's history; commands that rebuild rows outside it (duplicating rows, deleting blank rows)
//   clear the history, so an undo never writes into rows that have moved.
// - Symbols are put into the open editor by editing its text directly: the caret ends where typing
//   would leave it, and the clipboard is left as the user had it.
// - The copy flag is one for the whole program: set by Copy, cleared by Paste; it shows "插入复制项(&T)".
// - Modified is set by the commands that say so (add row, delete row, cut, paste, the context menu's
//   clear, adding a column); the others mark it through the cell changes they make.
#include "grid/GridEventHandler.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class QAction;

namespace calvex {

class TFrmChild;
class TFrmMain;

class SheetCommands {
public:
    // Builds the context menu of the window and connects the editor's text changes.
    static void attach(TFrmChild &child);
    // The main window's commands handled here, by name (MenNewRow, MenSUN, MenXkh ...).
    static QList<QPair<QString, std::function<void()>>> mainCommands(TFrmMain &main);

    static bool copyFlag();
    static void setCopyFlag(bool on);

    // Grid events
    static void EGridEditChange(TFrmChild &child);
    static void EGridMoveCurrent(TFrmChild &child, MoveDirection direction, int &col, int &row);

    // Context menu items (the main window's cut, copy and paste are these too)
    static void PmenCutClick(TFrmChild &child);
    static void PmenCopyClick(TFrmChild &child);
    static void PmenPauseClick(TFrmChild &child);
    static void PmenInsCopyItemClick(TFrmChild &child);
    static void PmenInsRowClick(TFrmChild &child);
    static void PmenAddRowClick(TFrmChild &child);
    static void PmenDelRowClick(TFrmChild &child);
    static void PmenAddColClick(TFrmChild &child);
    static void PMenColDelClick(TFrmChild &child);
    static void PmenPostilClick(TFrmChild &child);
    static void PMenDrag_SumClick(TFrmChild &child);
    static void PmenRowhighClick(TFrmChild &child);
    static void PmenClearClick(TFrmChild &child);
    static void PMenDelKongRowClick(TFrmChild &child);

    // Sheet operations
    static void AppendRow(TFrmChild &child);
    // Returns the first inserted row, or -1 (limited: nothing on a sheet of more than 251 rows).
    static int InsertRows(TFrmChild &child, bool limited);
    static void DeleteSelectedRows(TFrmChild &child);
    static void ClearSelection(TFrmChild &child);
    static void PromptRowHeight(TFrmChild &child);
    static void AddCustomColumn(TFrmChild &child);
    static void PutCellValue(TFrmChild &child, int col, int row, const QString &text);
    static void InsertSummaryRow(TFrmChild &child, const QString &keyword);
    static void NewMulRow(TFrmChild &child);
    static void CopyPauseRow(TFrmChild &child);

    // Symbols
    static void InsertText(TFrmChild &child, const QString &text);
    static void InsertPair(TFrmChild &child, const QString &pair);
    static void WrapSelection(TFrmChild &child, const QString &left, const QString &right);
    // F10: wraps a non-empty selection of the open editor in { }, else inserts the pair.
    static void MenDKHSClick(TFrmChild &child);
};

} // namespace calvex

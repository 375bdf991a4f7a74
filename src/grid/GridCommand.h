#pragma once
// GridCommand: the undoable commands the grid records in its history (cell input, paste, row and
// column insertion and deletion). Each command is performed by its first redo() when pushed onto the
// history and works on the Sheet directly.
//
// Cell input runs the sheet's rules once, on that first redo, and logs every cell they change
// (CellChangeLog); undo and redo then put all those cells back as they were, hidden columns
// included, without running the rules again. Structural undo is one update block. After an undo or a
// redo, and after rows are inserted or removed, the sheet's value observer is told which rows were
// rewritten, so that what the document derives from them (subtotals above) catches up.
#include "engine/sheet/Sheet.h"

#include <QUndoCommand>
#include <functional>
#include <vector>

namespace calvex {

struct CellEdit {
    int col = 0, row = 0;
    QString before, after;
};

// Cell texts written as one command. As user input, the first redo also reports cells whose text
// does not change (a committed editor counts as input even when the text is the same). `after`, when
// set, runs once after the texts are written; what it changes belongs to the step.
class CellInputCommand : public QUndoCommand {
public:
    CellInputCommand(Sheet &sheet, std::vector<CellEdit> edits, bool asInput, const QString &text,
                     std::function<void()> after = {});
    void redo() override;
    void undo() override;
    const std::vector<CellEdit> &edits() const { return m_edits; }

private:
    Sheet &m_sheet;
    std::vector<CellEdit> m_edits;
    bool m_asInput;
    bool m_done = false;
    std::function<void()> m_after;
    CellChangeLog m_log;
};

// Changes the row count (rows appended or cut off at the end, as a paste that runs past the end).
class RowCountCommand : public QUndoCommand {
public:
    RowCountCommand(Sheet &sheet, int newCount);
    void redo() override;
    void undo() override;

private:
    Sheet &m_sheet;
    int m_old, m_new;
    std::vector<Row> m_cut;
};

class InsertRowsCommand : public QUndoCommand {
public:
    InsertRowsCommand(Sheet &sheet, int at, int count);
    void redo() override;
    void undo() override;

private:
    Sheet &m_sheet;
    int m_at, m_count;
};

class DeleteRowsCommand : public QUndoCommand {
public:
    DeleteRowsCommand(Sheet &sheet, int at, int count);
    void redo() override;
    void undo() override;

private:
    Sheet &m_sheet;
    int m_at, m_count;
    std::vector<Row> m_rows;
};

class InsertColumnsCommand : public QUndoCommand {
public:
    InsertColumnsCommand(Sheet &sheet, int at, int count);
    void redo() override;
    void undo() override;

private:
    Sheet &m_sheet;
    int m_at, m_count;
};

class DeleteColumnsCommand : public QUndoCommand {
public:
    DeleteColumnsCommand(Sheet &sheet, int at, int count);
    void redo() override;
    void undo() override;

private:
    struct SavedCell {
        int row, col;
        Cell cell;
    };
    Sheet &m_sheet;
    int m_at, m_count;
    std::vector<Column> m_columns;
    std::vector<SavedCell> m_cells;
};

} // namespace calvex

#pragma once
// SheetGrid: the spreadsheet control that shows and edits an engine Sheet.
//
// Custom-painted over the Sheet itself rather than a Qt item model: the Sheet already keeps the
// current cell, the selection ranges, row heights, merged ranges and the view lock, so the control
// only adds what a view needs (row and column offsets in a Fenwick tree, zoom, scroll position, the
// editor). Nothing is stored per cell or per row on the view side, which keeps 100 000-row sheets
// quick to open and to scroll: painting looks at the visible rows only.
//
// Rules it follows:
// - Row 0.. fixedRows-1 and column 0.. fixedCols-1 are the fixed header row and row-number column.
//   The frozen area is max(fixed, view lock) rows and columns; the rest scrolls by whole rows/columns.
// - Cell value changes reach the Sheet's value observer (the document's rules); the grid listens to
//   the Sheet through SheetListener and repaints, never the other way round.
// - Everything the user changes through the grid's own commands (cell input, paste, cut, clear,
//   row and column insertion and deletion) is recorded in an undo history of at most 5 commands.
//   Moving rows by their numbers is not; it empties the history, whose cell inputs would otherwise be
//   put back into rows that moved.
// - Automatic row height is computed only for the rows whose cells changed (also those changed inside
//   an update block, reported when it ends), never for all rows but once after a load.
// - Zoom is a percentage; values of 4 or less are ignored, values above 1000 are taken as 1000.
// - The Sheet must outlive the grid, or be detached first with setSheet(nullptr).
#include "engine/sheet/Sheet.h"
#include "grid/AxisLayout.h"
#include "grid/GridCellClass.h"
#include "grid/GridCommand.h"
#include "grid/GridEventHandler.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QUndoStack>
#include <functional>
#include <memory>
#include <vector>

class QLineEdit;
class QComboBox;

namespace calvex {

class SheetGrid : public QAbstractScrollArea, public SheetListener {
    Q_OBJECT
public:
    static constexpr int kHistoryLimit = 5;
    static constexpr int kMaxZoom = 1000;

    explicit SheetGrid(QWidget *parent = nullptr);
    ~SheetGrid() override;

    // Model and owner
    void setSheet(Sheet *sheet);
    Sheet *sheet() const { return m_sheet; }
    void setEventHandler(GridEventHandler *handler);

    // Options
    void setFixedRowShowNumbers(bool on) { m_fixedRowNumbers = on; viewport()->update(); }
    void setFixedColShowNumbers(bool on) { m_fixedColNumbers = on; m_colsDirty = true; viewport()->update(); }
    void setRowSizing(bool on) { m_rowSizing = on; }
    void setColSizing(bool on) { m_colSizing = on; }
    void setRowMoving(bool on) { m_rowMoving = on; }
    void setRangeSelect(bool on) { m_rangeSelect = on; }
    void setAutoRowHeight(bool on) { m_autoRowHeight = on; }
    bool autoRowHeight() const { return m_autoRowHeight; }
    void setColumnWordWrap(int col, bool wrap);
    bool columnWordWrap(int col) const;
    void setColumnCellClass(int col, std::shared_ptr<const GridCellClass> cellClass);
    const GridCellClass *columnCellClass(int col) const;
    // The sheet's default row height (new rows) and the font of its default style.
    void setDefaultRowHeight(int px);
    void setGridFont(const QString &name, int pointSize);
    // Height of the fixed header rows.
    void setFixedRowHeight(int px);

    // Zoom in percent
    int zoom() const { return m_zoom; }
    void setZoom(int percent);
    // Ctrl + mouse wheel moves the zoom through these percentages (ascending); without steps it
    // scrolls as the plain wheel does.
    void setZoomSteps(std::vector<int> steps) { m_zoomSteps = std::move(steps); }
    // The step after `current` upwards (up) or downwards; current itself at either end.
    static int nextZoomStep(const std::vector<int> &steps, int current, bool up);

    // Frozen panes: rows and columns kept in view, counted from the top-left (fixed ones included).
    void setViewLock(int rows, int cols);

    // Suspends repainting and the sheet's reports until the matching endUpdate.
    void beginUpdate();
    void endUpdate();
    bool isUpdating() const { return m_sheet && m_sheet->isUpdating(); }

    // Current cell and selection
    int currentCol() const;
    int currentRow() const;
    // Moves the current cell; the selection becomes that cell (its merged range).
    void setCurrentCell(int col, int row);
    // The selected ranges; the current cell when nothing else is selected.
    QList<CellRange> selection() const;
    // The last (active) selected range.
    CellRange selectionRange() const;
    void selectRange(const CellRange &range, bool add = false);
    void selectAll();
    // Moves the current cell one step as the keys do (the owner may redirect the move).
    void moveCurrent(MoveDirection direction, bool extend = false);

    // Editing
    bool isEditing() const { return m_editor != nullptr; }
    int editCol() const { return m_editCol; }
    int editRow() const { return m_editRow; }
    // Opens the editor on the current cell (with the cell's text, or replaced by typed text).
    bool openEditor();
    bool openEditorWithText(const QString &typed);
    // True while the open editor holds text that committing would store and that differs from its
    // cell: an edit in progress that is not in the sheet yet.
    bool hasPendingEdit() const;
    // Saves and closes the open editor; false when none was open.
    bool commitEditor();
    void cancelEditor();
    QWidget *editorWidget() const { return m_editor; }
    // The line edit of the open editor (also inside a drop-down editor), or nullptr.
    QLineEdit *editorLineEdit() const;

    // Undoable cell input (the editor's commit goes through here).
    void putCellValue(int col, int row, const QString &text);
    // Several cell inputs as one undo step, an empty row inserted at insertAt first (-1: none);
    // `after` runs once after the inputs, and what it changes is undone and redone with them.
    void putCellValues(const std::vector<CellEdit> &edits, int insertAt, std::function<void()> after);
    // Clears the texts of every selected range.
    void clearSelectionContents();
    // Clipboard, plain text, as the user sees the sheet: hidden columns are neither copied nor cut
    // nor pasted into (a pasted block's cells go to the visible columns in order), and a cell the
    // owner does not let the user edit keeps its text.
    void copy();
    void cut();
    void paste();
    // Inserts as many rows as the copied block has above the selection and pastes the block there.
    void insertCopiedCells();
    // Structure, undoable.
    void insertRows(int at, int count);
    void deleteRows(int at, int count);
    void insertColumns(int at, int count);
    void deleteColumns(int at, int count);
    QUndoStack *commandHistory() { return &m_history; }
    void undo();
    void redo();

    // Recomputes the automatic height of rows first..last: each becomes max(default, what its
    // shown cells need: one line of their font, their line breaks, their wrapped lines).
    void autoSizeRows(int first, int last);
    // After a load: one pass that lets every data row grow to what its cells need (rows taller
    // than that, as stored, keep their height).
    void growRowsToContents();
    // Makes px the default height and the height of every data row, then lets rows grow to fit.
    void resetRowHeights(int px);

    // Geometry in viewport coordinates (merged ranges expanded); an empty rect when not on screen.
    QRect cellRect(int col, int row) const;
    bool cellAt(const QPoint &viewportPos, int &col, int &row) const;
    int topRow() const { return m_topRow; }
    int leftCol() const { return m_leftCol; }
    void scrollToRow(int row);
    void ensureVisible(int col, int row);

    // SheetListener
    void cellsChanged(const CellRange &range) override;
    void rowsInserted(int at, int count) override;
    void rowsRemoved(int at, int count) override;
    void columnsInserted(int at, int count) override;
    void columnsRemoved(int at, int count) override;
    void geometryChanged() override;
    void currentChanged(int col, int row) override;
    void selectionChanged() override;
    void sheetReset() override;

Q_SIGNALS:
    void currentCellChanged(int col, int row);
    // A data cell was double-clicked (before its editor opens, where it may be edited).
    void cellDoubleClicked(int col, int row);
    // The selection changed; leftButtonDown tells whether it is being dragged with the left button.
    void selectionRangesChanged(bool leftButtonDown);
    void editorOpened(int col, int row);
    void editorClosed(int col, int row);
    void editorTextChanged(int col, int row);
    // The user resized a column or a row with the mouse.
    void colWidthChanged(int col);
    void rowHeightChanged(int row);
    // The user moved rows by dragging their numbers: the block [from, from + count) now starts at to.
    void rowsMoved(int from, int count, int to);
    void contextMenuRequested(const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    enum class DragMode { None, Cells, Rows, Columns, ResizeCol, ResizeRow, MoveRows };
    struct Band {
        int first = 0, last = 0;   // indexes [first, last)
        qint64 base = 0;           // zoomed offset shown at screen position start
        int start = 0, end = 0;    // screen span
    };

    // Layout
    void ensureLayout() const;
    void rebuildRows() const;
    void rebuildCols() const;
    int rowNumberWidth() const;
    void markDirty();
    int frozenRows() const;
    int frozenCols() const;
    qint64 zRow(int r) const;
    qint64 zCol(int c) const;
    int zRowAt(qint64 pos) const;
    int zColAt(qint64 pos) const;
    Band rowBand(bool frozen) const;
    Band colBand(bool frozen) const;
    int screenY(int row) const;
    int screenX(int col) const;
    CellRange mergedRange(int col, int row) const;
    void updateScrollBars();
    int maxTopRow() const;
    int maxLeftCol() const;
    void setRowHeightFromView(int row, int px);
    void fitRowHeights(int first, int last, bool growOnly);

    // Painting
    void paintBand(QPainter &p, const Band &rows, const Band &cols, const QList<CellRange> &selection);
    void paintCell(QPainter &p, const QRect &rect, int col, int row, const QList<CellRange> &selection);
    void paintFixedCell(QPainter &p, const QRect &rect, int col, int row);
    void paintBorders(QPainter &p, const QRect &rect, const CellStyle &style);

    // Input helpers
    struct Hit {
        int col = -1, row = -1;
        bool colEdge = false, rowEdge = false;
        int edgeIndex = -1;
    };
    Hit hitTest(const QPoint &pos) const;
    void extendTo(int col, int row);
    void finishDrag();
    int stepRow(int row, int delta) const;
    int stepCol(int col, int delta) const;
    void normalizeCell(int &col, int &row, MoveDirection direction) const;
    void moveAfterCommit(MoveDirection direction);
    void moveRowsBlock(int top, int bottom, int target);
    QList<int> visibleColumns(int left, int right) const;
    QList<QStringList> rangeTexts(const CellRange &range) const;
    void pasteBlock(const QList<QStringList> &block, int col, int row);
    void closeEditorWidget();
    void placeEditor();
    bool handleEditorKey(QKeyEvent *event);

    Sheet *m_sheet = nullptr;
    GridEventHandler m_defaultHandler;
    GridEventHandler *m_handler = &m_defaultHandler;

    mutable AxisLayout m_rows, m_cols;
    mutable bool m_rowsDirty = true, m_colsDirty = true;
    bool m_settingGeometry = false;
    int m_zoom = 100;
    std::vector<int> m_zoomSteps;
    int m_wheelZoomDelta = 0;
    int m_topRow = 1, m_leftCol = 1;

    bool m_fixedRowNumbers = true, m_fixedColNumbers = true;
    bool m_rowSizing = true, m_colSizing = true, m_rowMoving = true, m_rangeSelect = true;
    bool m_autoRowHeight = false;
    std::vector<char> m_wrapCols;
    std::vector<std::shared_ptr<const GridCellClass>> m_cellClasses;

    // Mouse
    DragMode m_drag = DragMode::None;
    bool m_leftDown = false;
    int m_anchorCol = -1, m_anchorRow = -1;  // fixed corner of the range being extended
    int m_endCol = -1, m_endRow = -1;        // moving corner
    int m_resizeIndex = -1, m_resizeStart = 0, m_resizeOrigin = 0, m_resizeOriginal = 0;
    int m_moveTop = -1, m_moveBottom = -1, m_moveTarget = -1;

    // Editor
    QWidget *m_editor = nullptr;
    QLineEdit *m_textEditor = nullptr;
    QMetaObject::Connection m_editorTextConnection;
    int m_editCol = -1, m_editRow = -1;

    QUndoStack m_history;
    int m_updateDepth = 0;
    int m_commitDepth = 0;               // > 0 while a committed editor's value is being reported
    bool m_currentMovedInCommit = false; // the owner moved the current cell during that report
};

} // namespace calvex

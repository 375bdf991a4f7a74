#pragma once
// Sheet: the cells, rows and columns of one spreadsheet grid, without any widget.
//
// Shared by the grid control (which shows and edits it), the calculation engine (which reads and
// writes cell texts by column and row) and the document file format (which stores every attribute
// here). Cells hold text; attributes beyond the text and style live in a rarely allocated CellExtras.
//
// Value-change rule: every change of a data cell's text (row and column beyond the fixed ones) is
// reported to the one CellValueObserver, except while updates are suspended (beginUpdate/endUpdate)
// and except changes made while a report is being handled (reports do not nest).
#include "engine/sheet/CellChangeLog.h"
#include "engine/sheet/CellStyle.h"
#include "engine/sheet/PageLayout.h"
#include "engine/sheet/StyleTable.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace calvex {

struct CellRange {
    int left = 0, top = 0, right = -1, bottom = -1; // inclusive; right < left means empty
    static CellRange cell(int col, int row) { return {col, row, col, row}; }
    bool isEmpty() const { return right < left || bottom < top; }
    bool contains(int col, int row) const { return col >= left && col <= right && row >= top && row <= bottom; }
    int width() const { return isEmpty() ? 0 : right - left + 1; }
    int height() const { return isEmpty() ? 0 : bottom - top + 1; }
    bool operator==(const CellRange &) const = default;
};

// Grid cell types, as stored in cell headers and column records.
enum class CellType : quint8 {
    Default = 0, TextBox = 1, CheckBox = 2, RadioBox = 3, ComboBox = 4, NumberSpin = 5, Chart = 6,
    EllipsisBtn = 7, ImageBox = 8, Calendar = 9, Currency = 10, DropDownList = 11, CalendarTime = 12,
    Button = 13
};

// Editor data of check-box, radio-box and combo-box cells. The program's sheets have no such cells;
// grids that do keep it here so that a save writes it back.
struct CellEditorData {
    QString caption, group;  // check box: caption and the name of its group
    quint32 options = 0;     // combo box: option bits
    quint16 setting = 0;     // radio box: cell setting; combo box: first cell setting
    quint16 setting2 = 0;    // radio box: layout setting; combo box: second cell setting
    QStringList items;       // radio and combo box item texts
    bool operator==(const CellEditorData &) const = default;
};

// What a cell holds besides its text and style. Allocated only for cells that need it.
struct CellExtras {
    QString comment;  // the user's cell comment (postil)
    QString hint;
    QString note;     // tag
    QString name;
    QString field;    // bound data field
    int imageIndex = -1;
    // Kinds of value other than text, kept for files written by other grids.
    quint8 valueKind = 2;     // 0 empty, 1 number, 2 text, 3 formula, 4 integer, 5 boolean
    long double number = 0;   // kinds 1, 3 (cached number), 4, 5
    QString gridFormula;      // kind 3
    quint8 resultKind = 0;    // kind 3: cached result 0 none, 1 number, 2 text, 3 boolean
    // Kinds other than 2: the cell text as it was when the value was set. A cell text that differs
    // has been typed over the value since, and the text is what counts.
    QString valueText;
    std::shared_ptr<const CellEditorData> editor; // check, radio and combo cells
    bool isEmpty() const;
};

struct Cell {
    QString text;
    quint32 style = 0; // StyleTable id; 0 = no style of its own
    CellType type = CellType::Default;
    std::unique_ptr<CellExtras> extras;

    Cell() = default;
    Cell(const Cell &other);
    Cell &operator=(const Cell &other);
    Cell(Cell &&) noexcept = default;
    Cell &operator=(Cell &&) noexcept = default;

    // A cell exists when it holds any text, style, type or extra.
    bool exists() const { return !text.isEmpty() || style != 0 || type != CellType::Default || (extras && !extras->isEmpty()); }
    CellExtras &ensureExtras();
};

struct Row {
    std::vector<Cell> cells; // only as long as the last existing cell needs
    int height = 19;         // pixels
    bool hidden = false;
    quint32 style = 0;
    quint16 level = 0xFFFF;  // outline level; 0xFFFF = none
    quint16 flags = 0;
};

struct Column {
    int width = 73;          // pixels
    bool hidden = false;
    quint32 style = 0;
    CellType type = CellType::Default;
    QString name, note, formula, field;
};

// A picture of the grid's picture list (used by picture cells and picture shapes), kept in its file
// form (BMP, JFIF, Windows metafile, icon); the engine does not decode it.
struct SheetPicture {
    quint16 kind = 0;        // 0 none, 1 bitmap, 2 JPEG, 3 metafile, 4 icon
    QByteArray name;         // single-byte name, as a file may carry it
    QByteArray data;
    bool operator==(const SheetPicture &) const = default;
};

// A picture floating over the grid, anchored by four points as the grid's shape defines them.
struct PictureShape {
    SheetPicture picture;
    bool hasPicture = true;  // false when the file named no picture for it
    quint8 setting = 0;
    std::array<qint32, 8> anchors{}; // four (x, y) pairs
    qint32 setting2 = 0;
    bool operator==(const PictureShape &) const = default;
};

class CellValueObserver {
public:
    virtual ~CellValueObserver() = default;
    virtual void cellValueChanged(int col, int row) = 0;
    // Cells of rows top..bottom were put back or moved as a whole without value-change reports (undo
    // and redo, rows inserted, removed or moved): whatever follows from those rows catches up.
    virtual void rowsRewritten(int /*top*/, int /*bottom*/) {}
};

// Indexes kept beside the sheet (the variable table, the engine's index of formulas) follow its
// texts here, whatever the update state: every text change made through setText, inputText or
// clearCell is told cell by cell; anything that may move or rewrite texts wholesale (row and column
// structure, assignment, writable access to a cell or a row) is told as one reset. Rows appended at
// the end are empty and are not told.
class SheetTextWatcher {
public:
    virtual ~SheetTextWatcher() = default;
    virtual void textChanged(int col, int row) = 0;
    virtual void textsReset() = 0;
    // Rows inserted at `at`, removed from `at`, or one row moved, with their texts: a watcher that can
    // follow the rows to their new numbers overrides these; by default they are a reset.
    virtual void textRowsInserted(int /*at*/, int /*count*/) { textsReset(); }
    virtual void textRowsRemoved(int /*at*/, int /*count*/) { textsReset(); }
    virtual void textRowMoved(int /*from*/, int /*to*/) { textsReset(); }
};

// Views listen here. No event is sent while updates are suspended; the end of the outermost
// update block sends sheetReset() when anything but cell contents changed inside it, then one
// cellsChanged() per run of rows whose cells changed inside it (whole rows), so that views can
// repaint and measure just those.
class SheetListener {
public:
    virtual ~SheetListener() = default;
    virtual void cellsChanged(const CellRange &) {}
    virtual void rowsInserted(int /*at*/, int /*count*/) {}
    virtual void rowsRemoved(int /*at*/, int /*count*/) {}
    virtual void columnsInserted(int /*at*/, int /*count*/) {}
    virtual void columnsRemoved(int /*at*/, int /*count*/) {}
    virtual void geometryChanged() {}   // sizes, hidden rows/columns, merges, fixed counts
    virtual void currentChanged(int /*col*/, int /*row*/) {}
    virtual void selectionChanged() {}
    virtual void sheetReset() {}
};

class Sheet {
public:
    Sheet(int colCount = 5, int rowCount = 5);
    Sheet(const Sheet &other);            // copies data, not observer and listeners
    Sheet &operator=(const Sheet &other);

    // Size
    int rowCount() const { return int(m_rows.size()); }
    int colCount() const { return int(m_cols.size()); }
    void setRowCount(int count);
    void setColCount(int count);
    int fixedRows() const { return m_fixedRows; }
    int fixedCols() const { return m_fixedCols; }
    void setFixedRows(int n);
    void setFixedCols(int n);
    bool isDataCell(int col, int row) const { return row >= m_fixedRows && col >= m_fixedCols; }
    bool isValid(int col, int row) const { return col >= 0 && row >= 0 && col < colCount() && row < rowCount(); }

    // Cell text. setText reports a change per the value-change rule; inputText is a committed input
    // of the user and reports even when the text is unchanged.
    QString text(int col, int row) const;
    void setText(int col, int row, const QString &text);
    void inputText(int col, int row, const QString &text);
    bool cellExists(int col, int row) const;
    const Cell *cell(int col, int row) const; // nullptr when outside or never created
    // Creates the cell; col, row must be valid. Text watchers are told of a reset.
    Cell &cellRef(int col, int row);
    void clearCell(int col, int row);         // removes text, style, type and extras

    // Cell attributes
    quint32 cellStyleId(int col, int row) const;
    void setCellStyleId(int col, int row, quint32 id);
    // The style a cell shows: its own, else its row's, else its column's, else the sheet default.
    const CellStyle &effectiveStyle(int col, int row) const;
    // The style a cell shows group by group: each attribute group (StyleMask) comes from the first
    // of the cell's, row's, column's and sheet style that assigns it, else from the default style.
    // Picture alignment and the kept value come from the cell's own style.
    CellStyle resolvedStyle(int col, int row) const;
    // Gives the cell its own background colour (a copy of its style with the background set).
    void setCellColor(int col, int row, quint32 color);
    CellType cellType(int col, int row) const;
    void setCellType(int col, int row, CellType type);
    QString comment(int col, int row) const;
    void setComment(int col, int row, const QString &text);
    const CellExtras *extras(int col, int row) const;
    CellExtras &extrasRef(int col, int row);

    StyleTable &styles() { return m_styles; }
    const StyleTable &styles() const { return m_styles; }
    // The grid's own default style (its font is the sheet font).
    CellStyle &defaultStyle() { return m_defaultStyle; }
    const CellStyle &defaultStyle() const { return m_defaultStyle; }
    quint32 sheetStyleId() const { return m_sheetStyle; }
    void setSheetStyleId(quint32 id) { m_sheetStyle = id; }

    // Rows
    const Row &row(int r) const { return m_rows[size_t(r)]; }
    Row &rowRef(int r)
    {
        textsReset();
        return m_rows[size_t(r)];
    }
    // Room for the row's first count cells, so that filling them allocates once (no cell is made).
    void reserveCells(int r, int count) { m_rows[size_t(r)].cells.reserve(size_t(std::max(count, 0))); }
    int rowHeight(int r) const { return m_rows[size_t(r)].height; }
    void setRowHeight(int r, int px);
    bool rowHidden(int r) const { return m_rows[size_t(r)].hidden; }
    void setRowHidden(int r, bool hidden);
    int defaultRowHeight() const { return m_defaultRowHeight; }
    void setDefaultRowHeight(int px) { m_defaultRowHeight = px; }

    // Columns
    const Column &column(int c) const { return m_cols[size_t(c)]; }
    Column &columnRef(int c) { return m_cols[size_t(c)]; }
    int colWidth(int c) const { return m_cols[size_t(c)].width; }
    void setColWidth(int c, int px);
    bool colHidden(int c) const { return m_cols[size_t(c)].hidden; }
    void setColHidden(int c, bool hidden);
    int defaultColWidth() const { return m_defaultColWidth; }
    void setDefaultColWidth(int px) { m_defaultColWidth = px; }

    // Structure. Merged ranges, the current cell and the selection follow the moved cells.
    void insertRows(int at, int count);
    void deleteRows(int at, int count);
    void moveRow(int from, int to);
    void insertColumns(int at, int count);
    void deleteColumns(int at, int count);
    void moveColumn(int from, int to);

    // Merged ranges
    const std::vector<CellRange> &mergedRanges() const { return m_merges; }
    void addMerge(const CellRange &range);
    void clearMerges();
    void setMergedRanges(std::vector<CellRange> ranges);
    const CellRange *mergeAt(int col, int row) const;

    // Frozen panes (view lock): rows and columns kept in view, counted from the top-left.
    int lockRows() const { return m_lockRows; }
    int lockCols() const { return m_lockCols; }
    void setViewLock(int rows, int cols);

    QString sheetNote() const { return m_sheetNote; }
    void setSheetNote(const QString &note) { m_sheetNote = note; }
    PageLayout &pageLayout() { return m_page; }
    const PageLayout &pageLayout() const { return m_page; }
    // The picture list that picture cells index, and the picture shapes.
    std::vector<SheetPicture> &pictures() { return m_pictures; }
    const std::vector<SheetPicture> &pictures() const { return m_pictures; }
    std::vector<PictureShape> &pictureShapes() { return m_shapes; }
    const std::vector<PictureShape> &pictureShapes() const { return m_shapes; }

    // Updates
    void beginUpdate() { ++m_updateCount; }
    void endUpdate();
    bool isUpdating() const { return m_updateCount > 0; }
    bool isReporting() const { return m_reporting; }

    // Current cell and selection
    int currentCol() const { return m_curCol; }
    int currentRow() const { return m_curRow; }
    void setCurrent(int col, int row);
    const QList<CellRange> &selection() const { return m_selection; }
    void setSelection(const QList<CellRange> &ranges);

    // Observers
    void setValueObserver(CellValueObserver *observer) { m_observer = observer; }
    CellValueObserver *valueObserver() const { return m_observer; }
    // Tells the value observer that rows were rewritten as a whole (see CellValueObserver), unless
    // updates are suspended or a report is being handled.
    void reportRowsRewritten(int top, int bottom);
    // While a log is attached, every cell is noted in it before its text or own style changes.
    void setChangeLog(CellChangeLog *log) { m_changeLog = log; }
    CellChangeLog *changeLog() const { return m_changeLog; }
    void addListener(SheetListener *listener);
    void removeListener(SheetListener *listener);
    void addTextWatcher(SheetTextWatcher *watcher);
    void removeTextWatcher(SheetTextWatcher *watcher);

private:
    Cell &slot(int col, int row); // cellRef without telling the watchers
    void noteChange(int col, int row)
    {
        if (m_changeLog)
            m_changeLog->noteBefore(col, row, cell(col, row));
    }
    void textChanged(int col, int row)
    {
        for (SheetTextWatcher *w : m_textWatchers)
            w->textChanged(col, row);
    }
    void textsReset()
    {
        for (SheetTextWatcher *w : m_textWatchers)
            w->textsReset();
    }
    template <typename Tell>
    void tellTextWatchers(Tell tell)
    {
        for (SheetTextWatcher *w : m_textWatchers)
            tell(w);
    }
    void reportValueChange(int col, int row);
    void changed(const CellRange &range);
    void structureChanged();
    void recordChangedRows(int top, int bottom);
    template <typename F> void notify(F &&f, bool cellsOnly = false);
    void shiftRowsAfterInsert(int at, int count);
    void shiftRowsAfterDelete(int at, int count);
    void shiftColsAfterInsert(int at, int count);
    void shiftColsAfterDelete(int at, int count);

    std::vector<Row> m_rows;
    std::vector<Column> m_cols;
    int m_fixedRows = 1, m_fixedCols = 1;
    int m_defaultRowHeight = 19, m_defaultColWidth = 73;
    StyleTable m_styles;
    CellStyle m_defaultStyle;
    quint32 m_sheetStyle = 0;
    std::vector<CellRange> m_merges;
    int m_lockRows = 1, m_lockCols = 1;
    QString m_sheetNote;
    PageLayout m_page;
    std::vector<SheetPicture> m_pictures;
    std::vector<PictureShape> m_shapes;
    int m_updateCount = 0;
    bool m_dirtyDuringUpdate = false;
    // Runs of rows [first, last] whose cells changed inside the current update block, in the order
    // met; adjacent and overlapping runs are joined.
    std::vector<std::pair<int, int>> m_changedRows;
    bool m_reporting = false;
    int m_curCol = 1, m_curRow = 1;
    QList<CellRange> m_selection;
    CellValueObserver *m_observer = nullptr;
    CellChangeLog *m_changeLog = nullptr;
    std::vector<SheetListener *> m_listeners;
    std::vector<SheetTextWatcher *> m_textWatchers;
};

} // namespace calvex

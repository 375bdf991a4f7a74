#include "grid/SheetGrid.h"

#include "grid/CellTextLayout.h"
#include "grid/FontSubstitutes.h"
#include "grid/GridClipboard.h"
#include "grid/GridColors.h"
#include "grid/GridCommand.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>

namespace calvex {

namespace {

constexpr int kEdge = 3;            // pixels around a header boundary that start a resize
const QColor kGridLine(192, 192, 192); // silver

bool rangesContain(const QList<CellRange> &ranges, int col, int row)
{
    for (const CellRange &r : ranges)
        if (r.contains(col, row))
            return true;
    return false;
}

} // namespace

SheetGrid::SheetGrid(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    static const bool fontsInstalled = (installFontSubstitutes(), true);
    Q_UNUSED(fontsInstalled);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setFocusProxy(this);
    m_history.setUndoLimit(kHistoryLimit);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

SheetGrid::~SheetGrid()
{
    if (m_sheet)
        m_sheet->removeListener(this);
}

void SheetGrid::setSheet(Sheet *sheet)
{
    if (m_editor)
        cancelEditor();
    if (m_sheet)
        m_sheet->removeListener(this);
    m_history.clear();
    m_sheet = sheet;
    if (m_sheet) {
        m_sheet->addListener(this);
        m_wrapCols.resize(size_t(m_sheet->colCount()), 0);
        m_cellClasses.resize(size_t(m_sheet->colCount()));
    }
    markDirty();
    m_topRow = frozenRows();
    m_leftCol = frozenCols();
    updateScrollBars();
    viewport()->update();
}

void SheetGrid::setEventHandler(GridEventHandler *handler)
{
    m_handler = handler ? handler : &m_defaultHandler;
    viewport()->update();
}

void SheetGrid::setColumnWordWrap(int col, bool wrap)
{
    if (col < 0)
        return;
    if (size_t(col) >= m_wrapCols.size())
        m_wrapCols.resize(size_t(col) + 1, 0);
    m_wrapCols[size_t(col)] = wrap;
    viewport()->update();
}

bool SheetGrid::columnWordWrap(int col) const
{
    return col >= 0 && size_t(col) < m_wrapCols.size() && m_wrapCols[size_t(col)];
}

void SheetGrid::setColumnCellClass(int col, std::shared_ptr<const GridCellClass> cellClass)
{
    if (col < 0)
        return;
    if (size_t(col) >= m_cellClasses.size())
        m_cellClasses.resize(size_t(col) + 1);
    m_cellClasses[size_t(col)] = std::move(cellClass);
    viewport()->update();
}

const GridCellClass *SheetGrid::columnCellClass(int col) const
{
    return col >= 0 && size_t(col) < m_cellClasses.size() ? m_cellClasses[size_t(col)].get() : nullptr;
}

void SheetGrid::setDefaultRowHeight(int px)
{
    if (m_sheet)
        m_sheet->setDefaultRowHeight(std::max(0, px));
}

void SheetGrid::setGridFont(const QString &name, int pointSize)
{
    if (!m_sheet)
        return;
    m_sheet->defaultStyle().fontName = name;
    m_sheet->defaultStyle().fontHeight = CellStyle::heightFromPoints(pointSize);
    viewport()->update();
}

void SheetGrid::setFixedRowHeight(int px)
{
    if (!m_sheet)
        return;
    for (int r = 0; r < m_sheet->fixedRows() && r < m_sheet->rowCount(); ++r)
        m_sheet->setRowHeight(r, px);
}

void SheetGrid::setZoom(int percent)
{
    if (percent <= 4)
        return;
    percent = std::min(percent, kMaxZoom);
    if (percent == m_zoom)
        return;
    m_zoom = percent;
    updateScrollBars();
    if (m_editor && m_sheet)
        m_editor->setFont(CellTextLayout::fontFor(m_sheet->resolvedStyle(m_editCol, m_editRow), m_zoom));
    placeEditor();
    viewport()->update();
}

void SheetGrid::setViewLock(int rows, int cols)
{
    if (!m_sheet)
        return;
    m_sheet->setViewLock(rows, cols);
    m_topRow = std::max(m_topRow, frozenRows());
    m_leftCol = std::max(m_leftCol, frozenCols());
    updateScrollBars();
    viewport()->update();
}

void SheetGrid::beginUpdate()
{
    if (m_sheet)
        m_sheet->beginUpdate();
    ++m_updateDepth;
}

void SheetGrid::endUpdate()
{
    if (m_updateDepth > 0)
        --m_updateDepth;
    if (m_sheet)
        m_sheet->endUpdate();
    if (!isUpdating()) {
        markDirty();
        updateScrollBars();
        placeEditor();
        viewport()->update();
    }
}

// Layout ----------------------------------------------------------------------------------------

void SheetGrid::markDirty()
{
    m_rowsDirty = m_colsDirty = true;
}

void SheetGrid::ensureLayout() const
{
    if (!m_sheet) {
        if (m_rows.count() || m_cols.count()) {
            m_rows.reset({});
            m_cols.reset({});
        }
        return;
    }
    if (m_rowsDirty || m_rows.count() != m_sheet->rowCount())
        rebuildRows();
    if (m_colsDirty || m_cols.count() != m_sheet->colCount())
        rebuildCols();
}

void SheetGrid::rebuildRows() const
{
    std::vector<int> sizes(size_t(m_sheet->rowCount()));
    for (int r = 0; r < m_sheet->rowCount(); ++r) {
        const Row &row = m_sheet->row(r);
        sizes[size_t(r)] = row.hidden ? 0 : row.height;
    }
    m_rows.reset(std::move(sizes));
    m_rowsDirty = false;
}

void SheetGrid::rebuildCols() const
{
    std::vector<int> sizes(size_t(m_sheet->colCount()));
    for (int c = 0; c < m_sheet->colCount(); ++c) {
        const Column &col = m_sheet->column(c);
        sizes[size_t(c)] = col.hidden ? 0 : col.width;
    }
    m_cols.reset(std::move(sizes));
    m_colsDirty = false;
}

int SheetGrid::frozenRows() const
{
    if (!m_sheet)
        return 0;
    return std::clamp(std::max(m_sheet->fixedRows(), m_sheet->lockRows()), 0, m_sheet->rowCount());
}

int SheetGrid::frozenCols() const
{
    if (!m_sheet)
        return 0;
    return std::clamp(std::max(m_sheet->fixedCols(), m_sheet->lockCols()), 0, m_sheet->colCount());
}

qint64 SheetGrid::zRow(int r) const
{
    return m_rows.offset(r) * m_zoom / 100;
}

qint64 SheetGrid::zCol(int c) const
{
    return m_cols.offset(c) * m_zoom / 100;
}

static int zoomedIndexAt(const AxisLayout &axis, int zoom, qint64 pos)
{
    const int n = axis.count();
    if (n == 0 || pos < 0)
        return 0;
    auto z = [&](int i) { return axis.offset(i) * zoom / 100; };
    int i = axis.indexAt(pos * 100 / zoom);
    while (i > 0 && z(i) > pos)
        --i;
    while (i < n && z(i + 1) <= pos)
        ++i;
    return i;
}

int SheetGrid::zRowAt(qint64 pos) const
{
    return zoomedIndexAt(m_rows, m_zoom, pos);
}

int SheetGrid::zColAt(qint64 pos) const
{
    return zoomedIndexAt(m_cols, m_zoom, pos);
}

SheetGrid::Band SheetGrid::rowBand(bool frozen) const
{
    Band b;
    const int f = frozenRows();
    if (frozen) {
        b.first = 0;
        b.last = f;
        b.start = 0;
        b.end = int(std::min<qint64>(zRow(f), viewport()->height()));
    } else {
        b.first = std::max(m_topRow, f);
        b.last = m_sheet ? m_sheet->rowCount() : 0;
        b.start = int(std::min<qint64>(zRow(f), viewport()->height()));
        b.end = viewport()->height();
    }
    b.base = zRow(b.first);
    return b;
}

SheetGrid::Band SheetGrid::colBand(bool frozen) const
{
    Band b;
    const int f = frozenCols();
    if (frozen) {
        b.first = 0;
        b.last = f;
        b.start = 0;
        b.end = int(std::min<qint64>(zCol(f), viewport()->width()));
    } else {
        b.first = std::max(m_leftCol, f);
        b.last = m_sheet ? m_sheet->colCount() : 0;
        b.start = int(std::min<qint64>(zCol(f), viewport()->width()));
        b.end = viewport()->width();
    }
    b.base = zCol(b.first);
    return b;
}

int SheetGrid::screenY(int row) const
{
    const int f = frozenRows();
    if (row < f)
        return int(zRow(row));
    return int(zRow(f) + zRow(row) - zRow(std::max(m_topRow, f)));
}

int SheetGrid::screenX(int col) const
{
    const int f = frozenCols();
    if (col < f)
        return int(zCol(col));
    return int(zCol(f) + zCol(col) - zCol(std::max(m_leftCol, f)));
}

CellRange SheetGrid::mergedRange(int col, int row) const
{
    if (m_sheet) {
        if (const CellRange *m = m_sheet->mergeAt(col, row))
            return *m;
    }
    return CellRange::cell(col, row);
}

QRect SheetGrid::cellRect(int col, int row) const
{
    ensureLayout();
    if (!m_sheet || !m_sheet->isValid(col, row))
        return {};
    const CellRange m = mergedRange(col, row);
    const int fr = frozenRows(), fc = frozenCols();
    const int right = std::min(m.right, m_sheet->colCount() - 1);
    const int bottom = std::min(m.bottom, m_sheet->rowCount() - 1);
    if (m.top >= fr && bottom < m_topRow)
        return {};
    if (m.left >= fc && right < m_leftCol)
        return {};
    const int x = screenX(m.left);
    const int y = screenY(m.top);
    const int w = int(zCol(right + 1) - zCol(m.left));
    const int h = int(zRow(bottom + 1) - zRow(m.top));
    const QRect rect(x, y, w, h);
    if (w <= 0 || h <= 0 || !rect.intersects(viewport()->rect()))
        return {};
    return rect;
}

bool SheetGrid::cellAt(const QPoint &pos, int &col, int &row) const
{
    const Hit h = hitTest(pos);
    col = h.col;
    row = h.row;
    return h.col >= 0 && h.row >= 0;
}

SheetGrid::Hit SheetGrid::hitTest(const QPoint &pos) const
{
    Hit hit;
    ensureLayout();
    if (!m_sheet)
        return hit;
    const int fr = frozenRows(), fc = frozenCols();
    const qint64 frozenH = zRow(fr), frozenW = zCol(fc);
    auto colAtX = [&](int x) -> int {
        if (x < frozenW)
            return zColAt(x);
        return zColAt(x - frozenW + zCol(std::max(m_leftCol, fc)));
    };
    auto rowAtY = [&](int y) -> int {
        if (y < frozenH)
            return zRowAt(y);
        return zRowAt(y - frozenH + zRow(std::max(m_topRow, fr)));
    };
    const int c = colAtX(pos.x());
    const int r = rowAtY(pos.y());
    hit.col = c < m_sheet->colCount() ? c : -1;
    hit.row = r < m_sheet->rowCount() ? r : -1;

    // Header boundaries: a column's right edge in the fixed rows, a row's bottom edge in the fixed columns.
    if (m_colSizing && hit.row >= 0 && hit.row < m_sheet->fixedRows()) {
        auto lastVisibleBefore = [&](int index) {
            for (int i = index - 1; i >= 0; --i)
                if (m_cols.size(i) > 0)
                    return i;
            return -1;
        };
        for (int cand : {c < m_sheet->colCount() ? c : -1, lastVisibleBefore(std::min(c, m_sheet->colCount()))}) {
            if (cand < 0 || m_cols.size(cand) == 0)
                continue;
            if (std::abs(screenX(cand + 1) - pos.x()) <= kEdge) {
                hit.colEdge = true;
                hit.edgeIndex = cand;
                return hit;
            }
        }
    }
    if (m_rowSizing && hit.col >= 0 && hit.col < m_sheet->fixedCols()) {
        auto lastVisibleBefore = [&](int index) {
            for (int i = index - 1; i >= 0; --i)
                if (m_rows.size(i) > 0)
                    return i;
            return -1;
        };
        for (int cand : {r < m_sheet->rowCount() ? r : -1, lastVisibleBefore(std::min(r, m_sheet->rowCount()))}) {
            if (cand < 0 || m_rows.size(cand) == 0)
                continue;
            if (std::abs(screenY(cand + 1) - pos.y()) <= kEdge) {
                hit.rowEdge = true;
                hit.edgeIndex = cand;
                return hit;
            }
        }
    }
    return hit;
}

int SheetGrid::maxTopRow() const
{
    if (!m_sheet)
        return 0;
    const int f = frozenRows();
    const int n = m_sheet->rowCount();
    if (n <= f)
        return f;
    const qint64 avail = viewport()->height() - zRow(f);
    if (avail <= 0)
        return n - 1;
    const qint64 target = zRow(n) - avail;
    if (target <= zRow(f))
        return f;
    int s = zRowAt(target);
    if (s < n && zRow(s) < target)
        ++s;
    return std::clamp(s, f, n - 1);
}

int SheetGrid::maxLeftCol() const
{
    if (!m_sheet)
        return 0;
    const int f = frozenCols();
    const int n = m_sheet->colCount();
    if (n <= f)
        return f;
    const qint64 avail = viewport()->width() - zCol(f);
    if (avail <= 0)
        return n - 1;
    const qint64 target = zCol(n) - avail;
    if (target <= zCol(f))
        return f;
    int s = zColAt(target);
    if (s < n && zCol(s) < target)
        ++s;
    return std::clamp(s, f, n - 1);
}

void SheetGrid::updateScrollBars()
{
    ensureLayout();
    const int fr = frozenRows(), fc = frozenCols();
    const int top = maxTopRow(), left = maxLeftCol();
    const int rowPx = std::max(1, (m_sheet ? m_sheet->defaultRowHeight() : 19) * m_zoom / 100);
    QScrollBar *v = verticalScrollBar();
    QScrollBar *h = horizontalScrollBar();
    const QSignalBlocker bv(v), bh(h);
    v->setRange(fr, std::max(fr, top));
    v->setPageStep(std::max(1, int((viewport()->height() - zRow(fr)) / rowPx)));
    v->setSingleStep(1);
    h->setRange(fc, std::max(fc, left));
    h->setPageStep(std::max(1, (m_sheet ? m_sheet->colCount() : 1) / 4));
    m_topRow = std::clamp(m_topRow, fr, std::max(fr, top));
    m_leftCol = std::clamp(m_leftCol, fc, std::max(fc, left));
    v->setValue(m_topRow);
    h->setValue(m_leftCol);
}

void SheetGrid::scrollContentsBy(int, int)
{
    m_topRow = verticalScrollBar()->value();
    m_leftCol = horizontalScrollBar()->value();
    placeEditor();
    viewport()->update();
}

void SheetGrid::scrollToRow(int row)
{
    updateScrollBars();
    verticalScrollBar()->setValue(row);
    m_topRow = verticalScrollBar()->value();
    placeEditor();
    viewport()->update();
}

void SheetGrid::ensureVisible(int col, int row)
{
    if (!m_sheet)
        return;
    updateScrollBars();
    const int fr = frozenRows(), fc = frozenCols();
    if (row >= fr && row < m_sheet->rowCount()) {
        if (row < m_topRow) {
            verticalScrollBar()->setValue(row);
        } else {
            const qint64 avail = viewport()->height() - zRow(fr);
            if (zRow(row + 1) - zRow(m_topRow) > avail) {
                const qint64 target = zRow(row + 1) - avail;
                int s = zRowAt(target);
                if (zRow(s) < target)
                    ++s;
                verticalScrollBar()->setValue(std::min(s, row));
            }
        }
        m_topRow = verticalScrollBar()->value();
    }
    if (col >= fc && col < m_sheet->colCount()) {
        if (col < m_leftCol) {
            horizontalScrollBar()->setValue(col);
        } else {
            const qint64 avail = viewport()->width() - zCol(fc);
            if (zCol(col + 1) - zCol(m_leftCol) > avail) {
                const qint64 target = zCol(col + 1) - avail;
                int s = zColAt(target);
                if (zCol(s) < target)
                    ++s;
                horizontalScrollBar()->setValue(std::min(s, col));
            }
        }
        m_leftCol = horizontalScrollBar()->value();
    }
    placeEditor();
    viewport()->update();
}

void SheetGrid::setRowHeightFromView(int row, int px)
{
    ensureLayout();
    m_settingGeometry = true;
    m_sheet->setRowHeight(row, px);
    m_settingGeometry = false;
    if (!m_sheet->isUpdating() && row < m_rows.count())
        m_rows.setSize(row, m_sheet->rowHidden(row) ? 0 : m_sheet->rowHeight(row));
    updateScrollBars();
    placeEditor();
    viewport()->update();
}

void SheetGrid::autoSizeRows(int first, int last)
{
    if (!m_sheet || !m_autoRowHeight)
        return;
    first = std::max(first, m_sheet->fixedRows());
    last = std::min(last, m_sheet->rowCount() - 1);
    const int cols = m_sheet->colCount();
    for (int r = first; r <= last; ++r) {
        int needed = m_sheet->defaultRowHeight();
        for (int c = 0; c < cols; ++c) {
            if (m_sheet->colHidden(c))
                continue;
            const Cell *cell = m_sheet->cell(c, r);
            if (!cell || cell->text.isEmpty())
                continue;
            const CellStyle style = m_sheet->resolvedStyle(c, r);
            if (!columnWordWrap(c) && !style.wrap())
                continue;
            const QFont font = CellTextLayout::fontFor(style);
            const int width = m_sheet->colWidth(c);
            if (!cell->text.contains(QLatin1Char('\n'))
                && QFontMetrics(font).horizontalAdvance(cell->text) <= width - 2 * CellTextLayout::kPadX)
                continue; // one line fits: the default height serves
            needed = std::max(needed, CellTextLayout::heightFor(cell->text, font, width, true));
        }
        if (m_sheet->rowHeight(r) != needed)
            setRowHeightFromView(r, needed);
    }
}

// Sheet listener -------------------------------------------------------------------------------

void SheetGrid::cellsChanged(const CellRange &range)
{
    if (m_autoRowHeight && !m_settingGeometry)
        autoSizeRows(range.top, range.bottom);
    viewport()->update();
}

void SheetGrid::rowsInserted(int at, int count)
{
    m_rowsDirty = true;
    if (m_editor && at <= m_editRow)
        m_editRow += count;
    updateScrollBars();
    placeEditor();
    viewport()->update();
}

void SheetGrid::rowsRemoved(int at, int count)
{
    m_rowsDirty = true;
    if (m_editor) {
        if (m_editRow >= at + count)
            m_editRow -= count;
        else if (m_editRow >= at)
            cancelEditor();
    }
    updateScrollBars();
    placeEditor();
    viewport()->update();
}

void SheetGrid::columnsInserted(int at, int count)
{
    m_colsDirty = true;
    if (size_t(at) <= m_wrapCols.size())
        m_wrapCols.insert(m_wrapCols.begin() + at, size_t(count), 0);
    if (size_t(at) <= m_cellClasses.size())
        m_cellClasses.insert(m_cellClasses.begin() + at, size_t(count), nullptr);
    if (m_editor && at <= m_editCol)
        m_editCol += count;
    updateScrollBars();
    placeEditor();
    viewport()->update();
}

void SheetGrid::columnsRemoved(int at, int count)
{
    m_colsDirty = true;
    auto eraseRange = [&](auto &v) {
        if (size_t(at) < v.size())
            v.erase(v.begin() + at, v.begin() + std::min(v.size(), size_t(at + count)));
    };
    eraseRange(m_wrapCols);
    eraseRange(m_cellClasses);
    if (m_editor) {
        if (m_editCol >= at + count)
            m_editCol -= count;
        else if (m_editCol >= at)
            cancelEditor();
    }
    updateScrollBars();
    placeEditor();
    viewport()->update();
}

void SheetGrid::geometryChanged()
{
    if (m_settingGeometry)
        return;
    markDirty();
    updateScrollBars();
    placeEditor();
    viewport()->update();
}

void SheetGrid::currentChanged(int col, int row)
{
    Q_EMIT currentCellChanged(col, row);
    viewport()->update();
}

void SheetGrid::selectionChanged()
{
    const bool dragging = m_leftDown
        && (m_drag == DragMode::Cells || m_drag == DragMode::Rows || m_drag == DragMode::Columns);
    Q_EMIT selectionRangesChanged(dragging);
    viewport()->update();
}

void SheetGrid::sheetReset()
{
    markDirty();
    if (m_sheet) {
        m_wrapCols.resize(std::max(m_wrapCols.size(), size_t(m_sheet->colCount())), 0);
        m_cellClasses.resize(std::max(m_cellClasses.size(), size_t(m_sheet->colCount())));
        if (m_editor && !m_sheet->isValid(m_editCol, m_editRow))
            cancelEditor();
    }
    updateScrollBars();
    placeEditor();
    viewport()->update();
}

// Painting -------------------------------------------------------------------------------------

void SheetGrid::paintEvent(QPaintEvent *)
{
    // While updates are suspended the sheet may be half changed: keep the last picture.
    if (m_sheet && m_sheet->isUpdating())
        return;
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), palette().color(QPalette::Dark)); // application workspace
    if (!m_sheet)
        return;
    ensureLayout();
    const QList<CellRange> sel = selection();
    const Band fr = rowBand(true), sr = rowBand(false), fc = colBand(true), sc = colBand(false);
    paintBand(p, sr, sc, sel);
    paintBand(p, sr, fc, sel);
    paintBand(p, fr, sc, sel);
    paintBand(p, fr, fc, sel);

    // The current cell's frame, inside the band that shows it.
    const int cc = currentCol(), cr = currentRow();
    if (m_sheet->isValid(cc, cr) && !m_editor) {
        const QRect rect = cellRect(cc, cr);
        if (!rect.isEmpty()) {
            const Band &rb = cr < frozenRows() ? fr : sr;
            const Band &cb = cc < frozenCols() ? fc : sc;
            p.save();
            p.setClipRect(QRect(cb.start, rb.start, cb.end - cb.start, rb.end - rb.start));
            p.setPen(QPen(Qt::black, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(rect.adjusted(1, 1, -1, -1));
            p.restore();
        }
    }
    if (m_drag == DragMode::MoveRows && m_moveTarget >= 0) {
        const int y = m_moveTarget > m_moveBottom ? screenY(m_moveTarget + 1) : screenY(m_moveTarget);
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.drawLine(0, y, viewport()->width(), y);
    }
}

void SheetGrid::paintBand(QPainter &p, const Band &rows, const Band &cols, const QList<CellRange> &selection)
{
    if (rows.first >= rows.last || cols.first >= cols.last || rows.end <= rows.start || cols.end <= cols.start)
        return;
    const QRect clip(cols.start, rows.start, cols.end - cols.start, rows.end - rows.start);
    p.save();
    p.setClipRect(clip);
    auto yOf = [&](int r) { return int(rows.start + zRow(r) - rows.base); };
    auto xOf = [&](int c) { return int(cols.start + zCol(c) - cols.base); };

    std::vector<int> visRows, visCols;
    for (int r = rows.first; r < rows.last && yOf(r) < rows.end; ++r)
        if (m_rows.size(r) > 0)
            visRows.push_back(r);
    for (int c = cols.first; c < cols.last && xOf(c) < cols.end; ++c)
        if (m_cols.size(c) > 0)
            visCols.push_back(c);
    if (visRows.empty() || visCols.empty()) {
        p.restore();
        return;
    }
    // Merged ranges touching the visible block; painted once each after the plain cells.
    std::vector<CellRange> merges;
    const CellRange block{visCols.front(), visRows.front(), visCols.back(), visRows.back()};
    for (const CellRange &m : m_sheet->mergedRanges())
        if (m.left <= block.right && m.right >= block.left && m.top <= block.bottom && m.bottom >= block.top)
            merges.push_back(m);
    auto inMerge = [&](int c, int r) {
        for (const CellRange &m : merges)
            if (m.contains(c, r))
                return true;
        return false;
    };
    const int fixedRows = m_sheet->fixedRows(), fixedCols = m_sheet->fixedCols();
    for (int r : visRows) {
        const int y = yOf(r);
        const int h = yOf(r + 1) - y;
        for (int c : visCols) {
            if (!merges.empty() && inMerge(c, r))
                continue;
            const int x = xOf(c);
            const QRect rect(x, y, xOf(c + 1) - x, h);
            if (r < fixedRows || c < fixedCols)
                paintFixedCell(p, rect, c, r);
            else
                paintCell(p, rect, c, r, selection);
        }
    }
    for (const CellRange &m : merges) {
        const int right = std::min(m.right, m_sheet->colCount() - 1);
        const int bottom = std::min(m.bottom, m_sheet->rowCount() - 1);
        const QRect rect(xOf(m.left), yOf(m.top), xOf(right + 1) - xOf(m.left), yOf(bottom + 1) - yOf(m.top));
        if (m.top < fixedRows || m.left < fixedCols)
            paintFixedCell(p, rect, m.left, m.top);
        else
            paintCell(p, rect, m.left, m.top, selection);
    }
    p.restore();
}

void SheetGrid::paintCell(QPainter &p, const QRect &rect, int col, int row, const QList<CellRange> &selection)
{
    const CellStyle style = m_sheet->resolvedStyle(col, row);
    quint32 background = style.background;
    m_handler->cellGetColor(col, row, background);
    p.fillRect(rect, winColorToQColor(background, palette()));

    const Cell *cell = m_sheet->cell(col, row);
    if (cell && !cell->text.isEmpty()) {
        const GridCellClass *cls = columnCellClass(col);
        CellTextLayout::draw(p, rect, cell->text, CellTextLayout::fontFor(style, m_zoom),
                             winColorToQColor(style.fontColor, palette()), CellTextLayout::alignmentFor(style),
                             columnWordWrap(col) || style.wrap(),
                             cls ? cls->textFormats(cell->text) : QList<QTextLayout::FormatRange>{});
    }
    p.setPen(kGridLine);
    p.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
    p.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    paintBorders(p, rect, style);

    if (cell && cell->extras && !cell->extras->comment.isEmpty()) {
        const int s = std::max(4, 6 * m_zoom / 100);
        const QPoint tr(rect.right() - 1, rect.top() + 1);
        const QPoint pts[3] = {tr, QPoint(tr.x() - s, tr.y()), QPoint(tr.x(), tr.y() + s)};
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::red);
        p.drawPolygon(pts, 3);
        p.setBrush(Qt::NoBrush);
    }

    const bool isCurrent = mergedRange(currentCol(), currentRow()).contains(col, row);
    if (!isCurrent && rangesContain(selection, col, row)) {
        QColor hl = palette().color(QPalette::Highlight);
        hl.setAlpha(70);
        p.fillRect(rect.adjusted(0, 0, -1, -1), hl);
    }
}

void SheetGrid::paintFixedCell(QPainter &p, const QRect &rect, int col, int row)
{
    const QPalette &pal = palette();
    const bool header = row < m_sheet->fixedRows();
    const bool current = header ? col == currentCol() : row == currentRow();
    p.fillRect(rect, current ? pal.color(QPalette::Midlight).darker(110) : pal.color(QPalette::Button));
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
    p.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());

    QString text;
    if (header) {
        text = m_sheet->text(col, row);
        if (text.isEmpty() && m_fixedRowNumbers && col >= m_sheet->fixedCols())
            text = QString::number(col);
    } else if (m_fixedColNumbers) {
        text = QString::number(row - m_sheet->fixedRows() + 1);
    } else {
        text = m_sheet->text(col, row);
    }
    const CellStyle style = m_sheet->resolvedStyle(col, row);
    CellTextLayout::draw(p, rect, text, CellTextLayout::fontFor(style, m_zoom),
                         winColorToQColor(style.fontColor, pal), Qt::AlignCenter, false);
}

void SheetGrid::paintBorders(QPainter &p, const QRect &rect, const CellStyle &style)
{
    for (int slot = 0; slot < 6; ++slot) {
        const int lineStyle = style.borderStyle[size_t(slot)];
        if (lineStyle == 0)
            continue;
        const quint32 c = style.borderColor[size_t(slot)];
        const QColor color = c == WinColor::DefaultBorder ? QColor(Qt::black) : winColorToQColor(c, palette());
        int width = 1;
        Qt::PenStyle penStyle = Qt::SolidLine;
        switch (lineStyle) {
        case 2: case 8: case 10: case 12: case 13: width = 2; break;
        case 5: case 6: width = 3; break;
        default: break;
        }
        switch (lineStyle) {
        case 3: case 8: penStyle = Qt::DashLine; break;
        case 4: case 7: penStyle = Qt::DotLine; break;
        case 9: case 10: case 13: penStyle = Qt::DashDotLine; break;
        case 11: case 12: penStyle = Qt::DashDotDotLine; break;
        default: break;
        }
        p.setPen(QPen(color, width, penStyle));
        switch (slot) {
        case 0: p.drawLine(rect.topLeft(), rect.bottomLeft()); break;
        case 1: p.drawLine(rect.topLeft(), rect.topRight()); break;
        case 2: p.drawLine(rect.topRight(), rect.bottomRight()); break;
        case 3: p.drawLine(rect.bottomLeft(), rect.bottomRight()); break;
        case 4: p.drawLine(rect.topLeft(), rect.bottomRight()); break;
        case 5: p.drawLine(rect.bottomLeft(), rect.topRight()); break;
        }
    }
}

void SheetGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    placeEditor();
}

// Current cell and selection -------------------------------------------------------------------

int SheetGrid::currentCol() const
{
    return m_sheet ? m_sheet->currentCol() : -1;
}

int SheetGrid::currentRow() const
{
    return m_sheet ? m_sheet->currentRow() : -1;
}

void SheetGrid::setCurrentCell(int col, int row)
{
    if (!m_sheet || !m_sheet->isValid(col, row))
        return;
    if (m_commitDepth > 0)
        m_currentMovedInCommit = true;
    const CellRange m = mergedRange(col, row);
    m_anchorCol = m_endCol = m.left;
    m_anchorRow = m_endRow = m.top;
    m_sheet->setCurrent(m.left, m.top);
    m_sheet->setSelection({m});
    ensureVisible(m.left, m.top);
}

QList<CellRange> SheetGrid::selection() const
{
    if (!m_sheet)
        return {};
    QList<CellRange> sel = m_sheet->selection();
    if (sel.isEmpty() && m_sheet->isValid(currentCol(), currentRow()))
        sel << mergedRange(currentCol(), currentRow());
    return sel;
}

CellRange SheetGrid::selectionRange() const
{
    const QList<CellRange> sel = selection();
    return sel.isEmpty() ? CellRange{} : sel.last();
}

void SheetGrid::selectRange(const CellRange &range, bool add)
{
    if (!m_sheet || range.isEmpty())
        return;
    QList<CellRange> sel = add ? selection() : QList<CellRange>{};
    sel << range;
    m_sheet->setSelection(sel);
}

void SheetGrid::selectAll()
{
    if (!m_sheet)
        return;
    selectRange({m_sheet->fixedCols(), m_sheet->fixedRows(), m_sheet->colCount() - 1, m_sheet->rowCount() - 1});
}

int SheetGrid::stepRow(int row, int delta) const
{
    ensureLayout();
    for (int r = row + delta; r >= m_sheet->fixedRows() && r < m_sheet->rowCount(); r += delta)
        if (m_rows.size(r) > 0)
            return r;
    return row;
}

int SheetGrid::stepCol(int col, int delta) const
{
    ensureLayout();
    for (int c = col + delta; c >= m_sheet->fixedCols() && c < m_sheet->colCount(); c += delta)
        if (m_cols.size(c) > 0)
            return c;
    return col;
}

void SheetGrid::normalizeCell(int &col, int &row, MoveDirection direction) const
{
    ensureLayout();
    col = std::clamp(col, std::min(m_sheet->fixedCols(), m_sheet->colCount() - 1), m_sheet->colCount() - 1);
    row = std::clamp(row, std::min(m_sheet->fixedRows(), m_sheet->rowCount() - 1), m_sheet->rowCount() - 1);
    if (m_cols.size(col) == 0) {
        const int back = direction == MoveDirection::Left ? -1 : 1;
        int c = stepCol(col, back);
        if (c == col)
            c = stepCol(col, -back);
        col = c;
    }
    if (m_rows.size(row) == 0) {
        const int back = direction == MoveDirection::Up ? -1 : 1;
        int r = stepRow(row, back);
        if (r == row)
            r = stepRow(row, -back);
        row = r;
    }
}

void SheetGrid::moveCurrent(MoveDirection direction, bool extend)
{
    if (!m_sheet || m_sheet->rowCount() == 0 || m_sheet->colCount() == 0)
        return;
    if (extend) {
        int c = m_endCol >= 0 ? m_endCol : currentCol();
        int r = m_endRow >= 0 ? m_endRow : currentRow();
        switch (direction) {
        case MoveDirection::Up: r = stepRow(r, -1); break;
        case MoveDirection::Down: case MoveDirection::None: r = stepRow(r, 1); break;
        case MoveDirection::Left: c = stepCol(c, -1); break;
        case MoveDirection::Right: c = stepCol(c, 1); break;
        }
        m_anchorCol = currentCol();
        m_anchorRow = currentRow();
        m_drag = DragMode::Cells;
        extendTo(c, r);
        m_drag = DragMode::None;
        ensureVisible(c, r);
        return;
    }
    const CellRange m = mergedRange(currentCol(), currentRow());
    int c = m.left, r = m.top;
    switch (direction) {
    case MoveDirection::Up: r = stepRow(m.top, -1); break;
    case MoveDirection::Down: case MoveDirection::None: r = stepRow(m.bottom, 1); break;
    case MoveDirection::Left: c = stepCol(m.left, -1); break;
    case MoveDirection::Right: c = stepCol(m.right, 1); break;
    }
    m_handler->moveCurrent(direction, c, r);
    normalizeCell(c, r, direction);
    setCurrentCell(c, r);
}

void SheetGrid::extendTo(int col, int row)
{
    if (!m_sheet)
        return;
    CellRange range;
    switch (m_drag) {
    case DragMode::Rows:
        range = {m_sheet->fixedCols(), std::min(m_anchorRow, row), m_sheet->colCount() - 1, std::max(m_anchorRow, row)};
        break;
    case DragMode::Columns:
        range = {std::min(m_anchorCol, col), m_sheet->fixedRows(), std::max(m_anchorCol, col), m_sheet->rowCount() - 1};
        break;
    default: {
        range = {std::min(m_anchorCol, col), std::min(m_anchorRow, row), std::max(m_anchorCol, col),
                 std::max(m_anchorRow, row)};
        // Grow over merged ranges that the rectangle cuts.
        for (bool grown = true; grown;) {
            grown = false;
            for (const CellRange &m : m_sheet->mergedRanges()) {
                if (m.left > range.right || m.right < range.left || m.top > range.bottom || m.bottom < range.top)
                    continue;
                const CellRange u{std::min(range.left, m.left), std::min(range.top, m.top),
                                  std::max(range.right, m.right), std::max(range.bottom, m.bottom)};
                if (!(u == range)) {
                    range = u;
                    grown = true;
                }
            }
        }
        break;
    }
    }
    if (!m_rangeSelect)
        range = mergedRange(currentCol(), currentRow());
    m_endCol = col;
    m_endRow = row;
    QList<CellRange> sel = m_sheet->selection();
    if (sel.isEmpty())
        sel << range;
    else
        sel.last() = range;
    m_sheet->setSelection(sel);
}

// Mouse ----------------------------------------------------------------------------------------

void SheetGrid::mousePressEvent(QMouseEvent *event)
{
    if (!m_sheet)
        return;
    setFocus(Qt::MouseFocusReason);
    if (m_editor)
        commitEditor();
    const Hit hit = hitTest(event->position().toPoint());
    const int fr = m_sheet->fixedRows(), fc = m_sheet->fixedCols();

    if (event->button() == Qt::RightButton) {
        if (hit.col >= fc && hit.row >= fr && !rangesContain(selection(), hit.col, hit.row))
            setCurrentCell(hit.col, hit.row);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_leftDown = true;
    if (hit.colEdge) {
        m_drag = DragMode::ResizeCol;
        m_resizeIndex = hit.edgeIndex;
        m_resizeOrigin = int(event->position().x());
        m_resizeOriginal = m_sheet->colWidth(hit.edgeIndex);
        return;
    }
    if (hit.rowEdge) {
        m_drag = DragMode::ResizeRow;
        m_resizeIndex = hit.edgeIndex;
        m_resizeOrigin = int(event->position().y());
        m_resizeOriginal = m_sheet->rowHeight(hit.edgeIndex);
        return;
    }
    if (hit.col < 0 || hit.row < 0)
        return;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (hit.row < fr && hit.col < fc) {
        selectAll();
        return;
    }
    if (hit.row < fr) {
        m_drag = DragMode::Columns;
        m_anchorCol = hit.col;
        const int row = std::clamp(currentRow(), fr, m_sheet->rowCount() - 1);
        if (!ctrl)
            m_sheet->setSelection({});
        m_sheet->setCurrent(hit.col, row);
        if (ctrl)
            selectRange(CellRange::cell(hit.col, row), true);
        extendTo(hit.col, row);
        return;
    }
    if (hit.col < fc) {
        // Dragging the number of a fully selected row moves the selected rows.
        if (m_rowMoving && !ctrl && !shift) {
            for (const CellRange &r : selection()) {
                if (r.contains(m_sheet->colCount() - 1, hit.row) && r.left <= fc && r.right >= m_sheet->colCount() - 1) {
                    m_drag = DragMode::MoveRows;
                    m_moveTop = r.top;
                    m_moveBottom = r.bottom;
                    m_moveTarget = -1;
                    return;
                }
            }
        }
        m_drag = DragMode::Rows;
        m_anchorRow = hit.row;
        const int col = std::clamp(currentCol(), fc, m_sheet->colCount() - 1);
        if (!ctrl)
            m_sheet->setSelection({});
        m_sheet->setCurrent(col, hit.row);
        if (ctrl)
            selectRange(CellRange::cell(col, hit.row), true);
        extendTo(col, hit.row);
        return;
    }
    m_drag = DragMode::Cells;
    if (shift && m_rangeSelect) {
        m_anchorCol = currentCol();
        m_anchorRow = currentRow();
        extendTo(hit.col, hit.row);
        return;
    }
    const CellRange m = mergedRange(hit.col, hit.row);
    m_anchorCol = m_endCol = m.left;
    m_anchorRow = m_endRow = m.top;
    if (ctrl && m_rangeSelect) {
        m_sheet->setCurrent(m.left, m.top);
        selectRange(m, true);
    } else {
        m_sheet->setCurrent(m.left, m.top);
        m_sheet->setSelection({m});
    }
    ensureVisible(m.left, m.top);
}

void SheetGrid::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_sheet)
        return;
    const QPoint pos = event->position().toPoint();
    switch (m_drag) {
    case DragMode::None: {
        const Hit hit = hitTest(pos);
        if (hit.colEdge)
            viewport()->setCursor(Qt::SplitHCursor);
        else if (hit.rowEdge)
            viewport()->setCursor(Qt::SplitVCursor);
        else
            viewport()->unsetCursor();
        return;
    }
    case DragMode::ResizeCol: {
        const int w = std::max(0, m_resizeOriginal + (pos.x() - m_resizeOrigin) * 100 / m_zoom);
        m_sheet->setColWidth(m_resizeIndex, w);
        return;
    }
    case DragMode::ResizeRow: {
        const int h = std::max(0, m_resizeOriginal + (pos.y() - m_resizeOrigin) * 100 / m_zoom);
        setRowHeightFromView(m_resizeIndex, h);
        return;
    }
    default:
        break;
    }
    // Scroll along when the mouse leaves the cells while dragging.
    const int fr = frozenRows(), fc = frozenCols();
    if (pos.y() >= viewport()->height())
        verticalScrollBar()->setValue(verticalScrollBar()->value() + 1);
    else if (pos.y() < zRow(fr) && m_topRow > fr)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - 1);
    if (pos.x() >= viewport()->width())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + 1);
    else if (pos.x() < zCol(fc) && m_leftCol > fc && m_drag != DragMode::Rows && m_drag != DragMode::MoveRows)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - 1);

    const QPoint clamped(std::clamp(pos.x(), 0, std::max(0, viewport()->width() - 1)),
                         std::clamp(pos.y(), 0, std::max(0, viewport()->height() - 1)));
    const Hit hit = hitTest(clamped);
    const int lastRow = m_sheet->rowCount() - 1, lastCol = m_sheet->colCount() - 1;
    int row = hit.row >= 0 ? hit.row : lastRow;
    int col = hit.col >= 0 ? hit.col : lastCol;
    row = std::clamp(row, m_sheet->fixedRows(), lastRow);
    col = std::clamp(col, m_sheet->fixedCols(), lastCol);
    if (m_drag == DragMode::MoveRows) {
        if (m_moveTarget != row) {
            m_moveTarget = row;
            viewport()->update();
        }
        return;
    }
    if (col != m_endCol || row != m_endRow)
        extendTo(col, row);
}

void SheetGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        finishDrag();
}

void SheetGrid::finishDrag()
{
    const DragMode drag = m_drag;
    m_drag = DragMode::None;
    m_leftDown = false;
    if (!m_sheet)
        return;
    switch (drag) {
    case DragMode::ResizeCol:
        if (m_resizeIndex >= 0 && m_resizeIndex < m_sheet->colCount()
            && m_sheet->colWidth(m_resizeIndex) != m_resizeOriginal) {
            // Wrapped text reflows: rows holding text in this column get their height again.
            if (m_autoRowHeight) {
                for (int r = m_sheet->fixedRows(); r < m_sheet->rowCount(); ++r)
                    if (const Cell *c = m_sheet->cell(m_resizeIndex, r); c && !c->text.isEmpty())
                        autoSizeRows(r, r);
            }
            Q_EMIT colWidthChanged(m_resizeIndex);
        }
        break;
    case DragMode::ResizeRow:
        if (m_resizeIndex >= 0 && m_resizeIndex < m_sheet->rowCount()
            && m_sheet->rowHeight(m_resizeIndex) != m_resizeOriginal)
            Q_EMIT rowHeightChanged(m_resizeIndex);
        break;
    case DragMode::MoveRows:
        if (m_moveTarget >= 0 && (m_moveTarget < m_moveTop || m_moveTarget > m_moveBottom))
            moveRowsBlock(m_moveTop, m_moveBottom, m_moveTarget);
        m_moveTarget = -1;
        viewport()->update();
        break;
    default:
        break;
    }
    m_resizeIndex = -1;
}

void SheetGrid::moveRowsBlock(int top, int bottom, int target)
{
    const int n = bottom - top + 1;
    int newTop = top;
    const int col = currentCol();
    m_sheet->beginUpdate();
    if (target > bottom) {
        for (int i = 0; i < n; ++i)
            m_sheet->moveRow(top, target);
        newTop = target - n + 1;
    } else {
        for (int i = 0; i < n; ++i)
            m_sheet->moveRow(top + i, target + i);
        newTop = target;
    }
    m_sheet->setCurrent(col, newTop);
    m_sheet->setSelection({{m_sheet->fixedCols(), newTop, m_sheet->colCount() - 1, newTop + n - 1}});
    m_sheet->endUpdate();
    Q_EMIT currentCellChanged(currentCol(), currentRow());
    Q_EMIT rowsMoved(top, n, newTop);
}

void SheetGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_sheet || event->button() != Qt::LeftButton)
        return;
    const Hit hit = hitTest(event->position().toPoint());
    if (hit.col >= m_sheet->fixedCols() && hit.row >= m_sheet->fixedRows() && !hit.colEdge && !hit.rowEdge)
        openEditor();
}

void SheetGrid::wheelEvent(QWheelEvent *event)
{
    const int steps = event->angleDelta().y() / 40; // three rows a notch
    if (steps != 0)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - steps);
    event->accept();
}

void SheetGrid::contextMenuEvent(QContextMenuEvent *event)
{
    Q_EMIT contextMenuRequested(event->globalPos());
}

bool SheetGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && m_sheet) {
        auto *help = static_cast<QHelpEvent *>(event);
        int col = -1, row = -1;
        if (cellAt(help->pos(), col, row)) {
            const CellRange m = mergedRange(col, row);
            const QString comment = m_sheet->comment(m.left, m.top);
            if (!comment.isEmpty()) {
                QToolTip::showText(help->globalPos(), comment, viewport(), cellRect(col, row));
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool SheetGrid::focusNextPrevChild(bool)
{
    return false; // Tab and Shift+Tab move the current cell
}

// Keyboard -------------------------------------------------------------------------------------

void SheetGrid::keyPressEvent(QKeyEvent *event)
{
    if (!m_sheet) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool alt = event->modifiers() & Qt::AltModifier;
    switch (event->key()) {
    case Qt::Key_Up: moveCurrent(MoveDirection::Up, shift); return;
    case Qt::Key_Down: moveCurrent(MoveDirection::Down, shift); return;
    case Qt::Key_Left: moveCurrent(MoveDirection::Left, shift); return;
    case Qt::Key_Right: moveCurrent(MoveDirection::Right, shift); return;
    case Qt::Key_Tab: moveCurrent(MoveDirection::Right); return;
    case Qt::Key_Backtab: moveCurrent(MoveDirection::Left); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: moveCurrent(shift ? MoveDirection::Up : MoveDirection::None); return;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
        const int delta = event->key() == Qt::Key_PageDown ? 1 : -1;
        int r = currentRow();
        for (int i = 0; i < verticalScrollBar()->pageStep(); ++i)
            r = stepRow(r, delta);
        setCurrentCell(currentCol(), r);
        return;
    }
    case Qt::Key_Home: {
        int c = m_sheet->fixedCols(), r = ctrl ? m_sheet->fixedRows() : currentRow();
        normalizeCell(c, r, MoveDirection::Right);
        setCurrentCell(c, r);
        return;
    }
    case Qt::Key_End: {
        int c = m_sheet->colCount() - 1, r = ctrl ? m_sheet->rowCount() - 1 : currentRow();
        normalizeCell(c, r, MoveDirection::Left);
        setCurrentCell(c, r);
        return;
    }
    case Qt::Key_F2: openEditor(); return;
    case Qt::Key_Delete: clearSelectionContents(); return;
    default: break;
    }
    if (event->matches(QKeySequence::Copy)) { copy(); return; }
    if (event->matches(QKeySequence::Cut)) { cut(); return; }
    if (event->matches(QKeySequence::Paste)) { paste(); return; }
    if (event->matches(QKeySequence::Undo)) { undo(); return; }
    if (event->matches(QKeySequence::Redo)) { redo(); return; }
    if (event->matches(QKeySequence::SelectAll)) { selectAll(); return; }
    const QString text = event->text();
    if (!text.isEmpty() && text[0].isPrint() && !ctrl && !alt) {
        if (!m_handler->canEditAcceptKey(currentCol(), currentRow(), text[0]))
            return;
        openEditorWithText(text);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

// Editor ---------------------------------------------------------------------------------------

QLineEdit *SheetGrid::editorLineEdit() const
{
    if (!m_editor)
        return nullptr;
    if (auto *combo = qobject_cast<QComboBox *>(m_editor))
        return combo->lineEdit();
    return qobject_cast<QLineEdit *>(m_editor);
}

bool SheetGrid::openEditor()
{
    if (m_editor)
        return true;
    if (!m_sheet)
        return false;
    const CellRange m = mergedRange(currentCol(), currentRow());
    return openEditorWithText(m_sheet->text(m.left, m.top));
}

bool SheetGrid::openEditorWithText(const QString &typed)
{
    if (!m_sheet)
        return false;
    if (m_editor) {
        if (QLineEdit *le = editorLineEdit())
            le->insert(typed);
        return true;
    }
    const CellRange m = mergedRange(currentCol(), currentRow());
    const int col = m.left, row = m.top;
    if (!m_sheet->isValid(col, row) || !m_sheet->isDataCell(col, row))
        return false;
    if (!m_handler->cellCanEdit(col, row))
        return false;
    QWidget *w = m_handler->getCellEditor(col, row);
    if (auto *combo = qobject_cast<QComboBox *>(w); combo && !combo->isEditable())
        w = nullptr;
    if (w && !qobject_cast<QComboBox *>(w) && !qobject_cast<QLineEdit *>(w))
        w = nullptr;
    if (!w) {
        if (!m_textEditor) {
            m_textEditor = new QLineEdit(viewport());
            m_textEditor->setFrame(false);
            m_textEditor->hide();
        }
        w = m_textEditor;
    }
    if (w->parentWidget() != viewport())
        w->setParent(viewport());
    m_editor = w;
    m_editCol = col;
    m_editRow = row;
    ensureVisible(col, row);
    QLineEdit *le = editorLineEdit();
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        combo->setCurrentIndex(-1);
        combo->setEditText(typed);
    } else {
        le->setText(typed);
    }
    le->deselect();
    le->setCursorPosition(int(typed.size()));
    w->setFont(CellTextLayout::fontFor(m_sheet->resolvedStyle(col, row), m_zoom));
    w->installEventFilter(this);
    if (le != w)
        le->installEventFilter(this);
    m_editorTextConnection = connect(le, &QLineEdit::textChanged, this, [this] {
        if (m_editor)
            Q_EMIT editorTextChanged(m_editCol, m_editRow);
    });
    placeEditor();
    w->show();
    w->raise();
    le->setFocus(Qt::OtherFocusReason);
    viewport()->update();
    Q_EMIT editorOpened(col, row);
    return true;
}

void SheetGrid::placeEditor()
{
    if (!m_editor)
        return;
    QRect rect = cellRect(m_editCol, m_editRow);
    if (rect.isEmpty()) {
        m_editor->move(-10000, -10000); // scrolled out of view; keeps its text
        return;
    }
    if (qobject_cast<QComboBox *>(m_editor))
        rect.setWidth(std::max(rect.width(), 40 * m_zoom / 100 + 20));
    rect.setHeight(std::max(rect.height(), QFontMetrics(m_editor->font()).height() + 2));
    m_editor->setGeometry(rect.adjusted(1, 1, -1, -1));
}

void SheetGrid::closeEditorWidget()
{
    QWidget *w = m_editor;
    if (!w)
        return;
    QLineEdit *le = editorLineEdit();
    const int col = m_editCol, row = m_editRow;
    m_editor = nullptr;
    disconnect(m_editorTextConnection);
    w->removeEventFilter(this);
    if (le)
        le->removeEventFilter(this);
    const bool hadFocus = w->isAncestorOf(QApplication::focusWidget()) || w->hasFocus();
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    w->hide();
    viewport()->update();
    Q_EMIT editorClosed(col, row);
}

bool SheetGrid::commitEditor()
{
    if (!m_editor)
        return false;
    QLineEdit *le = editorLineEdit();
    QString text = le ? le->text() : QString();
    const int col = m_editCol, row = m_editRow;
    closeEditorWidget();
    if (m_sheet && m_sheet->isValid(col, row) && m_handler->editorSaveCell(col, row, text))
        putCellValue(col, row, text);
    return true;
}

void SheetGrid::cancelEditor()
{
    closeEditorWidget();
}

bool SheetGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (m_editor && (watched == m_editor || watched == editorLineEdit())) {
        if (event->type() == QEvent::KeyPress) {
            if (handleEditorKey(static_cast<QKeyEvent *>(event)))
                return true;
        } else if (event->type() == QEvent::FocusOut) {
            auto *fe = static_cast<QFocusEvent *>(event);
            QWidget *now = QApplication::focusWidget();
            const bool inside = now && (now == m_editor || m_editor->isAncestorOf(now));
            if (!inside && fe->reason() != Qt::PopupFocusReason && !QApplication::activePopupWidget())
                commitEditor();
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

bool SheetGrid::handleEditorKey(QKeyEvent *event)
{
    const int col = m_editCol, row = m_editRow;
    if (m_handler->editKeyDown(col, row, event))
        return true;
    if (!m_editor) // the handler may have closed the editor
        return true;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool alt = event->modifiers() & Qt::AltModifier;
    const bool isCombo = qobject_cast<QComboBox *>(m_editor) != nullptr;
    auto commitAndMove = [&](MoveDirection direction) {
        const int c = currentCol(), r = currentRow();
        ++m_commitDepth;
        m_currentMovedInCommit = false;
        commitEditor();
        --m_commitDepth;
        // A value-change rule that put the current cell somewhere (even back where it was) has the
        // last word.
        if (!m_currentMovedInCommit && currentCol() == c && currentRow() == r)
            moveCurrent(direction);
        m_currentMovedInCommit = false;
        return true;
    };
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return commitAndMove(shift ? MoveDirection::Up : MoveDirection::None);
    case Qt::Key_Escape: cancelEditor(); return true;
    case Qt::Key_Tab: return commitAndMove(MoveDirection::Right);
    case Qt::Key_Backtab: return commitAndMove(MoveDirection::Left);
    case Qt::Key_Up:
        if (!isCombo)
            return commitAndMove(MoveDirection::Up);
        break;
    case Qt::Key_Down:
        if (!isCombo)
            return commitAndMove(MoveDirection::Down);
        break;
    default: {
        const QString text = event->text();
        if (!text.isEmpty() && text[0].isPrint() && !ctrl && !alt && !m_handler->canEditAcceptKey(col, row, text[0]))
            return true;
        break;
    }
    }
    return false;
}

// Commands -------------------------------------------------------------------------------------

void SheetGrid::putCellValue(int col, int row, const QString &text)
{
    if (!m_sheet || !m_sheet->isValid(col, row))
        return;
    const QString before = m_sheet->text(col, row);
    if (before == text) {
        m_sheet->inputText(col, row, text);
        return;
    }
    m_history.push(new CellInputCommand(*m_sheet, {{col, row, before, text}}, true, QString()));
}

void SheetGrid::clearSelectionContents()
{
    if (!m_sheet)
        return;
    std::vector<CellEdit> edits;
    for (const CellRange &range : selection()) {
        const int top = std::max(range.top, m_sheet->fixedRows());
        const int bottom = std::min(range.bottom, m_sheet->rowCount() - 1);
        const int left = std::max(range.left, m_sheet->fixedCols());
        const int right = std::min(range.right, m_sheet->colCount() - 1);
        for (int r = top; r <= bottom; ++r)
            for (int c = left; c <= right; ++c)
                if (const Cell *cell = m_sheet->cell(c, r); cell && !cell->text.isEmpty())
                    edits.push_back({c, r, cell->text, QString()});
    }
    if (!edits.empty())
        m_history.push(new CellInputCommand(*m_sheet, std::move(edits), false, QString()));
}

QList<QStringList> SheetGrid::rangeTexts(const CellRange &range) const
{
    QList<QStringList> rows;
    for (int r = std::max(0, range.top); r <= std::min(range.bottom, m_sheet->rowCount() - 1); ++r) {
        QStringList row;
        for (int c = std::max(0, range.left); c <= std::min(range.right, m_sheet->colCount() - 1); ++c)
            row << m_sheet->text(c, r);
        rows << row;
    }
    return rows;
}

void SheetGrid::copy()
{
    if (!m_sheet)
        return;
    if (QLineEdit *le = editorLineEdit()) {
        le->copy();
        return;
    }
    const CellRange range = selectionRange();
    if (range.isEmpty())
        return;
    QApplication::clipboard()->setText(GridClipboard::toText(rangeTexts(range)));
}

void SheetGrid::cut()
{
    if (!m_sheet)
        return;
    if (QLineEdit *le = editorLineEdit()) {
        le->cut();
        return;
    }
    copy();
    const QList<CellRange> keep = m_sheet->selection();
    const CellRange range = selectionRange();
    m_sheet->setSelection({range});
    clearSelectionContents();
    m_sheet->setSelection(keep);
}

void SheetGrid::paste()
{
    if (!m_sheet)
        return;
    if (QLineEdit *le = editorLineEdit()) {
        le->paste();
        return;
    }
    const QList<QStringList> block = GridClipboard::fromText(QApplication::clipboard()->text());
    if (block.isEmpty())
        return;
    const CellRange range = selectionRange();
    pasteBlock(block, range.left, range.top);
}

void SheetGrid::pasteBlock(const QList<QStringList> &block, int col, int row)
{
    const int c0 = std::max(col, m_sheet->fixedCols());
    const int r0 = std::max(row, m_sheet->fixedRows());
    std::vector<CellEdit> edits;
    int lastRow = -1, width = 0;
    for (int i = 0; i < block.size(); ++i) {
        const int r = r0 + i;
        for (int j = 0; j < block[i].size(); ++j) {
            const int c = c0 + j;
            if (c >= m_sheet->colCount())
                break;
            width = std::max(width, j + 1);
            const QString before = r < m_sheet->rowCount() ? m_sheet->text(c, r) : QString();
            if (before != block[i][j]) {
                edits.push_back({c, r, before, block[i][j]});
                lastRow = std::max(lastRow, r);
            }
        }
    }
    if (edits.empty())
        return;
    m_history.beginMacro(QString());
    if (lastRow >= m_sheet->rowCount())
        m_history.push(new RowCountCommand(*m_sheet, lastRow + 1));
    m_history.push(new CellInputCommand(*m_sheet, std::move(edits), false, QString()));
    m_history.endMacro();
    const int bottom = std::min(r0 + int(block.size()) - 1, m_sheet->rowCount() - 1);
    m_sheet->setSelection({{c0, r0, std::min(c0 + std::max(width, 1) - 1, m_sheet->colCount() - 1), bottom}});
}

void SheetGrid::insertCopiedCells()
{
    if (!m_sheet)
        return;
    const QList<QStringList> block = GridClipboard::fromText(QApplication::clipboard()->text());
    if (block.isEmpty())
        return;
    const CellRange range = selectionRange();
    const int r0 = std::clamp(range.top, m_sheet->fixedRows(), m_sheet->rowCount());
    m_history.beginMacro(QString());
    m_history.push(new InsertRowsCommand(*m_sheet, r0, int(block.size())));
    pasteBlock(block, range.left, r0);
    m_history.endMacro();
}

void SheetGrid::insertRows(int at, int count)
{
    if (!m_sheet || count <= 0)
        return;
    at = std::clamp(at, m_sheet->fixedRows(), m_sheet->rowCount());
    m_history.push(new InsertRowsCommand(*m_sheet, at, count));
}

void SheetGrid::deleteRows(int at, int count)
{
    if (!m_sheet || count <= 0 || at < m_sheet->fixedRows() || at >= m_sheet->rowCount())
        return;
    m_history.push(new DeleteRowsCommand(*m_sheet, at, count));
}

void SheetGrid::insertColumns(int at, int count)
{
    if (!m_sheet || count <= 0)
        return;
    at = std::clamp(at, m_sheet->fixedCols(), m_sheet->colCount());
    m_history.push(new InsertColumnsCommand(*m_sheet, at, count));
}

void SheetGrid::deleteColumns(int at, int count)
{
    if (!m_sheet || count <= 0 || at < m_sheet->fixedCols() || at >= m_sheet->colCount())
        return;
    m_history.push(new DeleteColumnsCommand(*m_sheet, at, count));
}

void SheetGrid::undo()
{
    if (m_editor)
        commitEditor();
    m_history.undo();
}

void SheetGrid::redo()
{
    if (m_editor)
        commitEditor();
    m_history.redo();
}

} // namespace calvex

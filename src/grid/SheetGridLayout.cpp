// SheetGrid: row and column offsets, bands, hit testing, scrolling and automatic row height.
#include "grid/SheetGrid.h"

#include "grid/CellTextLayout.h"
#include "grid/RowHeightMeter.h"

#include <QFontMetrics>
#include <QScrollBar>
#include <algorithm>

namespace calvex {

namespace {

// Within 3 px either side of a boundary, giving a 7 px grab band.
constexpr int kEdge = 3; // pixels around a header boundary that start a resize

} // namespace

// Layout ----------------------------------------------------------------------------------------

void SheetGrid::markDirty()
{
    // Both axes are rebuilt lazily the next time ensureLayout runs.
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
    // A row or column count that no longer matches the sheet also forces a rebuild, even when
    // nothing was marked dirty.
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
        // Hidden rows get size 0, so their offsets collapse into the next row. Sizes are unzoomed;
        // zRow and zCol apply the zoom.
        sizes[size_t(r)] = row.hidden ? 0 : row.height;
    }
    m_rows.reset(std::move(sizes));
    m_rowsDirty = false;
}

void SheetGrid::rebuildCols() const
{
    std::vector<int> sizes(size_t(m_sheet->colCount()));
    const int numbers = rowNumberWidth();
    for (int c = 0; c < m_sheet->colCount(); ++c) {
        const Column &col = m_sheet->column(c);
        // Fixed columns are widened to rowNumberWidth in the layout only; the sheet's stored width
        // is not changed.
        sizes[size_t(c)] = col.hidden ? 0 : c < m_sheet->fixedCols() ? std::max(col.width, numbers) : col.width;
    }
    m_cols.reset(std::move(sizes));
    m_colsDirty = false;
}

int SheetGrid::rowNumberWidth() const
{
    // The fixed column is shown at least as wide as its largest row number needs (the stored width
    // is kept): "20013" must not read "2001(".
    const int largest = m_sheet->rowCount() - m_sheet->fixedRows();
    if (!m_fixedColNumbers || largest < 1 || m_sheet->fixedCols() < 1)
        return 0;
    const QFont font = CellTextLayout::fontFor(m_sheet->resolvedStyle(0, m_sheet->fixedRows()));
    const QString widest(QString::number(largest).size(), u'8');
    return QFontMetrics(font).horizontalAdvance(widest) + 2 * CellTextLayout::kPadX + 2;
}

int SheetGrid::frozenRows() const
{
    if (!m_sheet)
        return 0;
    // Frozen rows are whichever is larger, the fixed rows or the locked rows, clamped to the row
    // count.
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
    // Unzoomed offsets are scaled per call: an offset of 190 at zoom 150 gives 285.
    return m_rows.offset(r) * m_zoom / 100;
}

qint64 SheetGrid::zCol(int c) const
{
    return m_cols.offset(c) * m_zoom / 100;
}

// zoomedIndexAt makes a first guess from the unzoomed index, then corrects it. Scaling each offset
// separately with integer division makes zoomed starts not exactly proportional, so the loops step
// down while the start lies beyond pos, and up while the next start is at or before pos. The
// result can be count when pos is past the end, and callers treat that as outside.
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

// The frozen band spans rows 0..f-1 from the top, capped at the viewport. The scrolled band starts
// just below it, at the larger of m_topRow and f. A row's y in a band is start + zRow(r) - base.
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
    // Worked example: with f = 2, zRow(2) = 40, top row 10 at 200 and row 12 at 240, the result is
    // 40 + 240 - 200 = 80.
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
    // The rectangle covers the whole merged range, clipped to the sheet's last row and column.
    const CellRange m = mergedRange(col, row);
    const int fr = frozenRows(), fc = frozenCols();
    const int right = std::min(m.right, m_sheet->colCount() - 1);
    const int bottom = std::min(m.bottom, m_sheet->rowCount() - 1);
    // A range that lies entirely in scrolled rows or columns above or left of the view gives an
    // empty rectangle, as do zero-size (hidden) ranges and ranges outside the viewport.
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
    // Layout is refreshed first, since hit testing reads the cached offsets.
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
        // c can equal colCount past the end, so the last column's edge is still found to its
        // right.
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

// maxTopRow finds the smallest top row for which the last row ends inside the view. With 20 px
// rows at zoom 100, f = 1, n = 101 and a 420 px viewport: avail = 400, target = 2020 - 400 = 1620,
// s = 81, and rows 81..100 fill exactly 400 px.
int SheetGrid::maxTopRow() const
{
    if (!m_sheet)
        return 0;
    const int f = frozenRows();
    const int n = m_sheet->rowCount();
    if (n <= f)
        return f;
    const qint64 avail = viewport()->height() - zRow(f);
    // When the frozen rows fill the viewport, scrolling is allowed up to the last row.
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
    // Scroll values are row and column indexes. The vertical page holds as many default-height
    // zoomed rows as fit below the frozen area; the horizontal page is a quarter of the columns.
    const int rowPx = std::max(1, (m_sheet ? m_sheet->defaultRowHeight() : 19) * m_zoom / 100);
    QScrollBar *v = verticalScrollBar();
    QScrollBar *h = horizontalScrollBar();
    // Signals are blocked so changing the range and value does not reach scrollContentsBy midway.
    // m_topRow and m_leftCol are therefore clamped here directly.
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
    // dx and dy are ignored because the scroll values are indexes, so the view is redrawn from
    // them instead.
    m_topRow = verticalScrollBar()->value();
    m_leftCol = horizontalScrollBar()->value();
    placeEditor();
    viewport()->update();
}

void SheetGrid::scrollToRow(int row)
{
    updateScrollBars();
    verticalScrollBar()->setValue(row);
    // m_topRow is read back because setValue clamps the row into the scroll range.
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
    // Only scrolled rows are handled; frozen rows are always visible. A row below the view gets
    // the smallest top row that shows its bottom, and min(s, row) keeps a row taller than the view
    // shown from its top.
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
    // m_settingGeometry is true only around the sheet call.
    m_settingGeometry = true;
    m_sheet->setRowHeight(row, px);
    m_settingGeometry = false;
    // Only this row's size is patched instead of a full rebuild, skipped while the sheet is
    // batching updates.
    if (!m_sheet->isUpdating() && row < m_rows.count())
        m_rows.setSize(row, m_sheet->rowHidden(row) ? 0 : m_sheet->rowHeight(row));
    updateScrollBars();
    placeEditor();
    viewport()->update();
}

void SheetGrid::autoSizeRows(int first, int last)
{
    fitRowHeights(first, last, false);
}

void SheetGrid::growRowsToContents()
{
    if (m_sheet)
        fitRowHeights(m_sheet->fixedRows(), m_sheet->rowCount() - 1, true);
}

void SheetGrid::resetRowHeights(int px)
{
    if (!m_sheet)
        return;
    // Heights are at least 1 px. Every data row is reset, the layout is marked for a full rebuild,
    // and rows are then grown to their contents when automatic row height is on.
    px = std::max(1, px);
    m_sheet->setDefaultRowHeight(px);
    m_settingGeometry = true;
    for (int r = m_sheet->fixedRows(); r < m_sheet->rowCount(); ++r)
        m_sheet->setRowHeight(r, px);
    m_settingGeometry = false;
    m_rowsDirty = true;
    fitRowHeights(m_sheet->fixedRows(), m_sheet->rowCount() - 1, true);
    updateScrollBars();
    placeEditor();
    viewport()->update();
}

void SheetGrid::fitRowHeights(int first, int last, bool growOnly)
{
    if (!m_sheet || !m_autoRowHeight)
        return;
    // The range is clamped to data rows. growOnly keeps rows that are already taller than their
    // text needs.
    first = std::max(first, m_sheet->fixedRows());
    last = std::min(last, m_sheet->rowCount() - 1);
    if (first > last)
        return;
    // Row offsets that are to be rebuilt anyway are left alone; current ones are kept up to date.
    RowHeightMeter meter(*m_sheet, m_wrapCols);
    bool changedAny = false;
    m_settingGeometry = true;
    for (int r = first; r <= last; ++r) {
        const int needed = meter.needed(r);
        const int current = m_sheet->rowHeight(r);
        if (needed == current || (growOnly && needed < current))
            continue;
        m_sheet->setRowHeight(r, needed);
        // Layout entries are patched only while the layout is current; otherwise the pending
        // rebuild picks the heights up.
        if (!m_rowsDirty && r < m_rows.count())
            m_rows.setSize(r, m_sheet->rowHidden(r) ? 0 : needed);
        changedAny = true;
    }
    m_settingGeometry = false;
    if (!changedAny)
        return;
    updateScrollBars();
    placeEditor();
    viewport()->update();
}

} // namespace calvex

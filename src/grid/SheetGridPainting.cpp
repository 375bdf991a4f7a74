// SheetGrid: painting the bands, cells, fixed cells and borders.
#include "grid/SheetGrid.h"

#include "grid/CellTextLayout.h"
#include "grid/GridColors.h"
#include "grid/SheetGridDetail.h"

#include <QPainter>
#include <algorithm>

namespace calvex {

namespace {

const QColor kGridLine(192, 192, 192); // silver

} // namespace

using gridDetail::rangesContain;

// Painting -------------------------------------------------------------------------------------

void SheetGrid::paintEvent(QPaintEvent *)
{
    // While updates are suspended the sheet may be half changed: keep the last picture.
    if (m_sheet && m_sheet->isUpdating())
        return;
    QPainter p(viewport());
    // The whole viewport is filled first, so the area past the last row and column shows the
    // workspace color.
    p.fillRect(viewport()->rect(), palette().color(QPalette::Dark)); // application workspace
    if (!m_sheet)
        return;
    ensureLayout();
    const QList<CellRange> sel = selection();
    const Band fr = rowBand(true), sr = rowBand(false), fc = colBand(true), sc = colBand(false);
    // The four bands each paint inside their own clip rectangle: scrolled cells, frozen columns,
    // frozen rows, then the frozen corner.
    paintBand(p, sr, sc, sel);
    paintBand(p, sr, fc, sel);
    paintBand(p, fr, sc, sel);
    paintBand(p, fr, fc, sel);

    // The current cell's frame, inside the band that shows it.
    const int cc = currentCol(), cr = currentRow();
    // No frame is drawn while an editor is open. The clip keeps the frame of a cell scrolled under
    // the frozen area from spilling into it, and the 1 px inset keeps the 2 px pen inside the
    // cell.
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
        // The drop line goes below the target row when moving down and above it otherwise,
        // matching where moveRowsBlock puts the block.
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
    // Rows are collected until one starts at or beyond the band's end, skipping hidden ones;
    // columns are collected the same way.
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
            // Fixed and data cells are told apart by the sheet's fixed counts, not the frozen
            // counts, so locked rows and columns still paint as data cells.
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
    // The handler may replace the background color through its reference argument.
    m_handler->cellGetColor(col, row, background);
    p.fillRect(rect, winColorToQColor(background, palette()));

    const Cell *cell = m_sheet->cell(col, row);
    if (cell && !cell->text.isEmpty()) {
        const GridCellClass *cls = columnCellClass(col);
        CellTextLayout::draw(p, rect, cell->text, CellTextLayout::fontFor(style, m_zoom),
                             winColorToQColor(style.fontColor, palette()), CellTextLayout::alignmentFor(style),
                             columnWordWrap(col) || style.wrap(),
                             cls ? cls->textFormatsAt(col, row, cell->text) : QList<QTextLayout::FormatRange>{});
    }
    // Only the right and bottom grid lines are drawn; a cell's left and top lines come from its
    // neighbors.
    p.setPen(kGridLine);
    p.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
    p.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    paintBorders(p, rect, style);

    if (cell && cell->extras && !cell->extras->comment.isEmpty()) {
        // The comment marker is a red triangle in the top-right corner: 6 px at zoom 100, 12 px at
        // zoom 200, and never below 4 px.
        const int s = std::max(4, 6 * m_zoom / 100);
        const QPoint tr(rect.right() - 1, rect.top() + 1);
        const QPoint pts[3] = {tr, QPoint(tr.x() - s, tr.y()), QPoint(tr.x(), tr.y() + s)};
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::red);
        p.drawPolygon(pts, 3);
        p.setBrush(Qt::NoBrush);
    }

    // The current cell, or its whole merged area, stays untinted; other selected cells get a
    // translucent highlight.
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
    // A header cell is highlighted for the current column, and a row-number cell for the current
    // row.
    const bool current = header ? col == currentCol() : row == currentRow();
    p.fillRect(rect, current ? pal.color(QPalette::Midlight).darker(110) : pal.color(QPalette::Button));
    p.setPen(pal.color(QPalette::Dark));
    p.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
    p.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());

    QString text;
    if (header) {
        text = m_sheet->text(col, row);
        // An empty header shows its column index when column numbers are on; the fixed columns
        // show 1-based row numbers.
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
    // The slots are left, top, right and bottom, then the diagonal from top-left and the one from
    // bottom-left. Style 0 draws nothing. Width and dash are chosen separately, so style 10, for
    // example, is a 2 px dash-dot line.
    for (int slot = 0; slot < 6; ++slot) {
        const int lineStyle = style.borderStyle[size_t(slot)];
        if (lineStyle == 0)
            continue;
        const quint32 c = style.borderColor[size_t(slot)];
        // DefaultBorder is drawn black instead of going through winColorToQColor.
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
    // The scroll ranges and page steps depend on the viewport size, so they are recomputed on
    // every resize.
    updateScrollBars();
    placeEditor();
}

} // namespace calvex

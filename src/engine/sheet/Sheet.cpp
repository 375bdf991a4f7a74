#include "engine/sheet/Sheet.h"

#include <algorithm>
#include <utility>

namespace calvex {

bool CellExtras::isEmpty() const
{
    return comment.isEmpty() && hint.isEmpty() && note.isEmpty() && name.isEmpty() && field.isEmpty()
        && imageIndex < 0 && valueKind == 2;
}

Cell::Cell(const Cell &other)
    : text(other.text), style(other.style), type(other.type),
      extras(other.extras ? std::make_unique<CellExtras>(*other.extras) : nullptr)
{
}

Cell &Cell::operator=(const Cell &other)
{
    if (this != &other) {
        text = other.text;
        style = other.style;
        type = other.type;
        extras = other.extras ? std::make_unique<CellExtras>(*other.extras) : nullptr;
    }
    return *this;
}

CellExtras &Cell::ensureExtras()
{
    if (!extras)
        extras = std::make_unique<CellExtras>();
    return *extras;
}

Sheet::Sheet(int colCount, int rowCount)
{
    setColCount(colCount);
    setRowCount(rowCount);
}

Sheet::Sheet(const Sheet &other)
{
    *this = other;
}

Sheet &Sheet::operator=(const Sheet &other)
{
    if (this == &other)
        return *this;
    m_rows = other.m_rows;
    m_cols = other.m_cols;
    m_fixedRows = other.m_fixedRows;
    m_fixedCols = other.m_fixedCols;
    m_defaultRowHeight = other.m_defaultRowHeight;
    m_defaultColWidth = other.m_defaultColWidth;
    m_styles = other.m_styles;
    m_defaultStyle = other.m_defaultStyle;
    m_sheetStyle = other.m_sheetStyle;
    m_merges = other.m_merges;
    m_lockRows = other.m_lockRows;
    m_lockCols = other.m_lockCols;
    m_sheetNote = other.m_sheetNote;
    m_page = other.m_page;
    m_pictures = other.m_pictures;
    m_shapes = other.m_shapes;
    m_curCol = other.m_curCol;
    m_curRow = other.m_curRow;
    m_selection = other.m_selection;
    textsReset();
    structureChanged();
    return *this;
}

template <typename F>
void Sheet::notify(F &&f, bool cellsOnly)
{
    if (m_updateCount > 0) {
        if (!cellsOnly)
            m_dirtyDuringUpdate = true;
        return;
    }
    for (SheetListener *l : m_listeners)
        f(l);
}

void Sheet::changed(const CellRange &range)
{
    if (m_updateCount > 0)
        recordChangedRows(range.top, range.bottom);
    notify([&](SheetListener *l) { l->cellsChanged(range); }, true);
}

void Sheet::recordChangedRows(int top, int bottom)
{
    // A cap keeps the bookkeeping small: past it the runs collapse into the one run covering them.
    constexpr size_t kMaxRuns = 4096;
    if (bottom < top)
        return;
    if (!m_changedRows.empty()) {
        auto &last = m_changedRows.back();
        if (top <= last.second + 1 && bottom >= last.first - 1) {
            last.first = std::min(last.first, top);
            last.second = std::max(last.second, bottom);
            // The grown run may now meet the one before it.
            while (m_changedRows.size() >= 2) {
                auto &prev = m_changedRows[m_changedRows.size() - 2];
                const auto &grown = m_changedRows.back();
                if (grown.first > prev.second + 1 || grown.second < prev.first - 1)
                    break;
                prev = {std::min(prev.first, grown.first), std::max(prev.second, grown.second)};
                m_changedRows.pop_back();
            }
            return;
        }
    }
    if (m_changedRows.size() >= kMaxRuns) {
        int first = top, end = bottom;
        for (const auto &run : m_changedRows) {
            first = std::min(first, run.first);
            end = std::max(end, run.second);
        }
        m_changedRows.assign(1, {first, end});
        return;
    }
    m_changedRows.emplace_back(top, bottom);
}

void Sheet::structureChanged()
{
    notify([](SheetListener *l) { l->sheetReset(); });
}

void Sheet::setRowCount(int count)
{
    count = std::max(count, 0);
    const int old = rowCount();
    if (count == old)
        return;
    if (count > old) {
        Row proto;
        proto.height = m_defaultRowHeight;
        m_rows.resize(size_t(count), proto);
        notify([&](SheetListener *l) { l->rowsInserted(old, count - old); });
    } else {
        m_rows.resize(size_t(count));
        textsReset();
        notify([&](SheetListener *l) { l->rowsRemoved(count, old - count); });
    }
}

void Sheet::setColCount(int count)
{
    count = std::max(count, 0);
    const int old = colCount();
    if (count == old)
        return;
    if (count > old) {
        Column proto;
        proto.width = m_defaultColWidth;
        m_cols.resize(size_t(count), proto);
        notify([&](SheetListener *l) { l->columnsInserted(old, count - old); });
    } else {
        m_cols.resize(size_t(count));
        for (Row &r : m_rows)
            if (int(r.cells.size()) > count)
                r.cells.resize(size_t(count));
        textsReset();
        notify([&](SheetListener *l) { l->columnsRemoved(count, old - count); });
    }
}

void Sheet::setFixedRows(int n)
{
    m_fixedRows = std::max(0, n);
    notify([](SheetListener *l) { l->geometryChanged(); });
}

void Sheet::setFixedCols(int n)
{
    m_fixedCols = std::max(0, n);
    notify([](SheetListener *l) { l->geometryChanged(); });
}

const Cell *Sheet::cell(int col, int row) const
{
    if (!isValid(col, row))
        return nullptr;
    const Row &r = m_rows[size_t(row)];
    return size_t(col) < r.cells.size() ? &r.cells[size_t(col)] : nullptr;
}

Cell &Sheet::cellRef(int col, int row)
{
    textsReset();
    return slot(col, row);
}

Cell &Sheet::slot(int col, int row)
{
    Q_ASSERT(isValid(col, row));
    Row &r = m_rows[size_t(row)];
    if (size_t(col) >= r.cells.size())
        r.cells.resize(size_t(col) + 1);
    return r.cells[size_t(col)];
}

QString Sheet::text(int col, int row) const
{
    const Cell *c = cell(col, row);
    return c ? c->text : QString();
}

bool Sheet::cellExists(int col, int row) const
{
    const Cell *c = cell(col, row);
    return c && c->exists();
}

void Sheet::setText(int col, int row, const QString &text)
{
    if (!isValid(col, row))
        return;
    const Cell *existing = cell(col, row);
    if (existing ? existing->text == text : text.isEmpty())
        return;
    noteChange(col, row);
    slot(col, row).text = text;
    textChanged(col, row);
    changed(CellRange::cell(col, row));
    reportValueChange(col, row);
}

void Sheet::inputText(int col, int row, const QString &text)
{
    if (!isValid(col, row))
        return;
    const Cell *existing = cell(col, row);
    if (!(existing ? existing->text == text : text.isEmpty())) {
        noteChange(col, row);
        slot(col, row).text = text;
        textChanged(col, row);
        changed(CellRange::cell(col, row));
    }
    reportValueChange(col, row);
}

void Sheet::reportValueChange(int col, int row)
{
    if (!m_observer || m_updateCount > 0 || m_reporting || !isDataCell(col, row))
        return;
    m_reporting = true;
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_reporting};
    m_observer->cellValueChanged(col, row);
}

void Sheet::reportRowsRewritten(int top, int bottom)
{
    if (!m_observer || m_updateCount > 0 || m_reporting || bottom < top)
        return;
    m_reporting = true;
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_reporting};
    m_observer->rowsRewritten(top, bottom);
}

void Sheet::clearCell(int col, int row)
{
    if (!cell(col, row))
        return;
    const bool hadText = !text(col, row).isEmpty();
    noteChange(col, row);
    m_rows[size_t(row)].cells[size_t(col)] = Cell();
    if (hadText)
        textChanged(col, row);
    changed(CellRange::cell(col, row));
    if (hadText)
        reportValueChange(col, row);
}

quint32 Sheet::cellStyleId(int col, int row) const
{
    const Cell *c = cell(col, row);
    return c ? c->style : 0;
}

void Sheet::setCellStyleId(int col, int row, quint32 id)
{
    if (!isValid(col, row) || cellStyleId(col, row) == id)
        return;
    noteChange(col, row);
    slot(col, row).style = id;
    changed(CellRange::cell(col, row));
}

const CellStyle &Sheet::effectiveStyle(int col, int row) const
{
    if (quint32 id = cellStyleId(col, row))
        return m_styles.style(id);
    if (row >= 0 && row < rowCount() && m_rows[size_t(row)].style)
        return m_styles.style(m_rows[size_t(row)].style);
    if (col >= 0 && col < colCount() && m_cols[size_t(col)].style)
        return m_styles.style(m_cols[size_t(col)].style);
    if (m_sheetStyle)
        return m_styles.style(m_sheetStyle);
    return m_defaultStyle;
}

void Sheet::setCellColor(int col, int row, quint32 color)
{
    if (!isValid(col, row))
        return;
    const quint32 own = cellStyleId(col, row);
    CellStyle style = own ? m_styles.style(own) : m_defaultStyle;
    style.background = color;
    style.mask |= StyleMask::Background;
    setCellStyleId(col, row, m_styles.intern(style));
}

CellStyle Sheet::resolvedStyle(int col, int row) const
{
    const CellStyle *chain[4];
    int n = 0;
    if (const quint32 id = cellStyleId(col, row))
        chain[n++] = &m_styles.style(id);
    if (row >= 0 && row < rowCount() && m_rows[size_t(row)].style)
        chain[n++] = &m_styles.style(m_rows[size_t(row)].style);
    if (col >= 0 && col < colCount() && m_cols[size_t(col)].style)
        chain[n++] = &m_styles.style(m_cols[size_t(col)].style);
    if (m_sheetStyle)
        chain[n++] = &m_styles.style(m_sheetStyle);
    CellStyle out = m_defaultStyle;
    constexpr quint8 alignOptions = CellOption::WrapText | CellOption::ShrinkToFit;
    constexpr quint8 protectOptions = CellOption::Locked | CellOption::DisableEditBox;
    constexpr quint8 otherOptions = quint8(~(alignOptions | protectOptions));
    auto options = [&](const CellStyle &from, quint8 which) {
        out.options = quint8((out.options & ~which) | (from.options & which));
    };
    // From the lowest precedence up, so that the first style assigning a group wins.
    for (int i = n - 1; i >= 0; --i) {
        const CellStyle &s = *chain[i];
        if (s.mask & StyleMask::NumberFormat) {
            out.numberFormat = s.numberFormat;
            out.numberFormatIndex = s.numberFormatIndex;
        }
        if (s.mask & StyleMask::Font) {
            out.fontName = s.fontName;
            out.fontHeight = s.fontHeight;
            out.fontPitch = s.fontPitch;
            out.fontStyle = s.fontStyle;
            out.charset = s.charset;
            out.fontColor = s.fontColor;
        }
        if (s.mask & StyleMask::Alignment) {
            out.horzAlign = s.horzAlign;
            out.vertAlign = s.vertAlign;
            options(s, alignOptions);
        }
        if (s.mask & StyleMask::Borders) {
            out.borderColor = s.borderColor;
            out.borderStyle = s.borderStyle;
        }
        if (s.mask & StyleMask::Background)
            out.background = s.background;
        if (s.mask & StyleMask::Protection)
            options(s, protectOptions);
        if (s.mask & StyleMask::OtherOptions)
            options(s, otherOptions);
        out.mask |= s.mask;
    }
    if (n > 0 && cellStyleId(col, row)) {
        out.imageAlign = chain[0]->imageAlign;
        out.keptValue = chain[0]->keptValue;
    }
    return out;
}

CellType Sheet::cellType(int col, int row) const
{
    const Cell *c = cell(col, row);
    return c ? c->type : CellType::Default;
}

void Sheet::setCellType(int col, int row, CellType type)
{
    if (!isValid(col, row) || cellType(col, row) == type)
        return;
    slot(col, row).type = type;
}

QString Sheet::comment(int col, int row) const
{
    const CellExtras *e = extras(col, row);
    return e ? e->comment : QString();
}

void Sheet::setComment(int col, int row, const QString &text)
{
    if (!isValid(col, row) || comment(col, row) == text)
        return;
    extrasRef(col, row).comment = text;
    changed(CellRange::cell(col, row));
}

const CellExtras *Sheet::extras(int col, int row) const
{
    const Cell *c = cell(col, row);
    return c ? c->extras.get() : nullptr;
}

CellExtras &Sheet::extrasRef(int col, int row)
{
    return slot(col, row).ensureExtras();
}

void Sheet::setRowHeight(int r, int px)
{
    if (r < 0 || r >= rowCount() || m_rows[size_t(r)].height == px)
        return;
    m_rows[size_t(r)].height = std::max(0, px);
    notify([](SheetListener *l) { l->geometryChanged(); });
}

void Sheet::setRowHidden(int r, bool hidden)
{
    if (r < 0 || r >= rowCount() || m_rows[size_t(r)].hidden == hidden)
        return;
    m_rows[size_t(r)].hidden = hidden;
    notify([](SheetListener *l) { l->geometryChanged(); });
}

void Sheet::setColWidth(int c, int px)
{
    if (c < 0 || c >= colCount() || m_cols[size_t(c)].width == px)
        return;
    m_cols[size_t(c)].width = std::max(0, px);
    notify([](SheetListener *l) { l->geometryChanged(); });
}

void Sheet::setColHidden(int c, bool hidden)
{
    if (c < 0 || c >= colCount() || m_cols[size_t(c)].hidden == hidden)
        return;
    m_cols[size_t(c)].hidden = hidden;
    notify([](SheetListener *l) { l->geometryChanged(); });
}

// Index bookkeeping after structural changes ----------------------------------------------

static int shiftIndexAfterInsert(int index, int at, int count)
{
    return index >= at ? index + count : index;
}

void Sheet::shiftRowsAfterInsert(int at, int count)
{
    for (auto &run : m_changedRows) {
        if (run.first >= at)
            run.first += count;
        if (run.second >= at)
            run.second += count;
    }
    for (CellRange &m : m_merges) {
        if (m.top >= at) {
            m.top += count;
            m.bottom += count;
        } else if (m.bottom >= at) {
            m.bottom += count;
        }
    }
    for (CellRange &s : m_selection) {
        s.top = shiftIndexAfterInsert(s.top, at, count);
        s.bottom = shiftIndexAfterInsert(s.bottom, at, count);
    }
    m_curRow = shiftIndexAfterInsert(m_curRow, at, count);
}

void Sheet::shiftRowsAfterDelete(int at, int count)
{
    for (auto &run : m_changedRows) {
        auto shift = [&](int r) { return r >= at + count ? r - count : std::min(r, at); };
        run.first = shift(run.first);
        run.second = run.second >= at + count ? run.second - count : std::min(run.second, at - 1);
    }
    std::erase_if(m_changedRows, [](const auto &run) { return run.second < run.first; }); // deleted whole
    std::vector<CellRange> kept;
    for (CellRange m : m_merges) {
        const int top = m.top < at ? m.top : std::max(at, m.top - count);
        const int bottom = m.bottom < at ? m.bottom : std::max(at - 1, m.bottom - count);
        m.top = top;
        m.bottom = bottom;
        if (m.bottom >= m.top && (m.width() > 1 || m.height() > 1))
            kept.push_back(m);
    }
    m_merges = std::move(kept);
    m_selection.clear();
    if (m_curRow >= at + count)
        m_curRow -= count;
    else if (m_curRow >= at)
        m_curRow = at;
    m_curRow = std::clamp(m_curRow, std::min(m_fixedRows, rowCount() - 1), std::max(0, rowCount() - 1));
}

void Sheet::shiftColsAfterInsert(int at, int count)
{
    for (CellRange &m : m_merges) {
        if (m.left >= at) {
            m.left += count;
            m.right += count;
        } else if (m.right >= at) {
            m.right += count;
        }
    }
    for (CellRange &s : m_selection) {
        s.left = shiftIndexAfterInsert(s.left, at, count);
        s.right = shiftIndexAfterInsert(s.right, at, count);
    }
    m_curCol = shiftIndexAfterInsert(m_curCol, at, count);
}

void Sheet::shiftColsAfterDelete(int at, int count)
{
    std::vector<CellRange> kept;
    for (CellRange m : m_merges) {
        const int left = m.left < at ? m.left : std::max(at, m.left - count);
        const int right = m.right < at ? m.right : std::max(at - 1, m.right - count);
        m.left = left;
        m.right = right;
        if (m.right >= m.left && (m.width() > 1 || m.height() > 1))
            kept.push_back(m);
    }
    m_merges = std::move(kept);
    m_selection.clear();
    if (m_curCol >= at + count)
        m_curCol -= count;
    else if (m_curCol >= at)
        m_curCol = at;
    m_curCol = std::clamp(m_curCol, std::min(m_fixedCols, colCount() - 1), std::max(0, colCount() - 1));
}

void Sheet::insertRows(int at, int count)
{
    if (count <= 0)
        return;
    at = std::clamp(at, 0, rowCount());
    Row proto;
    proto.height = m_defaultRowHeight;
    m_rows.insert(m_rows.begin() + at, size_t(count), proto);
    if (at + count < rowCount())
        tellTextWatchers([&](SheetTextWatcher *w) { w->textRowsInserted(at, count); });
    shiftRowsAfterInsert(at, count);
    notify([&](SheetListener *l) { l->rowsInserted(at, count); });
}

void Sheet::deleteRows(int at, int count)
{
    if (at < 0 || at >= rowCount() || count <= 0)
        return;
    count = std::min(count, rowCount() - at);
    m_rows.erase(m_rows.begin() + at, m_rows.begin() + at + count);
    tellTextWatchers([&](SheetTextWatcher *w) { w->textRowsRemoved(at, count); });
    shiftRowsAfterDelete(at, count);
    notify([&](SheetListener *l) { l->rowsRemoved(at, count); });
}

void Sheet::moveRow(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= rowCount() || to >= rowCount())
        return;
    if (from < to)
        std::rotate(m_rows.begin() + from, m_rows.begin() + from + 1, m_rows.begin() + to + 1);
    else
        std::rotate(m_rows.begin() + to, m_rows.begin() + from, m_rows.begin() + from + 1);
    tellTextWatchers([&](SheetTextWatcher *w) { w->textRowMoved(from, to); });
    if (m_curRow == from)
        m_curRow = to;
    structureChanged();
}

void Sheet::insertColumns(int at, int count)
{
    if (count <= 0)
        return;
    at = std::clamp(at, 0, colCount());
    Column proto;
    proto.width = m_defaultColWidth;
    m_cols.insert(m_cols.begin() + at, size_t(count), proto);
    for (Row &r : m_rows)
        if (int(r.cells.size()) > at)
            r.cells.insert(r.cells.begin() + at, size_t(count), Cell());
    textsReset();
    shiftColsAfterInsert(at, count);
    notify([&](SheetListener *l) { l->columnsInserted(at, count); });
}

void Sheet::deleteColumns(int at, int count)
{
    if (at < 0 || at >= colCount() || count <= 0)
        return;
    count = std::min(count, colCount() - at);
    m_cols.erase(m_cols.begin() + at, m_cols.begin() + at + count);
    for (Row &r : m_rows) {
        const int n = int(r.cells.size());
        if (n > at)
            r.cells.erase(r.cells.begin() + at, r.cells.begin() + std::min(n, at + count));
    }
    textsReset();
    shiftColsAfterDelete(at, count);
    notify([&](SheetListener *l) { l->columnsRemoved(at, count); });
}

void Sheet::moveColumn(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= colCount() || to >= colCount())
        return;
    auto rotate = [&](auto &v) {
        if (from < to)
            std::rotate(v.begin() + from, v.begin() + from + 1, v.begin() + to + 1);
        else
            std::rotate(v.begin() + to, v.begin() + from, v.begin() + from + 1);
    };
    rotate(m_cols);
    const size_t need = size_t(std::max(from, to)) + 1;
    for (Row &r : m_rows) {
        if (r.cells.size() <= size_t(std::min(from, to)))
            continue;
        if (r.cells.size() < need)
            r.cells.resize(need);
        rotate(r.cells);
    }
    textsReset();
    if (m_curCol == from)
        m_curCol = to;
    structureChanged();
}

void Sheet::addMerge(const CellRange &range)
{
    if (range.isEmpty())
        return;
    m_merges.push_back(range);
    notify([](SheetListener *l) { l->geometryChanged(); });
}

void Sheet::clearMerges()
{
    m_merges.clear();
    notify([](SheetListener *l) { l->geometryChanged(); });
}

void Sheet::setMergedRanges(std::vector<CellRange> ranges)
{
    m_merges = std::move(ranges);
    notify([](SheetListener *l) { l->geometryChanged(); });
}

const CellRange *Sheet::mergeAt(int col, int row) const
{
    for (const CellRange &m : m_merges)
        if (m.contains(col, row))
            return &m;
    return nullptr;
}

void Sheet::setViewLock(int rows, int cols)
{
    m_lockRows = std::max(0, rows);
    m_lockCols = std::max(0, cols);
    notify([](SheetListener *l) { l->geometryChanged(); });
}

void Sheet::endUpdate()
{
    if (m_updateCount == 0)
        return;
    if (--m_updateCount > 0)
        return;
    // Only a block that changed more than cell contents resets the views; changed cells are
    // reported by their rows.
    if (m_dirtyDuringUpdate) {
        m_dirtyDuringUpdate = false;
        structureChanged();
    }
    {
        const std::vector<std::pair<int, int>> runs = std::exchange(m_changedRows, {});
        for (const auto &[first, last] : runs) {
            const int top = std::max(first, 0), bottom = std::min(last, rowCount() - 1);
            if (top <= bottom && colCount() > 0)
                notify([&](SheetListener *l) { l->cellsChanged(CellRange{0, top, colCount() - 1, bottom}); });
        }
    }
}

void Sheet::setCurrent(int col, int row)
{
    if (col == m_curCol && row == m_curRow)
        return;
    m_curCol = col;
    m_curRow = row;
    notify([&](SheetListener *l) { l->currentChanged(col, row); });
}

void Sheet::setSelection(const QList<CellRange> &ranges)
{
    m_selection = ranges;
    notify([](SheetListener *l) { l->selectionChanged(); });
}

void Sheet::addListener(SheetListener *listener)
{
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void Sheet::removeListener(SheetListener *listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void Sheet::addTextWatcher(SheetTextWatcher *watcher)
{
    if (std::find(m_textWatchers.begin(), m_textWatchers.end(), watcher) == m_textWatchers.end())
        m_textWatchers.push_back(watcher);
}

void Sheet::removeTextWatcher(SheetTextWatcher *watcher)
{
    m_textWatchers.erase(std::remove(m_textWatchers.begin(), m_textWatchers.end(), watcher),
                         m_textWatchers.end());
}

} // namespace calvex

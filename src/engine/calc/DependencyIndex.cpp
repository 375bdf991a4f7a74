#include "engine/calc/DependencyIndex.h"

#include "engine/sheet/RowKinds.h"
#include "engine/sheet/RowShift.h"

#include <algorithm>
#include <climits>

namespace calvex {

namespace {

constexpr qsizetype kMaxSuffixed = 48;   // longer segments are searched one by one
constexpr qsizetype kMaxEnumerated = 40; // longer names are matched against every SUM row

inline bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Characters that end a segment: everything of ASCII but letters, digits and "_", and × ÷.
inline bool isSeparator(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 128)
        return !((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || u == u'_');
    return u == u'×' || u == u'÷';
}

bool hasSeparator(const QString &text)
{
    return std::any_of(text.begin(), text.end(), isSeparator);
}

// The distinct segments of a formula.
std::vector<QStringView> segmentsOf(const QString &text)
{
    std::vector<QStringView> out;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size() || isSeparator(text[i]);
        if (!end && start < 0)
            start = i;
        if (end && start >= 0) {
            out.push_back(QStringView(text).mid(start, i - start));
            start = -1;
        }
    }
    std::sort(out.begin(), out.end(), [](QStringView a, QStringView b) { return a.compare(b) < 0; });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// The argument of a formula's first "SUM(" (to the next ")" or the end) and, when it is a range,
// the prefix of its start name (the text before its first digit).
struct SumArgument {
    bool present = false;
    QString argument;
    bool range = false;
    QString prefix;
};

SumArgument sumArgument(const QString &formula)
{
    SumArgument a;
    const qsizetype at = formula.indexOf(QLatin1StringView("SUM("));
    if (at < 0)
        return a;
    a.present = true;
    const qsizetype close = formula.indexOf(u')', at + 4);
    a.argument = formula.mid(at + 4, close < 0 ? -1 : close - at - 4);
    const qsizetype colon = a.argument.indexOf(u':');
    if (colon >= 0) {
        qsizetype digit = 0;
        while (digit < colon && !isDigit(a.argument[digit]))
            ++digit;
        a.range = true;
        a.prefix = a.argument.left(digit);
    }
    return a;
}

bool isSummary(const QString &formula)
{
    return formula.contains(QLatin1StringView("SUB")) || formula.contains(QLatin1StringView("SUN"))
        || formula.contains(QLatin1StringView("SUJ"));
}

void insertSorted(std::vector<int> &v, int x)
{
    const auto at = std::lower_bound(v.begin(), v.end(), x);
    if (at == v.end() || *at != x)
        v.insert(at, x);
}

void eraseSorted(std::vector<int> &v, int x)
{
    const auto at = std::lower_bound(v.begin(), v.end(), x);
    if (at != v.end() && *at == x)
        v.erase(at);
}

void addTo(QHash<QString, std::vector<int>> &map, const QString &key, int row, bool add)
{
    if (add) {
        insertSorted(map[key], row);
        return;
    }
    const auto it = map.find(key);
    if (it == map.end())
        return;
    eraseSorted(*it, row);
    if (it->empty())
        map.erase(it);
}

void appendFrom(std::vector<int> &out, const QHash<QString, std::vector<int>> &map, const QString &key)
{
    const auto it = map.constFind(key);
    if (it != map.cend())
        out.insert(out.end(), it->begin(), it->end());
}

} // namespace

DependencyIndex::DependencyIndex(Sheet &sheet) : m_sheet(sheet)
{
    m_sheet.addTextWatcher(this);
}

DependencyIndex::~DependencyIndex()
{
    m_sheet.removeTextWatcher(this);
}

bool DependencyIndex::uses(const QString &formula, const QString &name)
{
    if (formula.contains(name))
        return true;
    const SumArgument a = sumArgument(formula);
    if (!a.present)
        return false;
    return name.contains(a.argument) || (a.range && name.contains(a.prefix));
}

// Leaves for at least `rows` rows.
void DependencyIndex::growStamps(size_t rows)
{
    if (rows <= m_leaves)
        return;
    size_t leaves = std::max<size_t>(m_leaves, 64);
    while (leaves < rows)
        leaves *= 2;
    std::vector<quint64> grown(2 * leaves, 0);
    std::copy(m_stamps.begin() + qsizetype(m_leaves), m_stamps.end(), grown.begin() + qsizetype(leaves));
    for (size_t i = leaves - 1; i >= 1; --i)
        grown[i] = std::max(grown[2 * i], grown[2 * i + 1]);
    m_stamps = std::move(grown);
    m_leaves = leaves;
}

// The rows' stamps follow them; inserted rows are as old as can be (the summaries whose block
// they enter are ended by shiftSummaries).
void DependencyIndex::shiftStamps(int at, int count)
{
    if (size_t(at) >= m_leaves)
        return;
    if (count > 0)
        growStamps(size_t(m_sheet.rowCount()));
    const auto leaf = m_stamps.begin() + qsizetype(m_leaves);
    const auto end = m_stamps.end();
    if (count > 0) {
        std::move_backward(leaf + at, end - count, end);
        std::fill(leaf + at, leaf + at + count, 0);
    } else {
        const qsizetype removed = std::min<qsizetype>(-count, qsizetype(m_leaves) - at);
        std::move(leaf + at + removed, end, leaf + at);
        std::fill(end - removed, end, 0);
    }
    for (size_t i = m_leaves - 1; i >= 1; --i)
        m_stamps[i] = std::max(m_stamps[2 * i], m_stamps[2 * i + 1]);
}

void DependencyIndex::stamp(int row)
{
    ++m_clock;
    growStamps(size_t(row) + 1);
    size_t i = m_leaves + size_t(row);
    m_stamps[i] = m_clock;
    for (i /= 2; i >= 1; i /= 2)
        m_stamps[i] = std::max(m_stamps[2 * i], m_stamps[2 * i + 1]);
}

bool DependencyIndex::unchangedSince(int first, int last, quint64 since) const
{
    if (since < m_resetAt)
        return false;
    last = std::min(last, m_sheet.rowCount() - 1);
    if (first < 0 || first > last || size_t(first) >= m_leaves)
        return true;
    size_t lo = m_leaves + size_t(first);
    size_t hi = m_leaves + std::min(size_t(last), m_leaves - 1) + 1; // half-open
    quint64 newest = 0;
    while (lo < hi) {
        if (lo & 1)
            newest = std::max(newest, m_stamps[lo++]);
        if (hi & 1)
            newest = std::max(newest, m_stamps[--hi]);
        lo /= 2;
        hi /= 2;
    }
    return newest <= since;
}

int DependencyIndex::lastRowChangedSince(quint64 since) const
{
    const int last = m_sheet.rowCount() - 1;
    if (since < m_resetAt)
        return last;
    if (m_leaves == 0 || m_stamps[1] <= since)
        return -1;
    // Down the tree of maxima, always into the right half when it holds a newer stamp.
    size_t i = 1;
    while (i < m_leaves)
        i = m_stamps[2 * i + 1] > since ? 2 * i + 1 : 2 * i;
    return std::min(int(i - m_leaves), last);
}

void DependencyIndex::rememberSummary(int row, int stop, const QString &format)
{
    m_summaries.insert(row, {m_clock, stop, format});
}

bool DependencyIndex::summaryCurrent(int row, const QString &format) const
{
    const auto it = m_summaries.constFind(row);
    return it != m_summaries.cend() && it->format == format && unchangedSince(row, it->stop, it->at);
}

// Rows inserted (count > 0) or removed at `at`: a summary whose block they were in is no longer
// current; one that they were not in keeps its rows, moved.
void DependencyIndex::shiftSummaries(int at, int count)
{
    const RowShift shift = count > 0 ? RowShift::inserted(at, count) : RowShift::removed(at, -count);
    const int removedEnd = count < 0 ? at - count : at;
    QHash<int, Summary> kept;
    kept.reserve(m_summaries.size());
    for (auto it = m_summaries.cbegin(); it != m_summaries.cend(); ++it) {
        const int row = it.key();
        Summary summary = it.value();
        if ((row >= at && row < removedEnd) || (row < at && summary.stop >= at))
            continue;
        if (summary.stop != INT_MAX)
            summary.stop = shift(summary.stop);
        kept.insert(shift(row), summary);
    }
    m_summaries = std::move(kept);
}

void DependencyIndex::textChanged(int col, int row)
{
    stamp(row);
    const size_t limit = size_t(m_sheet.rowCount());
    if (col == Col::Variable && m_variablesBuilt) {
        m_variablesChanged.push_back(row);
        if (m_variablesChanged.size() > limit)
            m_variablesBuilt = false; // a scan is as cheap
    } else if (col == Col::Formula && m_formulasBuilt) {
        m_formulasChanged.push_back(row);
        if (m_formulasChanged.size() > limit)
            m_formulasBuilt = false;
    }
}

void DependencyIndex::textsReset()
{
    m_resetAt = ++m_clock;
    m_variablesBuilt = false;
    m_formulasBuilt = false;
}

// Rows inserted, removed and moved ---------------------------------------------------------------

namespace {

template <typename T>
void insertEmpty(std::vector<T> &v, int at, int count)
{
    if (size_t(at) < v.size())
        v.insert(v.begin() + at, size_t(count), T());
}

template <typename T>
void eraseRange(std::vector<T> &v, int at, int count)
{
    if (size_t(at) < v.size())
        v.erase(v.begin() + at, v.begin() + std::min<qsizetype>(at + count, qsizetype(v.size())));
}

} // namespace

void DependencyIndex::textRowsInserted(int at, int count)
{
    shiftRows(at, count);
}

void DependencyIndex::textRowsRemoved(int at, int count)
{
    // Take the removed rows' texts out of the index first: they are known by the texts they were
    // indexed with, not by the sheet, which no longer has them.
    if (m_variablesBuilt)
        for (int r = at; r < at + count && size_t(r) < m_variableText.size(); ++r)
            setVariable(r, QString());
    if (m_formulasBuilt)
        for (int r = at; r < at + count && size_t(r) < m_formulaText.size(); ++r)
            setFormula(r, QString());
    shiftRows(at, -count);
}

void DependencyIndex::textRowMoved(int from, int to)
{
    textRowsRemoved(from, 1);
    textRowsInserted(to, 1);
    stamp(to);
    // The moved row is indexed again from its texts at its new place.
    if (m_variablesBuilt)
        m_variablesChanged.push_back(to);
    if (m_formulasBuilt)
        m_formulasChanged.push_back(to);
}

void DependencyIndex::shiftRows(int at, int count)
{
    const RowShift shift = count > 0 ? RowShift::inserted(at, count) : RowShift::removed(at, -count);
    const int removedCount = count < 0 ? -count : 0;
    shiftStamps(at, count);
    shiftSummaries(at, count);
    if (m_variablesBuilt) {
        shift.apply(m_variables);
        shift.applyPending(m_variablesChanged, at, removedCount);
        if (count > 0)
            insertEmpty(m_variableText, at, count);
        else
            eraseRange(m_variableText, at, removedCount);
    }
    if (m_formulasBuilt) {
        if (count > 0)
            insertEmpty(m_formulaText, at, count);
        else
            eraseRange(m_formulaText, at, removedCount);
        shift.apply(m_formulaRows);
        for (std::vector<int> &rows : m_segmentRows)
            shift.apply(rows);
        shift.apply(m_sumRows);
        shift.apply(m_sumArguments);
        shift.apply(m_sumPrefixes);
        shift.apply(m_summaryRows);
        shift.applyPending(m_formulasChanged, at, removedCount);
    }
}

// 变量 column ------------------------------------------------------------------------------------

void DependencyIndex::ensureVariables()
{
    if (!m_variablesBuilt) {
        m_variables.clear();
        m_variableText.assign(size_t(m_sheet.rowCount()), QString());
        for (int r = 1; r < m_sheet.rowCount(); ++r)
            if (const Cell *c = m_sheet.cell(Col::Variable, r); c && !c->text.isEmpty())
                setVariable(r, c->text);
        m_variablesChanged.clear();
        m_variablesBuilt = true;
        return;
    }
    for (const int r : m_variablesChanged)
        if (r >= 1)
            setVariable(r, m_sheet.text(Col::Variable, r));
    m_variablesChanged.clear();
}

void DependencyIndex::setVariable(int row, const QString &text)
{
    if (size_t(row) >= m_variableText.size())
        m_variableText.resize(size_t(row) + 1);
    QString &old = m_variableText[size_t(row)];
    if (old == text)
        return;
    if (!old.isEmpty())
        m_variables.erase(VariableRow{old, row});
    if (!text.isEmpty())
        m_variables.insert(VariableRow{text, row});
    old = text;
}

std::vector<int> DependencyIndex::variableRows(const QString &x)
{
    ensureVariables();
    const bool exact = !x.isEmpty() && isDigit(x.back());
    std::vector<int> rows;
    for (auto it = m_variables.lower_bound(VariableRow{x, INT_MIN});
         it != m_variables.end() && (exact ? it->text == x : it->text.startsWith(x)); ++it)
        rows.push_back(it->row);
    std::sort(rows.begin(), rows.end());
    return rows;
}

// 计算公式 column -----------------------------------------------------------------------------------

void DependencyIndex::ensureFormulas()
{
    if (!m_formulasBuilt) {
        m_formulaText.assign(size_t(m_sheet.rowCount()), QString());
        m_formulaRows.clear();
        m_segmentIds.clear();
        m_segments.clear();
        m_segmentRows.clear();
        m_freeSegmentIds.clear();
        m_suffixes.clear();
        m_longSegments.clear();
        m_sumRows.clear();
        m_sumArguments.clear();
        m_sumPrefixes.clear();
        m_summaryRows.clear();
        for (int r = 0; r < m_sheet.rowCount(); ++r)
            if (const Cell *c = m_sheet.cell(Col::Formula, r); c && !c->text.isEmpty())
                setFormula(r, c->text);
        m_formulasChanged.clear();
        m_formulasBuilt = true;
        return;
    }
    for (const int r : m_formulasChanged)
        setFormula(r, m_sheet.text(Col::Formula, r));
    m_formulasChanged.clear();
}

void DependencyIndex::setFormula(int row, const QString &text)
{
    if (size_t(row) >= m_formulaText.size())
        m_formulaText.resize(size_t(row) + 1);
    QString &old = m_formulaText[size_t(row)];
    if (old == text)
        return;
    if (!old.isEmpty())
        addFormula(row, old, false);
    if (!text.isEmpty())
        addFormula(row, text, true);
    old = text;
}

int DependencyIndex::segmentId(QStringView segment)
{
    const QString key = segment.toString();
    const auto it = m_segmentIds.constFind(key);
    if (it != m_segmentIds.cend())
        return *it;
    int id;
    if (m_freeSegmentIds.empty()) {
        id = int(m_segments.size());
        m_segments.push_back(key);
        m_segmentRows.emplace_back();
    } else {
        id = m_freeSegmentIds.back();
        m_freeSegmentIds.pop_back();
        m_segments[size_t(id)] = key;
    }
    m_segmentIds.insert(key, id);
    if (key.size() <= kMaxSuffixed) {
        for (qsizetype i = 0; i < key.size(); ++i)
            m_suffixes.insert({key.mid(i), id});
    } else {
        m_longSegments.push_back(id);
    }
    return id;
}

// Forgets a segment no formula holds any more (summary rows rewrite their numbers on every
// evaluation, so their old segments would otherwise pile up); its id is used again.
void DependencyIndex::dropSegment(int id)
{
    QString &key = m_segments[size_t(id)];
    m_segmentIds.remove(key);
    if (key.size() <= kMaxSuffixed) {
        for (qsizetype i = 0; i < key.size(); ++i)
            m_suffixes.erase({key.mid(i), id});
    } else {
        m_longSegments.erase(std::find(m_longSegments.begin(), m_longSegments.end(), id));
    }
    key.clear();
    m_freeSegmentIds.push_back(id);
}

// Adds the row under everything its formula holds, or takes it away again.
void DependencyIndex::addFormula(int row, const QString &text, bool add)
{
    for (const QStringView segment : segmentsOf(text)) {
        const int id = segmentId(segment);
        std::vector<int> &rows = m_segmentRows[size_t(id)];
        if (add) {
            insertSorted(rows, row);
        } else {
            eraseSorted(rows, row);
            if (rows.empty())
                dropSegment(id);
        }
    }
    if (add)
        insertSorted(m_formulaRows, row);
    else
        eraseSorted(m_formulaRows, row);
    const SumArgument a = sumArgument(text);
    if (a.present) {
        if (add)
            insertSorted(m_sumRows, row);
        else
            eraseSorted(m_sumRows, row);
        addTo(m_sumArguments, a.argument, row, add);
        if (a.range)
            addTo(m_sumPrefixes, a.prefix, row, add);
    }
    if (isSummary(text)) {
        if (add)
            insertSorted(m_summaryRows, row);
        else
            eraseSorted(m_summaryRows, row);
    }
}

std::vector<int> DependencyIndex::rowsUsing(const QString &name)
{
    ensureFormulas();
    std::vector<int> out;
    if (hasSeparator(name)) {
        for (const int r : m_formulaRows)
            if (uses(m_formulaText[size_t(r)], name))
                out.push_back(r);
    } else {
        // Formulas containing the name: segments that have it as the start of a suffix.
        for (auto it = m_suffixes.lower_bound({name, INT_MIN}); it != m_suffixes.end() && it->first.startsWith(name); ++it) {
            const std::vector<int> &rows = m_segmentRows[size_t(it->second)];
            out.insert(out.end(), rows.begin(), rows.end());
        }
        for (const int id : m_longSegments)
            if (m_segments[size_t(id)].contains(name)) {
                const std::vector<int> &rows = m_segmentRows[size_t(id)];
                out.insert(out.end(), rows.begin(), rows.end());
            }
        // Formulas whose SUM argument (or range prefix) occurs within the name.
        if (name.size() <= kMaxEnumerated) {
            appendFrom(out, m_sumArguments, QString());
            appendFrom(out, m_sumPrefixes, QString());
            for (qsizetype i = 0; i < name.size(); ++i)
                for (qsizetype n = 1; i + n <= name.size(); ++n) {
                    const QString part = name.mid(i, n);
                    appendFrom(out, m_sumArguments, part);
                    appendFrom(out, m_sumPrefixes, part);
                }
        } else {
            for (const int r : m_sumRows)
                if (uses(m_formulaText[size_t(r)], name))
                    out.push_back(r);
        }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }
    const int fixed = m_sheet.fixedRows();
    out.erase(out.begin(), std::lower_bound(out.begin(), out.end(), fixed));
    return out;
}

std::vector<int> DependencyIndex::summaryRowsAbove(int row)
{
    ensureFormulas();
    std::vector<int> out;
    for (auto it = std::lower_bound(m_summaryRows.begin(), m_summaryRows.end(), m_sheet.fixedRows());
         it != m_summaryRows.end() && *it < row; ++it)
        out.push_back(*it);
    return out;
}

} // namespace calvex

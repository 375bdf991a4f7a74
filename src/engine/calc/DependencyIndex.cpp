#include "engine/calc/DependencyIndex.h"

#include "engine/sheet/RowKinds.h"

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

void DependencyIndex::stamp(int row)
{
    ++m_clock;
    if (size_t(row) >= m_leaves) {
        size_t leaves = std::max<size_t>(m_leaves, 64);
        while (leaves <= size_t(row))
            leaves *= 2;
        std::vector<quint64> grown(2 * leaves, 0);
        std::copy(m_stamps.begin() + qsizetype(m_leaves), m_stamps.end(), grown.begin() + qsizetype(leaves));
        for (size_t i = leaves - 1; i >= 1; --i)
            grown[i] = std::max(grown[2 * i], grown[2 * i + 1]);
        m_stamps = std::move(grown);
        m_leaves = leaves;
    }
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

// Row numbers at or after `at` move by `count` (negative: rows were removed there, and none of the
// removed ones is among them any more). The order of the rows does not change.
struct RowShift {
    int at, count;
    int operator()(int row) const { return row >= at ? row + count : row; }
    void apply(std::vector<int> &rows) const
    {
        for (auto it = std::lower_bound(rows.begin(), rows.end(), at); it != rows.end(); ++it)
            *it += count;
    }
    void apply(std::set<std::pair<QString, int>> &pairs) const
    {
        std::set<std::pair<QString, int>> moved;
        for (const auto &p : pairs)
            moved.emplace_hint(moved.end(), p.first, (*this)(p.second));
        pairs = std::move(moved);
    }
    void apply(QHash<QString, std::vector<int>> &map) const
    {
        for (auto &rows : map)
            apply(rows);
    }
    // Pending changes: those of removed rows are dropped, the others follow their rows.
    void applyPending(std::vector<int> &rows, int removedFrom, int removedCount) const
    {
        std::vector<int> kept;
        kept.reserve(rows.size());
        for (const int r : rows)
            if (r < removedFrom || r >= removedFrom + removedCount)
                kept.push_back((*this)(r));
        rows = std::move(kept);
    }
};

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
    m_resetAt = ++m_clock;
    shiftRows(at, count);
}

void DependencyIndex::textRowsRemoved(int at, int count)
{
    m_resetAt = ++m_clock;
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
    // The moved row is indexed again from its texts at its new place.
    if (m_variablesBuilt)
        m_variablesChanged.push_back(to);
    if (m_formulasBuilt)
        m_formulasChanged.push_back(to);
}

void DependencyIndex::shiftRows(int at, int count)
{
    const RowShift shift{count > 0 ? at : at - count, count};
    const int removedCount = count < 0 ? -count : 0;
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
        m_variables.erase({old, row});
    if (!text.isEmpty())
        m_variables.insert({text, row});
    old = text;
}

std::vector<int> DependencyIndex::variableRows(const QString &x)
{
    ensureVariables();
    const bool exact = !x.isEmpty() && isDigit(x.back());
    std::vector<int> rows;
    for (auto it = m_variables.lower_bound({x, INT_MIN});
         it != m_variables.end() && (exact ? it->first == x : it->first.startsWith(x)); ++it)
        rows.push_back(it->second);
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

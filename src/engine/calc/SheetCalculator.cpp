#include "engine/calc/SheetCalculator.h"

#include "engine/calc/FormulaText.h"
#include "engine/config/Settings.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetHost.h"
#include "engine/util/NumberText.h"

#include <QSet>
#include <algorithm>
#include <climits>

namespace calvex {

namespace {

const QString kFormulaError = QStringLiteral("公式错误");
const QString kSumIllegal = QStringLiteral("SUM中变量非法");
const QString kCrLf = QStringLiteral("\r\n");
constexpr quint32 kRed = WinColor::rgb(255, 0, 0);
constexpr int kGrowthLimit = 30; // rows left below the current cell before 30 more are added
constexpr int kGrowthRows = 30;
constexpr int kProgressSteps = 1000; // at most this many progress updates per pass

inline bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
inline bool endsWithDigit(const QString &s) { return !s.isEmpty() && isDigit(s.back()); }

bool digitsOnly(QStringView s)
{
    for (QChar c : s)
        if (!isDigit(c))
            return false;
    return true;
}

inline long double number(const QString &text) { return numberOr(text, 0.0L); }

// The whole number a text holds (an optional sign, then digits), or nothing.
bool wholeNumber(const QString &text, long long &value)
{
    bool ok = false;
    value = text.toLongLong(&ok);
    return ok;
}

// Pauses the sheet's value-change reports while the engine writes cells outside a report.
class ObserverPause {
public:
    ObserverPause(Sheet &sheet, bool active) : m_sheet(sheet), m_active(active)
    {
        if (m_active) {
            m_observer = sheet.valueObserver();
            sheet.setValueObserver(nullptr);
        }
    }
    ~ObserverPause()
    {
        if (m_active)
            m_sheet.setValueObserver(m_observer);
    }

private:
    Sheet &m_sheet;
    bool m_active;
    CellValueObserver *m_observer = nullptr;
};

} // namespace

SheetCalculator::SheetCalculator(SheetDocument &doc)
    : m_doc(doc), m_names(doc.variables), m_index(doc.sheet()), m_quantityFormat(doc.quantityFormat)
{
    m_calc.setVariables(m_names);
    m_doc.setRowEvaluator(this);
}

SheetCalculator::~SheetCalculator()
{
    if (m_doc.rowEvaluator() == this)
        m_doc.setRowEvaluator(nullptr);
}

void SheetCalculator::beginSession()
{
    m_colouredStyle.clear();
}

void SheetCalculator::EvaluateRow(int row, bool cascade)
{
    Sheet &s = m_doc.sheet();
    if (row < s.fixedRows() || row >= s.rowCount())
        return;
    const bool outermost = m_nesting == 0 && !m_inPass;
    if (outermost)
        beginSession();
    ObserverPause pause(s, outermost && !s.isReporting() && !s.isUpdating());
    ++m_nesting;
    struct Leave {
        int &n;
        ~Leave() { --n; }
    } leave{m_nesting};
    const quint64 mark = m_index.clock();
    evaluate(row, cascade);
    // Whatever became of the row (a quantity, an error, nothing, a summary row itself), the subtotals
    // whose blocks hold it or a dependent row that changed with it follow.
    if (cascade)
        settleSummaries(std::max(row, m_index.lastRowChangedSince(mark)), row);
}

void SheetCalculator::evaluate(int row, bool cascade)
{
    Sheet &s = m_doc.sheet();
    const Settings &settings = m_doc.settings();
    const bool batch = m_doc.batchRecalc != 0;

    const QString typed = s.text(Col::Formula, row);
    if (typed.isEmpty())
        s.setText(Col::Kind, row, QString());
    if (typed.isEmpty() || RowKinds::isChapter(s, row)) {
        setQuantity(row, QString());
        setBackground(Col::Quantity, row, WinColor::Window);
        return;
    }

    const QString normalised = FormulaText::normalise(typed);
    if (normalised.contains(QLatin1StringView("SUJ")))
        s.setText(Col::Kind, row, QStringLiteral("SUJ"));
    s.setText(Col::Formula, row, normalised);
    const QString text = FormulaText::forEvaluation(normalised);
    if (text.isEmpty()) {
        setQuantity(row, QString());
        return;
    }

    CalcFault fault = CalcFault::None;
    long double value = 0;
    try {
        const QString expanded = ExpandFunctions(text, row);
        if (expanded.isEmpty()) {
            setQuantity(row, QString());
            m_index.rememberSummary(row, m_summaryStop, m_doc.quantityFormat);
            return;
        }
        if (!batch) {
            m_doc.BuildVariableTable();
            if (s.rowCount() - s.currentRow() <= kGrowthLimit) {
                s.beginUpdate();
                s.setRowCount(s.rowCount() + kGrowthRows);
                s.endUpdate();
            }
        }
        // Parsed after the table is current: the names resolve through it.
        m_calc.setFormula(expanded);
        fault = m_calc.evaluate(m_doc.variables.values, value);
    } catch (const ExpandError &) {
        fault = CalcFault::Invalid;
    }

    if (fault != CalcFault::None) {
        setQuantity(row, kFormulaError);
        setBackground(Col::Quantity, row, kRed);
        if (!batch && settings.errorInduct == 1 && m_doc.host())
            m_doc.host()->openDiagnosis(row, s.text(Col::Formula, row));
        m_doc.modified = 1;
        return;
    }

    const QString quantity = formatQuantity(value);
    setQuantity(row, quantity);
    setBackground(Col::Quantity, row, settings.colorAmount);
    const QString price = s.text(Col::UnitPrice, row);
    if (!quantity.isEmpty() && !price.isEmpty()) {
        static const NumberFormat kMoney(QStringLiteral("0.00"));
        s.setText(Col::TotalPrice, row, kMoney.format(number(quantity) * number(price)));
    }
    // A row that is nothing but a SUJ shows what its block holds now (before dependents change it).
    if (text == QLatin1StringView("SUJ"))
        m_index.rememberSummary(row, m_summaryStop, m_doc.quantityFormat);
    if (!batch && settings.realTimeCalc == 1 && cascade)
        recalcUsers(row);
    m_doc.modified = 1;
}

void SheetCalculator::setQuantity(int row, const QString &text)
{
    m_doc.sheet().setText(Col::Quantity, row, text);
}

void SheetCalculator::setBackground(int col, int row, quint32 color)
{
    Sheet &s = m_doc.sheet();
    const quint32 own = s.cellStyleId(col, row);
    if (own == 0) {
        // A cell without a style of its own already shows the window colour: nothing to store.
        if (color == WinColor::Window && s.effectiveStyle(col, row).background == WinColor::Window)
            return;
    } else {
        const CellStyle &style = s.styles().style(own);
        if ((style.mask & StyleMask::Background) && style.background == color)
            return;
    }
    const quint64 key = (quint64(own) << 32) | color;
    const auto it = m_colouredStyle.constFind(key);
    if (it != m_colouredStyle.cend()) {
        s.setCellStyleId(col, row, *it);
        return;
    }
    s.setCellColor(col, row, color);
    m_colouredStyle.insert(key, s.cellStyleId(col, row));
}

QString SheetCalculator::formatQuantity(long double value)
{
    if (m_quantityFormat.picture() != m_doc.quantityFormat)
        m_quantityFormat = NumberFormat(m_doc.quantityFormat);
    return m_quantityFormat.format(value);
}

bool SheetCalculator::findCall(const QString &text, QLatin1StringView name, qsizetype from, Call &call)
{
    for (qsizetype at = text.indexOf(name, from); at >= 0; at = text.indexOf(name, at + 1)) {
        const qsizetype open = at + name.size();
        if (open >= text.size() || text[open] != u'(')
            continue;
        const qsizetype close = text.indexOf(u')', open + 1);
        if (close < 0)
            return false;
        call.start = at;
        call.end = close + 1;
        call.argument = text.mid(open + 1, close - open - 1);
        return true;
    }
    return false;
}

QString SheetCalculator::ExpandFunctions(const QString &input, int row)
{
    QString w = input;
    const Sheet &s = m_doc.sheet();
    const int last = s.rowCount() - 1;
    if (w.contains(QLatin1StringView("SU"))) {
        // Subtotals by part and by item name turn the row into a summary row.
        if (w.contains(QLatin1StringView("SUB"))) {
            summarise(row, false);
            w.clear();
        }
        if (w.contains(QLatin1StringView("SUN"))) {
            summarise(row, true);
            w.clear();
        }
        // SUJ: the detail rows without an item name directly below (rows marked "&" are skipped).
        if (w.contains(QLatin1StringView("SUJ"))) {
            double total = 0;
            m_summaryStop = INT_MAX;
            for (int r = row + 1; r <= last; ++r) {
                if (RowKinds::isCodeStop(s, r))
                    continue;
                if (!s.text(Col::Name, r).isEmpty()) {
                    m_summaryStop = r;
                    break;
                }
                total = double(total + number(s.text(Col::Quantity, r)));
            }
            w.replace(QLatin1StringView("SUJ"), formatQuantity(total));
        }
        // SUMU(N), SUMD(N): the N rows directly above or below.
        for (const bool up : {true, false}) {
            Call call;
            if (!findCall(w, up ? QLatin1StringView("SUMU") : QLatin1StringView("SUMD"), 0, call))
                continue;
            if (call.argument.isEmpty())
                throw ExpandError("summation without argument");
            if (!endsWithDigit(call.argument))
                return QStringLiteral("0");
            long long n = 0;
            if (!wholeNumber(call.argument, n))
                n = 0;
            n = qBound(-(1LL << 40), n, 1LL << 40); // beyond any sheet either way
            double total = 0;
            if (up) {
                for (long long r = row - 1; r >= 1 && r >= row - n; --r)
                    total = double(total + number(s.text(Col::Quantity, int(r))));
            } else {
                for (long long r = row + 1; r <= last && r <= row + n; ++r)
                    total = double(total + number(s.text(Col::Quantity, int(r))));
            }
            w.replace(call.start, call.end - call.start, formatQuantity(total));
        }
        // SUMJA(L) below, SUMJ(L) above: the quantities of the rows whose variable is L or L<digits>.
        for (const bool up : {false, true}) {
            Call call;
            if (!findCall(w, up ? QLatin1StringView("SUMJ") : QLatin1StringView("SUMJA"), 0, call))
                continue;
            if (call.argument.isEmpty())
                throw ExpandError("summation without argument");
            w.replace(call.start, call.end - call.start, expandSumRows(call.argument, row, up));
        }
        // SUM(X) and SUM(X1:n), every call, left to right.
        Call call;
        for (qsizetype from = 0; findCall(w, QLatin1StringView("SUM"), from, call);) {
            if (call.argument.isEmpty())
                throw ExpandError("summation without argument");
            QString replacement;
            const qsizetype colon = call.argument.indexOf(u':');
            if (colon < 0) {
                replacement = expandSum(call.argument);
            } else {
                const QString startName = call.argument.left(colon);
                qsizetype digit = 0;
                while (digit < startName.size() && !isDigit(startName[digit]))
                    ++digit;
                long long first = 0, end = 0;
                if (digit == startName.size() || !wholeNumber(startName.mid(digit), first)
                    || !wholeNumber(call.argument.mid(colon + 1), end)) {
                    setQuantity(row, kSumIllegal);
                    return w;
                }
                // More names than the sheet has rows cannot all be variables: the row fails anyway.
                if (end > first && quint64(end) - quint64(first) > quint64(s.rowCount()))
                    throw ExpandError("range longer than the sheet");
                const QString prefix = startName.left(digit);
                replacement = QStringLiteral("{") + startName;
                for (long long k = first; k < end;) {
                    ++k;
                    replacement += u'+';
                    replacement += prefix;
                    replacement += QString::number(k);
                }
                replacement += u'}';
            }
            w.replace(call.start, call.end - call.start, replacement);
            from = call.start + replacement.size();
        }
    }
    if (w.contains(u'{') || w.contains(u'}')) {
        w.replace(u'{', u'(');
        w.replace(u'}', u')');
    }
    if (w.contains(u'×') || w.contains(u'÷')) {
        w.replace(u'×', u'*');
        w.replace(u'÷', u'/');
    }
    return w;
}

// SUB (by 部位) or SUN (by 项目名称): groups the rows below up to the next summary row of the same
// kind or a "&" row, and writes the key=quantity lines, the unit lines and the marks into the row.
void SheetCalculator::summarise(int row, bool byName)
{
    Sheet &s = m_doc.sheet();
    const int keyCol = byName ? Col::Name : Col::Part;
    const QLatin1StringView word = byName ? QLatin1StringView("SUN") : QLatin1StringView("SUB");
    struct Group {
        QString key, quantity;
    };
    std::vector<Group> groups;
    QHash<QString, int> byKey;
    QStringList units;
    m_summaryStop = INT_MAX;
    for (int r = row + 1; r < s.rowCount(); ++r) {
        m_summaryStop = r;
        if (s.text(Col::Formula, r).contains(word))
            break;
        const QString key = s.text(keyCol, r);
        const QString trimmed = FormulaText::trimBlanks(key);
        if (trimmed == QLatin1StringView("&"))
            break;
        m_summaryStop = INT_MAX;
        if (trimmed.isEmpty())
            continue;
        const QString folded = key.toCaseFolded();
        const auto it = byKey.constFind(folded);
        const QString quantity = s.text(Col::Quantity, r);
        if (it == byKey.cend()) {
            byKey.insert(folded, int(groups.size()));
            groups.push_back({key, quantity});
            units << FormulaText::trimBlanks(s.text(Col::Unit, r));
        } else {
            Group &g = groups[size_t(*it)];
            g.quantity = formatQuantity(number(g.quantity) + number(quantity));
        }
    }
    QString lines;
    for (const Group &g : groups) {
        lines += g.key;
        lines += u'=';
        lines += g.quantity;
        lines += kCrLf;
    }
    s.setText(Col::Formula, row, QString(word) + kCrLf + FormulaText::trimBlanks(lines));
    s.setText(Col::Unit, row, kCrLf + units.join(kCrLf));
    s.setText(Col::Part, row, byName ? QStringLiteral("名称汇总") : QStringLiteral("部位汇总"));
    s.setText(Col::Kind, row, QString(word));
}

// "{0+q1+q2...}" over the rows below (SUMJA) or above (SUMJ) up to the next row of the same function.
QString SheetCalculator::expandSumRows(const QString &name, int row, bool upwards)
{
    const Sheet &s = m_doc.sheet();
    const bool exact = endsWithDigit(name);
    const QLatin1StringView stop = upwards ? QLatin1StringView("SUMJ") : QLatin1StringView("SUMJA");
    QString out = QStringLiteral("{0");
    const int step = upwards ? -1 : 1;
    for (int r = row + step; r >= 1 && r < s.rowCount(); r += step) {
        if (s.text(Col::Formula, r).contains(stop))
            break;
        const Cell *c = s.cell(Col::Variable, r);
        if (!c)
            continue;
        const QString &v = c->text;
        const bool match = exact ? v == name
                                 : (v.startsWith(name) && digitsOnly(QStringView(v).mid(name.size())));
        if (!match)
            continue;
        const QString q = s.text(Col::Quantity, r);
        if (q.isEmpty())
            out += QLatin1StringView("+0");
        else if (q.startsWith(u'-'))
            out += q;
        else
            out += u'+' + q;
    }
    out += u'}';
    return out;
}

// "{0+q1+q2...}" over every row whose variable is X (X ends with a digit) or begins with X.
QString SheetCalculator::expandSum(const QString &x)
{
    const Sheet &s = m_doc.sheet();
    QString out = QStringLiteral("{0");
    for (const int r : m_index.variableRows(x)) {
        const QString q = s.text(Col::Quantity, r);
        if (q.isEmpty())
            continue;
        if (q.startsWith(u'-'))
            out += q;
        else
            out += u'+' + q;
    }
    out += u'}';
    return out;
}

std::vector<SheetCalculator::Dependent> SheetCalculator::dependentsOf(int row)
{
    const QString name = m_doc.sheet().text(Col::Variable, row);
    const std::vector<int> users = name.isEmpty() ? std::vector<int>() : m_index.rowsUsing(name);
    const std::vector<int> above = m_index.summaryRowsAbove(row);
    std::vector<Dependent> out;
    auto u = users.begin();
    auto a = above.begin();
    while (u != users.end() || a != above.end()) {
        const int i = std::min(u != users.end() ? *u : INT_MAX, a != above.end() ? *a : INT_MAX);
        const bool byName = u != users.end() && *u == i;
        const bool summary = a != above.end() && *a == i;
        if (byName)
            ++u;
        if (summary)
            ++a;
        if (i == row)
            continue;
        if (byName)
            out.push_back({i, false});
        if (summary)
            out.push_back({i, true});
    }
    return out;
}

bool SheetCalculator::summaryCurrent(int row) const
{
    return m_index.summaryCurrent(row, m_doc.quantityFormat);
}

void SheetCalculator::RecalcDependents(int row)
{
    const quint64 mark = m_index.clock();
    recalcUsers(row);
    settle(std::max(row, m_index.lastRowChangedSince(mark)), row);
}

void SheetCalculator::recalcUsers(int row)
{
    const QString name = m_doc.sheet().text(Col::Variable, row);
    if (name.isEmpty())
        return;
    for (const int i : m_index.rowsUsing(name))
        if (i != row)
            EvaluateRow(i, false);
}

void SheetCalculator::settleSummaries(int lowest, int except)
{
    if (m_doc.batchRecalc != 0 || m_inPass || m_doc.settings().realTimeCalc != 1)
        return;
    settle(lowest, except);
}

// Nearest first: a subtotal then reads the subtotals inside its block as they now stand (a SUJ row
// in a SUB block, one SUJ below another), and its own change reaches the subtotals above it in turn.
void SheetCalculator::settle(int lowest, int except)
{
    Sheet &s = m_doc.sheet();
    const std::vector<int> rows = m_index.summaryRowsAbove(lowest + 1);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (*it == except || summaryCurrent(*it))
            continue; // its block is as it was: it would write what it shows
        s.beginUpdate();
        EvaluateRow(*it, false);
        s.endUpdate();
    }
}

void SheetCalculator::FullRecalc()
{
    pass(false);
}

void SheetCalculator::OptimisedRecalc()
{
    pass(true);
}

int SheetCalculator::SettledRecalc()
{
    const Sheet &s = m_doc.sheet();
    // What a pass can change: quantities, and the lists that summary rows keep in their formula.
    const auto results = [&s] {
        std::vector<QString> q(size_t(std::max(0, s.rowCount())));
        for (int r = 1; r < s.rowCount(); ++r) {
            q[size_t(r)] = s.text(Col::Quantity, r);
            if (const Cell *formula = s.cell(Col::Formula, r); formula && formula->text.startsWith(QLatin1StringView("SU")))
                q[size_t(r)] += u'\n' + formula->text;
        }
        return q;
    };
    FullRecalc();
    int passes = 1;
    // The variable values the pass used against those it left.
    VariableTable now;
    now.build(s);
    const bool variablesMoved = now.values != m_doc.variables.values;
    int variableRows = 0, summingRows = 0;
    for (int r = 1; r < s.rowCount(); ++r) {
        if (const Cell *variable = s.cell(Col::Variable, r); variable && !variable->text.isEmpty())
            ++variableRows;
        if (const Cell *formula = s.cell(Col::Formula, r); formula && formula->text.contains(QLatin1StringView("SU")))
            ++summingRows;
    }
    if (!variablesMoved && summingRows == 0)
        return passes;
    const int bound = variableRows + summingRows + 1;
    std::vector<QString> previous = results();
    QSet<size_t> seen{qHashRange(previous.begin(), previous.end())};
    while (passes < bound) {
        FullRecalc();
        ++passes;
        std::vector<QString> current = results();
        if (current == previous)
            break;
        const size_t hash = qHashRange(current.begin(), current.end());
        if (seen.contains(hash))
            break; // back to an earlier state: these variables never settle
        seen.insert(hash);
        previous = std::move(current);
    }
    return passes;
}

void SheetCalculator::pass(bool optimised)
{
    if (m_doc.batchRecalc != 0 || m_inPass)
        return;
    Sheet &s = m_doc.sheet();
    SheetHost *host = m_doc.host();
    const QString saved = host ? host->statusText(1) : QString();
    if (host) {
        host->status(1, optimised ? QStringLiteral("正在进行优化重算") : QStringLiteral("正在进行全部重算"));
        host->repaintNow();
    }
    const int last = s.rowCount() - 1;
    if (host)
        host->progressBegin(last);

    // Whatever happens in between, the sheet, the progress bar, BatchRecalc and the status text are
    // put back.
    struct Cleanup {
        SheetCalculator &calc;
        SheetHost *host;
        const QString &saved;
        bool updating = false;
        ~Cleanup()
        {
            if (updating)
                calc.m_doc.sheet().endUpdate();
            if (host)
                host->progressEnd();
            calc.m_doc.batchRecalc = 0;
            calc.m_inPass = false;
            if (host) {
                host->status(1, saved);
                host->trimWorkingSet();
            }
        }
    } cleanup{*this, host, saved};

    m_doc.batchRecalc = -1;
    m_inPass = true;
    beginSession();
    m_doc.BuildVariableTable();
    s.beginUpdate();
    cleanup.updating = true;

    const int stride = qMax(1, last / kProgressSteps);
    for (int r = 1; r <= last && r < s.rowCount(); ++r) {
        if (!optimised) {
            EvaluateRow(r, true);
        } else {
            const QString formula = s.text(Col::Formula, r);
            if (formula.contains(QLatin1StringView("SUM")) || formula.contains(QLatin1StringView("SUB"))
                || formula.contains(QLatin1StringView("SUJ")) || formula.contains(QLatin1StringView("SUN")))
                EvaluateRow(r, true);
            if (s.text(Col::Quantity, r).isEmpty() && !s.text(Col::Formula, r).isEmpty())
                EvaluateRow(r, true);
        }
        if (host && (r % stride == 0 || r == last))
            host->progressStep(r);
    }
}

} // namespace calvex

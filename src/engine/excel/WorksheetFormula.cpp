/*
 * Works out, lists the references of, and relocates simple worksheet formulas by reading the
 * formula text directly. A Parser reads one formula left to right with a single position and a
 * single fault state. expr handles + and -, term handles * and /, power handles ^, unary handles
 * signs and trailing %, and primary handles numbers, brackets, SUM(...) and cell references.
 * references and evaluate both run the same Parser: with a reference list it records each cell
 * read and counts it as 1, without one it asks the CellValue callback. shifted works on the text
 * alone, rewriting each reference found outside quotes.
 */
#include "engine/excel/WorksheetFormula.h"

#include <cmath>

namespace calvex {

namespace {

// The last row and column a worksheet has; a reference beyond either is not read as a reference.
constexpr int kMaxRow = 1048576, kMaxCol = 16384;

// One parsed reference: zero-based row and column, its two '$' flags, and how many characters it
// took so the caller can move past it.
struct RefText {
    int row = 0, col = 0;
    bool absRow = false, absCol = false;
    qsizetype length = 0; // characters taken
};

// A cell reference at `at` ("A1", "$B$12"); false when there is none.
bool readRef(QStringView s, qsizetype at, RefText *ref)
{
    // At most three letters and eight digits are read, so the accumulators stay small. For example
    // "$B$12" gives column 2 and row 12, stored as col 1 and row 11, with both flags set and
    // length 5.
    qsizetype i = at;
    ref->absCol = i < s.size() && s[i] == u'$';
    if (ref->absCol)
        ++i;
    qint64 col = 0;
    const qsizetype letters = i;
    while (i < s.size() && i - letters < 3 && s[i].toUpper() >= u'A' && s[i].toUpper() <= u'Z')
        col = col * 26 + (s[i++].toUpper().unicode() - 'A' + 1);
    if (i == letters)
        return false;
    ref->absRow = i < s.size() && s[i] == u'$';
    if (ref->absRow)
        ++i;
    qint64 row = 0;
    const qsizetype digits = i;
    while (i < s.size() && i - digits < 8 && s[i] >= u'0' && s[i] <= u'9')
        row = row * 10 + (s[i++].unicode() - '0');
    // A fourth letter or a ninth digit is left unread and then refused, as no digits or a trailing
    // letter or digit. Row 0 and places past the limits are refused too: "XFE1" is column
    // 24*676+6*26+5 = 16385.
    if (i == digits || row == 0 || row > kMaxRow || col > kMaxCol)
        return false;
    // A reference ends there: "A1B" or "A1(" is something else.
    if (i < s.size() && (s[i].isLetterOrNumber() || s[i] == u'_' || s[i] == u'(' || s[i] == u'!'))
        return false;
    ref->row = int(row - 1);
    ref->col = int(col - 1);
    ref->length = i - at;
    return true;
}

// Parses one formula in a single pass. m_pos only moves forward. m_fault starts as Value and may
// become DivisionByZero, and NotEvaluable replaces either. fail() also jumps m_pos to the end, so
// every loop that tests NotEvaluable or calls take stops at once.
class Parser {
public:
    Parser(const QString &text, const WorksheetFormula::CellValue &cellValue, std::vector<WorksheetFormula::CellRef> *refs)
        : m_s(text), m_cellValue(cellValue), m_refs(refs)
    {
    }

    // An optional leading '=' is skipped. After the expression, text still left or an infinite or
    // NaN result (such as 10^400) makes the formula not evaluable. A division by zero already
    // found stays reported as such.
    WorksheetFormula::Result run(double *value)
    {
        skipBlanks();
        if (m_pos < m_s.size() && m_s[m_pos] == u'=')
            ++m_pos;
        const double v = expr();
        skipBlanks();
        if (m_fault == WorksheetFormula::Result::Value && m_pos != m_s.size())
            m_fault = WorksheetFormula::Result::NotEvaluable;
        if (m_fault == WorksheetFormula::Result::Value && !std::isfinite(v))
            m_fault = WorksheetFormula::Result::NotEvaluable;
        *value = v;
        return m_fault;
    }

private:
    void skipBlanks()
    {
        while (m_pos < m_s.size() && m_s[m_pos].isSpace())
            ++m_pos;
    }
    // Skips blanks first, so operators may have spaces around them; c is consumed only when it
    // comes next.
    bool take(QChar c)
    {
        skipBlanks();
        if (m_pos < m_s.size() && m_s[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // Returns 0 so callers can return it in place of a value.
    double fail()
    {
        m_fault = WorksheetFormula::Result::NotEvaluable;
        m_pos = m_s.size();
        return 0;
    }
    // A zero divisor gives 0 and sets DivisionByZero only while no fault is set, so NotEvaluable
    // is never replaced by it. Parsing goes on, and later text can still make the result
    // NotEvaluable.
    double divide(double a, double b)
    {
        if (b == 0) {
            if (m_fault == WorksheetFormula::Result::Value)
                m_fault = WorksheetFormula::Result::DivisionByZero;
            return 0;
        }
        return a / b;
    }

    // Lowest precedence, taken left to right: "1-2-3" is (1-2)-3 = -4.
    double expr()
    {
        double v = term();
        while (m_fault != WorksheetFormula::Result::NotEvaluable) {
            if (take(u'+'))
                v += term();
            else if (take(u'-'))
                v -= term();
            else
                break;
        }
        return v;
    }
    double term()
    {
        double v = power();
        while (m_fault != WorksheetFormula::Result::NotEvaluable) {
            if (take(u'*'))
                v *= power();
            else if (take(u'/'))
                v = divide(v, power());
            else
                break;
        }
        return v;
    }
    // ^ is taken left to right and below signs: 2^3^2 = (2^3)^2 = 64, and -2^2 reads (-2)^2 = 4.
    double power()
    {
        double v = unary();
        while (m_fault != WorksheetFormula::Result::NotEvaluable && take(u'^'))
            v = std::pow(v, unary());
        return v;
    }
    // Signs nest ("--3" is 3). Each trailing % divides by 100, so "50%%" is 0.005.
    double unary()
    {
        if (take(u'-'))
            return -unary();
        if (take(u'+'))
            return unary();
        double v = primary();
        while (take(u'%'))
            v /= 100;
        return v;
    }
    // While references are being collected, each cell is recorded and counts as 1, so the
    // arithmetic runs without values and 1/A1 never divides by zero. Otherwise a text cell counts
    // 0 inside a range of several cells and faults as a single reference, and an Unknown cell
    // faults in both cases.
    double cell(int row, int col, bool inRange)
    {
        if (m_refs) {
            m_refs->push_back({row, col});
            return 1;
        }
        double v = 0;
        switch (m_cellValue({row, col}, &v)) {
        case WorksheetFormula::CellKind::Number: return v;
        case WorksheetFormula::CellKind::Text: return inRange ? 0 : fail();
        case WorksheetFormula::CellKind::Unknown: break;
        }
        return fail();
    }
    // A reference or a range A1:B3 at the current position, summed (a single cell is itself).
    bool rangeSum(bool allowRange, double *sum)
    {
        RefText a;
        if (!readRef(m_s, m_pos, &a))
            return false;
        m_pos += a.length;
        RefText b = a;
        if (allowRange && m_pos < m_s.size() && m_s[m_pos] == u':') {
            if (!readRef(m_s, m_pos + 1, &b)) {
                fail();
                return true;
            }
            m_pos += 1 + b.length;
        }
        const int r0 = std::min(a.row, b.row), r1 = std::max(a.row, b.row);
        const int c0 = std::min(a.col, b.col), c1 = std::max(a.col, b.col);
        // A1:A1048576 holds exactly kMaxRangeCells cells and is still summed; A1:B1048576 holds
        // twice that and is refused.
        if (qint64(r1 - r0 + 1) * (c1 - c0 + 1) > WorksheetFormula::kMaxRangeCells) {
            fail();
            return true;
        }
        // A one-cell range such as A1:A1 is treated as a single reference, so a text cell there
        // faults.
        const bool inRange = r0 != r1 || c0 != c1;
        *sum = 0;
        for (int r = r0; r <= r1 && m_fault != WorksheetFormula::Result::NotEvaluable; ++r)
            for (int c = c0; c <= c1; ++c)
                *sum += cell(r, c, inRange);
        return true;
    }
    double primary()
    {
        skipBlanks();
        if (m_pos >= m_s.size())
            return fail();
        const QChar c = m_s[m_pos];
        if (c == u'(') {
            ++m_pos;
            const double v = expr();
            return take(u')') ? v : fail();
        }
        if (c.isDigit() || c == u'.') {
            const qsizetype start = m_pos;
            while (m_pos < m_s.size() && (m_s[m_pos].isDigit() || m_s[m_pos] == u'.'))
                ++m_pos;
            if (m_pos < m_s.size() && (m_s[m_pos] == u'E' || m_s[m_pos] == u'e')) {
                qsizetype e = m_pos + 1;
                if (e < m_s.size() && (m_s[e] == u'+' || m_s[e] == u'-'))
                    ++e;
                if (e < m_s.size() && m_s[e].isDigit()) {
                    m_pos = e;
                    while (m_pos < m_s.size() && m_s[m_pos].isDigit())
                        ++m_pos;
                }
            }
            bool ok = false;
            const double v = m_s.mid(start, m_pos - start).toDouble(&ok);
            return ok ? v : fail();
        }
        // Matches "SUM(" in any case, and "SUM()" is 0. An argument that begins with a reference
        // is read as that reference or range alone; any other argument is read as an expression.
        if (m_s.mid(m_pos, 4).compare(QLatin1String("SUM("), Qt::CaseInsensitive) == 0) {
            m_pos += 4;
            double total = 0;
            if (take(u')'))
                return 0;
            do {
                skipBlanks();
                double part = 0;
                if (!rangeSum(true, &part))
                    part = expr();
                total += part;
            } while (m_fault != WorksheetFormula::Result::NotEvaluable && take(u','));
            return take(u')') ? total : fail();
        }
        double v = 0;
        // Outside SUM a colon is not read, so a bare range "A1:B2" leaves ':' behind and run()
        // reports it not evaluable.
        if (rangeSum(false, &v))
            return v;
        return fail(); // names, functions, texts, other worksheets
    }

    QString m_s;
    // Held by reference: the Parser must not outlive the CellValue passed to it.
    const WorksheetFormula::CellValue &m_cellValue;
    std::vector<WorksheetFormula::CellRef> *m_refs;
    qsizetype m_pos = 0;
    WorksheetFormula::Result m_fault = WorksheetFormula::Result::Value;
};

} // namespace

bool WorksheetFormula::references(const QString &formula, std::vector<CellRef> *cells)
{
    // The empty CellValue is never called, because a reference list is given. A DivisionByZero
    // result still counts as evaluable.
    const CellValue none;
    double value = 0;
    return Parser(formula, none, cells).run(&value) != Result::NotEvaluable;
}

WorksheetFormula::Result WorksheetFormula::evaluate(const QString &formula, const CellValue &cellValue, double *value)
{
    return Parser(formula, cellValue, nullptr).run(value);
}

// Copies the formula character by character, rewriting each reference that starts a token outside
// double quotes. The check on the previous character keeps the tail of a name such as "X_A1" from
// being moved. Relative parts move: "A$1" moved 2 rows and 1 column becomes "B$1". A reference
// moved above row 1 or left of column A turns the whole result into "#REF!".
QString WorksheetFormula::shifted(const QString &formula, int rows, int cols)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < formula.size();) {
        const QChar c = formula[i];
        // A doubled quote inside a text toggles twice and so leaves the state as it was.
        if (c == u'"')
            quoted = !quoted;
        RefText ref;
        const bool startsToken = i == 0 || !(formula[i - 1].isLetterOrNumber() || formula[i - 1] == u'_' || formula[i - 1] == u'$');
        if (!quoted && startsToken && readRef(formula, i, &ref)) {
            const int col = ref.absCol ? ref.col : ref.col + cols;
            const int row = ref.absRow ? ref.row : ref.row + rows;
            if (col < 0 || row < 0)
                return QStringLiteral("#REF!");
            QString letters;
            // Bijective base 26: column index 27 gives n = 28 → 'B', then n = 1 → 'A', so "AB".
            for (int n = col + 1; n > 0; n = (n - 1) / 26)
                letters.prepend(QChar(u'A' + (n - 1) % 26));
            out += (ref.absCol ? QStringLiteral("$") : QString()) + letters + (ref.absRow ? QStringLiteral("$") : QString())
                + QString::number(row + 1);
            i += ref.length;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace calvex

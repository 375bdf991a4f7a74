/*
 * Compiles a formula into a postfix program of Ops and runs that program over an array of variable
 * values in long double. setFormula lowercases ASCII letters and parses. The nested Parser scans
 * tokens, finds function names in a fixed table, and finds variable names either through a
 * NameLookup or through an index built lazily from a name list. Each variable's position is stored
 * in its Op, so any change of variables reparses. A failed parse leaves no program, so evaluate
 * returns NoFormula. evaluate returns the first CalcFault it meets, and Evaluate turns that fault
 * into a thrown CalcError. The circular functions work in degrees.
 */
#include "engine/calc/TCalcClass.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace calvex {

namespace {

constexpr long double kPi = 3.1415926535897932385L;

// Powers of ten that long double holds exactly (5^27 < 2^64).
constexpr int kExactPow10 = 27;
// Entry k holds ten to the power k. textToExtended scales a mantissa with one multiply or divide
// by an entry when the decimal scale is within ±27.
const long double kPow10[kExactPow10 + 1] = {
    1e0L, 1e1L, 1e2L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L, 1e8L, 1e9L, 1e10L, 1e11L, 1e12L, 1e13L,
    1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L,
};

// Names are ASCII letters, digits and underscore, and cannot start with a digit; a leading digit
// starts a number instead.
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isNameStart(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_'; }
bool isNameChar(char16_t c) { return isNameStart(c) || isDigit(c); }

// Callers pass only characters that passed isNameChar, so narrowing them to char keeps their
// value.
char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Only ASCII letters change case: every other character stays what it is (and stays invalid).
QString lowerAscii(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    const QChar *p = text.constData();
    // Finds the first uppercase ASCII letter. Everything before it is already lowercase, so the
    // loop below starts there.
    while (i < n && !(p[i] >= u'A' && p[i] <= u'Z'))
        ++i;
    // Nothing to change: the input is returned as it is and no new string is built.
    if (i == n)
        return text;
    QString out = text;
    QChar *q = out.data();
    for (; i < n; ++i)
        if (q[i] >= u'A' && q[i] <= u'Z')
            q[i] = QChar(q[i].unicode() - u'A' + u'a');
    return out;
}

struct FunctionName {
    const char *name;
    int kind;
};
// Several spellings share a kind: "sign" is Sgn, "log" is the natural logarithm, and "sinh",
// "cosh", "tanh", "coth" equal "sh", "ch", "th", "cth". Zero is never a kind, so functionKind can
// use it for "not a function".
const FunctionName kFunctions[] = {
    {"cos", TCalcClass::Cos}, {"sin", TCalcClass::Sin}, {"tan", TCalcClass::Tan}, {"ctg", TCalcClass::Ctg},
    {"abs", TCalcClass::Abs}, {"sgn", TCalcClass::Sgn}, {"sign", TCalcClass::Sgn}, {"sqrt", TCalcClass::Sqrt},
    {"ln", TCalcClass::Ln}, {"log", TCalcClass::Ln}, {"exp", TCalcClass::Exp}, {"arcsin", TCalcClass::ArcSin},
    {"arccos", TCalcClass::ArcCos}, {"arctg", TCalcClass::ArcTg}, {"arctan", TCalcClass::ArcTg},
    {"arcctg", TCalcClass::ArcCtg}, {"sh", TCalcClass::Sh}, {"sinh", TCalcClass::Sh}, {"ch", TCalcClass::Ch},
    {"cosh", TCalcClass::Ch}, {"th", TCalcClass::Th}, {"tanh", TCalcClass::Th}, {"cth", TCalcClass::Cth},
    {"coth", TCalcClass::Cth}, {"int", TCalcClass::Int}, {"sec", TCalcClass::Sec}, {"cosec", TCalcClass::Cosec},
    {"sech", TCalcClass::Sech}, {"sqr", TCalcClass::Sqr},
};

int functionKind(const char *name, int length)
{
    // The table's names are 2 to 6 characters long, so any other length cannot match. The caller
    // then treats the name as a variable.
    if (length < 2 || length > 6)
        return 0;
    for (const FunctionName &f : kFunctions)
        if (int(std::strlen(f.name)) == length && std::memcmp(f.name, name, size_t(length)) == 0)
            return f.kind;
    return 0;
}

// A literal's text to extended, without regard to the process locale. Exact when the digits fit 64
// bits and the decimal exponent is small (one rounding); otherwise the C library's correctly rounded
// conversion. False when the value is beyond the extended range.
bool textToExtended(const char16_t *text, int length, std::string &scratch, long double &value)
{
    const char16_t *p = text, *end = text + length;
    bool negative = false;
    if (p < end && *p == u'-') {
        negative = true;
        ++p;
    }
    unsigned long long mantissa = 0;
    int digits = 0, scale = 0;
    bool fast = true;
    // Leading zeros are skipped without counting as digits. For "0.0025", the integer "0" is
    // skipped, the fraction's two zeros only lower scale, and the result is mantissa 25 with scale
    // -4.
    for (; p < end && isDigit(*p); ++p) {
        if (mantissa == 0 && *p == u'0')
            continue;
        // Nineteen decimal digits always fit in 64 bits, but a twentieth could overflow. Longer
        // literals therefore take the C library path.
        if (digits == 19) {
            fast = false;
            break;
        }
        mantissa = mantissa * 10 + unsigned(*p - u'0');
        ++digits;
    }
    if (fast && p < end && *p == u'.') {
        for (++p; p < end && isDigit(*p); ++p) {
            if (mantissa == 0 && *p == u'0') {
                --scale;
                continue;
            }
            if (digits == 19) {
                fast = false;
                break;
            }
            mantissa = mantissa * 10 + unsigned(*p - u'0');
            ++digits;
            --scale;
        }
    }
    if (fast && p < end && (*p == u'e' || *p == u'E')) {
        ++p;
        bool expNegative = false;
        if (p < end && (*p == u'+' || *p == u'-'))
            expNegative = *p++ == u'-';
        int e = 0;
        // The cap keeps e from overflowing int. Any digits left after the cap send the literal to
        // the slow path, as does any scale beyond ±27.
        for (; p < end && isDigit(*p) && e < 100000; ++p)
            e = e * 10 + int(*p - u'0');
        if (p < end && isDigit(*p))
            fast = false;
        scale += expNegative ? -e : e;
    }
    // A zero mantissa is zero whatever the exponent, and the sign is kept, so "-0e5" gives
    // negative zero.
    if (fast && mantissa == 0) {
        value = negative ? -0.0L : 0.0L;
        return true;
    }
    // The mantissa converts to long double exactly, so one multiply or divide rounds only once.
    // For "12.5e3" the mantissa is 125 and scale is -1+3=2, giving 125*100=12500.
    if (fast && scale >= -kExactPow10 && scale <= kExactPow10) {
        long double v = static_cast<long double>(mantissa);
        if (scale > 0)
            v *= kPow10[scale];
        else if (scale < 0)
            v /= kPow10[-scale];
        value = negative ? -v : v;
        return true;
    }
    // The parser only accepts a sign, digits, '.', 'e' and a sign here, so each UTF-16 unit
    // narrows to the same ASCII char.
    scratch.assign(size_t(length), '\0');
    for (int i = 0; i < length; ++i)
        scratch[size_t(i)] = char(text[i]);
    errno = 0;
#ifdef Q_OS_WIN
    // Nothing sets the C locale of a Windows process, so it stays "C"; MinGW's own strtold reads the
    // full extended precision.
    const long double v = std::strtold(scratch.c_str(), nullptr);
#else
    // The C locale is built once, so '.' is read as the decimal separator whatever locale the
    // process runs in.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const long double v = strtold_l(scratch.c_str(), nullptr, cLocale);
#endif
    // Only overflow to infinity counts as failure. An underflow, which sets ERANGE with a finite
    // result, keeps the value strtold returned.
    if (errno == ERANGE && std::isinf(v))
        return false;
    value = v;
    return true;
}

inline bool finite(long double x) { return std::isfinite(x); }

// e^x, failing on overflow.
inline bool expChecked(long double x, long double &r)
{
    r = std::exp(x);
    return finite(r);
}

CalcFault power(long double a, long double b, long double &r)
{
    // Integral exponents up to 2^31-1 in magnitude use square-and-multiply, checking each product.
    // For 2^-3, n=3 gives acc=2, then x=4 and acc=8; b<0 then yields 1/8. For 0^0, n=0 leaves acc
    // at 1.
    if (b == std::trunc(b) && std::fabs(b) <= 2147483647.0L) {
        unsigned long n = static_cast<unsigned long>(std::fabs(b));
        long double x = a, acc = 1.0L;
        for (;;) {
            if (n & 1u) {
                acc *= x;
                if (!finite(acc))
                    return CalcFault::Overflow;
            }
            n >>= 1;
            if (n == 0)
                break;
            x *= x;
            if (!finite(x))
                return CalcFault::Overflow;
        }
        if (b < 0) {
            // A zero base with a negative integral exponent would need 1/0.
            if (acc == 0)
                return CalcFault::DivisionByZero;
            acc = 1.0L / acc;
            if (!finite(acc))
                return CalcFault::Overflow;
        }
        r = acc;
        return CalcFault::None;
    }
    if (a == 0) {
        r = 0;
        return CalcFault::None;
    }
    // A negative base with a non-integral exponent has no real value, so (-8)^0.5 is Invalid.
    if (a < 0)
        return CalcFault::Invalid;
    // The exponent b·ln a is checked before exp, so a huge exponent reports Overflow rather than
    // an infinite result.
    const long double t = b * std::log(a);
    if (!finite(t))
        return CalcFault::Overflow;
    r = std::exp(t);
    return finite(r) ? CalcFault::None : CalcFault::Overflow;
}

// One function of the table applied to x (degrees for the circular functions).
CalcFault function(int kind, long double x, long double &r)
{
    long double a, b;
    switch (kind) {
    case TCalcClass::Cos:
    case TCalcClass::Sin:
    case TCalcClass::Tan:
    case TCalcClass::Ctg:
    case TCalcClass::Sec:
    case TCalcClass::Cosec: {
        // The argument is in degrees: sin(30) becomes sin(π/6) = 0.5. An argument too large to
        // convert reports Overflow.
        const long double rad = x * kPi / 180;
        if (!finite(rad))
            return CalcFault::Overflow;
        switch (kind) {
        case TCalcClass::Cos: r = std::cos(rad); return CalcFault::None;
        case TCalcClass::Sin: r = std::sin(rad); return CalcFault::None;
        case TCalcClass::Tan: r = std::tan(rad); break;
        case TCalcClass::Ctg:
            a = std::tan(rad);
            // ctg, sec and cosec fail only when the reciprocal's base is exactly zero, for example
            // ctg(0).
            if (a == 0)
                return CalcFault::DivisionByZero;
            r = 1.0L / a;
            break;
        case TCalcClass::Sec:
            a = std::cos(rad);
            if (a == 0)
                return CalcFault::DivisionByZero;
            r = 1.0L / a;
            break;
        default:
            a = std::sin(rad);
            if (a == 0)
                return CalcFault::DivisionByZero;
            r = 1.0L / a;
            break;
        }
        return finite(r) ? CalcFault::None : CalcFault::Overflow;
    }
    case TCalcClass::Abs: r = std::fabs(x); return CalcFault::None;
    case TCalcClass::Sgn: r = x < 0 ? -1.0L : (x > 0 ? 1.0L : 0.0L); return CalcFault::None;
    case TCalcClass::Sqrt:
        if (x < 0)
            return CalcFault::Invalid;
        r = std::sqrt(x);
        return CalcFault::None;
    case TCalcClass::Ln:
        if (x < 0)
            return CalcFault::Invalid;
        // ln(0) reports DivisionByZero and a negative argument reports Invalid.
        if (x == 0)
            return CalcFault::DivisionByZero;
        r = std::log(x);
        return CalcFault::None;
    case TCalcClass::Exp: return expChecked(x, r) ? CalcFault::None : CalcFault::Overflow;
    case TCalcClass::ArcSin:
        if (x < -1 || x > 1)
            return CalcFault::Invalid;
        // The inverse circular functions return degrees, for example arcsin(1) = 90.
        r = std::asin(x) * 180 / kPi;
        return CalcFault::None;
    case TCalcClass::ArcCos:
        if (x < -1 || x > 1)
            return CalcFault::Invalid;
        r = std::acos(x) * 180 / kPi;
        return CalcFault::None;
    case TCalcClass::ArcTg: r = std::atan(x) * 180 / kPi; return CalcFault::None;
    // arcctg(0) = 90 - 0 = 90, and results lie between 0 and 180.
    case TCalcClass::ArcCtg: r = 90 - std::atan(x) * 180 / kPi; return CalcFault::None;
    case TCalcClass::Sh:
    case TCalcClass::Ch:
    case TCalcClass::Th:
    case TCalcClass::Cth:
    case TCalcClass::Sech: {
        // All five need both e^x and e^-x finite. An argument large enough to overflow e^x
        // therefore fails even for th, whose value stays within ±1.
        if (!expChecked(x, a) || !expChecked(-x, b))
            return CalcFault::Overflow;
        long double num, den;
        switch (kind) {
        case TCalcClass::Sh: num = a - b; den = 2; break;
        case TCalcClass::Ch: num = a + b; den = 2; break;
        case TCalcClass::Th: num = a - b; den = a + b; break;
        // cth(0) has e^x - e^-x = 0 and reports DivisionByZero.
        case TCalcClass::Cth: num = a + b; den = a - b; break;
        // The remaining kind here is Sech: 2 / (e^x + e^-x).
        default: num = 2; den = a + b; break;
        }
        if (!finite(num) || !finite(den))
            return CalcFault::Overflow;
        if (den == 0)
            return CalcFault::DivisionByZero;
        r = num / den;
        return finite(r) ? CalcFault::None : CalcFault::Overflow;
    }
    // Truncates toward zero: int(-2.7) = -2.
    case TCalcClass::Int: r = std::trunc(x); return CalcFault::None;
    case TCalcClass::Sqr:
        r = x * x;
        return finite(r) ? CalcFault::None : CalcFault::Overflow;
    // A kind outside the table cannot be applied, so it reports Invalid.
    default: return CalcFault::Invalid;
    }
}

} // namespace

// Recursive-descent parser over the scanner, writing the postfix program. The first error ends the
// parse: an error anywhere leaves the formula without a program, so nothing after it could matter.
class TCalcClass::Parser {
public:
    // Reads the formula's characters in place, so the QString must outlive the parser; parse()
    // passes the member m_formula.
    Parser(TCalcClass &owner, const QString &text)
        : c(owner), s(reinterpret_cast<const char16_t *>(text.constData())), n(int(text.size()))
    {
    }

    bool run()
    {
        expression();
        // depth counts brackets opened minus ")" consumed. "(1" ends at depth 1 and "1)" at depth
        // -1, so both fail even though no error was raised.
        return !failed && depth == 0;
    }

    QString errorText;

private:
    void fail(const QString &text = QString())
    {
        // Only the first failure's text is kept, and later calls do nothing.
        if (!failed) {
            failed = true;
            errorText = text;
        }
    }

    void put(int kind, int index = 0, long double value = 0)
    {
        c.m_program.push_back(Op{kind, index, value});
        if (kind == Number || kind == Variable) {
            if (++stack > maxStack)
                maxStack = stack;
        } else if (kind == Plus || kind == Minus || kind == Times || kind == Divide || kind == Power) {
            --stack;
        }
    }

    // Reads the next token into `token`, the one before it into `prev`.
    void next()
    {
        prev = token;
        while (pos < n && s[pos] == u' ')
            ++pos;
        if (pos >= n) {
            token = End;
            return;
        }
        const char16_t ch = s[pos];
        switch (ch) {
        case u'(': token = LParen; ++pos; return;
        case u')': token = RParen; ++pos; return;
        case u'+': token = Plus; ++pos; return;
        case u'*': token = Times; ++pos; return;
        case u'/': token = Divide; ++pos; return;
        case u'^': token = Power; ++pos; return;
        case u'-':
            // A '-' before a digit at the start or after "(" is read as part of a negative
            // literal. So "-2^2" is (-2)^2 = 4, while "-a^2" negates a^2. Elsewhere, as in "2-5",
            // it is binary minus.
            if (pos + 1 < n && isDigit(s[pos + 1]) && (prev == End || prev == LParen)) {
                number();
                return;
            }
            token = Minus;
            ++pos;
            return;
        default: break;
        }
        if (isDigit(ch)) {
            number();
        } else if (isNameStart(ch)) {
            name();
        } else {
            // Characters outside the grammar, including '.' at the start of ".5" and non-ASCII
            // letters, become Invalid, which no rule accepts.
            token = Invalid; // no token of its own: whatever surrounds it cannot parse
            ++pos;
        }
    }

    void number()
    {
        const int start = pos;
        if (s[pos] == u'-')
            ++pos;
        while (pos < n && isDigit(s[pos]))
            ++pos;
        token = Number;
        if (pos < n && s[pos] == u'.') {
            // A '.' must be followed by a digit and an 'e' by digits, so "5." and "1e" fail with
            // the number message.
            ++pos;
            if (pos >= n || !isDigit(s[pos]))
                return fail(QStringLiteral("错误的号码？"));
            while (pos < n && isDigit(s[pos]))
                ++pos;
        }
        if (pos < n && (s[pos] == u'e' || s[pos] == u'E')) {
            ++pos;
            if (pos < n && (s[pos] == u'+' || s[pos] == u'-'))
                ++pos;
            if (pos >= n || !isDigit(s[pos]))
                return fail(QStringLiteral("错误的号码？"));
            while (pos < n && isDigit(s[pos]))
                ++pos;
        }
        // An out-of-range literal still parses. It is marked so that evaluate reports Overflow
        // when it reaches that literal.
        numberOverflow = !textToExtended(s + start, pos - start, c.m_scratch, numberValue);
    }

    void name()
    {
        const int start = pos;
        while (pos < n && isNameChar(s[pos]))
            ++pos;
        // Names up to 64 characters are lowercased into the stack buffer and longer ones into a
        // heap string. The length travels with the buffer, so no terminator is needed.
        const int length = pos - start;
        char small[64];
        std::string large;
        char *buf = small;
        if (length > int(sizeof small)) {
            large.resize(size_t(length));
            buf = large.data();
        }
        for (int i = 0; i < length; ++i)
            buf[i] = asciiLower(char(s[start + i]));
        // A function name always wins over a variable, so a variable called "sin" can never be
        // referenced.
        const int kind = functionKind(buf, length);
        if (kind) {
            token = kind;
            return;
        }
        token = Variable;
        // An unknown name gets index -1 and still parses. It fails only at evaluation, as
        // UnknownName.
        variableIndex = c.variableIndex(buf, length);
    }

    // expression := term { (+|-) term }, ended by ")" (closing one bracket) or the end of the text.
    void expression()
    {
        term();
        while (!failed) {
            // Operators are emitted after their right operand, giving left association: "5-2-1"
            // becomes 5 2 - 1 -, which is 2.
            if (token == Plus || token == Minus) {
                const int op = token;
                term();
                if (failed)
                    return;
                put(op);
            } else if (token == RParen) {
                // A ")" closes the bracket that bracketed() opened and returns to it. At top level
                // this drives depth negative, and run then fails.
                --depth;
                return;
            } else if (token == End) {
                return;
            } else {
                // Any other token after a complete term fails, for example "2 3" or "2(3)".
                return fail();
            }
        }
    }

    // term := [sign] factor { (*|/) factor }; a sign only at the start or right after "(".
    void term()
    {
        next();
        bool negate = false;
        // A sign is taken only at the start or after "(", and applies to the whole term: "-a*b"
        // emits Negate after a*b. "2*-3" fails, while "2*(-3)" parses.
        if (prev == End || prev == LParen) {
            if (token == Minus) {
                negate = true;
                next();
            } else if (token == Plus) {
                next();
            }
        }
        if (failed)
            return;
        factor();
        while (!failed && (token == Times || token == Divide)) {
            const int op = token;
            next();
            if (failed)
                return;
            factor();
            if (failed)
                return;
            put(op);
        }
        if (!failed && negate)
            put(Negate);
    }

    // factor := primary { ^ exponent }; leaves the token after the factor current.
    void factor()
    {
        primary();
        if (failed)
            return;
        next();
        // Powers chain left to right: "2^3^2" emits 2 3 ^ 2 ^, which is 64.
        while (!failed && token == Power) {
            exponent();
            if (failed)
                return;
            put(Power);
            next();
        }
    }

    void primary()
    {
        switch (token) {
        case Number:
            put(Number, numberOverflow ? 1 : 0, numberValue);
            return;
        case Variable:
            put(Variable, variableIndex);
            return;
        case LParen:
            bracketed();
            return;
        default:
            // Token values from Cos through Sqr other than Power are function names.
            if (token >= Cos && token <= Sqr && token != Power) {
                const int kind = token;
                next();
                if (failed)
                    return;
                // A function needs a bracketed argument, so "sin 30" fails. The function Op
                // follows its argument's program.
                if (token != LParen)
                    return fail();
                bracketed();
                if (!failed)
                    put(kind);
                return;
            }
            return fail();
        }
    }

    void bracketed()
    {
        // nesting bounds the recursion depth at kMaxDepth, while depth tracks bracket balance for
        // run().
        if (nesting >= kMaxDepth)
            return fail();
        ++nesting;
        ++depth;
        expression();
        --nesting;
    }

    // exponent := number | variable | "(" (number | variable) ")"
    void exponent()
    {
        // Only a number or variable, optionally in its own brackets, may be an exponent. "2^(1+1)"
        // and "2^-1" fail, while "2^(-1)" parses because '-' follows "(". These brackets are
        // matched here and do not touch depth.
        next();
        if (failed)
            return;
        bool enclosed = false;
        if (token == LParen) {
            enclosed = true;
            next();
            if (failed)
                return;
        }
        if (token == Number)
            put(Number, numberOverflow ? 1 : 0, numberValue);
        else if (token == Variable)
            put(Variable, variableIndex);
        else
            return fail();
        if (enclosed) {
            next();
            if (!failed && token != RParen)
                fail();
        }
    }

    TCalcClass &c;
    const char16_t *s;
    int n;
    int pos = 0;
    int token = End, prev = End;
    int depth = 0, nesting = 0;
    bool failed = false;
    long double numberValue = 0;
    bool numberOverflow = false;
    int variableIndex = -1;

public:
    int stack = 0, maxStack = 0;
};

TCalcClass::TCalcClass()
{
    // Parses the empty formula so that m_valid, m_errorText and m_stackNeeded start consistent. An
    // empty formula fails in primary and so has no program.
    parse();
}

void TCalcClass::setFormula(const QString &text)
{
    // Lowercasing here lets formula names match the lowercase function table and lookup keys in
    // any case.
    m_formula = lowerAscii(text);
    parse();
}

void TCalcClass::setVariables(const QStringList &names)
{
    // An equal list resolves every name the same way: the parse would not change. Keeping the
    // caller's copy makes the next comparison with the same list immediate.
    if (!m_lookup && names == m_variables) {
        m_variables = names;
        return;
    }
    m_lookup = nullptr;
    m_variables = names;
    m_nameIndex.clear();
    m_nameIndexBuilt = false;
    parse();
}

void TCalcClass::setVariables(const NameLookup &lookup)
{
    // Only a pointer is kept: the lookup must outlive every later parse of this object.
    m_lookup = &lookup;
    m_variables.clear();
    m_nameIndex.clear();
    m_nameIndexBuilt = false;
    parse();
}

void TCalcClass::parse()
{
    m_program.clear();
    // This text stays unless the failing parser step supplied its own message.
    m_errorText = QStringLiteral("公式错误");
    Parser p(*this, m_formula);
    m_valid = p.run();
    if (!p.errorText.isEmpty())
        m_errorText = p.errorText;
    if (!m_valid)
        m_program.clear();
    // Recorded even when the parse failed; evaluate never uses it then, because the program is
    // empty.
    m_stackNeeded = p.maxStack;
}

int TCalcClass::variableIndex(const char *name, int length)
{
    // The lookup receives the name already lowercased.
    if (m_lookup)
        return m_lookup->indexOf(QByteArrayView(name, length));
    // The index is built once per name list, on the first name looked up. Among names that
    // lowercase alike, the first wins: for ["Len","len"], "len" maps to 0.
    if (!m_nameIndexBuilt) {
        m_nameIndexBuilt = true;
        m_nameIndex.reserve(m_variables.size());
        for (int i = 0; i < m_variables.size(); ++i) {
            const QString &v = m_variables.at(i);
            // Only names the scanner can read can ever match a name of the formula.
            if (v.isEmpty() || !isNameStart(v[0].unicode()))
                continue;
            QByteArray key(v.size(), Qt::Uninitialized);
            bool readable = true;
            for (qsizetype k = 0; k < v.size() && readable; ++k) {
                readable = isNameChar(v[k].unicode());
                key[k] = asciiLower(char(v[k].unicode()));
            }
            if (readable && !m_nameIndex.contains(key))
                m_nameIndex.insert(key, i);
        }
    }
    // The key is wrapped without copying, for the lookup only.
    return m_nameIndex.value(QByteArray::fromRawData(name, length), -1);
}

// English text carried by CalcError; None maps to an empty string.
const char *TCalcClass::faultText(CalcFault fault)
{
    switch (fault) {
    case CalcFault::None: return "";
    case CalcFault::NoFormula: return "invalid formula";
    case CalcFault::DivisionByZero: return "division by zero";
    case CalcFault::Overflow: return "floating point overflow";
    case CalcFault::Invalid: return "invalid floating point operation";
    case CalcFault::UnknownName: return "unknown variable";
    }
    return "";
}

long double TCalcClass::Evaluate(std::span<const long double> values) const
{
    long double result = 0;
    const CalcFault fault = evaluate(values, result);
    if (fault != CalcFault::None)
        throw CalcError(fault, faultText(fault));
    return result;
}

CalcFault TCalcClass::evaluate(std::span<const long double> values, long double &result) const
{
    // A failed or empty parse leaves no program.
    if (!m_valid || m_program.empty())
        return CalcFault::NoFormula;
    // Up to 32 stack values live in the local array; longer programs get a heap stack sized from
    // the parse.
    constexpr int kLocal = 32;
    long double local[kLocal];
    std::vector<long double> heap;
    long double *st = local;
    if (m_stackNeeded > kLocal) {
        heap.resize(size_t(m_stackNeeded));
        st = heap.data();
    }
    int sp = -1; // index of the top value
    for (const Op &op : m_program) {
        switch (op.kind) {
        case Number:
            if (op.index)
                return CalcFault::Overflow; // a literal beyond the extended range
            st[++sp] = op.value;
            break;
        case Variable: {
            // Index -1, meaning an unknown name, or one beyond the given values reports
            // UnknownName. A non-finite value reports Invalid.
            if (op.index < 0 || size_t(op.index) >= values.size())
                return CalcFault::UnknownName;
            const long double v = values[size_t(op.index)];
            if (!finite(v))
                return CalcFault::Invalid;
            st[++sp] = v;
            break;
        }
        case Plus:
            --sp;
            st[sp] += st[sp + 1];
            if (!finite(st[sp]))
                return CalcFault::Overflow;
            break;
        case Minus:
            --sp;
            st[sp] -= st[sp + 1];
            if (!finite(st[sp]))
                return CalcFault::Overflow;
            break;
        case Times:
            --sp;
            st[sp] *= st[sp + 1];
            if (!finite(st[sp]))
                return CalcFault::Overflow;
            break;
        case Divide:
            --sp;
            if (st[sp + 1] == 0)
                return st[sp] == 0 ? CalcFault::Invalid : CalcFault::DivisionByZero;
            st[sp] /= st[sp + 1];
            if (!finite(st[sp]))
                return CalcFault::Overflow;
            break;
        case Power: {
            --sp;
            // The result overwrites the base's slot. power receives its operands by value, so they
            // are read before that write.
            const CalcFault f = power(st[sp], st[sp + 1], st[sp]);
            if (f != CalcFault::None)
                return f;
            break;
        }
        case Negate:
            st[sp] = -st[sp];
            break;
        default: {
            // Functions replace the top value in place, so the stack depth is unchanged.
            const CalcFault f = function(op.kind, st[sp], st[sp]);
            if (f != CalcFault::None)
                return f;
            break;
        }
        }
    }
    // A valid program leaves exactly one value, at the bottom of the stack.
    result = st[0];
    return CalcFault::None;
}

} // namespace calvex

#pragma once
// TCalcClass: the expression evaluator behind every quantity of a sheet. It parses one formula text
// (numbers, variables, + - * / ^, brackets, the degree-based function set) and evaluates it against an
// array of variable values in 80-bit extended arithmetic.
//
// Rules it keeps: the formula is stored lower-cased and parsed whenever Formula or Variables is set;
// parsing never throws, a failed parse leaves no program and makes Evaluate fail. A "-" directly
// followed by a digit at the start or after "(" is part of the number (so -2^2 is 4); signs are allowed
// only at the start of a bracketed or whole expression; exponents are a number or a variable,
// optionally in brackets; a^b^c is (a^b)^c. Division by zero, overflow and invalid operations are
// errors; underflow is not. A name that is not in Variables is an evaluation error.
//
// The parse result is kept as a postfix program (the parse tree flattened in evaluation order), so
// neither evaluating nor freeing it recurses: expansions of long sums give chains of many thousand
// operators. Bracket nesting deeper than kMaxDepth is a parse error instead of a stack overflow.
#include <QHash>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace calvex {

// What went wrong in an evaluation.
enum class CalcFault {
    None,
    NoFormula,      // the last parse failed
    DivisionByZero,
    Overflow,
    Invalid,        // square root or logarithm of a negative number, arcsin(2), negative base ...
    UnknownName,    // a variable that is not in Variables
};

class CalcError : public std::runtime_error {
public:
    CalcError(CalcFault fault, const char *what) : std::runtime_error(what), m_fault(fault) {}
    CalcFault fault() const { return m_fault; }

private:
    CalcFault m_fault;
};

class TCalcClass {
public:
    // Where the names of a formula are found instead of a copied list: the index of the first name
    // that equals the given one with ASCII letters lower-cased, or -1.
    class NameLookup {
    public:
        virtual ~NameLookup() = default;
        virtual int indexOf(QByteArrayView lowerName) const = 0;
    };

    // Token and node kinds. One numbering serves both.
    enum Kind {
        End = 0, LParen = 1, RParen = 2, Plus = 3, Minus = 4, Times = 5, Divide = 6, Number = 7,
        Variable = 8, Negate = 9,
        Cos = 10, Sin = 11, Tan = 12, Ctg = 13, Abs = 14, Sgn = 15, Sqrt = 16, Ln = 17, Exp = 18,
        ArcSin = 19, ArcCos = 20, ArcTg = 21, ArcCtg = 22, Sh = 23, Ch = 24, Th = 25, Cth = 26, Int = 27,
        Sec = 28, Cosec = 29, Sech = 30, Power = 31, Sqr = 32,
        Invalid = -1, // a character the language does not know
    };
    static constexpr int kMaxDepth = 1000;

    TCalcClass();

    // The formula last set, lower-cased. Setting it parses it at once; it never throws.
    const QString &Formula() const { return m_formula; }
    void setFormula(const QString &text);

    // The names the formula may use; entry i names values[i] of Evaluate. Setting copies the list and
    // parses the formula again against it.
    const QStringList &Variables() const { return m_variables; }
    void setVariables(const QStringList &names);
    // Resolves names through the lookup from now on (until a list is set) and parses again. The
    // caller keeps the lookup alive and sets the formula after each change of the names it answers.
    void setVariables(const NameLookup &lookup);

    // Evaluates the parsed formula. Throws CalcError when there is no valid parse or on an arithmetic
    // error.
    long double Evaluate(std::span<const long double> values) const;
    // The same without exceptions: the fault, and the result when the fault is None.
    CalcFault evaluate(std::span<const long double> values, long double &result) const;

    bool isValid() const { return m_valid; }
    // Text of the last parse error ("公式错误" unless a number was malformed).
    const QString &errorText() const { return m_errorText; }

    static const char *faultText(CalcFault fault);

private:
    struct Op {
        int kind;
        int index;          // Variable: index into the values; Number: 1 when the literal overflowed
        long double value;  // Number: the literal's value
    };
    class Parser;
    friend class Parser;

    void parse();
    int variableIndex(const char *name, int length);

    QString m_formula = QStringLiteral("0");
    QStringList m_variables;
    QHash<QByteArray, int> m_nameIndex; // lower-cased name -> first index; built on demand
    bool m_nameIndexBuilt = false;
    const NameLookup *m_lookup = nullptr;
    std::vector<Op> m_program;
    int m_stackNeeded = 0;
    bool m_valid = false;
    QString m_errorText;
    std::string m_scratch; // literal text being converted
};

} // namespace calvex

// The expression evaluator: syntax, signs, precedence, powers, functions, arithmetic errors, names.
#include "support/TestRegistry.h"

#include "engine/calc/TCalcClass.h"

#include <QRandomGenerator>
#include <QTest>
#include <charconv>
#include <cmath>
#include <cstdlib>

using namespace calvex;

Q_DECLARE_METATYPE(calvex::CalcFault)

namespace {
// Outcome of one formula: a value, a parse failure, or an evaluation fault.
enum class Outcome { Value, ParseError, Fault };
}
Q_DECLARE_METATYPE(Outcome)

class TCalcClassTest : public QObject {
    Q_OBJECT

    static void addCase(const char *name, const char *formula, const char *value)
    {
        QTest::newRow(name) << QString::fromUtf8(formula) << Outcome::Value << QString::fromLatin1(value) << CalcFault::None;
    }
    static void addParseError(const char *name, const char *formula)
    {
        QTest::newRow(name) << QString::fromUtf8(formula) << Outcome::ParseError << QString() << CalcFault::NoFormula;
    }
    static void addFault(const char *name, const char *formula, CalcFault fault)
    {
        QTest::newRow(name) << QString::fromUtf8(formula) << Outcome::Fault << QString() << fault;
    }

private Q_SLOTS:
    void formulas_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("value");
        QTest::addColumn<CalcFault>("fault");

        // Signs: a "-" before a digit at the start or after "(" belongs to the number.
        addCase("literal -2 squared", "-2^2", "4");
        addCase("negated 2 squared", "- 2^2", "-4");
        addCase("negated x squared", "-x^2", "-9");
        addCase("negated product", "-x*2", "-6");
        addCase("power left assoc", "2^3^2", "64");
        addParseError("sign after *", "2*-3");
        addParseError("sign after ^", "2^-1");
        addParseError("sign after +", "2+-3");
        addParseError("double minus", "--2");
        addParseError("plus minus", "+-2");
        addCase("bracketed negative", "2*(-3)", "-6");
        addCase("negative exponent", "2^(-1)", "0.5");
        addParseError("expression exponent", "2^(1+1)");
        addParseError("function exponent", "2^sqr(2)");
        addParseError("negated variable exponent", "2^(-x)");
        addCase("variable exponent", "2^x", "8");
        addCase("bracketed variable exponent", "2^(x)", "8");
        addCase("leading negative literal", "-3+2", "-1");
        addCase("leading plus", "+5", "5");
        addCase("bracketed plus", "(+5)", "5");
        addCase("nested negation", "(-(-2))", "2");
        addCase("minus after bracket", "(2)-3", "-1");
        addCase("minus after number", "2-3", "-1");
        // Precedence and associativity.
        addCase("product first", "2+3*4", "14");
        addCase("sum after product", "2*3+4", "10");
        addCase("difference left assoc", "10-4-3", "3");
        addCase("quotient left assoc", "100/10/5", "2");
        addCase("power before product", "2*3^2", "18");
        addCase("brackets", "(2+3)*4", "20");
        addCase("spaces", " 2 +  3 ", "5");
        // Functions (degrees), matched in full, any case.
        addCase("SIN upper", "SIN(30)", "0.5");
        addCase("sin lower", "sin(30)", "0.5");
        addCase("Sin mixed", "Sin(30)", "0.5");
        addCase("cos", "cos(60)", "0.5");
        addCase("tan", "tan(45)", "1");
        addCase("sec", "sec(60)", "2");
        addCase("cosec", "cosec(30)", "2");
        addCase("sqr squares", "sqr(3)", "9");
        addCase("sqrt", "sqrt(16)", "4");
        addCase("int truncates", "int(-2.7)", "-2");
        addCase("sgn zero", "sgn(0)", "0");
        addCase("sign negative", "sign(-5)", "-1");
        addCase("abs negative literal", "abs(-3)", "3");
        addCase("log is natural", "log(100)", "4.60517018598809136804");
        addCase("ln", "ln(1)", "0");
        addCase("exp", "exp(1)", "2.71828182845904523536");
        addCase("arcsin", "arcsin(1)", "90");
        addCase("arccos", "arccos(0)", "90");
        addCase("arctg", "arctg(1)", "45");
        addCase("arctan", "arctan(1)", "45");
        addCase("arcctg", "arcctg(1)", "45");
        addCase("sh", "sh(1)", "1.17520119364380145688");
        addCase("sinh", "sinh(0)", "0");
        addCase("ch", "cosh(0)", "1");
        addCase("th", "tanh(1)", "0.76159415595576488812");
        addCase("cth", "coth(1)", "1.31303528549933130364");
        addCase("sech", "sech(0)", "1");
        addCase("function of expression", "sqrt(3*3+4*4)", "5");
        addParseError("function without bracket", "sin 30");
        addCase("sin2 is a name", "sin2", "7");
        // Numbers.
        addCase("exponent", "1.5e3", "1500");
        addCase("exponent plus", "1e+3", "1000");
        addCase("exponent minus", "25e-3", "0.025");
        addCase("long literal", "123456789012345678901234567890", "123456789012345678901234567890");
        addParseError("point without digits", "1.e3");
        addParseError("exponent without digits", "1e");
        addParseError("exponent sign without digits", "1e+");
        addParseError("leading point", ".5");
        addFault("literal beyond range", "1e99999", CalcFault::Overflow);
        addCase("literal below range", "1e-99999", "0");
        addCase("zero with a big exponent", "0e30+0.000e-40", "0");
        // Powers.
        addCase("zero to zero", "0^0", "1");
        addCase("negative base odd", "(-2)^3", "-8");
        addCase("whole power of fraction", "0.5^2", "0.25");
        addCase("fractional power", "4^0.5", "2");
        addCase("zero to fractional", "0^0.5", "0");
        addCase("zero to negative fraction", "0^(-0.5)", "0");
        addParseError("expression exponent of negative", "(-8)^(1/3)");
        addFault("negative base fraction", "(-8)^0.5", CalcFault::Invalid);
        addFault("zero to negative whole", "0^(-1)", CalcFault::DivisionByZero);
        addFault("power overflow", "10^5000", CalcFault::Overflow);
        addFault("huge exponent", "2^3000000000", CalcFault::Overflow);
        addCase("one to huge exponent", "1^3000000000.5", "1");
        addCase("underflow is no error", "0.1^100000", "0");
        // Arithmetic errors.
        addFault("division by zero", "1/0", CalcFault::DivisionByZero);
        addFault("zero by zero", "0/0", CalcFault::Invalid);
        addFault("sqrt negative", "sqrt(-1)", CalcFault::Invalid);
        addFault("ln zero", "ln(0)", CalcFault::DivisionByZero);
        addFault("ln negative", "ln(-1)", CalcFault::Invalid);
        addFault("ctg zero", "ctg(0)", CalcFault::DivisionByZero);
        addFault("cosec zero", "cosec(0)", CalcFault::DivisionByZero);
        addFault("cth zero", "cth(0)", CalcFault::DivisionByZero);
        addFault("arcsin outside", "arcsin(2)", CalcFault::Invalid);
        addFault("exp overflow", "exp(20000)", CalcFault::Overflow);
        addFault("sech intermediate overflow", "sech(20000)", CalcFault::Overflow);
        addFault("product overflow", "1e4000*1e4000", CalcFault::Overflow);
        addFault("unknown name", "y+1", CalcFault::UnknownName);
        // Syntax.
        addParseError("open bracket", "(2+3");
        addParseError("close bracket", "2+3)");
        addParseError("empty brackets", "()");
        addParseError("empty", "");
        addParseError("blank", "   ");
        addParseError("juxtaposed numbers", "2 3");
        addParseError("implicit product", "2(3)");
        addParseError("trailing operator", "2+");
        addParseError("unknown character", "2#3");
        addParseError("chinese", "2*长");
        addParseError("unknown character in brackets", "(中2)");
        addParseError("reversed brackets", ")2(");
        addParseError("closing then more", "(2))+(3");
        addParseError("multiplication sign", "2×3");
    }

    void formulas()
    {
        QFETCH(QString, formula);
        QFETCH(Outcome, outcome);
        QFETCH(QString, value);
        QFETCH(CalcFault, fault);

        TCalcClass calc;
        calc.setFormula(formula);
        calc.setVariables({QStringLiteral("0"), QStringLiteral("X"), QStringLiteral("sin2")});
        const long double values[] = {0, 3, 7};
        QCOMPARE(calc.isValid(), outcome != Outcome::ParseError);
        long double result = 0;
        const CalcFault got = calc.evaluate(values, result);
        QCOMPARE(got, fault);
        if (outcome == Outcome::Value) {
            const long double expected = std::strtold(value.toLatin1().constData(), nullptr);
            const long double tolerance = 4e-19L * std::max(1.0L, std::fabs(expected));
            QVERIFY2(std::fabs(result - expected) <= tolerance,
                     qPrintable(QStringLiteral("got %1").arg(double(result), 0, 'g', 21)));
        } else {
            QVERIFY_THROWS_EXCEPTION(CalcError, calc.Evaluate(values));
        }
    }

    void formulaIsStoredLowerCase()
    {
        TCalcClass calc;
        QCOMPARE(calc.Formula(), QStringLiteral("0"));
        QVERIFY(calc.isValid());
        calc.setFormula(QStringLiteral("SQR(A)+长"));
        QCOMPARE(calc.Formula(), QStringLiteral("sqr(a)+长"));
    }

    void errorTexts()
    {
        TCalcClass calc;
        calc.setFormula(QStringLiteral("1.e3"));
        QCOMPARE(calc.errorText(), QStringLiteral("错误的号码？"));
        calc.setFormula(QStringLiteral("2*"));
        QCOMPARE(calc.errorText(), QStringLiteral("公式错误"));
    }

    void namesResolveAgainstVariables()
    {
        TCalcClass calc;
        calc.setFormula(QStringLiteral("a_1+B"));
        const long double values[] = {0, 10, 20, 30};
        // Not resolvable yet: the values array is never read out of place.
        QCOMPARE(calc.isValid(), true);
        long double r = 0;
        QCOMPARE(calc.evaluate(values, r), CalcFault::UnknownName);
        // Setting Variables parses again; names match without regard to case, first entry wins.
        calc.setVariables({QStringLiteral("0"), QStringLiteral("A_1"), QStringLiteral("b"), QStringLiteral("B")});
        QCOMPARE(calc.evaluate(values, r), CalcFault::None);
        QCOMPARE(double(r), 30.0);
        // A shorter values array than the names is caught too.
        const long double few[] = {0, 1};
        QCOMPARE(calc.evaluate(few, r), CalcFault::UnknownName);
        // Names the scanner cannot read (Chinese, signs) are listed but never match.
        calc.setVariables({QStringLiteral("0"), QStringLiteral("长a_1"), QStringLiteral("a_1"), QStringLiteral("b")});
        QCOMPARE(calc.evaluate(values, r), CalcFault::None);
        QCOMPARE(double(r), 50.0);
    }

    void deepInputDoesNotOverflowTheStack()
    {
        TCalcClass calc;
        const int n = 100000;
        calc.setFormula(QString(n, u'(') + QStringLiteral("1") + QString(n, u')'));
        QVERIFY(!calc.isValid());
        calc.setFormula(QString(n, u'-') + QStringLiteral("1"));
        QVERIFY(!calc.isValid());
        calc.setFormula(QStringLiteral("sqrt(").repeated(n) + QStringLiteral("1") + QString(n, u')'));
        QVERIFY(!calc.isValid());
        // Nesting within the limit works.
        const int ok = TCalcClass::kMaxDepth - 1;
        calc.setFormula(QString(ok, u'(') + QStringLiteral("-1") + QString(ok, u')'));
        QVERIFY(calc.isValid());
        QCOMPARE(double(calc.Evaluate({})), -1.0);
        // A long chain, as a big sum expands to, evaluates without recursion.
        QString chain = QStringLiteral("(0");
        for (int i = 0; i < n; ++i)
            chain += QStringLiteral("+1.5");
        chain += u')';
        calc.setFormula(chain);
        QVERIFY(calc.isValid());
        QCOMPARE(double(calc.Evaluate({})), 150000.0);
    }

    // Literals are converted exactly as the C library converts them (correctly rounded), whichever
    // route the conversion takes.
    void literalsMatchTheLibrary()
    {
        QRandomGenerator random(4242);
        TCalcClass calc;
        for (int i = 0; i < 20000; ++i) {
            QString text = QString::number(random.bounded(1, 1000000));
            if (random.bounded(2))
                text += u'.' + QString::number(random.generate64()).left(int(random.bounded(1, 20)));
            if (random.bounded(3) == 0)
                text += QStringLiteral("e%1").arg(int(random.bounded(-40, 40)));
            calc.setFormula(text);
            QVERIFY2(calc.isValid(), qPrintable(text));
            const QByteArray latin = text.toLatin1();
            long double expected = 0;
            std::from_chars(latin.constData(), latin.constData() + latin.size(), expected);
            QVERIFY2(calc.Evaluate({}) == expected, qPrintable(text));
            calc.setFormula(u'-' + text);
            QVERIFY2(calc.Evaluate({}) == -expected, qPrintable(text));
        }
    }

    void extendedPrecision()
    {
        // 2^63+1 keeps its last bit in the 64-bit significand (a double would lose it).
        TCalcClass calc;
        calc.setFormula(QStringLiteral("2^63+1-2^63"));
        QCOMPARE(double(calc.Evaluate({})), 1.0);
        calc.setFormula(QStringLiteral("0.1+0.2-0.3"));
        QVERIFY(std::fabs(calc.Evaluate({})) < 1e-19L);
    }
};

CALVEX_TEST(TCalcClassTest)
#include "TCalcClassTest.moc"

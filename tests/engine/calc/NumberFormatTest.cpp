// Picture formats: decimals shown, rounding of the extended value half away from zero, grouping,
// sections, scientific and general forms.
#include "support/TestRegistry.h"

#include "engine/calc/NumberFormat.h"
#include "engine/calc/TCalcClass.h"

#include <QRandomGenerator>
#include <QTest>

#include <charconv>
#include <cmath>
#include <vector>

using namespace calvex;

class NumberFormatTest : public QObject {
    Q_OBJECT

    static void add(const char *picture, const char *value, const char *expected)
    {
        QTest::newRow(qPrintable(QStringLiteral("%1 | %2").arg(QString::fromUtf8(picture), QString::fromUtf8(value))))
            << QString::fromUtf8(picture) << QString::fromUtf8(value) << QString::fromUtf8(expected);
    }

private Q_SLOTS:
    void format_data()
    {
        // The value column is a formula, evaluated in extended as the sheet does.
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // The default quantity format: at most six decimals, no trailing zeros.
        add("0.######", "1/3", "0.333333");
        add("0.######", "2/3", "0.666667");
        add("0.######", "-1/3", "-0.333333");
        add("0.######", "2", "2");
        add("0.######", "0", "0");
        add("0.######", "1.5", "1.5");
        add("0.######", "1234567.25", "1234567.25");
        add("0.######", "123456789.123456789", "123456789.123457");
        add("0.######", "0.0000005", "0.000001");
        add("0.######", "0.0000025", "0.000003");
        add("0.######", "0.00000049999", "0");
        add("0.######", "-0.0000001", "0");
        add("0.######", "0.9999996", "1");
        add("0.######", "123456789012345678", "123456789012345678");
        add("0.######", "1e18", "1E18");
        add("0.######", "1e19", "1E19");
        add("0.######", "-1.5e25", "-1.5E25");
        add("0.######", "1e-30", "0");
        // Three decimals: halfway cases round away from zero on the decimal value.
        add("0.###", "0.12345", "0.123");
        add("0.###", "0.0005", "0.001");
        add("0.###", "0.0015", "0.002");
        add("0.###", "1.0005", "1.001");
        add("0.###", "2.0005", "2.001");
        add("0.###", "-0.0005", "-0.001");
        add("0.###", "0.00049", "0");
        add("0.###", "0.1+0.2", "0.3");
        // Fixed decimals.
        add("0.00", "0.125", "0.13");
        add("0.00", "-0.125", "-0.13");
        add("0.00", "0.375", "0.38");
        add("0.00", "2.675", "2.68");
        add("0.00", "1.005", "1.01");
        add("0.00", "0.333333*1.5", "0.50");
        add("0.00", "0", "0.00");
        add("0.00", "-0.004", "0.00");
        add("0.00", "12", "12.00");
        add("0.000", "10*10*0.00617", "0.617");
        add("0.0000", "2/3", "0.6667");
        add("0.00000", "1/3", "0.33333");
        add("0.#", "0.25", "0.3");
        add("0.#", "0.04", "0");
        add("0.##", "9.999", "10");
        add("0", "0.5", "1");
        add("0", "1.5", "2");
        add("0", "2.5", "3");
        add("0", "-2.5", "-3");
        add("00.0", "5", "05.0");
        add("#.##", "0.5", ".5");
        // Grouping, literals, sections, scientific.
        add("#,##0.00", "1234567.891", "1,234,567.89");
        add("#,##0.00", "999.999", "1,000.00");
        add("#,##0.00", "12.5", "12.50");
        add("#,##0", "-1234", "-1,234");
        add("0.00 m", "1.5", "1.50 m");
        add("'#'0", "5", "#5");
        add("\"合计\"0.0", "2", "合计2.0");
        add("0.00;(0.00);零", "-1.5", "(1.50)");
        add("0.00;(0.00);零", "0", "零");
        add("0.00;(0.00);零", "0.001", "零");
        add("0.00;;零", "-1.5", "-1.50");
        add("0.00E+00", "12345", "1.23E+04");
        add("0.00E+00", "0.00012345", "1.23E-04");
        add("0.00E-00", "12345", "1.23E04");
        add("0.###E+0", "0", "0E+0");
        // No picture: the general form.
        add("", "1/3", "0.333333333333333");
        add("", "2.5", "2.5");
    }

    void format()
    {
        QFETCH(QString, picture);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        TCalcClass calc;
        calc.setFormula(value);
        const long double v = calc.Evaluate({});
        QCOMPARE(NumberFormat(picture).format(v), expected);
        QCOMPARE(NumberFormat::format(picture, v), expected);
    }

    // The digits come from exact integer arithmetic for the usual magnitudes; they must be the ones
    // the library's correctly rounded conversion gives, ties included.
    void significantDigitsMatchTheLibrary()
    {
        QRandomGenerator random(20261212);
        std::vector<long double> values = {1, 0.125L, 1.5L, 0.1L, 1.0L / 3, 2.0L / 3, 123456789012345678.0L,
                                           999999999999999999.5L, 9.99999999999999999e17L, 0.01L, 0.009L,
                                           0.0049L, 1e18L, 1.8e19L, 1e-7L, 5e-324L, 1e300L};
        for (int i = 0; i < 20000; ++i) {
            // Random significands over the whole range of magnitudes the quantities take.
            const long double m = (long double)(random.generate64() | (1ULL << 63)) / 18446744073709551616.0L;
            values.push_back(std::ldexp(m, int(random.bounded(-20, 70))));
            // Short decimals and halves: the ties.
            values.push_back((long double)random.bounded(1, 1 << 30) / (1 << random.bounded(0, 12)));
        }
        for (long double v : values) {
            char buf[64];
            const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 17);
            const QString expected = QString::fromLatin1(buf, r.ptr - buf);
            QCOMPARE(NumberFormat::significantDigits(v), expected);
        }
    }

    void general_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("integer") << "123" << "123";
        QTest::newRow("fraction") << "123.456" << "123.456";
        QTest::newRow("negative") << "-2.5" << "-2.5";
        QTest::newRow("fifteen digits") << "2/3" << "0.666666666666667";
        QTest::newRow("big") << "1e20" << "1E20";
        QTest::newRow("fifteen integer digits") << "123456789012345" << "123456789012345";
        QTest::newRow("sixteen integer digits") << "1234567890123456" << "1.23456789012346E15";
        QTest::newRow("small fixed") << "0.0001" << "0.0001";
        QTest::newRow("small scientific") << "0.00001" << "1E-5";
        QTest::newRow("small with digits") << "0.0000015" << "1.5E-6";
        QTest::newRow("zero") << "0" << "0";
    }

    void general()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        TCalcClass calc;
        calc.setFormula(value);
        QCOMPARE(NumberFormat::general(calc.Evaluate({})), expected);
    }
};

CALVEX_TEST(NumberFormatTest)
#include "NumberFormatTest.moc"

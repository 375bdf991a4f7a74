// Reading field texts as numbers and writing numbers through pictures.
#include "engine/calculators/CalcFormat.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace calvex;

// Data-driven tests for CalcFormat's number reading and picture formatting. Each *_data slot
// builds a table with named columns, and the slot of the same name without the suffix runs once
// per row, fetching those columns by name.
class CalcFormatTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void format_data()
    {
        QTest::addColumn<QString>("value"); // read as an extended number
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fixed five") << "22.14" << "0.00000" << "22.14000";
        QTest::newRow("zero fixed") << "0.0" << "0.00000" << "0.00000";
        // The picture 0.### allows at most three decimals and drops trailing zeros: 111.589632
        // rounds to 111.590 and is shown as 111.59.
        QTest::newRow("optional drops zeros") << "111.589632" << "0.###" << "111.59";
        QTest::newRow("optional three") << "103.04448" << "0.###" << "103.044";
        QTest::newRow("integer shows no point") << "130.0" << "0.###" << "130";
        QTest::newRow("half rounds up") << "0.950565" << "0.###" << "0.951";
        // Rounding 0.9995 at the third decimal gives 1.000; its zeros and then its point are
        // dropped, leaving "1".
        QTest::newRow("carry into integer") << "0.9995" << "0.###" << "1";
        // A fixed picture keeps every decimal, so the carry from 9.9996 gives 10.000 with one more
        // integer digit.
        QTest::newRow("carry adds a digit") << "9.9996" << "0.000" << "10.000";
        // Rounding is done on the 18-digit decimal form, so a binary value a hair below the
        // half still rounds up.
        QTest::newRow("decimal half up") << "2.675" << "0.00" << "2.68";
        QTest::newRow("tie away from zero") << "0.125" << "0.00" << "0.13";
        QTest::newRow("negative") << "-0.5" << "0.###" << "-0.5";
        QTest::newRow("negative tie") << "-2.5" << "0" << "-3";
        // Rounding to zero yields "0" with no minus sign.
        QTest::newRow("tiny negative is zero") << "-0.0000001" << "0.###" << "0";
        QTest::newRow("below last decimal") << "0.0004" << "0.###" << "0";
        // The first hidden decimal decides: 0.0004 drops to 0, while 0.0005 rounds up to 0.001.
        QTest::newRow("on last decimal") << "0.0005" << "0.###" << "0.001";
        QTest::newRow("very small") << "1e-20" << "0.00" << "0.00";
        QTest::newRow("large") << "12345678901.5" << "0.00" << "12345678901.50";
        QTest::newRow("leading zeros of fraction") << "0.05553" << "0.000" << "0.056";
    }
    void format()
    {
        QFETCH(QString, value);
        QFETCH(QString, picture);
        QFETCH(QString, expected);
        // The value text goes through readNumber first, so formatFloat is tested on the long
        // double that reading gives.
        QCOMPARE(CalcFormat::formatFloat(CalcFormat::readNumber(value), picture), expected);
    }

    void read_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("expected");
        // Rows that fail to read expect 0.0, because readNumber gives 0 for text that
        // tryReadNumber rejects.
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("word") << "abc" << false << 0.0;
        QTest::newRow("blanks around") << " 12.5 " << true << 12.5;
        QTest::newRow("exponent") << "1e3" << true << 1000.0;
        QTest::newRow("leading point") << ".5" << true << 0.5;
        QTest::newRow("trailing point") << "5." << true << 5.0;
        QTest::newRow("plus") << "+3" << true << 3.0;
        QTest::newRow("minus") << "-2.25" << true << -2.25;
        // A comma is not taken as a decimal separator, so "1,5" is rejected rather than read as 1
        // or 15.
        QTest::newRow("comma") << "1,5" << false << 0.0;
        QTest::newRow("hex") << "0x10" << false << 0.0;
        QTest::newRow("inf") << "inf" << false << 0.0;
        QTest::newRow("nan") << "nan" << false << 0.0;
        // An exponent out of range is rejected rather than read as infinity.
        QTest::newRow("overflow") << "1e99999" << false << 0.0;
        // Typed with a Chinese input method: read as the half-width number, not as 0.
        QTest::newRow("full-width digits") << "１２" << true << 12.0;
        QTest::newRow("full-width point") << "１．５" << true << 1.5;
        QTest::newRow("ideographic full stop as point") << "３。２５" << true << 3.25;
        QTest::newRow("half-width digits, ideographic stop") << "0。5" << true << 0.5;
        QTest::newRow("full-width minus and blanks") << "\u3000－２\u3000" << true << -2.0;
        // Full-width forms are mapped only for digits, point, ideographic stop, minus and blanks;
        // the full-width comma is still rejected.
        QTest::newRow("full-width comma") << "１，５" << false << 0.0;
        QTest::newRow("full-width unit after") << "１２ｍ" << false << 0.0;
        QTest::newRow("Chinese numeral") << "十二" << false << 0.0;
        QTest::newRow("sign only") << "-" << false << 0.0;
        QTest::newRow("point only") << "." << false << 0.0;
        QTest::newRow("bare exponent") << "1e" << false << 0.0;
        QTest::newRow("trailing text") << "12m" << false << 0.0;
    }
    void read()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, expected);
        long double v = -99;
        QCOMPARE(CalcFormat::tryReadNumber(text, &v), valid);
        // Cast to double so the extended result can be compared with the double expected column.
        QCOMPARE(double(CalcFormat::readNumber(text)), expected);
    }

    // Reading keeps extended precision: 0.1 read as long double differs from 0.1 as double.
    void readKeepsExtendedPrecision()
    {
        // 0.1L is the long double literal, so equality holds only if reading did not pass through
        // double.
        QCOMPARE(CalcFormat::readNumber(QStringLiteral("0.1")), 0.1L);
        QVERIFY(CalcFormat::readNumber(QStringLiteral("0.1")) != (long double)0.1);
    }
};

CALVEX_TEST(CalcFormatTest)
#include "CalcFormatTest.moc"

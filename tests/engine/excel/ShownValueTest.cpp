// What a worksheet shows for a stored number (its cell's number format) and for a formula whose
// result the file does not keep (plain arithmetic over the worksheet).
#include "support/TestRegistry.h"

#include "engine/excel/ExcelNumberFormat.h"
#include "engine/excel/WorksheetFormula.h"

#include <QHash>
#include <QTest>

using namespace calvex;

// Checks ExcelNumberFormat::format against expected texts, and WorksheetFormula's evaluation,
// shifting and reference listing.
class ShownValueTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void numberFormats_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("shown");
        // Each row gives either a built-in format by id with an empty code, or a format code with
        // id 0 (one row also passes "General").
        QTest::newRow("built-in 0.00") << 2.5 << 2 << "" << "2.50";
        // 2.675 is stored in binary slightly below 2.675, so rounding the binary value would give
        // 2.67; 2.68 needs decimal rounding.
        QTest::newRow("decimal rounding, not binary") << 2.675 << 2 << "" << "2.68";
        // Rounding that carries into a new leading digit (a dropped carry gives 1.00, 10.00).
        QTest::newRow("carry to a new digit") << 9.995 << 2 << "" << "10.00";
        QTest::newRow("carry to a new digit, 100") << 99.995 << 2 << "" << "100.00";
        QTest::newRow("carry below zero") << -9.995 << 2 << "" << "-10.00";
        QTest::newRow("carry below one") << 0.9995 << 0 << "0.000" << "1.000";
        QTest::newRow("carry with thousands") << 999999.995 << 4 << "" << "1,000,000.00";
        // Built-in 1 has no decimals: 9.5 rounds up to 10, carrying into a second digit.
        QTest::newRow("carry without decimals") << 9.5 << 1 << "" << "10";
        QTest::newRow("built-in percent") << 0.15 << 9 << "" << "15%";
        QTest::newRow("percent with decimals") << 0.12345 << 10 << "" << "12.35%";
        QTest::newRow("thousands") << 1234567.0 << 3 << "" << "1,234,567";
        QTest::newRow("thousands, negative") << -1234.5 << 4 << "" << "-1,234.50";
        QTest::newRow("negative section in brackets") << -5.0 << 0 << "0.00;(0.00)" << "(5.00)";
        QTest::newRow("zero section") << 0.0 << 0 << "0;-0;\"零\"" << "零";
        QTest::newRow("accounting zero") << 0.0 << 41 << "" << "-";
        QTest::newRow("accounting negative") << -1234.0 << 41 << "" << "(1,234)";
        QTest::newRow("currency with locale") << 1234.5 << 0 << "[$¥-804]#,##0.00" << "¥1,234.50";
        QTest::newRow("colour dropped") << 3.14159 << 0 << "[Red]0.0" << "3.1";
        QTest::newRow("quoted unit") << 12.0 << 0 << "0.00\"元\"" << "12.00元";
        // A comma after the last digit placeholder divides by a thousand: 1234 / 1000 = 1.234,
        // shown with no decimals as 1.
        QTest::newRow("scaled by thousands") << 1234.0 << 0 << "#,##0,\"千\"" << "1千";
        QTest::newRow("no integer zero") << 0.5 << 0 << "#.00" << ".50";
        QTest::newRow("leading zeros") << 7.0 << 0 << "000" << "007";
        QTest::newRow("optional decimals") << 12.3 << 0 << "0.0#" << "12.3";
        QTest::newRow("scientific") << 12345.678 << 11 << "" << "1.23E+04";
        // -0.001 rounds to zero at two decimals and is shown without a minus sign.
        QTest::newRow("tiny negative rounds to zero") << -0.001 << 2 << "" << "0.00";
        QTest::newRow("general") << 12.5 << 0 << "General" << "12.5";
        QTest::newRow("fraction shows general") << 1.5 << 12 << "" << "1.5";
        // Serial 45296 in the 1900 system is 5 January 2024. Built-in 14 shows it in the slash
        // form.
        QTest::newRow("date, built-in Chinese form") << 45296.0 << 14 << "" << "2024/1/5";
        QTest::newRow("date in Chinese") << 45296.0 << 0 << "yyyy\"年\"m\"月\"d\"日\"" << "2024年1月5日";
        QTest::newRow("built-in 31") << 45296.0 << 31 << "" << "2024年1月5日";
        // 0.5208333333 of a day is 12.5 hours, so 12:30.
        QTest::newRow("date and time") << 45296.5208333333 << 22 << "" << "2024/1/5 12:30";
        QTest::newRow("ISO date with weekday") << 45296.0 << 0 << "yyyy-mm-dd aaaa" << "2024-01-05 星期五";
        // mm right after hh counts minutes, not months.
        QTest::newRow("minutes, not months") << 0.5208333333 << 0 << "hh:mm:ss" << "12:30:00";
        QTest::newRow("12-hour clock") << 0.5208333333 << 0 << "h:mm AM/PM" << "12:30 PM";
        // 0.375 of a day is 9 hours, shown by built-in 34 in its half-day form.
        QTest::newRow("Chinese half day") << 0.375 << 34 << "" << "上午9时00分";
        // 1.5 days elapsed is 36 hours, and [h]-style built-in 46 does not wrap at 24.
        QTest::newRow("elapsed hours") << 1.5 << 46 << "" << "36:00:00";
        // Serial 60 is 29 February 1900, a day the 1900 date system counts although it never
        // existed. It is shown as such rather than shifted.
        QTest::newRow("1900 leap day") << 60.0 << 0 << "yyyy-mm-dd" << "1900-02-29";
    }
    void numberFormats()
    {
        QFETCH(double, value);
        QFETCH(int, id);
        QFETCH(QString, code);
        QFETCH(QString, shown);
        QCOMPARE(ExcelNumberFormat::format(value, id, code, false), shown);
    }

    void dateSystem1904()
    {
        // The 1904 system starts 1462 days later, so 43834 there is the same day as 45296 in the
        // 1900 system.
        QCOMPARE(ExcelNumberFormat::format(43834, 14, QString(), true), QStringLiteral("2024/1/5"));
    }

    void formulas_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<int>("result"); // WorksheetFormula::Result
        QTest::addColumn<double>("value");
        using R = WorksheetFormula::Result;
        // Cells: A1 = 3, A2 = 4, A3 = "数量" (text), B1 empty.
        QTest::newRow("arithmetic") << "1+2*3" << int(R::Value) << 7.0;
        QTest::newRow("leading equals, blanks") << "= ( 1 + 2 ) * 3" << int(R::Value) << 9.0;
        // 3 * 4 - 3 = 9; the absolute $A$1 reads the same cell as A1.
        QTest::newRow("cells") << "A1*A2-$A$1" << int(R::Value) << 9.0;
        QTest::newRow("empty cell counts 0") << "A1+B1" << int(R::Value) << 3.0;
        // Unary minus binds before ^, so -2^2 is (-2)^2 = 4.
        QTest::newRow("sign before power") << "-2^2" << int(R::Value) << 4.0;
        // 50% is 0.5, and 0.5 * A2 (4) = 2.
        QTest::newRow("percent") << "50%*A2" << int(R::Value) << 2.0;
        QTest::newRow("exponent literal") << "1.5e2/3" << int(R::Value) << 50.0;
        // SUM over A1:A3 takes 3 and 4 and skips the text: 3 + 4 + 10 = 17.
        QTest::newRow("sum skips texts in ranges") << "SUM(A1:A3,10)" << int(R::Value) << 17.0;
        // A text used in arithmetic is not evaluable; it does not count as 0.
        QTest::newRow("text in arithmetic") << "A3+1" << int(R::NotEvaluable) << 0.0;
        QTest::newRow("division by zero") << "A1/B1" << int(R::DivisionByZero) << 0.0;
        QTest::newRow("other functions") << "ROUND(A1,0)" << int(R::NotEvaluable) << 0.0;
        QTest::newRow("comparison") << "A1>2" << int(R::NotEvaluable) << 0.0;
        QTest::newRow("other worksheet") << "Sheet2!A1" << int(R::NotEvaluable) << 0.0;
        QTest::newRow("text join") << "A1&\"x\"" << int(R::NotEvaluable) << 0.0;
        QTest::newRow("range outside SUM") << "A1:A2" << int(R::NotEvaluable) << 0.0;
        QTest::newRow("unbalanced") << "(1+2" << int(R::NotEvaluable) << 0.0;
    }
    void formulas()
    {
        QFETCH(QString, formula);
        QFETCH(int, result);
        QFETCH(double, value);
        using K = WorksheetFormula::CellKind;
        // References are 0-based. Column 0 rows 0, 1, 2 answer 3, 4 and a text (with v left
        // unset). Every other cell, B1 included, is the number 0.
        const WorksheetFormula::CellValue cells = [](const WorksheetFormula::CellRef &ref, double *v) {
            if (ref.col != 0) {
                *v = 0;
                return K::Number;
            }
            switch (ref.row) {
            case 0: *v = 3; return K::Number;
            case 1: *v = 4; return K::Number;
            case 2: return K::Text;
            default: *v = 0; return K::Number;
            }
        };
        // got starts at -1, and its value is compared only when the result is Value.
        double got = -1;
        QCOMPARE(int(WorksheetFormula::evaluate(formula, cells, &got)), result);
        if (result == int(WorksheetFormula::Result::Value))
            QCOMPARE(got, value);
    }

    void sharedFormulaMovesRelativeReferences()
    {
        // shifted(formula, rows, cols) moves relative parts 2 rows down and 1 column right. A1
        // becomes B3, B$3 changes only its column (C$3), $C4 changes only its row ($C6), and $B$2
        // stays as it is.
        QCOMPARE(WorksheetFormula::shifted(QStringLiteral("A1+$B$2+B$3+$C4+SUM(A1:A2)"), 2, 1),
                 QStringLiteral("B3+$B$2+C$3+$C6+SUM(B3:B4)"));
        // A2 moved up 2 rows would be row 0, which does not exist, so the result is #REF!.
        QCOMPARE(WorksheetFormula::shifted(QStringLiteral("A2"), -2, 0), QStringLiteral("#REF!"));
        std::vector<WorksheetFormula::CellRef> refs;
        // The range B2:C3 expands to its 4 cells; with A1 that makes 5 references.
        QVERIFY(WorksheetFormula::references(QStringLiteral("SUM(B2:C3)+A1"), &refs));
        QCOMPARE(refs.size(), size_t(5));
        // A formula with a lookup function and a whole-column range B:C makes references return
        // false.
        QVERIFY(!WorksheetFormula::references(QStringLiteral("VLOOKUP(A1,B:C,2)"), &refs));
    }
};

CALVEX_TEST(ShownValueTest)
#include "ShownValueTest.moc"

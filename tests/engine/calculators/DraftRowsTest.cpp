// The rows the calculators write into a sheet: typed into a sheet row, each formula gives the number
// the calculator shows, for every calculator and the worked examples; the formulas read as the
// derivation in the user's figures.
#include "engine/calc/CalcFixture.h"
#include "engine/calculators/CalcFormat.h"
#include "engine/calculators/DraftRow.h"
#include "engine/calculators/EarthworkCalc.h"
#include "engine/calculators/Handbook.h"
#include "engine/calculators/PileCalc.h"
#include "engine/calculators/RoadCornerCalc.h"
#include "engine/calculators/SoilConversion.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <cmath>

using namespace calvex;

using DraftRows = QVector<DraftRow>;
// Registers the row vector with Qt's meta-type system, so it can be used as a QTest data column
// and fetched with QFETCH.
Q_DECLARE_METATYPE(DraftRows)

namespace {

// Fills an earthwork input from positional values; wet defaults to 0, and addEarthwork treats 0 as
// having no wet part.
EarthworkCalc::Input pit(long double b, long double l, long double c, long double h, long double k,
                         long double wet = 0)
{
    EarthworkCalc::Input in;
    in.width = b;
    in.length = l;
    in.workingWidth = c;
    in.depth = h;
    in.slope = k;
    in.wetDepth = wet;
    return in;
}

// A round pit leaves width and length at 0 and takes its plan size from the radius, with the shape
// switched to Round.
EarthworkCalc::Input roundPit(long double r, long double c, long double h, long double k, long double wet)
{
    EarthworkCalc::Input in = pit(0, 0, c, h, k, wet);
    in.radius = r;
    in.shape = EarthworkCalc::Shape::Round;
    return in;
}

// The earthwork rows and the three texts the dialog shows.
void addEarthwork(const char *tag, const EarthworkCalc::Input &in)
{
    // The shown texts must line up one-to-one with the draft rows. The volume always comes first,
    // and the wet and dry volumes are added only when a wet depth is set, the same case in which
    // draftRows writes their rows.
    const EarthworkCalc::Result r = EarthworkCalc::compute(in);
    QStringList shown{r.volume};
    if (in.wetDepth != 0)
        shown << r.wetVolume << r.dryVolume;
    QTest::newRow(tag) << EarthworkCalc::draftRows(in, r) << shown;
}

void addPile(const char *tag, const PileCalc::Fields &f)
{
    // The fill depth is derived from the two elevations and the extra pour. In the worked example
    // it is 2.5−0.3−0.5 = 1.7, as the row formula states.
    const QString hf = PileCalc::fillDepth(f.topElevation, f.groundElevation, f.extraPour);
    QStringList shown{PileCalc::boredVolume(f.count, f.diameter, f.length, f.extraPour, hf),
                      PileCalc::coreConcrete(f.count, f.diameter, f.length, f.extraPour)};
    // Backfill and rock socket are shown only when their lengths are positive. Bored volume, core
    // concrete, backfill and rock socket keep the same order as the rows, so the index comparison
    // holds.
    if (CalcFormat::readNumber(hf) > 0)
        shown << PileCalc::backfill(f.count, f.diameter, hf);
    if (CalcFormat::readNumber(f.rockLength) > 0)
        shown << PileCalc::rockSocket(f.count, f.diameter, f.rockLength);
    QTest::newRow(tag) << PileCalc::draftRows(f) << shown;
}

void addSoil(const char *tag, int region, int from, const QString &volume)
{
    // The factor row for the source state. targets(from) lists the states it converts to, in row
    // order, and each converted volume is shown against the factor for that state.
    const QStringList factors = SoilConversion::table(region)[from];
    QStringList shown;
    for (int to : SoilConversion::targets(from))
        shown << SoilConversion::convert(volume, factors[to]);
    QTest::newRow(tag) << SoilConversion::draftRows(from, volume, factors) << shown;
}

void addCorner(const char *tag, bool oblique, const QString &radius, const QString &angle)
{
    // Area comes before length, matching draftRows, whose row 0 is the area and row 1 the length.
    QTest::newRow(tag) << RoadCornerCalc::draftRows(oblique, radius, angle)
                       << QStringList{RoadCornerCalc::area(oblique, radius, angle),
                                      RoadCornerCalc::length(oblique, radius, angle)};
}

std::optional<Handbook::UnitWeight> weightIn(const QString &category, const QString &key, int column)
{
    const HandbookTable t = Handbook::table(Handbook::categoryIndex(category));
    // Only rows from fixedRows on are searched, and the key must equal the text in column 1. A
    // missing key gives nullopt, and unitWeight may itself give nothing for a cell without a
    // weight.
    for (int r = t.fixedRows; r < t.rows; ++r)
        if (t.text(r, 1) == key)
            return Handbook::unitWeight(t, category, r, column);
    return std::nullopt;
}


// The decimal units / 10^decimals as text: fixed decimals, or trailing zeros dropped.
QString decimalText(long long units, int decimals, bool fixed)
{
    // Pads to at least one integer digit and then places the point. For units 5 and 3 decimals,
    // "5" becomes "0005" and then "0.005". When not fixed, 1200 becomes "1.200" and then "1.2";
    // 1000 becomes "1.000" and then "1".
    QString digits = QString::number(units).rightJustified(decimals + 1, u'0');
    digits.insert(digits.size() - decimals, u'.');
    if (!fixed) {
        while (digits.endsWith(u'0'))
            digits.chop(1);
        if (digits.endsWith(u'.'))
            digits.chop(1);
    }
    return digits;
}

// exact / 10^places rounded half up to `decimals` places (exact >= 0, places > decimals).
long long halfUp(long long exact, int places, int decimals)
{
    // unit is 10^(places−decimals). For exact 92550 in 10^-5 rounded to three decimals, unit is
    // 100 and (92550+50)/100 = 926, which is 0.926.
    long long unit = 1;
    for (int i = decimals; i < places; ++i)
        unit *= 10;
    return (exact + unit / 2) / unit;
}

bool isHalfWay(long long exact, int places, int decimals)
{
    long long unit = 1;
    for (int i = decimals; i < places; ++i)
        unit *= 10;
    // A value is half way when the dropped digits are exactly half a unit: 92550 % 100 == 50.
    // Since places > decimals, unit is at least 10 and unit/2 is exact.
    return exact % unit == unit / 2;
}

// One half-way case: the row written, what the window shows and the exact value rounded half up.
void addHalfWay(const QString &tag, const DraftRow &row, const QString &shown, const QString &expected)
{
    // newRow takes a C string, so the tag is converted. The temporary lasts for the whole
    // statement, which covers the call.
    QTest::newRow(qPrintable(tag)) << row.formula << shown << expected;
}

const DraftRow &rowNamed(const QVector<DraftRow> &rows, const QString &name)
{
    // A static empty row is returned when no row has the name, so the reference stays valid. Its
    // empty formula then fails halfWayCases' non-empty check instead of crashing.
    static const DraftRow none;
    for (const DraftRow &r : rows)
        if (r.name == name)
            return r;
    return none;
}
} // namespace

// Checks that the rows each calculator writes into a sheet evaluate there to the number the
// calculator displays. It also checks exact formula texts, handbook rows, figure texts, and the
// rounding wrapper that DraftFormula::showing adds.
class DraftRowsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row typed into a sheet shows the calculator's number in the 数量 column, with the
    // sheet's own quantity format.
    void sheetShowsCalculatorNumber_data()
    {
        QTest::addColumn<DraftRows>("rows");
        QTest::addColumn<QStringList>("shown"); // the calculator's result texts, in row order
        addEarthwork("earthwork worked example", pit(2, 3, 0.3, 1.5, 0.5));
        addEarthwork("earthwork wet and dry", pit(2.4, 6.15, 0.3, 2.35, 0.33, 0.85));
        addEarthwork("earthwork wet deeper than pit", pit(2, 3, 0.3, 1.5, 0.5, 1.7));
        addEarthwork("earthwork no slope", pit(1.2, 1.2, 0, 1.1, 0, 0.4));
        addEarthwork("round pit", roundPit(1.25, 0.3, 2.2, 0.25, 0.6));
        // Fields in order: count, diameter, effective length, extra pour, rock length, then the
        // two elevations. The worked formula shows 10, 0.8, 20, 0.5 and 2 in those roles.
        addPile("pile worked example", {"10", "0.8", "20", "0.5", "2", "2.5", "0.3"});
        addPile("pile no fill, no rock", {"6", "1.2", "18.5", "0.8", "", "0.8", ""});
        addPile("pile elevations below zero", {"24", "0.6", "15", "0.5", "1.35", "-0.3", "-2.75"});
        addSoil("soil natural 100", 0, SoilConversion::Natural, "100");
        addSoil("soil compacted 10", 0, SoilConversion::Compacted, "10");
        addSoil("soil loose 1.2345", 0, SoilConversion::Loose, "1.2345");
        addSoil("soil Shanxi loose fill", 3, SoilConversion::LooseFill, "57.6");
        // A full-width volume with an ideographic stop must be read as 12.5 both by the calculator
        // and in the written rows.
        addSoil("soil full-width volume", 1, SoilConversion::Natural, "１２。５");
        addCorner("corner right angle", false, "10", "");
        addCorner("corner oblique 90", true, "10", "90");
        addCorner("corner oblique 60", true, "10", "60");
        addCorner("corner oblique 37.5", true, "12.5", "37.5");
    }
    void sheetShowsCalculatorNumber()
    {
        QFETCH(DraftRows, rows);
        QFETCH(QStringList, shown);
        // Rows are matched to shown texts by index, so a calculator that writes a row without
        // showing it, or the reverse, fails here.
        QCOMPARE(rows.size(), shown.size());
        test::CalcFixture f;
        for (int i = 0; i < rows.size(); ++i) {
            const int row = i + 1;
            f.type(row, Col::Name, rows[i].name);
            f.type(row, Col::Unit, rows[i].unit);
            f.type(row, Col::Formula, rows[i].formula);
            // The shown text is re-read and formatted with the document's own quantity picture.
            // That way the check does not depend on how many decimals the calculator displays.
            const QString expected = CalcFormat::formatFloat(CalcFormat::readNumber(shown[i]), f.doc.quantityFormat);
            QVERIFY2(f.quantity(row) == expected,
                     qPrintable(QStringLiteral("%1: %2 gives %3, the calculator shows %4")
                                    .arg(rows[i].name, rows[i].formula, f.quantity(row), shown[i])));
            QVERIFY(!rows[i].unit.isEmpty());
        }
    }

    // Results lying exactly half way at the first decimal a calculator hides, for every calculator
    // whose results are decimal (the oblique corner's area and the round pit go through tan and π):
    // the window shows the exact value rounded half away from zero, and the row it writes evaluates
    // in the sheet to that very number (0.617 compacted shown as loose 0.926 once wrote a row giving
    // 0.9255).
    void halfWayCases_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("expected");
        // Caps the rows per calculator kind so the data table stays bounded; soil, which has many
        // state pairs, is allowed twice as many.
        const int perKind = 30;
        // Soil: volume with three decimals × factor with two, shown with three decimals.
        int n = 0;
        for (int region = 0; region < 4 && n < perKind * 2; ++region)
            for (int from = 0; from < SoilConversion::kStates; ++from)
                for (int to : SoilConversion::targets(from))
                    for (long long k = 1; k < 3000 && n < perKind * 2; k += 7) {
                        const QStringList factors = SoilConversion::table(region)[from];
                        // Factors have two decimals, so factor×100 is an integer and k×f100 is the
                        // exact product in 10^-5. For example, 0.617 × 1.5 gives 617×150 = 92550,
                        // half way at the third decimal.
                        const long long f100 = llround(CalcFormat::readNumber(factors[to]) * 100);
                        if (!isHalfWay(k * f100, 5, 3))
                            continue;
                        const QString volume = decimalText(k, 3, false);
                        addHalfWay(QStringLiteral("soil %1 %2x%3").arg(region).arg(volume, factors[to]),
                                   rowNamed(SoilConversion::draftRows(from, volume, factors), SoilConversion::stateName(to)),
                                   SoilConversion::convert(volume, factors[to]), decimalText(halfUp(k * f100, 5, 3), 3, false));
                        ++n;
                        break;
                    }
        // Road corner at a right angle: R×1.5708 and R×0.2146×R; oblique length R×0.01745×α.
        n = 0;
        // R has two decimals (k/100). R×1.5708 is k×15708 in 10^-6, and R×0.2146×R is k²×2146 in
        // 10^-8; both are rounded to three decimals. Rows [1] and [0] are the length and area
        // rows.
        for (long long k = 1; k < 20000 && n < perKind; k += 3) {
            const QString r = decimalText(k, 2, false);
            if (isHalfWay(k * 15708, 6, 3)) {
                addHalfWay(QStringLiteral("corner length R=%1").arg(r),
                           RoadCornerCalc::draftRows(false, r, QString())[1], RoadCornerCalc::length(false, r, QString()),
                           decimalText(halfUp(k * 15708, 6, 3), 3, false));
                ++n;
            }
            if (isHalfWay(k * k * 2146, 8, 3)) {
                addHalfWay(QStringLiteral("corner area R=%1").arg(r),
                           RoadCornerCalc::draftRows(false, r, QString())[0], RoadCornerCalc::area(false, r, QString()),
                           decimalText(halfUp(k * k * 2146, 8, 3), 3, false));
                ++n;
            }
        }
        n = 0;
        // Only the oblique length is tested: R in hundredths × 0.01745 × an integer angle is
        // k×1745×a in 10^-7. The oblique area goes through tan and cannot be exact.
        for (long long k = 1; k < 5000 && n < perKind; k += 11)
            for (long long a = 1; a < 180 && n < perKind; a += 13)
                if (isHalfWay(k * 1745 * a, 7, 3)) {
                    const QString r = decimalText(k, 2, false), angle = QString::number(a);
                    addHalfWay(QStringLiteral("oblique length R=%1 a=%2").arg(r, angle),
                               RoadCornerCalc::draftRows(true, r, angle)[1], RoadCornerCalc::length(true, r, angle),
                               decimalText(halfUp(k * 1745 * a, 7, 3), 3, false));
                    ++n;
                }
        // Piles: (D/2)²×3.1416×N×Lr = D²×0.7854×N×Lr, shown with three decimals.
        n = 0;
        for (long long d = 1; d < 30 && n < perKind; ++d)
            for (long long count = 1; count < 40 && n < perKind; count += 3)
                for (long long rock = 1; rock < 400 && n < perKind; rock += 17) {
                    // D = d/10 gives d² in 10^-2, 0.7854 adds 10^-4 and Lr = rock/100 adds 10^-2,
                    // so the product is in 10^-8.
                    const long long exact = d * d * 7854 * count * rock; // 10^-8
                    if (!isHalfWay(exact, 8, 3))
                        continue;
                    // Only count, diameter, length and rock length are filled; the rock-socket row
                    // is then picked by its name.
                    const PileCalc::Fields f{QString::number(count), decimalText(d, 1, false), QStringLiteral("12"),
                                             QString(), decimalText(rock, 2, false), QString(), QString()};
                    addHalfWay(QStringLiteral("pile N=%1 D=%2 Lr=%3").arg(f.count, f.diameter, f.rockLength),
                               rowNamed(PileCalc::draftRows(f), QStringLiteral("入岩桩增加量")),
                               PileCalc::rockSocket(f.count, f.diameter, f.rockLength),
                               decimalText(halfUp(exact, 8, 3), 3, false));
                    ++n;
                }
        // Earthwork without slope: (B+2C)×(L+2C)×H with two decimals each, shown with five.
        n = 0;
        // B, L and H run in hundredths with C fixed at 0.15, so (B+2C)(L+2C)H is exact in 10^-6.
        // The volume is shown with five decimals, so one dropped digit decides.
        for (long long b = 101; b < 400 && n < perKind; b += 7)
            for (long long l = 203; l < 900 && n < perKind; l += 31)
                for (long long h = 111; h < 300 && n < perKind; h += 23) {
                    const long long c = 15;
                    const long long exact = (b + 2 * c) * (l + 2 * c) * h; // 10^-6
                    if (!isHalfWay(exact, 6, 5))
                        continue;
                    // Only width, length, working width and depth are set; the slope, the wet
                    // depth and the shape stay as Input leaves them.
                    EarthworkCalc::Input in;
                    in.width = CalcFormat::readNumber(decimalText(b, 2, false));
                    in.length = CalcFormat::readNumber(decimalText(l, 2, false));
                    in.workingWidth = CalcFormat::readNumber(decimalText(c, 2, false));
                    in.depth = CalcFormat::readNumber(decimalText(h, 2, false));
                    const EarthworkCalc::Result r = EarthworkCalc::compute(in);
                    addHalfWay(QStringLiteral("earthwork B=%1 L=%2 H=%3").arg(b).arg(l).arg(h),
                               EarthworkCalc::draftRows(in, r)[0], r.volume, decimalText(halfUp(exact, 6, 5), 5, true));
                    ++n;
                }
    }
    void halfWayCases()
    {
        QFETCH(QString, formula);
        QFETCH(QString, shown);
        QFETCH(QString, expected);
        QVERIFY(!formula.isEmpty());
        // First, the window's text must equal the exact value rounded half away from zero,
        // independent of binary error.
        QCOMPARE(shown, expected);
        test::CalcFixture f;
        f.type(1, Col::Formula, formula);
        // Then the written formula, evaluated by the sheet, must give that same number under the
        // sheet's quantity picture.
        QVERIFY2(f.quantity(1) == CalcFormat::formatFloat(CalcFormat::readNumber(shown), f.doc.quantityFormat),
                 qPrintable(QStringLiteral("%1 gives %2, the window shows %3").arg(formula, f.quantity(1), shown)));
    }

    // The formulas of the worked examples, as the user reads them in the sheet.
    void workedExampleFormulas()
    {
        const EarthworkCalc::Input in = pit(2, 3, 0.3, 1.5, 0.5);
        const DraftRows earth = EarthworkCalc::draftRows(in, EarthworkCalc::compute(in));
        QCOMPARE(earth.size(), 1);
        QCOMPARE(earth[0].name, QStringLiteral("基坑挖土方"));
        // Each figure carries its meaning in brackets the first time it appears. The slope term
        // adds K²H³/3 to the prism (B+KH+2C)(L+KH+2C)H.
        QCOMPARE(earth[0].formula,
                 QStringLiteral("(2[宽]+0.5[放坡系数]×1.5[深]+2×0.3[工作面])×(3[长]+0.5×1.5+2×0.3)×1.5+0.5^2×1.5^3÷3"));
        QCOMPARE(earth[0].unit, QStringLiteral("m3"));

        const DraftRows pile = PileCalc::draftRows({"10", "0.8", "20", "0.5", "2", "2.5", "0.3"});
        QCOMPARE(pile.size(), 4);
        QCOMPARE(pile[0].name, QStringLiteral("桩孔体积"));
        // 111.589632 shows as 111.59: the formula rounds as the calculator did, and says so.
        QCOMPARE(pile[0].formula,
                 QStringLiteral("int(((0.8[桩径]÷2)^2×3.1416×10[根数]×(20[有效桩长]+0.5[加灌长度]+1.7[填土深度=2.5-0.3-0.5]))"
                                "×1000+0.5)÷1000[取三位小数]"));
        QCOMPARE(pile[2].name, QStringLiteral("桩孔填土量"));
        QCOMPARE(pile[3].formula,
                 QStringLiteral("int(((0.8[桩径]÷2)^2×3.1416×10[根数]×2[入岩长度])×1000+0.5)÷1000[取三位小数]"));

        const DraftRows corner = RoadCornerCalc::draftRows(false, QStringLiteral("10"), QString());
        // The right-angle area is R×0.2146×R, with the radius labelled only at its first use.
        QCOMPARE(corner[0].formula, QStringLiteral("10[转角半径]×0.2146×10"));
        QCOMPARE(corner[1].formula, QStringLiteral("10[转角半径]×1.5708"));
        const DraftRows oblique = RoadCornerCalc::draftRows(true, QStringLiteral("10"), QStringLiteral("90"));
        QCOMPARE(oblique[1].formula, QStringLiteral("10[转角半径]×0.01745×90[中心角]"));
        QCOMPARE(oblique[1].unit, QStringLiteral("m"));

        const DraftRows soil = SoilConversion::draftRows(SoilConversion::Natural, QStringLiteral("100"),
                                                         SoilConversion::table(0)[0]);
        QCOMPARE(soil.size(), 3);
        QCOMPARE(soil[0].name, QStringLiteral("虚方体积"));
        // The first row converts to the first target state of the natural state, using that factor
        // from the region 0 table.
        QCOMPARE(soil[0].formula, QStringLiteral("100[天然密实度体积]×1.3[折算系数]"));
    }

    // The handbook writes "length*unit weight[size]" in kg for the weight chosen in the table.
    void handbookRows_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("column"); // the cell chosen in the row
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<bool>("perArea");
        QTest::addColumn<QString>("quantity");
        // 12×0.617 = 7.404; column 2 of the row is the round-bar weight and column 3 the
        // square-bar weight.
        QTest::newRow("round bar") << "圆钢、方钢" << "10" << 2 << "12" << "圆钢" << "12*0.617[10]" << false << "7.404";
        QTest::newRow("square bar") << "圆钢、方钢" << "10" << 3 << "12" << "方钢" << "12*0.785[10]" << false << "9.42";
        // Choosing the size cell of the row gives the same weight as its first weight column.
        QTest::newRow("size cell picks the first weight") << "圆钢、方钢" << "10" << 1 << "2.5" << "圆钢"
                                                          << "2.5*0.617[10]" << false << "1.5425";
        // The full-width amount "６" is written into the formula as the half-width 6: 6×1.852 =
        // 11.112.
        QTest::newRow("angle") << "等边角钢" << "4" << 3 << "６" << "等边角钢" << "6*1.852[4 40×40×3]" << false
                               << "11.112";
        // Sheet weights are per square metre, so perArea is set; 3.2×3.925 = 12.56.
        QTest::newRow("thin sheet per m2") << "薄钢板" << "0.5" << 2 << "3.2" << "薄钢板" << "3.2*3.925[0.5]" << true
                                           << "12.56";
        QTest::newRow("galvanised pipe") << "镀锌钢管" << "DN50" << 2 << "36" << "镀锌钢管" << "36*5.17[DN50]" << false
                                         << "186.12";
        QTest::newRow("common sections, sheet in m2") << "常用型钢" << "镀锌薄钢板  δ=1" << 3 << "2" << "常用型钢"
                                                      << "2*8.125[镀锌薄钢板  δ=1]" << true << "16.25";
        QTest::newRow("thick-walled water-gas pipe") << "常用水煤气钢管" << "15" << 7 << "10" << "常用水煤气钢管"
                                                     << "10*1.44[15 1/2\" 加厚管]" << false << "14.4";
    }
    void handbookRows()
    {
        QFETCH(QString, category);
        QFETCH(QString, key);
        QFETCH(int, column);
        QFETCH(QString, amount);
        const auto w = weightIn(category, key, column);
        QVERIFY(w);
        QTEST(w->perArea, "perArea");
        const DraftRow row = Handbook::draftRow(*w, amount);
        QTEST(row.name, "name");
        QTEST(row.formula, "formula");
        // The unit written is "Kg" for every handbook row.
        QCOMPARE(row.unit, QStringLiteral("Kg"));
        test::CalcFixture f;
        f.type(1, Col::Formula, row.formula);
        QTEST(f.quantity(1), "quantity");
    }

    // Cells that hold no unit weight give nothing to write.
    void handbookCellsWithoutWeight()
    {
        QVERIFY(!weightIn(QStringLiteral("常用材料密度"), QStringLiteral("铅"), 2));
        QVERIFY(!weightIn(QStringLiteral("室内外镀锌钢管管件"), QStringLiteral("DN15"), 2));
        QVERIFY(!weightIn(QStringLiteral("无缝钢管绝热刷油"), QStringLiteral("57"), 3));
        const HandbookTable bar = Handbook::table(0);
        // Row 0 of the first table is a header, and asking its cell for a weight gives nothing.
        QVERIFY(!Handbook::unitWeight(bar, QStringLiteral("圆钢、方钢"), 0, 2)); // header row
    }

    void figures_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("figure");
        QTest::newRow("plain") << "0.3" << "0.3";
        // Figures are the numbers as written into formulas: trailing zeros dropped, negatives
        // bracketed so they can follow an operator, and an empty field written as 0.
        QTest::newRow("integer") << "20.000" << "20";
        QTest::newRow("negative in brackets") << "-0.5" << "(-0.5)";
        QTest::newRow("small") << "0.0000125" << "0.0000125";
        QTest::newRow("full-width") << "１。５" << "1.5";
        QTest::newRow("empty is 0") << "" << "0";
    }
    void figures()
    {
        QFETCH(QString, field);
        QTEST(DraftFormula::figure(field), "figure");
    }

    // A formula that already gives the shown number stays as it is; one that gives more decimals is
    // rounded the calculator's way, below zero too.
    void showing_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        // 2×1.5 is exactly 3, which equals the shown text, so no rounding wrapper is added.
        QTest::newRow("exact") << "2×1.5" << "3" << 3 << "2×1.5";
        QTest::newRow("exact with zeros") << "22.14" << "22.14000" << 5 << "22.14";
        // 2÷3 gives more decimals than shown, so it is wrapped to round at three decimals. The
        // negative form subtracts 0.5 instead of adding it, so both sides round away from zero.
        QTest::newRow("rounded up") << "2÷3" << "0.667" << 3 << "int((2÷3)×1000+0.5)÷1000[取三位小数]";
        QTest::newRow("negative") << "0-2÷3" << "-0.667" << 3 << "int((0-2÷3)×1000-0.5)÷1000[取三位小数]";
        QTest::newRow("five decimals") << "1÷7" << "0.14286" << 5 << "int((1÷7)×100000+0.5)÷100000[取五位小数]";
        // For a value exactly half way, half a unit is added instead: 0.9255 + 0.0005 = 0.926. The
        // formula then evaluates to the shown number without going through int.
        QTest::newRow("half way") << "0.617×1.5" << "0.926" << 3 << "0.617×1.5+0.0005[四舍五入取三位小数]";
        QTest::newRow("half way below zero") << "0-0.617×1.5" << "-0.926" << 3
                                             << "0-0.617×1.5-0.0005[四舍五入取三位小数]";
        // 1.13×2.05×3.51 = 8.130915, half way at the fifth decimal; adding 0.000005 gives 8.13092.
        QTest::newRow("half way, five decimals") << "1.13×2.05×3.51" << "8.13092" << 5
                                                 << "1.13×2.05×3.51+0.000005[四舍五入取五位小数]";
        // A formula that does not evaluate is returned unchanged, and the value check below is
        // skipped.
        QTest::newRow("does not evaluate") << "1÷0" << "0" << 3 << "1÷0";
    }
    void showing()
    {
        QFETCH(QString, formula);
        QFETCH(QString, shown);
        QFETCH(int, decimals);
        const QString result = DraftFormula::showing(formula, shown, decimals);
        QTEST(result, "expected");
        long double value = 0;
        // When the result evaluates, its value must match the shown number to six optional
        // decimals.
        if (DraftFormula::evaluate(result, &value))
            QCOMPARE(CalcFormat::formatFloat(value, QStringLiteral("0.######")),
                     CalcFormat::formatFloat(CalcFormat::readNumber(shown), QStringLiteral("0.######")));
    }
};

CALVEX_TEST(DraftRowsTest)
#include "DraftRowsTest.moc"

// The steel and hardware handbook tables.
#include "engine/calculators/CalcFormat.h"
#include "engine/calculators/Handbook.h"
#include "support/TestRegistry.h"

#include <QRegularExpression>
#include <QTest>

#include <cmath>

using namespace calvex;

namespace {
// Row whose column-1 text (or, with key2, columns 1 and 2) matches.
int findRow(const HandbookTable &t, const QString &key, const QString &key2 = QString())
{
    for (int r = t.fixedRows; r < t.rows; ++r)
        if (t.text(r, 1) == key && (key2.isEmpty() || t.text(r, 2) == key2))
            return r;
    return -1;
}
} // namespace

class HandbookTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shapes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("fixed");
        QTest::addColumn<bool>("sum");
        QTest::addColumn<QString>("formula");
        const QString insulation = Handbook::insulationFormula();
        const QString pipe = QStringLiteral("公式=0.02466×厚度mm×(外径mm - 厚度mm)");
        QTest::newRow("1") << "圆钢、方钢" << 80 << 5 << 1 << false
                           << "圆钢每M2重量=0.00617×直径×直径    方钢每M2重量=0.00785×边宽×边宽";
        QTest::newRow("2") << "等边角钢" << 67 << 5 << 1 << false << "等边角钢重量=0.00785×厚度mm×(2×宽度mm-厚度mm)";
        QTest::newRow("3") << "不等边角钢" << 48 << 4 << 1 << false << "";
        QTest::newRow("4") << "槽钢" << 31 << 4 << 1 << false
                           << "公式=0.00785×厚度mm×[高度mm + 3.26(宽度mm-厚度mm)].text";
        QTest::newRow("5") << "工字钢" << 35 << 4 << 1 << false << "";
        QTest::newRow("6") << "薄钢板" << 31 << 5 << 1 << true << "公式=7.85×厚度mm";
        QTest::newRow("7") << "中厚钢板" << 59 << 6 << 1 << true << "公式=7.85×厚度mm";
        QTest::newRow("8") << "常用水煤气钢管" << 16 << 8 << 2 << false << "";
        QTest::newRow("9") << "镀锌钢管" << 13 << 6 << 1 << false << "";
        QTest::newRow("10") << "焊接钢管" << 13 << 6 << 1 << false << pipe;
        QTest::newRow("11") << "无缝钢管" << 55 << 5 << 1 << false << pipe;
        QTest::newRow("12") << "钢塑复合管" << 13 << 6 << 1 << false << "钢塑复合管每米重量相对于镀锌钢管增加 3%";
        QTest::newRow("13") << "常用型钢" << 14 << 6 << 1 << true << "";
        QTest::newRow("14") << "无缝钢管绝热刷油" << 20 << 22 << 2 << false << insulation;
        QTest::newRow("15") << "焊接钢管绝热刷油" << 13 << 23 << 2 << false << insulation;
        QTest::newRow("16") << "材料重量公式" << 18 << 4 << 1 << false << "";
        QTest::newRow("17") << "常用材料密度" << 51 << 4 << 1 << false << "";
        QTest::newRow("18") << "室内外镀锌钢管管件" << 12 << 5 << 1 << false << "室内外镀锌钢管管件价格";
        QTest::newRow("19") << "室内外焊接钢管管件" << 12 << 5 << 1 << false << "室内外焊接钢管管件价格";
        QTest::newRow("20") << "铸铁排水管管件" << 6 << 4 << 1 << false << "铸铁排水管管件价格";
        QTest::newRow("21") << "塑料管件信息价" << 13 << 13 << 1 << false << "塑料管件信息价－单位：元/个";
    }
    // Size, fixed rows, formula line and button state of every category; every data row is
    // filled (the data lists and the row counts agree) and column 0 holds no text.
    void shapes()
    {
        QFETCH(QString, name);
        const int index = Handbook::categoryIndex(name);
        QCOMPARE(index + 1, QString::fromLatin1(QTest::currentDataTag()).toInt());
        const HandbookTable t = Handbook::table(index);
        QTEST(t.rows, "rows");
        QTEST(t.columns, "columns");
        QTEST(t.fixedRows, "fixed");
        QTEST(t.sumEnabled, "sum");
        QTEST(t.formula, "formula");
        QCOMPARE(t.cells.size(), t.rows);
        QCOMPARE(t.widths.size(), t.columns);
        QCOMPARE(t.widths[0], 20);
        for (int r = 0; r < t.rows; ++r) {
            QCOMPARE(t.cells[r].size(), t.columns);
            QVERIFY2(t.text(r, 0).isEmpty(), qPrintable(QString::number(r)));
            if (r >= t.fixedRows)
                QVERIFY2(!t.text(r, 1).isEmpty(), qPrintable(QStringLiteral("empty data row %1").arg(r)));
        }
        for (int c = 1; c < t.columns; ++c)
            QVERIFY2(!t.text(0, c).isEmpty() || [&] {
                for (const auto &s : t.spans)
                    if (s.row == 0 && c > s.column && c < s.column + s.columnSpan)
                        return true;
                return false;
            }(), qPrintable(QStringLiteral("no heading over column %1").arg(c)));
        if (t.sumEnabled) {
            QVERIFY(t.weightColumn > 0 && t.priceColumn > 0 && t.unitPriceColumn > 0);
            QCOMPARE(t.text(0, t.priceColumn).left(3), QStringLiteral("市场价"));
            QCOMPARE(t.text(0, t.unitPriceColumn).left(2), QStringLiteral("单价"));
        }
    }

    void categoriesInOrder()
    {
        QCOMPARE(Handbook::categories().size(), 21);
        QCOMPARE(Handbook::categoryIndex(QStringLiteral("圆钢、方钢")), 0);
        QCOMPARE(Handbook::categoryIndex(QStringLiteral("塑料管件信息价")), 20);
        QCOMPARE(Handbook::categoryIndex(Handbook::rootName()), -1);
        QCOMPARE(Handbook::table(21).rows, 0);
    }

    void tellingRows_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("key2");
        QTest::addColumn<QStringList>("values"); // the texts after the key columns
        QTest::newRow("bar 8") << "圆钢、方钢" << "8" << "" << QStringList{"0.395", "0.502"};
        QTest::newRow("bar 10") << "圆钢、方钢" << "10" << "" << QStringList{"0.617", "0.785"};
        QTest::newRow("bar 320") << "圆钢、方钢" << "320" << "" << QStringList{"631.808", "803.840"};
        QTest::newRow("angle 2") << "等边角钢" << "2" << "20×20×3" << QStringList{"0.889"};
        QTest::newRow("angle 4") << "等边角钢" << "4" << "40×40×4" << QStringList{"2.422"};
        QTest::newRow("angle 20") << "等边角钢" << "20" << "200×200×24" << QStringList{"71.168"};
        QTest::newRow("unequal 3.2") << "不等边角钢" << "3.2/2" << "32×20×3" << QStringList{"1.171"};
        QTest::newRow("unequal 20") << "不等边角钢" << "20/12.5" << "200×125×18" << QStringList{"43.588"};
        QTest::newRow("channel 5") << "槽钢" << "5" << "50×37×4.5" << QStringList{"5.44"};
        QTest::newRow("channel 10") << "槽钢" << "10" << "100×48×5.3" << QStringList{"10.00"};
        QTest::newRow("channel 40c") << "槽钢" << "40c" << "400×104×14.5" << QStringList{"71.47"};
        QTest::newRow("I 10") << "工字钢" << "10" << "100×68×4.5" << QStringList{"11.2"};
        QTest::newRow("I 20a") << "工字钢" << "20a" << "200×100×7.0" << QStringList{"27.90"};
        QTest::newRow("I 63c") << "工字钢" << "63c" << "630×180×17.0" << QStringList{"141.00"};
        QTest::newRow("sheet 0.2") << "薄钢板" << "0.2" << "" << QStringList{"1.570", "", ""};
        QTest::newRow("sheet 4.0") << "薄钢板" << "4.0" << "" << QStringList{"31.400", "", ""};
        QTest::newRow("plate 4.5") << "中厚钢板" << "4.5" << "" << QStringList{"35.33", "", "", ""};
        QTest::newRow("plate 160") << "中厚钢板" << "160" << "" << QStringList{"1256.00", "", "", ""};
        QTest::newRow("water-gas 15") << "常用水煤气钢管" << "15" << "1/2\""
                                      << QStringList{"21.25", "2.75", "1.25", "3.25", "1.44"};
        QTest::newRow("water-gas 50") << "常用水煤气钢管" << "50" << "2\""
                                      << QStringList{"60", "3.50", "4.88", "4.50", "6.16"};
        QTest::newRow("galvanised 15") << "镀锌钢管" << "DN15" << "" << QStringList{"1.33", "", "", ""};
        QTest::newRow("galvanised 50") << "镀锌钢管" << "DN50" << "" << QStringList{"5.17", "", "", ""};
        QTest::newRow("galvanised 200") << "镀锌钢管" << "DN200" << "" << QStringList{"33.41", "", "", ""};
        QTest::newRow("welded 15") << "焊接钢管" << "DN15" << "" << QStringList{"1.25"};
        QTest::newRow("welded 50") << "焊接钢管" << "DN50" << "" << QStringList{"4.88"};
        QTest::newRow("welded 200") << "焊接钢管" << "DN200" << "" << QStringList{"31.52"};
        QTest::newRow("seamless 20x2") << "无缝钢管" << "Φ20×2" << "" << QStringList{"0.888"};
        QTest::newRow("seamless 57x3") << "无缝钢管" << "Φ57×3" << "" << QStringList{"4.00"};
        QTest::newRow("seamless 426x10") << "无缝钢管" << "Φ426×10" << "" << QStringList{"102.59"};
        QTest::newRow("steel-plastic 15") << "钢塑复合管" << "DN15" << "" << QStringList{"1.3699"};
        QTest::newRow("steel-plastic 200") << "钢塑复合管" << "DN200" << "" << QStringList{"34.4123"};
        QTest::newRow("sheet 0.5") << "常用型钢" << "镀锌薄钢板  δ=0.5" << "Kg/m2" << QStringList{"4.200"};
        QTest::newRow("sheet 1") << "常用型钢" << "镀锌薄钢板  δ=1" << "Kg/m2" << QStringList{"8.125"};
        QTest::newRow("flat 40x4") << "常用型钢" << "扁钢   -40×4" << "Kg/m" << QStringList{"1.26"};
        QTest::newRow("galv fitting 15") << "室内外镀锌钢管管件" << "DN15" << "" << QStringList{"0.62", "0.72"};
        QTest::newRow("galv fitting 150") << "室内外镀锌钢管管件" << "DN150" << "" << QStringList{"57.23", "59.91"};
        QTest::newRow("weld fitting 15") << "室内外焊接钢管管件" << "DN15" << "" << QStringList{"0.43", "0.36"};
        QTest::newRow("weld fitting 150") << "室内外焊接钢管管件" << "DN150" << "" << QStringList{"40.07", "45.90"};
        QTest::newRow("cast iron 50") << "铸铁排水管管件" << "DN50" << "" << QStringList{"5.67", "13.56"};
        QTest::newRow("cast iron 200") << "铸铁排水管管件" << "DN200" << "" << QStringList{"71.56", "144.98"};
        QTest::newRow("UPVC outdoor") << "塑料管件信息价" << "硬聚氯乙烯管件(UPVC)" << "0.45" << QStringList{};
        QTest::newRow("formula round bar") << "材料重量公式" << "圆  钢" << "Gm＝0.00617×D2" << QStringList{};
        QTest::newRow("formula channel") << "材料重量公式" << "槽　钢a型" << "Gma=0.00785×δ×[h + 3.26(b-δ)]"
                                         << QStringList{};
        QTest::newRow("formula brass") << "材料重量公式" << "黄铜管" << "m=0.0267×δ×(D - δ)" << QStringList{};
        QTest::newRow("density first") << "常用材料密度" << "灰口铸铁" << "6.6-7.4" << QStringList{};
        QTest::newRow("density steel") << "常用材料密度" << "钢    材" << "7.85" << QStringList{};
        QTest::newRow("density last") << "常用材料密度" << "玻镁" << "1.90" << QStringList{};
    }
    void tellingRows()
    {
        QFETCH(QString, category);
        QFETCH(QString, key);
        QFETCH(QString, key2);
        QFETCH(QStringList, values);
        const HandbookTable t = Handbook::table(Handbook::categoryIndex(category));
        const int row = findRow(t, key, key2);
        QVERIFY2(row > 0, qPrintable(key));
        const int first = key2.isEmpty() ? 2 : 3;
        for (int i = 0; i < values.size(); ++i)
            QCOMPARE(t.text(row, first + i), values[i]);
    }

    // Plastic fittings: every fitting row has a figure or "-" in each size column; the group rows
    // stay headings.
    void plasticFittingsShowDashWithoutPrice()
    {
        const HandbookTable t = Handbook::table(Handbook::categoryIndex(QStringLiteral("塑料管件信息价")));
        int fittings = 0;
        for (int r = 1; r < t.rows; ++r) {
            if (t.text(r, 1).startsWith(QStringLiteral("◆"))) {
                QVERIFY(t.text(r, 2).isEmpty());
                continue;
            }
            ++fittings;
            for (int c = 2; c < t.columns; ++c) {
                const QString cell = t.text(r, c);
                if (r == 3 && c == 2)
                    QCOMPARE(cell, QStringLiteral("0.45"));
                else
                    QCOMPARE(cell, QStringLiteral("-"));
            }
        }
        QCOMPARE(fittings, 10);
    }

    // The steel-plastic pipe is the galvanised pipe plus 3 %, row by row.
    void steelPlasticIsGalvanisedPlusThreePercent()
    {
        const HandbookTable galv = Handbook::table(Handbook::categoryIndex(QStringLiteral("镀锌钢管")));
        const HandbookTable sp = Handbook::table(Handbook::categoryIndex(QStringLiteral("钢塑复合管")));
        for (int r = 1; r < galv.rows; ++r) {
            QCOMPARE(sp.text(r, 1), galv.text(r, 1));
            QCOMPARE(sp.text(r, 2), CalcFormat::formatFloat(CalcFormat::readNumber(galv.text(r, 2)) * 1.03L,
                                                            QStringLiteral("0.0000")));
        }
    }

    // The angle weights are the standard's tabulated ones: within 0.001 kg/m of the section area
    // t(a + b - t) + 0.215(r² - 2r1²) times 7.85 g/cm³, with the root radius r of the size and the
    // toe radius r1 = t/3. A slip in copying the tables shows as a larger difference.
    void angleWeightsMatchSectionAreas_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QVariantMap>("rootRadius"); // by "long×short" legs
        QVariantMap equal{{"20", 3.5}, {"25", 3.5}, {"30", 4.5}, {"36", 4.5}, {"40", 5},   {"45", 5},   {"50", 5.5},
                          {"56", 6},   {"63", 7},   {"70", 8},   {"75", 9},   {"80", 9},   {"90", 10},  {"100", 12},
                          {"110", 12}, {"125", 14}, {"140", 14}, {"160", 16}, {"180", 16}, {"200", 18}};
        QVariantMap unequal{{"25", 3.5},  {"32", 3.5},  {"40", 4},    {"45", 5},    {"50", 5.5},
                            {"56", 6},    {"63", 7},    {"70", 7.5},  {"75", 8},    {"80", 8},
                            {"90", 9},    {"100", 10},  {"110", 10},  {"125", 11},  {"140", 12},
                            {"160", 13},  {"180", 14},  {"200", 14}};
        QTest::newRow("equal") << "等边角钢" << equal;
        QTest::newRow("unequal") << "不等边角钢" << unequal;
    }
    void angleWeightsMatchSectionAreas()
    {
        QFETCH(QString, category);
        QFETCH(QVariantMap, rootRadius);
        const HandbookTable t = Handbook::table(Handbook::categoryIndex(category));
        static const QRegularExpression size(QStringLiteral("^(\\d+)×(\\d+)×(\\d+)$"));
        for (int r = 1; r < t.rows; ++r) {
            const auto m = size.match(t.text(r, 2));
            QVERIFY2(m.hasMatch(), qPrintable(t.text(r, 2)));
            const double a = m.captured(1).toDouble();
            const double b = m.captured(2).toDouble();
            const double d = m.captured(3).toDouble();
            QVERIFY2(rootRadius.contains(m.captured(1)), qPrintable(t.text(r, 2)));
            const double rr = rootRadius.value(m.captured(1)).toDouble();
            const double r1 = d / 3;
            const double areaCm2 = (d * (a + b - d) + 0.215 * (rr * rr - 2 * r1 * r1)) / 100;
            const double weight = t.text(r, 3).toDouble();
            QVERIFY2(std::fabs(weight - areaCm2 * 0.785) < 0.0016,
                     qPrintable(QStringLiteral("%1 %2: %3 vs %4").arg(t.text(r, 1), t.text(r, 2), t.text(r, 3))
                                    .arg(areaCm2 * 0.785)));
            // The model names the legs in centimetres.
            const QString model = b == a ? QString::number(a / 10)
                                         : QStringLiteral("%1/%2").arg(a / 10).arg(b / 10);
            QCOMPARE(t.text(r, 1), model);
        }
    }

    void insulation()
    {
        // D = 0.057 m, 20 mm: V 0.50, S 33.68; bare pipe: "-" and 100·π·D.
        const HandbookTable seamless = Handbook::table(Handbook::categoryIndex(QStringLiteral("无缝钢管绝热刷油")));
        const int r = findRow(seamless, QStringLiteral("57"));
        QVERIFY(r > 0);
        QCOMPARE(seamless.text(0, 2), QStringLiteral("厚0mm"));
        QCOMPARE(seamless.text(0, 4), QStringLiteral("厚20mm"));
        QCOMPARE(seamless.text(0, 20), QStringLiteral("厚100mm"));
        QCOMPARE(seamless.text(1, 4), QStringLiteral("V体积"));
        QCOMPARE(seamless.text(1, 5), QStringLiteral("S面积"));
        QCOMPARE(seamless.text(r, 2), QStringLiteral("-"));
        QCOMPARE(seamless.text(r, 3), QStringLiteral("17.91"));
        QCOMPARE(seamless.text(r, 4), QStringLiteral("0.50"));
        QCOMPARE(seamless.text(r, 5), QStringLiteral("33.68"));

        const HandbookTable welded = Handbook::table(Handbook::categoryIndex(QStringLiteral("焊接钢管绝热刷油")));
        QCOMPARE(welded.text(2, 1), QStringLiteral("DN15"));
        QCOMPARE(welded.text(2, 2), QStringLiteral("21.3"));
        QCOMPARE(welded.text(2, 3), QStringLiteral("-"));
        QCOMPARE(welded.text(2, 4), QStringLiteral("6.69"));
        QCOMPARE(welded.text(12, 2), QStringLiteral("165.0"));
        QCOMPARE(welded.text(0, 21), QStringLiteral("厚100mm"));
        // 165 mm pipe, 100 mm: V = (0.165 + 0.1033)·100π·0.1033
        QCOMPARE(welded.text(12, 21), CalcFormat::formatFloat(0.2683L * 314.1592653589L * 0.1033L, QStringLiteral("0.00")));
    }

    void unitPrice_data()
    {
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both") << "4.200" << "5" << "21.00";
        QTest::newRow("half cent rounds up") << "0.59" << "4.5" << "2.66";
        QTest::newRow("no price") << "4.200" << "" << "";
        QTest::newRow("price not a number") << "4.2" << "abc" << "";
        QTest::newRow("no weight") << "" << "3" << "";
    }
    void unitPrice()
    {
        QFETCH(QString, weight);
        QFETCH(QString, price);
        QTEST(Handbook::unitPrice(weight, price), "expected");
    }

    // Merged headings: the water and gas pipe table's two header rows.
    void waterGasHeaders()
    {
        const HandbookTable t = Handbook::table(Handbook::categoryIndex(QStringLiteral("常用水煤气钢管")));
        QCOMPARE(t.text(0, 1), QStringLiteral("公称口径"));
        QCOMPARE(t.text(1, 1), QStringLiteral("mm"));
        QCOMPARE(t.text(0, 3), QStringLiteral("外径\n(mm)"));
        QCOMPARE(t.text(0, 4), QStringLiteral("普通管"));
        QCOMPARE(t.text(0, 6), QStringLiteral("加厚管"));
        QCOMPARE(t.text(1, 5), QStringLiteral("Kg/m"));
        QCOMPARE(t.text(2, 1), QStringLiteral("6"));
        QCOMPARE(t.text(15, 1), QStringLiteral("150"));
        bool outerSpansBothRows = false;
        for (const auto &s : t.spans)
            outerSpansBothRows = outerSpansBothRows || (s.row == 0 && s.column == 3 && s.rowSpan == 2);
        QVERIFY(outerSpansBothRows);
    }
};

CALVEX_TEST(HandbookTest)
#include "HandbookTest.moc"

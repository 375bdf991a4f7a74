/*
 * Builds the engineering handbook's reference tables as grids of texts. table() maps a position in
 * categories() to one builder. Each builder sizes a HandbookTable, writes its header rows (counted
 * by fixedRows), merged headings, widths, alignment and an optional formula line, leaving column 0
 * empty. Some weights are stored figures; others are computed from a formula when the table is
 * built. unitWeight() reads a chosen cell back out of any such table by finding its weight columns
 * from the header texts, draftRow() turns that into a sheet row, and unitPrice() multiplies a
 * weight by a market price.
 */
#include "engine/calculators/Handbook.h"

#include "engine/calculators/CalcFormat.h"

#include <QRegularExpression>

namespace calvex {

namespace {

// 100 x pi, the constant the insulation tables use.
constexpr long double kHundredPi = 314.1592653589L;

// Formats v with a Latin-1 picture such as "0.000" through CalcFormat::formatFloat.
QString fmt(long double v, const char *picture)
{
    return CalcFormat::formatFloat(v, QString::fromLatin1(picture));
}

// A table with the given size, one fixed row holding the headers from column 1 on, and widths for
// columns 1 onward (column 0 stays 20 pixels).
HandbookTable plainTable(int rows, int columns, const QStringList &headers, const QVector<int> &widths)
{
    // Header i goes to column i+1 and width i to column i+1. Headers or widths beyond the last
    // column are dropped.
    HandbookTable t;
    t.resize(rows, columns);
    t.fixedRows = 1;
    for (int c = 0; c < headers.size() && c + 1 < columns; ++c)
        t.setText(0, c + 1, headers[c]);
    for (int c = 0; c < widths.size() && c + 1 < columns; ++c)
        t.widths[c + 1] = widths[c];
    return t;
}

// Writes rows of texts starting at data row 1, column 1.
void fillRows(HandbookTable &t, const QVector<QStringList> &rows, int firstRow = 1)
{
    // Input row r goes to table row firstRow+r and cell c to column c+1. Anything past the table's
    // size is dropped without notice.
    for (int r = 0; r < rows.size() && firstRow + r < t.rows; ++r)
        for (int c = 0; c < rows[r].size() && c + 1 < t.columns; ++c)
            t.setText(firstRow + r, c + 1, rows[r][c]);
}

// --- 1 round and square bar -------------------------------------------------------------------

HandbookTable roundSquareBar()
{
    // The 36 sizes from 3 to 38 plus the 43 larger ones make 79, exactly filling rows 1 to 79
    // under the header.
    HandbookTable t = plainTable(80, 5, {"规格(mm)", "圆钢(Kg/m)", "方钢(Kg/m)", "备注"}, {70, 70, 80, 180});
    QVector<int> sizes;
    for (int d = 3; d <= 38; ++d)
        sizes.append(d);
    sizes << 40 << 42 << 45 << 48 << 50 << 52 << 55 << 56 << 58 << 60 << 63 << 65 << 68 << 70 << 75
          << 80 << 85 << 90 << 95 << 100 << 105 << 110 << 115 << 120 << 125 << 130 << 140 << 150
          << 160 << 170 << 180 << 190 << 200 << 210 << 220 << 240 << 250 << 260 << 270 << 280 << 290
          << 300 << 320;
    for (int i = 0; i < sizes.size() && i + 1 < t.rows; ++i) {
        const int r = i + 1;
        t.setText(r, 1, QString::number(sizes[i]));
        // The diameter is read back from the cell just written, so the figures use the size as
        // shown. For d=10 they are 0.617 (round) and 0.785 (square).
        const long double d = t.text(r, 1).toInt();
        t.setText(r, 2, fmt(0.00617L * d * d, "0.000"));
        t.setText(r, 3, fmt(0.00785L * d * d, "0.000"));
    }
    t.leftAligned[4] = true;
    t.formula = QStringLiteral("圆钢每M2重量=0.00617×直径×直径    方钢每M2重量=0.00785×边宽×边宽");
    return t;
}

// --- 2-5 hot-rolled sections (standard theoretical weights) -----------------------------------

HandbookTable equalAngle()
{
    // The 20 models hold 66 sizes in all, which with the header row fill the 67 rows.
    HandbookTable t = plainTable(67, 5, {"型号", "边宽(b)-边宽(b)-边厚(d)", "Kg/m", "备注"}, {60, 160, 80, 120});
    // Model, leg width b (mm), then thickness and weight pairs.
    struct Model {
        const char *name;
        int b;
        QVector<QPair<int, const char *>> sizes;
    };
    const QVector<Model> models = {
        {"2", 20, {{3, "0.889"}, {4, "1.145"}}},
        {"2.5", 25, {{3, "1.124"}, {4, "1.459"}}},
        {"3", 30, {{3, "1.373"}, {4, "1.786"}}},
        {"3.6", 36, {{3, "1.656"}, {4, "2.163"}, {5, "2.654"}}},
        {"4", 40, {{3, "1.852"}, {4, "2.422"}, {5, "2.976"}}},
        {"4.5", 45, {{3, "2.088"}, {4, "2.736"}, {5, "3.369"}, {6, "3.985"}}},
        {"5", 50, {{3, "2.332"}, {4, "3.059"}, {5, "3.770"}, {6, "4.465"}}},
        {"5.6", 56, {{3, "2.624"}, {4, "3.446"}, {5, "4.251"}, {8, "6.568"}}},
        {"6.3", 63, {{4, "3.907"}, {5, "4.822"}, {6, "5.721"}, {8, "7.469"}}},
        {"7", 70, {{4, "4.372"}, {5, "5.397"}, {6, "6.406"}, {8, "8.373"}}},
        {"7.5", 75, {{5, "5.818"}, {6, "6.905"}, {8, "9.030"}, {10, "11.089"}}},
        {"8", 80, {{5, "6.211"}, {6, "7.376"}, {8, "9.658"}, {10, "11.874"}}},
        {"9", 90, {{6, "8.350"}, {8, "10.946"}, {10, "13.476"}, {12, "15.940"}}},
        {"10", 100, {{6, "9.366"}, {8, "12.276"}, {10, "15.120"}, {12, "17.898"}}},
        {"11", 110, {{8, "13.532"}, {10, "16.690"}}},
        {"12.5", 125, {{8, "15.504"}, {10, "19.133"}, {12, "22.696"}}},
        {"14", 140, {{10, "21.488"}, {12, "25.522"}, {14, "29.490"}}},
        {"16", 160, {{10, "24.729"}, {12, "29.391"}, {14, "33.987"}}},
        {"18", 180, {{12, "33.159"}, {14, "38.383"}}},
        {"20", 200, {{14, "42.894"}, {16, "48.680"}, {18, "54.401"}, {20, "60.056"}, {24, "71.168"}}},
    };
    // r is the next table row. The guard stops writing once the table is full; the outer loop then
    // runs on but writes nothing.
    int r = 1;
    for (const Model &m : models)
        for (const auto &s : m.sizes) {
            if (r >= t.rows)
                break;
            t.setText(r, 1, QString::fromLatin1(m.name));
            // The leg width appears twice, for example model 5 with d=4 gives "50×50×4". The
            // weight comes from the stored text, not from the formula shown below the table.
            t.setText(r, 2, QStringLiteral("%1×%1×%2").arg(m.b).arg(s.first));
            t.setText(r, 3, QString::fromLatin1(s.second));
            ++r;
        }
    t.leftAligned[4] = true;
    t.formula = QStringLiteral("等边角钢重量=0.00785×厚度mm×(2×宽度mm-厚度mm)");
    return t;
}

HandbookTable unequalAngle()
{
    // 19 models with 47 sizes, plus the header, fill 48 rows. There is no remark column and no
    // formula line.
    HandbookTable t = plainTable(48, 4, {"型号", "长边宽(b)-短边宽(b)-边厚(d)", "Kg/m"}, {70, 200, 90});
    struct Model {
        const char *name;
        int longLeg;
        int shortLeg;
        QVector<QPair<int, const char *>> sizes;
    };
    const QVector<Model> models = {
        {"2.5/1.6", 25, 16, {{3, "0.912"}, {4, "1.176"}}},
        {"3.2/2", 32, 20, {{3, "1.171"}, {4, "1.522"}}},
        {"4/2.5", 40, 25, {{3, "1.484"}, {4, "1.936"}}},
        {"4.5/2.8", 45, 28, {{3, "1.687"}, {4, "2.203"}}},
        {"5/3.2", 50, 32, {{3, "1.908"}, {4, "2.494"}}},
        {"5.6/3.6", 56, 36, {{3, "2.153"}, {4, "2.818"}, {5, "3.466"}}},
        {"6.3/4", 63, 40, {{4, "3.185"}, {5, "3.920"}, {6, "4.638"}}},
        {"7/4.5", 70, 45, {{5, "4.403"}, {7, "6.011"}}},
        {"7.5/5", 75, 50, {{5, "4.808"}, {6, "5.699"}, {8, "7.431"}}},
        {"8/5", 80, 50, {{5, "5.005"}, {6, "5.935"}, {8, "7.745"}}},
        {"9/5.6", 90, 56, {{5, "5.661"}, {6, "6.717"}, {8, "8.779"}}},
        {"10/6.3", 100, 63, {{6, "7.550"}, {8, "9.878"}, {10, "12.142"}}},
        {"10/8", 100, 80, {{6, "8.350"}, {8, "10.946"}}},
        {"11/7", 110, 70, {{6, "8.350"}, {8, "10.946"}}},
        {"12.5/8", 125, 80, {{8, "12.551"}, {10, "15.474"}, {12, "18.330"}}},
        {"14/9", 140, 90, {{8, "14.160"}, {10, "17.475"}, {12, "20.724"}}},
        {"16/10", 160, 100, {{10, "19.872"}, {12, "23.592"}}},
        {"18/11", 180, 110, {{10, "22.273"}, {12, "26.464"}}},
        {"20/12.5", 200, 125, {{12, "29.761"}, {14, "34.436"}, {18, "43.588"}}},
    };
    int r = 1;
    for (const Model &m : models)
        for (const auto &s : m.sizes) {
            if (r >= t.rows)
                break;
            t.setText(r, 1, QString::fromLatin1(m.name));
            // For example, model 2.5/1.6 with d=3 gives "25×16×3".
            t.setText(r, 2, QStringLiteral("%1×%2×%3").arg(m.longLeg).arg(m.shortLeg).arg(s.first));
            t.setText(r, 3, QString::fromLatin1(s.second));
            ++r;
        }
    return t;
}

HandbookTable channel()
{
    // 30 section rows plus the header fill 31 rows.
    HandbookTable t = plainTable(31, 4, {"型号", "高度(h)-腿宽(b)-腰厚(d)", "Kg/m"}, {70, 200, 90});
    fillRows(t, {
        {"5", "50×37×4.5", "5.44"},
        {"6.3", "63×40×4.8", "6.63"},
        {"8", "80×43×5.0", "8.05"},
        {"10", "100×48×5.3", "10.00"},
        {"12.6", "126×53×5.5", "12.32"},
        {"14a", "140×58×6.0", "14.54"},
        {"14b", "140×60×8.0", "16.73"},
        {"16a", "160×63×6.5", "17.24"},
        {"16", "160×65×8.5", "19.75"},
        {"18a", "180×68×7.0", "20.17"},
        {"18", "180×70×9.0", "23.00"},
        {"20a", "200×73×7.0", "22.64"},
        {"20", "200×75×9.0", "25.78"},
        {"22a", "220×77×7.0", "25.00"},
        {"22", "220×79×9.0", "28.45"},
        {"25a", "250×78×7.0", "27.41"},
        {"25b", "250×80×9.0", "31.34"},
        {"25c", "250×82×11.0", "35.26"},
        {"28a", "280×82×7.5", "31.43"},
        {"28b", "280×84×9.5", "35.82"},
        {"28c", "280×86×11.5", "40.22"},
        {"32a", "320×88×8.0", "38.08"},
        {"32b", "320×90×10.0", "43.11"},
        {"32c", "320×92×12.0", "48.13"},
        {"36a", "360×96×9.0", "47.81"},
        {"36b", "360×98×11.0", "53.47"},
        {"36c", "360×100×13.0", "59.12"},
        {"40a", "400×100×10.5", "58.93"},
        {"40b", "400×102×12.5", "65.21"},
        {"40c", "400×104×14.5", "71.47"},
    });
    t.formula = QStringLiteral("公式=0.00785×厚度mm×[高度mm + 3.26(宽度mm-厚度mm)].text");
    return t;
}

HandbookTable iBeam()
{
    // 34 section rows plus the header fill 35 rows. This table has no formula line.
    HandbookTable t = plainTable(35, 4, {"型号", "高度(h)-腿宽(b)-腰厚(d)", "Kg/m"}, {70, 200, 90});
    fillRows(t, {
        {"10", "100×68×4.5", "11.2"},
        {"12.6", "126×74×5.0", "14.22"},
        {"14", "140×80×5.5", "16.89"},
        {"16", "160×88×6.0", "20.51"},
        {"18", "180×94×6.5", "24.14"},
        {"20a", "200×100×7.0", "27.90"},
        {"20b", "200×102×9.0", "31.07"},
        {"22a", "220×110×7.5", "33.07"},
        {"22b", "220×112×9.5", "36.52"},
        {"25a", "250×116×8.0", "38.11"},
        {"25b", "250×118×10.0", "42.03"},
        {"28a", "280×122×8.5", "43.49"},
        {"28b", "280×124×10.5", "47.89"},
        {"32a", "320×130×9.5", "52.72"},
        {"32b", "320×132×11.5", "57.74"},
        {"32c", "320×134×13.5", "62.77"},
        {"36a", "360×136×10.0", "60.04"},
        {"36b", "360×138×12.0", "65.69"},
        {"36c", "360×140×14.0", "71.34"},
        {"40a", "400×142×10.5", "67.60"},
        {"40b", "400×144×12.5", "73.88"},
        {"40c", "400×146×14.5", "80.16"},
        {"45a", "450×150×11.5", "80.42"},
        {"45b", "450×152×13.5", "87.49"},
        {"45c", "450×154×15.5", "94.55"},
        {"50a", "500×158×12.0", "93.65"},
        {"50b", "500×160×14.0", "101.50"},
        {"50c", "500×162×16.0", "109.35"},
        {"56a", "560×166×12.5", "106.32"},
        {"56b", "560×168×14.5", "115.11"},
        {"56c", "560×170×16.5", "123.90"},
        {"63a", "630×176×13.0", "121.41"},
        {"63b", "630×178×15.0", "131.30"},
        {"63c", "630×180×17.0", "141.00"},
    });
    return t;
}

// --- 6-7 plates ----------------------------------------------------------------------------

HandbookTable thinSheet()
{
    // 30 thicknesses fill rows 1 to 30. Each weight is 7.85 times the thickness, so 0.5 gives
    // 3.925. The market price and unit price columns are left empty. weightColumn, priceColumn and
    // unitPriceColumn name columns 2, 3 and 4 for the summing that sumEnabled turns on.
    HandbookTable t = plainTable(31, 5, {"厚度", "Kg/m2", "市场价(元/kg)", "单价(元/m)"}, {60, 80, 90, 90});
    const QStringList sizes = {"0.2", "0.25", "0.3", "0.35", "0.4", "0.45", "0.5", "0.55", "0.6", "0.7",
                               "0.75", "0.8", "0.9", "1.0", "1.1", "1.2", "1.3", "1.4", "1.5", "1.6",
                               "1.8", "2.0", "2.2", "2.5", "2.8", "3.0", "3.2", "3.5", "3.8", "4.0"};
    for (int i = 0; i < sizes.size() && i + 1 < t.rows; ++i) {
        t.setText(i + 1, 1, sizes[i]);
        t.setText(i + 1, 2, fmt(CalcFormat::readNumber(sizes[i]) * 7.85L, "0.000"));
    }
    t.formula = QStringLiteral("公式=7.85×厚度mm");
    t.sumEnabled = true;
    t.weightColumn = 2;
    t.priceColumn = 3;
    t.unitPriceColumn = 4;
    return t;
}

HandbookTable heavyPlate()
{
    HandbookTable t = plainTable(59, 6, {"厚度", "Kg/m2", "市场价(元/kg)", "单价(元/m)", "备注"},
                                 {60, 80, 90, 80, 100});
    // Thicknesses are stored as whole tenths so the text is built without floating point. 45
    // becomes "4.5" and 50 becomes "5", which weighs 39.25 kg/m². The 58 sizes fill rows 1 to 58.
    const QVector<int> sizes10 = {45, 50, 55, 60, 70, 80, 90, 100, 110, 120, 140, 150, 160, 170, 180,
                                  190, 210, 220, 230, 240, 250, 260, 270, 280, 290, 300, 320, 340,
                                  350, 360, 380, 400, 420, 440, 450, 460, 480, 500, 520, 540, 550,
                                  560, 580, 600, 650, 700, 750, 800, 850, 900, 950, 1000, 1100, 1200,
                                  1300, 1400, 1500, 1600}; // tenths of a millimetre
    for (int i = 0; i < sizes10.size() && i + 1 < t.rows; ++i) {
        const QString size = sizes10[i] % 10 ? QStringLiteral("%1.%2").arg(sizes10[i] / 10).arg(sizes10[i] % 10)
                                             : QString::number(sizes10[i] / 10);
        t.setText(i + 1, 1, size);
        t.setText(i + 1, 2, fmt(CalcFormat::readNumber(size) * 7.85L, "0.00"));
    }
    t.leftAligned[5] = true;
    t.formula = QStringLiteral("公式=7.85×厚度mm");
    t.sumEnabled = true;
    t.weightColumn = 2;
    t.priceColumn = 3;
    t.unitPriceColumn = 4;
    return t;
}

// --- 8-12 pipes ----------------------------------------------------------------------------

// Theoretical weight of a steel pipe, kg/m, from outer diameter and wall in mm: the steel-pipe
// standards' 0.0246615 x wall x (outer - wall), which the formula line shows rounded as 0.02466.
long double pipeWeight(long double outer, long double wall)
{
    // For outer diameter 60 and wall 3.5: 0.0246615×3.5×56.5 ≈ 4.877, shown as "4.88".
    return 0.0246615L * wall * (outer - wall);
}

HandbookTable waterGasPipe()
{
    HandbookTable t;
    t.resize(16, 8);
    // Two header rows. 公称口径 is merged over its mm and 英寸 columns, 外径 over both header rows, and
    // 普通管 and 加厚管 each over their wall and weight columns.
    t.fixedRows = 2;
    t.setText(0, 1, QStringLiteral("公称口径"));
    t.spans.append({0, 1, 1, 2});
    t.setText(1, 1, QStringLiteral("mm"));
    t.setText(1, 2, QStringLiteral("英寸"));
    t.setText(0, 3, QStringLiteral("外径\n(mm)"));
    t.spans.append({0, 3, 2, 1});
    t.setText(0, 4, QStringLiteral("普通管"));
    t.spans.append({0, 4, 1, 2});
    t.setText(0, 6, QStringLiteral("加厚管"));
    t.spans.append({0, 6, 1, 2});
    t.setText(1, 4, QStringLiteral("壁厚(mm)"));
    t.setText(1, 5, QStringLiteral("Kg/m"));
    t.setText(1, 6, QStringLiteral("壁厚(mm)"));
    t.setText(1, 7, QStringLiteral("Kg/m"));
    const QVector<int> w = {20, 50, 60, 60, 70, 60, 70, 60};
    // The whole width list is replaced, with one entry per column including column 0.
    t.widths = w;
    // Nominal size, inch size, outer diameter, wall of the ordinary and of the thickened pipe (mm);
    // weights follow from the pipe formula.
    struct Row {
        const char *dn;
        const char *inch;
        const char *outer;
        const char *wall;
        const char *thickWall;
    };
    const Row rows[] = {
        {"6", "1/8\"", "10", "2.00", "2.50"},       {"8", "1/4\"", "13.5", "2.25", "2.75"},
        {"10", "3/8\"", "17", "2.25", "2.75"},      {"15", "1/2\"", "21.25", "2.75", "3.25"},
        {"20", "3/4\"", "26.75", "2.75", "3.50"},   {"25", "1\"", "33.5", "3.25", "4.00"},
        {"32", "1 1/4\"", "42.25", "3.25", "4.00"}, {"40", "1 1/2\"", "48", "3.50", "4.25"},
        {"50", "2\"", "60", "3.50", "4.50"},        {"65", "2 1/2\"", "75.5", "3.75", "4.50"},
        {"80", "3\"", "88.5", "4.00", "4.75"},      {"100", "4\"", "114", "4.00", "5.00"},
        {"125", "5\"", "140", "4.50", "5.50"},      {"150", "6\"", "165", "4.50", "5.50"},
    };
    // Data starts below the two fixed rows; the 14 sizes fill rows 2 to 15.
    int r = 2;
    for (const Row &row : rows) {
        const long double outer = CalcFormat::readNumber(QString::fromLatin1(row.outer));
        t.setText(r, 1, QString::fromLatin1(row.dn));
        t.setText(r, 2, QString::fromLatin1(row.inch));
        t.setText(r, 3, QString::fromLatin1(row.outer));
        t.setText(r, 4, QString::fromLatin1(row.wall));
        // Only the weights are computed, from the outer diameter and each wall; the other cells
        // keep the stored texts.
        t.setText(r, 5, fmt(pipeWeight(outer, CalcFormat::readNumber(QString::fromLatin1(row.wall))), "0.00"));
        t.setText(r, 6, QString::fromLatin1(row.thickWall));
        t.setText(r, 7,
                  fmt(pipeWeight(outer, CalcFormat::readNumber(QString::fromLatin1(row.thickWall))), "0.00"));
        ++r;
    }
    return t;
}

const QStringList &pipeSizes()
{
    // Twelve sizes; the weight lists passed to pricedPipe pair with them by index.
    static const QStringList sizes = {"DN15", "DN20", "DN25", "DN32",  "DN40",  "DN50",
                                      "DN65", "DN80", "DN100", "DN125", "DN150", "DN200"};
    return sizes;
}

// Galvanised pipe weights in hundredths of kg/m; the steel-plastic pipe is 3 % heavier.
const int kGalvanisedWeight[12] = {133, 173, 257, 332, 407, 517, 704, 884, 1150, 1685, 1888, 3341};

HandbookTable pricedPipe(const QStringList &weights)
{
    // 12 sizes plus the header fill 13 rows. weights.value(i) writes an empty cell where a list is
    // shorter than the sizes.
    HandbookTable t = plainTable(13, 6, {"管径", "理论重量(Kg/m)", "市场价(元/kg)", "单价(元/m)", "备注"},
                                 {60, 110, 100, 90, 100});
    for (int i = 0; i < pipeSizes().size() && i + 1 < t.rows; ++i) {
        t.setText(i + 1, 1, pipeSizes()[i]);
        t.setText(i + 1, 2, weights.value(i));
    }
    t.leftAligned[5] = true;
    return t;
}

HandbookTable galvanisedPipe()
{
    QStringList weights;
    for (int w : kGalvanisedWeight)
        weights << QStringLiteral("%1.%2").arg(w / 100).arg(w % 100, 2, 10, QLatin1Char('0'));
    return pricedPipe(weights);
}

HandbookTable weldedPipe()
{
    HandbookTable t = pricedPipe({"1.25", "1.63", "2.42", "3.13", "3.84", "4.88", "6.64", "8.34", "10.85",
                                  "15.04", "17.81", "31.52"});
    t.formula = QStringLiteral("公式=0.02466×厚度mm×(外径mm - 厚度mm)");
    return t;
}

HandbookTable steelPlasticPipe()
{
    // Galvanised weight x 1.03, computed exactly in ten-thousandths.
    QStringList weights;
    for (int w : kGalvanisedWeight) {
        const int v = w * 103;
        // Integer arithmetic gives the four-decimal text with no float rounding: 133×103 = 13699
        // becomes "1.3699", and 1150×103 = 118450 becomes "11.8450".
        weights << QStringLiteral("%1.%2").arg(v / 10000).arg(v % 10000, 4, 10, QLatin1Char('0'));
    }
    HandbookTable t = pricedPipe(weights);
    t.formula = QStringLiteral("钢塑复合管每米重量相对于镀锌钢管增加 3%");
    return t;
}

HandbookTable seamlessPipe()
{
    // 17 outer diameters with 54 walls in all, plus the header, fill 55 rows.
    HandbookTable t = plainTable(55, 5, {"规格", "理论重量(Kg/m)", "市场价(元/kg)", "单价(元/m)"}, {100, 110, 100, 90});
    // Outer diameter and wall (mm) of common seamless steel pipes; weights from the pipe formula.
    const QVector<QPair<int, QVector<double>>> sizes = {
        {20, {2, 2.5}},          {25, {2.5, 3}},          {32, {2.5, 3}},       {38, {2.5, 3, 3.5}},
        {45, {2.5, 3, 3.5}},     {57, {3, 3.5, 4, 5}},    {76, {3.5, 4, 4.5, 5}}, {89, {3.5, 4, 4.5, 5}},
        {108, {4, 4.5, 5, 6}},   {133, {4, 4.5, 5}},      {159, {4.5, 5, 6}},   {219, {6, 7, 8}},
        {245, {6, 7, 8}},        {273, {6, 7, 8}},        {325, {7, 8, 9}},     {377, {7, 8, 9, 10}},
        {426, {7, 8, 9, 10}},
    };
    int r = 1;
    for (const auto &size : sizes)
        for (double wall : size.second) {
            if (r >= t.rows)
                break;
            const long double w = pipeWeight(size.first, wall);
            // The label is "Φ57×3.5"; a whole wall prints without decimals, as in "Φ25×3".
            t.setText(r, 1, QStringLiteral("Φ%1×%2").arg(size.first).arg(wall));
            // Light pipes keep three decimals: 20×2 gives 0.0246615×2×18 ≈ 0.888.
            t.setText(r, 2, fmt(w, w < 1 ? "0.000" : "0.00"));
            ++r;
        }
    t.formula = QStringLiteral("公式=0.02466×厚度mm×(外径mm - 厚度mm)");
    return t;
}

// --- 13 common sections --------------------------------------------------------------------

HandbookTable commonSections()
{
    // Stored weights only. Column 2 holds the unit, which unitWeight() reads to tell per-area rows
    // (Kg/m2) from per-metre ones. The sum columns are 3, 4 and 5.
    HandbookTable t = plainTable(14, 6, {"材料名称", "单位", "理论重量(Kg/m)", "市场价(元/Kg)", "单价(元/m)"},
                                 {130, 50, 100, 90, 80});
    fillRows(t, {
        {"镀锌薄钢板  δ=0.5", "Kg/m2", "4.200"},
        {"镀锌薄钢板  δ=0.7", "Kg/m2", "5.770"},
        {"镀锌薄钢板  δ=0.75", "Kg/m2", "6.163"},
        {"镀锌薄钢板  δ=0.8", "Kg/m2", "6.555"},
        {"镀锌薄钢板  δ=1", "Kg/m2", "8.125"},
        {"镀锌薄钢板  δ=1.2", "Kg/m2", "9.696"},
        {"镀锌薄钢板  δ=1.5", "Kg/m2", "11.900"},
        {"扁钢   -25×3", "Kg/m", "0.59"},
        {"扁钢   -25×4", "Kg/m", "0.79"},
        {"扁钢   -30×3", "Kg/m", "0.71"},
        {"扁钢   -40×4", "Kg/m", "1.26"},
        {"扁钢   -40×5", "Kg/m", "1.57"},
        {"扁钢   -50×5", "Kg/m", "1.96"},
    });
    t.leftAligned[1] = true;
    t.sumEnabled = true;
    t.weightColumn = 3;
    t.priceColumn = 4;
    t.unitPriceColumn = 5;
    return t;
}

// --- 14-15 pipe insulation and painting ------------------------------------------------------

void insulationHeaders(HandbookTable &t, int firstPair)
{
    // Ten thickness groups, each heading merged over a V column and an S column. The first group
    // is 0 mm.
    static const int thickness[] = {0, 20, 30, 40, 50, 60, 70, 80, 90, 100};
    for (int i = 0; i < 10; ++i) {
        // firstPair 2 uses columns 2 to 21 and firstPair 3 uses columns 3 to 22, matching the 22
        // and 23 columns of the two insulation tables.
        const int c = firstPair + 2 * i;
        t.setText(0, c, QStringLiteral("厚%1mm").arg(thickness[i]));
        t.spans.append({0, c, 1, 2});
        t.setText(1, c, QStringLiteral("V体积"));
        t.setText(1, c + 1, QStringLiteral("S面积"));
        t.widths[c] = 48;
        t.widths[c + 1] = 48;
    }
}

void insulationValues(HandbookTable &t, int row, int firstPair, long double d)
{
    // At zero thickness there is no insulation volume. The area is that of the bare pipe, d×100π.
    t.setText(row, firstPair, QStringLiteral("-"));
    t.setText(row, firstPair + 1, fmt(d * kHundredPi, "0.00"));
    for (int i = 1; i < 10; ++i) {
        // i=1 gives 0.02 m, matching the 20 mm heading, and i=9 gives 0.10 m, matching 100 mm. The
        // diameter d is in metres.
        const long double delta = (i + 1) / 100.0L; // 0.02 .. 0.10 m
        const int c = firstPair + 2 * i;
        t.setText(row, c, fmt(Handbook::insulationVolume(d, delta), "0.00"));
        t.setText(row, c + 1, fmt(Handbook::paintArea(d, delta), "0.00"));
    }
}

HandbookTable seamlessInsulation()
{
    HandbookTable t;
    t.resize(20, 22);
    t.fixedRows = 2;
    t.setText(0, 1, QStringLiteral("管径(mm)"));
    t.spans.append({0, 1, 2, 1});
    t.widths[1] = 60;
    insulationHeaders(t, 2);
    // 18 diameters fill rows 2 to 19 of the 20 rows.
    const int diameters[] = {20, 25, 32, 38, 45, 57, 60, 76, 89, 108, 133, 159, 219, 245, 273, 325, 377, 426};
    int r = 2;
    for (int d : diameters) {
        t.setText(r, 1, QString::number(d));
        // The diameter is read back from the cell as whole millimetres and converted to metres.
        insulationValues(t, r, 2, t.text(r, 1).toInt() / 1000.0L);
        ++r;
    }
    t.formula = Handbook::insulationFormula();
    return t;
}

HandbookTable weldedInsulation()
{
    HandbookTable t;
    t.resize(13, 23);
    t.fixedRows = 2;
    t.setText(0, 1, QStringLiteral("直径(mm)"));
    t.spans.append({0, 1, 2, 1});
    t.setText(0, 2, QStringLiteral("管径(mm)"));
    t.spans.append({0, 2, 2, 1});
    t.widths[1] = 60;
    t.widths[2] = 60;
    insulationHeaders(t, 3);
    // 11 sizes fill rows 2 to 12. The figures come from the outer-diameter texts in column 2, not
    // from the DN names.
    const char *const sizes[] = {"DN15", "DN20", "DN25", "DN32",  "DN40",  "DN50",
                                 "DN70", "DN80", "DN100", "DN125", "DN150"};
    const char *const outer[] = {"21.3", "26.8", "33.5", "42.3",  "48.0", "60.0",
                                 "75.5", "88.5", "114.0", "140.0", "165.0"};
    for (int i = 0; i < 11; ++i) {
        const int r = i + 2;
        t.setText(r, 1, QString::fromLatin1(sizes[i]));
        t.setText(r, 2, QString::fromLatin1(outer[i]));
        insulationValues(t, r, 3, CalcFormat::readNumber(t.text(r, 2)) / 1000);
    }
    t.formula = Handbook::insulationFormula();
    return t;
}

// --- 16-17 formulas and densities ------------------------------------------------------------

HandbookTable weightFormulas()
{
    HandbookTable t = plainTable(18, 4, {"材料名称", "计算公式", "备注"}, {100, 205, 160});
    // 17 formula rows fill rows 1 to 17, leaving column 3 for the note written below.
    fillRows(t, {
        {"圆  钢", "Gm＝0.00617×D2"},
        {"钢  板", "Gm2=7.85×δ"},
        {"镀锌铁皮", "Gm2=7.85×δ+ 0.275Kg"},
        {"扁  钢", "Gm=0.00785×b×δ"},
        {"等边角钢", "Gm=0.00785×δ×(2b-δ)"},
        {"槽　钢a型", "Gma=0.00785×δ×[h + 3.26(b-δ)]"},
        {"槽　钢b型", "Gmb=0.00785×δ×[h + 2.44(b-δ)]"},
        {"槽　钢c型", "Gmc=0.00785×δ×[h + 2.24(b-δ)]"},
        {"I字钢a型", "Gma=0.00785×δ×[h + 3.34(b-δ)]"},
        {"I字钢b型", "Gmb=0.00785×δ×[h + 2.65(b-δ)]"},
        {"I字钢c型", "Gmc=0.00785×δ×[h + 2.26(b-δ)]"},
        {"无缝及焊接钢管", "Gm=0.02466×δ×(D - δ)"},
        {"紫铜管", "Gm=0.028×δ×(D - δ)"},
        {"黄铜管", "m=0.0267×δ×(D - δ)"},
        {"铝  管", "Gm=0.008796×δ×(D - δ)"},
        {"铅  管", "Gm=0.0356×δ×(D - δ)"},
        {"玻镁风管", "Gm2=1.9×δ"},
    });
    t.setText(1, 3, QStringLiteral("D2为直径的平方\nGm为每米重量(kg/m)\nGm2为每平米重量(kg/m2)\n"
                                   "D为直径或管外径(mm)\nb为宽度(mm)\nh为高度(mm)\nδ为厚度(mm)"));
    // The note explains every row, so it spans the whole table and all its lines show.
    t.spans.append({1, 3, 17, 1});
    t.leftAligned[1] = true;
    t.leftAligned[2] = true;
    t.leftAligned[3] = true;
    return t;
}

HandbookTable densities()
{
    HandbookTable t = plainTable(51, 4, {"材料名称", "密度(g/cm3)", "备注"}, {150, 110, 150});
    // 50 materials fill rows 1 to 50. The header says 密度, not a weight, so unitWeight() finds no
    // weight column here and gives nothing.
    fillRows(t, {
        {"灰口铸铁", "6.6-7.4"},     {"白口铸铁", "7.4-7.7"},     {"可锻铸铁", "7.2-7.4"},
        {"工为纯铁", "7.87"},        {"钢    材", "7.85"},        {"铸    铁", "7.80"},
        {"低碳钢(含碳0.1%)", "7.85"}, {"中碳钢(含碳0.4%)", "7.82"}, {"高碳钢(含碳1%)", "7.81"},
        {"高碳钢(含钨9%)", "8.3"},    {"高碳钢(含钨18%)", "8.7"},   {"不碳钢(含铬1%)", "7.75"},
        {"纯铜(紫铜)", "8.9"},       {"黄铜", "8.5"},             {"工业纯铝", "2.71"},
        {"铅", "11.37"},             {"锡", "7.3"},               {"锌", "7.2"},
        {"金", "19.32"},             {"银", "10.49"},             {"镍", "8.9"},
        {"铬", "7.19"},              {"铂", "21.45"},             {"钨", "19.30"},
        {"硅", "2.33"},              {"碳化硅", "3.10"},          {"铸石", "2.8-3.1"},
        {"聚氯乙烯", "1.35-1.40"},   {"聚苯乙烯", "1.05-1.07"},   {"聚乙烯", "0.92-0.95"},
        {"聚丙烯", "0.90-0.91"},     {"聚四氟乙烯", "2.1-2.3"},   {"尼 龙6", "1.13"},
        {"尼 龙66", "1.15"},         {"尼 龙1010", "1.04-1.06"},  {"ABS树脂", "1.02-1.08"},
        {"玻璃钢", "1.4-2.1"},       {"有机玻璃", "1.18"},        {"泡沫塑料", "0.2"},
        {"纯棉胶", "0.93"},          {"橡胶平板", "1.6-1.8"},     {"皮革", "0.4-1.2"},
        {"石棉橡胶板", "1.5-2.0"},   {"石棉板", "1.3-1.4"},       {"水泥", "1.2"},
        {"杉木", "0.376"},           {"水曲柳", "0.686"},         {"红松", "0.440"},
        {"竹材", "0.9"},             {"玻镁", "1.90"},
    });
    t.leftAligned[1] = true;
    t.leftAligned[3] = true;
    return t;
}

// --- 18-21 fitting prices ---------------------------------------------------------------------

HandbookTable fittingPrices(const QVector<QStringList> &prices)
{
    // 11 sizes fill rows 1 to 11 of 12. value() writes empty cells where a price pair is missing.
    HandbookTable t = plainTable(12, 5, {"管径", "室外管件单价(元)", "室内管件单价(元)", "备注"}, {70, 120, 120, 120});
    const QStringList sizes = {"DN15", "DN20", "DN25", "DN32", "DN40", "DN50",
                               "DN65", "DN80", "DN100", "DN125", "DN150"};
    for (int i = 0; i < sizes.size(); ++i) {
        t.setText(i + 1, 1, sizes[i]);
        t.setText(i + 1, 2, prices.value(i).value(0));
        t.setText(i + 1, 3, prices.value(i).value(1));
    }
    t.leftAligned[4] = true;
    return t;
}

HandbookTable galvanisedFittings()
{
    HandbookTable t = fittingPrices({{"0.62", "0.72"}, {"0.86", "0.98"}, {"1.33", "1.55"}, {"2.03", "2.45"},
                                     {"2.98", "3.04"}, {"4.49", "5.22"}, {"8.25", "10.41"}, {"12.07", "13.04"},
                                     {"20.17", "24.53"}, {"41.69", "42.51"}, {"57.23", "59.91"}});
    t.formula = QStringLiteral("室内外镀锌钢管管件价格");
    return t;
}

HandbookTable weldedFittings()
{
    HandbookTable t = fittingPrices({{"0.43", "0.36"}, {"0.60", "0.56"}, {"0.94", "0.96"}, {"1.42", "1.74"},
                                     {"2.09", "2.35"}, {"3.14", "3.56"}, {"5.78", "7.07"}, {"8.45", "9.73"},
                                     {"14.10", "16.74"}, {"29.18", "32.67"}, {"40.07", "45.90"}});
    t.formula = QStringLiteral("室内外焊接钢管管件价格");
    return t;
}

HandbookTable castIronFittings()
{
    // 5 sizes plus the header fill 6 rows.
    HandbookTable t = plainTable(6, 4, {"管径", "室内排水铸铁管件单价(元)", "柔性抗震铸铁管件单价(元)"}, {70, 180, 180});
    fillRows(t, {{"DN50", "5.67", "13.56"},
                 {"DN75", "8.52", "21.09"},
                 {"DN100", "16.09", "41.80"},
                 {"DN125", "35.61", "79.08"},
                 {"DN200", "71.56", "144.98"}});
    t.formula = QStringLiteral("铸铁排水管管件价格");
    return t;
}

HandbookTable plasticFittings()
{
    QStringList headers = {"管材名称"};
    QVector<int> widths = {150};
    // One header and one 48-pixel column per nominal size. With the name column that makes 12
    // headers over columns 1 to 12 of the 13.
    for (const char *dn : {"DN15", "DN20", "DN25", "DN32", "DN40", "DN50", "DN65", "DN80", "DN100", "DN125",
                           "DN150"}) {
        headers << QString::fromLatin1(dn);
        widths << 48;
    }
    HandbookTable t = plainTable(13, 13, headers, widths);
    const QStringList outdoor = {"钢塑复合管件", "硬聚氯乙烯管件(UPVC)", "ＡＢＳ管件", "聚丙乙烯管件(PPR)"};
    const QStringList indoor = outdoor + QStringList{"交联聚乙烯管件", "铝塑复合管件"};
    int r = 1;
    // Row 1 holds the outdoor heading, rows 2 to 5 the four outdoor names, row 6 the indoor
    // heading, and rows 7 to 12 the six indoor names. Each heading is merged across all 12
    // columns.
    t.setText(r, 1, QStringLiteral("◆◆◆◆ 室外 ◆◆◆◆"));
    t.spans.append({r, 1, 1, 12});
    ++r;
    for (const QString &name : outdoor)
        t.setText(r++, 1, name);
    t.setText(r, 1, QStringLiteral("◆◆◆◆ 室内 ◆◆◆◆"));
    t.spans.append({r, 1, 1, 12});
    ++r;
    for (const QString &name : indoor)
        t.setText(r++, 1, name);
    // Outdoor UPVC fitting, DN15. No other price is listed: those cells show "-".
    for (int row = 1; row < t.rows; ++row)
        if (!t.text(row, 1).startsWith(QStringLiteral("◆")))
            for (int c = 2; c < t.columns; ++c)
                t.setText(row, c, QStringLiteral("-"));
    t.setText(3, 2, QStringLiteral("0.45"));
    t.leftAligned[1] = true;
    t.formula = QStringLiteral("塑料管件信息价－单位：元/个");
    return t;
}

} // namespace

QString Handbook::rootName()
{
    return QStringLiteral("工程预算手册");
}

QStringList Handbook::categories()
{
    // 21 names. Their order is the case number in table(), so the two must change together.
    return {"圆钢、方钢",     "等边角钢",         "不等边角钢",       "槽钢",       "工字钢",
            "薄钢板",         "中厚钢板",         "常用水煤气钢管",   "镀锌钢管",   "焊接钢管",
            "无缝钢管",       "钢塑复合管",       "常用型钢",         "无缝钢管绝热刷油",
            "焊接钢管绝热刷油", "材料重量公式",   "常用材料密度",     "室内外镀锌钢管管件",
            "室内外焊接钢管管件", "铸铁排水管管件", "塑料管件信息价"};
}

int Handbook::categoryIndex(const QString &text)
{
    // Returns -1 for an unknown text, and table(-1) returns an empty HandbookTable.
    return categories().indexOf(text);
}

HandbookTable Handbook::table(int index)
{
    // Each call builds a fresh table from scratch.
    switch (index) {
    case 0: return roundSquareBar();
    case 1: return equalAngle();
    case 2: return unequalAngle();
    case 3: return channel();
    case 4: return iBeam();
    case 5: return thinSheet();
    case 6: return heavyPlate();
    case 7: return waterGasPipe();
    case 8: return galvanisedPipe();
    case 9: return weldedPipe();
    case 10: return seamlessPipe();
    case 11: return steelPlasticPipe();
    case 12: return commonSections();
    case 13: return seamlessInsulation();
    case 14: return weldedInsulation();
    case 15: return weightFormulas();
    case 16: return densities();
    case 17: return galvanisedFittings();
    case 18: return weldedFittings();
    case 19: return castIronFittings();
    case 20: return plasticFittings();
    default: return HandbookTable();
    }
}

QString Handbook::unitPrice(const QString &weight, const QString &marketPrice)
{
    long double w = 0;
    long double p = 0;
    // Either text failing to read as a number gives an empty result. For example, "3.84" and "5.2"
    // give 19.968, shown as "19.97".
    if (!CalcFormat::tryReadNumber(weight, &w) || !CalcFormat::tryReadNumber(marketPrice, &p))
        return QString();
    return CalcFormat::formatFloat(w * p, QStringLiteral("0.00"));
}

namespace {
bool isWeightHeader(const QString &header)
{
    // The check is case-insensitive, so "Kg/m" and "Kg/m2" both match. The price headers 元/kg and
    // 元/m do not.
    return header.contains(QStringLiteral("kg/m"), Qt::CaseInsensitive) || header.contains(QStringLiteral("理论重量"));
}
// The text over column c in header row r: a heading merged over several columns sits in the
// first of them.
QString headerText(const HandbookTable &t, int r, int c)
{
    // Spans are searched in list order and the first covering span wins. In the water-gas pipe
    // table, row 0 column 5 lies in the 普通管 span starting at column 4.
    for (const HandbookTable::Span &s : t.spans)
        if (s.row <= r && r < s.row + s.rowSpan && s.column <= c && c < s.column + s.columnSpan)
            return t.text(s.row, s.column);
    return t.text(r, c);
}
} // namespace

std::optional<Handbook::UnitWeight> Handbook::unitWeight(const HandbookTable &t, const QString &category, int row,
                                                        int column)
{
    // Header rows and rows past the table give nothing.
    if (row < t.fixedRows || row >= t.rows)
        return std::nullopt;
    // The last fixed row holds the per-column headings; in the two-row tables this is row 1.
    const int header = t.fixedRows - 1;
    int first = -1;
    for (int c = 1; c < t.columns && first < 0; ++c)
        if (isWeightHeader(headerText(t, header, c)))
            first = c;
    if (first < 0)
        return std::nullopt;
    // The column asked for is used only when it is itself a weight column at or right of the first
    // one; otherwise the first weight column is used. In the water-gas pipe table, column 7 stays
    // 7, but column 6 (壁厚) falls back to 5.
    const int chosen = column >= first && column < t.columns && isWeightHeader(headerText(t, header, column)) ? column
                                                                                                            : first;
    long double value = 0;
    // A cell that does not read as a number, such as "-" or an empty one, gives nothing.
    if (!CalcFormat::tryReadNumber(t.text(row, chosen), &value))
        return std::nullopt;

    UnitWeight w;
    w.weight = t.text(row, chosen).trimmed();
    const QString columnHeader = headerText(t, header, chosen);
    w.perArea = columnHeader.contains(QStringLiteral("kg/m2"), Qt::CaseInsensitive);
    QString material = columnHeader;
    // Strips the unit with or without brackets. "圆钢(Kg/m)" leaves 圆钢 as the name, while "Kg/m" and
    // "理论重量(Kg/m)" fall back to the category name.
    static const QRegularExpression unitPart(QStringLiteral("\\(?kg/m2?\\)?"), QRegularExpression::CaseInsensitiveOption);
    material.remove(unitPart);
    material = material.trimmed();
    w.name = material.isEmpty() || material == QStringLiteral("理论重量") ? category : material;
    // The size: the row's first cell and the descriptive cells after it, up to the first figure.
    QStringList size{t.text(row, 1).trimmed()};
    // Collects the descriptive cells between column 1 and the first weight column, stopping at an
    // empty or numeric cell. A 单位 column is skipped but sets perArea when it reads Kg/m2. For
    // example, a 常用型钢 row gives the size "镀锌薄钢板  δ=0.5" with perArea set.
    for (int c = 2; c < first; ++c) {
        const QString text = t.text(row, c).trimmed();
        if (headerText(t, header, c) == QStringLiteral("单位")) {
            w.perArea = w.perArea || text.compare(QStringLiteral("Kg/m2"), Qt::CaseInsensitive) == 0;
            continue;
        }
        long double n = 0;
        if (text.isEmpty() || CalcFormat::tryReadNumber(text, &n))
            break;
        size << text;
    }
    // Several weight columns under group headings (plain and thick-walled pipe): name the group.
    if (t.fixedRows > 1 && headerText(t, 0, chosen) != columnHeader)
        size << headerText(t, 0, chosen);
    w.size = size.join(u' ');
    return w;
}

DraftRow Handbook::draftRow(const UnitWeight &w, const QString &amount)
{
    // The amount times the unit weight, with the size as remark. Amount "12" with weight "1.33"
    // and size "DN15" gives "12*1.33[DN15]" in Kg.
    return {w.name, QStringLiteral("%1*%2[%3]").arg(DraftFormula::figure(amount), w.weight, w.size),
            QStringLiteral("Kg")};
}

long double Handbook::insulationVolume(long double d, long double t)
{
    // Thickness t gets a 3.3 % allowance in both factors. For d=0.057 and t=0.03:
    // 0.08799×314.159×0.03099 ≈ 0.857, shown as 0.86.
    return (d + t + 0.033L * t) * kHundredPi * (t + 0.033L * t);
}

long double Handbook::paintArea(long double d, long double t)
{
    // Adds 5 % to twice the thickness, plus the fixed 0.0032 and 0.005 m layers. For d=0.057 and
    // t=0.03: 0.1282×314.159 ≈ 40.28.
    return (d + 2 * t + 0.05L * 2 * t + 0.0032L + 0.005L) * kHundredPi;
}

QString Handbook::insulationFormula()
{
    // The same arithmetic as insulationVolume and paintArea, written out for the tables' formula
    // line.
    return QStringLiteral("钢管V体积公式=100×π×(D+δ+δ×3.3%)×(δ+δ×3.3%) 其中D:管外径δ:保温厚度 "
                          "S公式=100×π×(D + 2δ+ 2δ×5% + 2d1 + 3d2)其中：2d1=0.0032m  3d2=0.005m");
}

} // namespace calvex

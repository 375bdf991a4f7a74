// The drafting tools: component quantities, pipe painting and insulation, the opening schedule, and
// every calculator reached by name. Expected values are worked out by hand from the trade's formulas.
#include "engine/calculators/CalculatorCatalog.h"
#include "engine/calculators/ComponentCalc.h"
#include "engine/calculators/OpeningSchedule.h"
#include "engine/calculators/PipeInsulationCalc.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/Sheet.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace calvex;

namespace {
// "a=0.5 b=0.4" -> field texts
QHash<QString, QString> texts(const QString &assignments)
{
    QHash<QString, QString> out;
    for (const QString &a : assignments.split(u' ', Qt::SkipEmptyParts))
        out.insert(a.section(u'=', 0, 0), a.section(u'=', 1));
    return out;
}

bool near(long double a, long double b)
{
    return std::abs(double(a - b)) < 5e-7;
}
} // namespace

class DraftingToolsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void components_data()
    {
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<double>>("values");
        QTest::newRow("rectangular column") << "矩形柱" << "a=0.5 b=0.4 H=3.6 n=4"
                                            << QStringList{"矩形柱砼", "矩形柱模板"} << QList<double>{2.88, 25.92};
        QTest::newRow("round column") << "圆形柱" << "D=0.6 H=3 n=2" << QStringList{"圆形柱砼", "圆形柱模板"}
                                      << QList<double>{1.69646003, 11.30973355};
        QTest::newRow("tie column with toothing on two faces")
            << "构造柱" << "a=0.24 b=0.24 H=3 n=1 ka=2 kb=0" << QStringList{"构造柱砼"} << QList<double>{0.216};
        QTest::newRow("beam under a slab") << "矩形梁" << "b=0.25 h=0.6 L=6 n=2 t=0.12"
                                           << QStringList{"矩形梁砼", "矩形梁模板"} << QList<double>{1.8, 14.52};
        QTest::newRow("beam without slab") << "矩形梁" << "b=0.25 h=0.6 L=6 n=2 t="
                                           << QStringList{"矩形梁砼", "矩形梁模板"} << QList<double>{1.8, 17.4};
        QTest::newRow("slab with an opening") << "现浇板" << "L=6 B=4 t=0.12 n=1 S0=1"
                                              << QStringList{"现浇板砼", "现浇板模板"} << QList<double>{2.76, 23};
        QTest::newRow("stepped footing, two steps")
            << "阶梯形独立基础" << "A1=2 B1=2 h1=0.3 A2=1.2 B2=1.2 h2=0.3 n=2"
            << QStringList{"阶梯形独立基础砼", "阶梯形独立基础模板"} << QList<double>{3.264, 7.68};
        // A step wider than the one below it is the user's business.
        QTest::newRow("stepped footing, wider upper step")
            << "阶梯形独立基础" << "A1=1 B1=1 h1=0.5 A2=2 B2=1 h2=0.5 n=1"
            << QStringList{"阶梯形独立基础砼", "阶梯形独立基础模板"} << QList<double>{1.5, 5};
        QTest::newRow("tapered footing") << "锥形独立基础" << "A=2 B=2 h1=0.3 a=0.5 b=0.5 h2=0.4 n=1"
                                         << QStringList{"锥形独立基础砼", "锥形独立基础模板"} << QList<double>{1.9, 2.4};
        QTest::newRow("strip footing") << "条形基础" << "B=1.2 b=0.4 h1=0.3 h2=0.2 L=10"
                                       << QStringList{"条形基础砼"} << QList<double>{5.2};
        QTest::newRow("brick wall with deductions") << "砖墙" << "L=10 H=3 t=0.24 S0=4.2 V0=0.5"
                                                    << QStringList{"砖墙"} << QList<double>{5.692};
        QTest::newRow("stair with a wide well") << "楼梯" << "L=6 B=3 c=0.6 lc=2.5" << QStringList{"楼梯"}
                                                << QList<double>{16.5};
        QTest::newRow("stair well up to 0.5 m stays") << "楼梯" << "L=6 B=3 c=0.5 lc=2.5" << QStringList{"楼梯"}
                                                      << QList<double>{18};
        QTest::newRow("full-width figures") << "矩形柱" << "a=０。５ b=0.4 H=3.6 n=４"
                                            << QStringList{"矩形柱砼", "矩形柱模板"} << QList<double>{2.88, 25.92};
    }
    void components()
    {
        QFETCH(QString, component);
        QFETCH(QString, input);
        QFETCH(QStringList, names);
        QFETCH(QList<double>, values);
        const ToolOutcome out = ComponentCalc::compute(component, texts(input), QStringLiteral("一层"));
        QVERIFY2(out.ok(), qPrintable(out.problem));
        QCOMPARE(out.rows.size(), names.size());
        for (int i = 0; i < names.size(); ++i) {
            QCOMPARE(out.rows[i].name, names[i]);
            QCOMPARE(out.rows[i].part, QStringLiteral("一层"));
            QVERIFY2(near(out.values[i], values[i]), qPrintable(ToolForm::show(out.values[i])));
            // The written formula is the derivation, and gives the value shown.
            long double written = 0;
            QVERIFY(DraftFormula::evaluate(out.rows[i].formula, &written));
            QVERIFY(near(written, values[i]));
            QVERIFY(out.rows[i].formula.endsWith(u']'));
        }
    }

    void writtenFormulaNamesEveryFactor()
    {
        const ToolOutcome column = ComponentCalc::compute(QStringLiteral("矩形柱"), texts("a=0.5 b=0.4 H=3.6 n=4"));
        QCOMPARE(column.rows[0].formula, QStringLiteral("0.5*0.4*3.6*4[a*b*H*n]"));
        QCOMPARE(column.rows[0].unit, QStringLiteral("m3"));
        QCOMPARE(column.rows[1].formula, QStringLiteral("2*(0.5+0.4)*3.6*4[2*(a+b)*H*n]"));
        QCOMPARE(column.rows[1].unit, QStringLiteral("m2"));
        const ToolOutcome round = ComponentCalc::compute(QStringLiteral("圆形柱"), texts("D=0.6 H=3 n=2"));
        QCOMPARE(round.rows[0].formula, QStringLiteral("3.1415926535897932385[π]/4*0.6^2*3*2[π/4*D²*H*n]"));
        // Optional deductions left empty drop out of the derivation.
        const ToolOutcome wall = ComponentCalc::compute(QStringLiteral("砖墙"), texts("L=10 H=3 t=0.24"));
        QCOMPARE(wall.rows[0].formula, QStringLiteral("10*3*0.24[L*H*t]"));
    }

    void refusedInput_data()
    {
        QTest::addColumn<QString>("component");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("problem");
        QTest::newRow("deduction larger than the wall") << "砖墙" << "L=2 H=3 t=0.24 S0=7" << "" << "扣减大于构件本身";
        QTest::newRow("embedded volume too large") << "砖墙" << "L=2 H=3 t=0.24 V0=2" << "" << "扣减大于构件本身";
        QTest::newRow("slab opening larger than slab") << "现浇板" << "L=2 B=2 t=0.1 n=1 S0=5" << "" << "扣减大于构件本身";
        QTest::newRow("not a number") << "矩形柱" << "a=abc b=0.4 H=3 n=1" << "a" << "请输入数字";
        QTest::newRow("negative length") << "矩形柱" << "a=-0.5 b=0.4 H=3 n=1" << "a" << "不能为负数";
        QTest::newRow("no pieces") << "矩形柱" << "a=0.5 b=0.4 H=3 n=0" << "n" << "应为不小于1的整数";
        QTest::newRow("part of a piece") << "圆形柱" << "D=0.5 H=3 n=1.5" << "n" << "应为不小于1的整数";
        QTest::newRow("three toothed faces") << "构造柱" << "a=0.24 b=0.24 H=3 n=1 ka=3 kb=0" << "ka" << "应为0到2的整数";
        QTest::newRow("half a step") << "阶梯形独立基础" << "A1=2 B1=2 h1=0.3 A2=1.2 n=1" << "B2" << "请输入第2阶的尺寸";
        QTest::newRow("slab thicker than the beam") << "矩形梁" << "b=0.25 h=0.1 L=6 n=1 t=0.12" << "t" << "板厚大于梁高";
    }
    void refusedInput()
    {
        QFETCH(QString, component);
        QFETCH(QString, input);
        QFETCH(QString, field);
        QFETCH(QString, problem);
        const ToolOutcome out = ComponentCalc::compute(component, texts(input));
        QCOMPARE(out.problem, problem);
        QCOMPARE(out.problemField, field);
        QVERIFY(out.rows.isEmpty()); // nothing to write while the input is refused
    }

    void pipes_data()
    {
        QTest::addColumn<QString>("dn");
        QTest::addColumn<QString>("diameter");
        QTest::addColumn<QString>("thickness");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QList<double>>("values");
        QTest::newRow("DN100 insulated") << "DN100" << "" << "50" << "给水 DN100"
                                         << QList<double>{3.59084040, 0.26927588, 7.14712329};
        QTest::newRow("DN typed as a number") << "100" << "" << "50" << "给水 DN100"
                                              << QList<double>{3.59084040, 0.26927588, 7.14712329};
        QTest::newRow("painted only") << "DN15" << "" << "" << "给水 DN15" << QList<double>{0.23420573};
        QTest::newRow("typed outer diameter") << "" << "114.3" << "50" << "给水 D114.3"
                                              << QList<double>{3.59084040, 0.26927588, 7.14712329};
    }
    void pipes()
    {
        QFETCH(QString, dn);
        QFETCH(QString, diameter);
        QFETCH(QString, thickness);
        QFETCH(QString, part);
        QFETCH(QList<double>, values);
        const QString length = values.size() == 1 ? QStringLiteral("3.5") : QStringLiteral("10");
        const ToolOutcome out = PipeInsulationCalc::compute({dn, diameter, length, thickness}, QStringLiteral("给水"));
        QVERIFY2(out.ok(), qPrintable(out.problem));
        QCOMPARE(out.values.size(), values.size());
        const QStringList names = {"刷油/除锈面积", "绝热层体积", "保护层/防潮层面积"};
        for (int i = 0; i < values.size(); ++i) {
            QCOMPARE(out.rows[i].name, names[i]);
            QCOMPARE(out.rows[i].part, part);
            QVERIFY2(near(out.values[i], values[i]), qPrintable(ToolForm::show(out.values[i])));
        }
        QCOMPARE(PipeInsulationCalc::compute({QStringLiteral("DN90"), {}, length, {}}).problem,
                 QStringLiteral("没有这个公称直径"));
        QCOMPARE(PipeInsulationCalc::compute({{}, {}, length, {}}).problemField, QStringLiteral("D"));
    }

    // Every kind the catalogue lists computes from its fields' letters, the window calculators included.
    void calculatorsByName_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<double>("firstValue");
        QTest::newRow("component") << "条形基础" << "B=1.2 b=0.4 h1=0.3 h2=0.2 L=10" << "条形基础砼" << 5.2;
        QTest::newRow("pipes") << "管道保温刷油" << "DN=DN100 L=10 d=50" << "刷油/除锈面积" << 3.5908404;
        // (2+0.33×1.5+2×0.3)×(3+0.33×1.5+2×0.3)×1.5+0.33²×1.5³÷3 = 19.0110375+0.1225125
        QTest::newRow("earthwork pit") << "土方计算" << "C=0.3 H=1.5 L=3 B=2 K=0.33" << "基坑挖土方" << 19.13355;
        QTest::newRow("soil conversion") << "土石方体积折算" << "天然=100" << "虚方体积" << 130.0;
        QTest::newRow("road corner") << "市政计算工具" << "R=10" << "每个转角的路口面积" << 21.46;
    }
    void calculatorsByName()
    {
        QFETCH(QString, kind);
        QFETCH(QString, input);
        QFETCH(QString, firstName);
        QFETCH(double, firstValue);
        QVERIFY(CalculatorCatalog::kinds().contains(kind));
        QVERIFY(!CalculatorCatalog::fields(kind).isEmpty());
        const ToolOutcome out = CalculatorCatalog::compute(kind, texts(input));
        QVERIFY2(out.ok(), qPrintable(out.problem));
        QCOMPARE(out.rows.first().name, firstName);
        QVERIFY2(near(out.values.first(), firstValue), qPrintable(ToolForm::show(out.values.first())));
    }

    void calculatorsRefuseByName()
    {
        QCOMPARE(CalculatorCatalog::compute(QStringLiteral("土石方体积折算"), texts("天然=1 虚方=2")).problem,
                 QStringLiteral("只能给出一种体积"));
        QCOMPARE(CalculatorCatalog::compute(QStringLiteral("市政计算工具"), texts("R=10 a=190")).problemField,
                 QStringLiteral("a"));
        QCOMPARE(CalculatorCatalog::compute(QStringLiteral("土方计算"), texts("C=0.3 H=1 Hs=2 L=3 B=2 K=0")).problemField,
                 QStringLiteral("Hs"));
    }

    void openingScheduleRoundTrip()
    {
        OpeningSchedule schedule;
        schedule.locations = {QStringLiteral("一层"), QStringLiteral("二层")};
        schedule.lines = {{QStringLiteral("M1"), QStringLiteral("门"), QStringLiteral("0.9"), QStringLiteral("2.1"), {"2", "3"}},
                          {QStringLiteral("C1"), QStringLiteral("窗"), QStringLiteral("1.5"), QStringLiteral("1.8"), {"4", ""}}};
        QCOMPARE(schedule.problem(), QString());
        const QVector<DraftRow> rows = schedule.rows();
        QCOMPARE(rows[0].formula, QStringLiteral("0.9*2.1*(2+3)[宽*高*(一层+二层)]"));
        QCOMPARE(rows[0].variable, QStringLiteral("M1"));
        QCOMPARE(rows[0].name, QStringLiteral("门"));
        QCOMPARE(rows[1].formula, QStringLiteral("1.5*1.8*(4+0)[宽*高*(一层+二层)]"));
        const QVector<OpeningSchedule::Total> totals = schedule.totals();
        QCOMPARE(totals.size(), 3); // 门, 窗, 合计
        QCOMPARE(totals[2].kind, QStringLiteral("合计"));
        QCOMPARE(totals[2].count, 9);
        QVERIFY(near(totals[2].area, 0.9 * 2.1 * 5 + 1.5 * 1.8 * 4));

        // In a draft: a chapter row, the block, a hand-edited row, then the rest of the draft.
        Sheet sheet(12, 8);
        sheet.setText(Col::Code, 1, QStringLiteral("*"));
        sheet.setText(Col::Name, 1, OpeningSchedule::chapterTitle());
        for (int i = 0; i < rows.size(); ++i) {
            sheet.setText(Col::Name, 2 + i, rows[i].name);
            sheet.setText(Col::Variable, 2 + i, rows[i].variable);
            sheet.setText(Col::Formula, 2 + i, rows[i].formula);
        }
        sheet.setText(Col::Name, 4, QStringLiteral("门"));
        sheet.setText(Col::Variable, 4, QStringLiteral("M2"));
        sheet.setText(Col::Formula, 4, QStringLiteral("0.9*2.1*3+1"));
        sheet.setText(Col::Name, 6, QStringLiteral("砖墙"));
        sheet.setText(Col::Formula, 6, QStringLiteral("10*3-M1-C1"));
        const OpeningBlock block = OpeningBlock::find(sheet);
        QCOMPARE(block.chapterRow, 1);
        QCOMPARE(block.endRow, 5); // the blank row 5 ends the block
        QCOMPARE(block.scheduleRows, (QVector<int>{2, 3}));
        QCOMPARE(block.foreignRows, QVector<int>{4});
        QCOMPARE(block.schedule.locations, schedule.locations);
        QCOMPARE(block.schedule.lines.size(), 2);
        QCOMPARE(block.schedule.lines[1].counts, (QStringList{"4", "0"}));
        QCOMPARE(block.schedule.rows()[0].formula, rows[0].formula);
    }

    void openingRowsReadBack_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<bool>("readable");
        QTest::newRow("as written") << "0.9*2.1*(2+3)[宽*高*(一层+二层)]" << true;
        QTest::newRow("as the sheet cleans it") << "0.9×2.1×(2+3)[宽×高×(一层+二层)]" << true;
        QTest::newRow("one location") << "1.5*1.8*(6)[宽*高*(外墙)]" << true;
        QTest::newRow("counts and names disagree") << "0.9*2.1*(2+3)[宽*高*(一层)]" << false;
        QTest::newRow("edited by hand") << "0.9*2.1*(2+3)+1[宽*高*(一层+二层)]" << false;
        QTest::newRow("no remark") << "0.9*2.1*5" << false;
    }
    void openingRowsReadBack()
    {
        QFETCH(QString, formula);
        QFETCH(bool, readable);
        OpeningType line;
        QStringList locations;
        QCOMPARE(OpeningSchedule::readRow(QStringLiteral("门"), QStringLiteral("M1"), formula, &line, &locations), readable);
    }

    void openingScheduleProblems()
    {
        OpeningSchedule s;
        s.locations = {QStringLiteral("一层")};
        s.lines = {{QStringLiteral("M1"), QStringLiteral("门"), QStringLiteral("0.9"), QStringLiteral("2.1"), {"1"}},
                   {QStringLiteral("m1"), QStringLiteral("门"), QStringLiteral("0.9"), QStringLiteral("2.1"), {"1"}}};
        QCOMPARE(s.problem(), QStringLiteral("第2行：编号m1重复"));
        s.lines[1].code = QStringLiteral("1C");
        QCOMPARE(s.problem(), QStringLiteral("第2行：编号应以字母开头，只含字母和数字"));
        s.lines[1].code = QStringLiteral("C1");
        s.lines[1].width = QStringLiteral("宽");
        QCOMPARE(s.problem(), QStringLiteral("第2行：宽应为大于0的数字"));
        s.lines[1].width = QStringLiteral("1.5");
        s.locations = {QStringLiteral("一层+二层")};
        QVERIFY(s.problem().startsWith(QStringLiteral("位置“一层+二层”")));
    }
};

CALVEX_TEST(DraftingToolsTest)
#include "DraftingToolsTest.moc"

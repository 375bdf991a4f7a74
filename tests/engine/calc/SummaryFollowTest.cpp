// Subtotal rows (SUB, SUN, SUJ) follow every committed change of a cell they read — a part or an item
// name cleared, an "&" typed, a unit, a formula that fails or is emptied, a row fed by a variable, a
// row duplicated — and show what a whole-sheet recalculation of the same sheet shows.
#include "support/TestRegistry.h"

#include "CalcFixture.h"
#include "engine/sheet/SheetEditing.h"

#include <QTest>
#include <functional>

using namespace calvex;
using calvex::test::CalcFixture;

namespace {

using Edit = std::function<void(CalcFixture &)>;

// The sheet's texts after a full recalculation of a copy of it.
QStringList recalculated(const Sheet &sheet)
{
    CalcFixture copy;
    copy.settings.errorInduct = 0;
    copy.s = sheet;
    copy.calc.FullRecalc();
    QStringList out;
    for (int r = 0; r < copy.s.rowCount(); ++r)
        for (int c = 0; c < copy.s.colCount(); ++c)
            out << copy.s.text(c, r);
    return out;
}

QStringList texts(const Sheet &sheet)
{
    QStringList out;
    for (int r = 0; r < sheet.rowCount(); ++r)
        for (int c = 0; c < sheet.colCount(); ++c)
            out << sheet.text(c, r);
    return out;
}

// Rows 1-5: a SUB block ended by "&" in 部位; rows 6-9: a SUN block ended by "&" in 项目名称;
// rows 10-13: a SUJ row over two rows without a name; row 15 defines a, which rows 2 and 17 use;
// row 16: a SUB over row 17.
void draft(CalcFixture &f)
{
    f.settings.errorInduct = 0;
    struct Row {
        int row;
        const char *name, *part, *variable, *formula, *unit;
    };
    const Row rows[] = {
        {1, "", "", "", "SUB", ""},
        {2, "墙", "一层", "", "a*2", "m3"},
        {3, "墙", "二层", "", "3", "m2"},
        {4, "板", "一层", "", "4", "m3"},
        {5, "", "&", "", "", ""},
        {6, "", "", "", "SUN", ""},
        {7, "墙", "", "", "5", "m2"},
        {8, "柱", "", "", "6", "m3"},
        {9, "&", "", "", "", ""},
        {10, "小计", "", "", "SUJ", ""},
        {11, "", "", "", "1.5", ""},
        {12, "", "", "", "2", ""},
        {13, "梁", "", "", "7", ""},
        {15, "", "", "a", "1", ""},
        {16, "", "", "", "SUB", ""},
        {17, "", "三层", "", "a*3", ""},
    };
    for (const Row &r : rows) {
        f.put(r.row, Col::Name, QString::fromUtf8(r.name));
        f.put(r.row, Col::Part, QString::fromUtf8(r.part));
        f.put(r.row, Col::Variable, QString::fromUtf8(r.variable));
        f.put(r.row, Col::Formula, QString::fromUtf8(r.formula));
        f.put(r.row, Col::Unit, QString::fromUtf8(r.unit));
    }
    f.calc.SettledRecalc(); // a is defined below row 2, which the SUB above reads
}

} // namespace

Q_DECLARE_METATYPE(Edit)

class SummaryFollowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theDraftAsLaidOut()
    {
        CalcFixture f;
        draft(f);
        QCOMPARE(f.formula(1), QStringLiteral("SUB\r\n一层=6\r\n二层=3"));
        QCOMPARE(f.s.text(Col::Unit, 1), QStringLiteral("\r\nm3\r\nm2"));
        QCOMPARE(f.formula(6), QStringLiteral("SUN\r\n墙=5\r\n柱=6"));
        QCOMPARE(f.quantity(10), QStringLiteral("3.5"));
        QCOMPARE(texts(f.s), recalculated(f.s));
    }

    void subtotalsFollowTheEdit_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("shows"); // the summary row's formula, or the SUJ row's quantity
        auto type = [](int row, int col, const char *text) {
            return Edit([=](CalcFixture &f) { f.type(row, col, QString::fromUtf8(text)); });
        };
        QTest::newRow("部位 cleared") << type(4, Col::Part, "") << 1 << "SUB\r\n一层=2\r\n二层=3";
        QTest::newRow("部位 changed") << type(3, Col::Part, "一层") << 1 << "SUB\r\n一层=9";
        QTest::newRow("& typed in 部位") << type(3, Col::Part, "&") << 1 << "SUB\r\n一层=2";
        QTest::newRow("& in 部位 removed") << type(5, Col::Part, "") << 1
                                           << "SUB\r\n一层=6\r\n二层=3\r\n名称汇总=";
        QTest::newRow("unit of a group's first row") << type(2, Col::Unit, "t") << 1 << "SUB\r\n一层=6\r\n二层=3";
        QTest::newRow("formula cleared") << type(2, Col::Formula, "") << 1 << "SUB\r\n一层=4\r\n二层=3";
        QTest::newRow("formula fails") << type(4, Col::Formula, "1/0") << 1 << "SUB\r\n一层=2\r\n二层=3";
        QTest::newRow("formula only a remark") << type(3, Col::Formula, "[说明]") << 1 << "SUB\r\n一层=6\r\n二层=";
        QTest::newRow("SUB typed inside the block") << type(3, Col::Formula, "SUB") << 1 << "SUB\r\n一层=2";
        QTest::newRow("项目名称 cleared") << type(8, Col::Name, "") << 6 << "SUN\r\n墙=5";
        QTest::newRow("& typed in 项目名称") << type(7, Col::Name, "&") << 6 << "SUN\r\n";
        QTest::newRow("item renamed") << type(8, Col::Name, "墙") << 6 << "SUN\r\n墙=11";
        QTest::newRow("& in 定额编号 under SUJ") << type(11, Col::Code, "&") << 10 << "2";
        QTest::newRow("name given to a SUJ row") << type(12, Col::Name, "x") << 10 << "1.5";
        QTest::newRow("SUJ row's detail fails") << type(12, Col::Formula, "(") << 10 << "1.5";
        // The cascade re-evaluates row 2 (it uses a); the SUB above row 2 then reads its new quantity.
        QTest::newRow("a row fed by a variable") << type(15, Col::Formula, "5") << 1 << "SUB\r\n一层=14\r\n二层=3";
        QTest::newRow("a row fed by a variable above the subtotal")
            << type(15, Col::Formula, "5") << 16 << "SUB\r\n三层=15";
        // Nearest first: the SUJ in row 3 takes row 4's change, then the SUB above reads the SUJ.
        QTest::newRow("SUJ inside a SUB block") << Edit([](CalcFixture &f) {
            f.type(4, Col::Name, QString());
            f.type(3, Col::Formula, QStringLiteral("SUJ"));
            f.type(4, Col::Formula, QStringLiteral("10"));
        }) << 1 << "SUB\r\n一层=12\r\n二层=10";
        QTest::newRow("row duplicated (F11)") << Edit([](CalcFixture &f) {
            f.s.setSelection({{1, 3, 11, 3}});
            SheetEditing::duplicateSelectedRows(f.s);
        }) << 1 << "SUB\r\n一层=6\r\n二层=6";
        QTest::newRow("unit filled down") << Edit([](CalcFixture &f) {
            f.settings.fillUnit = 1;
            f.type(3, Col::Unit, QStringLiteral("kg")); // 墙: rows 2, 3 and 7
        }) << 1 << "SUB\r\n一层=6\r\n二层=3";
    }
    void subtotalsFollowTheEdit()
    {
        QFETCH(Edit, edit);
        QFETCH(int, row);
        QFETCH(QString, shows);
        CalcFixture f;
        draft(f);
        edit(f);
        const bool suj = f.s.text(Col::Kind, row) == QLatin1String("SUJ");
        QCOMPARE(suj ? f.quantity(row) : f.formula(row), shows);
        QCOMPARE(texts(f.s), recalculated(f.s));
    }

    // The units of a summary row follow a unit typed below it, line by line.
    void unitLinesFollow()
    {
        CalcFixture f;
        draft(f);
        f.type(4, Col::Unit, QStringLiteral("t")); // not a group's first row: nothing shows it
        QCOMPARE(f.s.text(Col::Unit, 1), QStringLiteral("\r\nm3\r\nm2"));
        f.type(3, Col::Unit, QStringLiteral("kg"));
        QCOMPARE(f.s.text(Col::Unit, 1), QStringLiteral("\r\nm3\r\nkg"));
        f.type(8, Col::Unit, QStringLiteral("个"));
        QCOMPARE(f.s.text(Col::Unit, 6), QStringLiteral("\r\nm2\r\n个"));
    }

    // With RealTimeCalc 0 an edit evaluates its own row only, subtotals included: they wait for F9.
    void realTimeCalcOffLeavesThemToTheRecalculation()
    {
        CalcFixture f;
        draft(f);
        f.settings.realTimeCalc = 0;
        f.type(4, Col::Part, QString());
        f.type(12, Col::Formula, QStringLiteral("3"));
        QCOMPARE(f.formula(1), QStringLiteral("SUB\r\n一层=6\r\n二层=3"));
        QCOMPARE(f.quantity(10), QStringLiteral("3.5"));
        f.calc.FullRecalc();
        QCOMPARE(f.formula(1), QStringLiteral("SUB\r\n一层=2\r\n二层=3"));
        QCOMPARE(f.quantity(10), QStringLiteral("4.5"));
    }
};

CALVEX_TEST(SummaryFollowTest)
#include "SummaryFollowTest.moc"

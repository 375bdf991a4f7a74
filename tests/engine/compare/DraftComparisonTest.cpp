// 审核对比 and 工程汇总 over small drafts written out cell by cell.
#include "engine/compare/DraftComparison.h"
#include "engine/compare/ProjectSummary.h"
#include "engine/sheet/RowKinds.h"
#include "support/TestRegistry.h"

#include <QTest>

using namespace calvex;

namespace {
struct RowText {
    const char *code, *name, *part, *formula, *quantity, *unit, *kind;
};

Sheet draft(std::initializer_list<RowText> rows)
{
    Sheet s(12, int(rows.size()) + 1);
    int r = 1;
    for (const RowText &t : rows) {
        s.setText(Col::Code, r, QString::fromUtf8(t.code));
        s.setText(Col::Name, r, QString::fromUtf8(t.name));
        s.setText(Col::Part, r, QString::fromUtf8(t.part));
        s.setText(Col::Formula, r, QString::fromUtf8(t.formula));
        s.setText(Col::Quantity, r, QString::fromUtf8(t.quantity));
        s.setText(Col::Unit, r, QString::fromUtf8(t.unit));
        s.setText(Col::Kind, r, QString::fromUtf8(t.kind));
        ++r;
    }
    return s;
}

const Sheet kSent = draft({
    {"*", "土建", "", "", "", "", ""},
    {"", "砖墙", "一层", "1+1", "2", "m2", ""},
    {"", "砖墙", "二层", "3", "3", "m2", ""},
    {"", "", "", "SUB()", "5", "", "SUB"},
    {"", "抹灰", "一层", "5", "5", "m2", ""},
});
const Sheet kAudited = draft({
    {"*", "土建", "", "", "", "", ""},
    {"", "砖墙", "一层", "1+2", "3", "m2", ""},
    {"", "", "", "SUB()", "3", "", "SUB"},
    {"", "抹灰", "一层", "5", "5", "m2", ""},
    {"", "楼梯", "", "6", "6", "m2", ""},
});

QStringList column(const Sheet &grid, int col)
{
    QStringList out;
    for (int r = 1; r < grid.rowCount(); ++r)
        out << grid.text(col, r);
    return out;
}
} // namespace

class DraftComparisonTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void linesSideBySide()
    {
        const QVector<ComparisonLine> lines = DraftComparison::compare(kSent, kAudited);
        const Sheet grid = DraftComparison::lineGrid(lines, false);
        // Subtotal rows are left out; the chapter row is a line of its own.
        QCOMPARE(column(grid, 2), (QStringList{"土建", "砖墙", "砖墙", "抹灰", "楼梯"}));
        QCOMPARE(column(grid, DraftComparison::kStatusColumn), (QStringList{"相同", "修改", "删除", "相同", "新增"}));
        QCOMPARE(column(grid, 5), (QStringList{"", "1+1", "3", "5", ""}));
        QCOMPARE(column(grid, 7), (QStringList{"", "1+2", "", "5", "6"}));
        QCOMPARE(column(grid, 6), (QStringList{"", "2", "3", "5", ""}));
        QCOMPARE(column(grid, 8), (QStringList{"", "3", "", "5", "6"}));
        QCOMPARE(column(grid, 9), (QStringList{"", "1", "-3", "0", "6"}));
        QCOMPARE(lines[2].sentRow, 3);
        QCOMPARE(lines[2].auditedRow, -1);
        QCOMPARE(lines[4].auditedRow, 5);

        const Sheet onlyDiff = DraftComparison::lineGrid(lines, true);
        QCOMPARE(column(onlyDiff, DraftComparison::kStatusColumn), (QStringList{"修改", "删除", "新增"}));
        QCOMPARE(column(onlyDiff, 0), (QStringList{"1", "2", "3"}));
    }

    void perItemTotals()
    {
        const Sheet grid = DraftComparison::itemGrid(DraftComparison::byItem(DraftComparison::compare(kSent, kAudited)));
        QCOMPARE(column(grid, 2), (QStringList{"砖墙", "抹灰", "楼梯", "合计"}));
        QCOMPARE(column(grid, 4), (QStringList{"5", "5", "0", "10"}));
        QCOMPARE(column(grid, 5), (QStringList{"3", "5", "6", "14"}));
        QCOMPARE(column(grid, 6), (QStringList{"-2", "0", "6", "4"}));
        QCOMPARE(column(grid, 7), (QStringList{"-40.00%", "0.00%", "", "40.00%"}));
    }

    void aDraftComparedWithItselfIsAllSame()
    {
        for (const ComparisonLine &l : DraftComparison::compare(kSent, kSent))
            QCOMPARE(l.status, ComparisonStatus::Same);
        QVERIFY(DraftComparison::compare(Sheet(12, 1), Sheet(12, 3)).isEmpty());
    }

    // A quantity that differs with the same formula text (a variable changed elsewhere) is a change.
    void quantityAloneChanges()
    {
        const Sheet a = draft({{"", "砖墙", "", "Q1", "2", "m2", ""}});
        const Sheet b = draft({{"", "砖墙", "", "Q1", "2.5", "m2", ""}});
        QCOMPARE(DraftComparison::compare(a, b).first().status, ComparisonStatus::Changed);
    }

    void changedCharacters_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("head");
        QTest::addColumn<int>("tail");
        QTest::newRow("last figure") << "1+1" << "1+2" << 2 << 0;
        QTest::newRow("middle") << "3.6*2.8[外墙]" << "3.9*2.8[外墙]" << 2 << 8;
        QTest::newRow("inserted") << "2*3" << "2*(3+1)" << 2 << 0;
        QTest::newRow("repeated letters never overlap") << "aaa" << "aa" << 2 << 0;
        QTest::newRow("same") << "5" << "5" << 1 << 0;
    }
    void changedCharacters()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, head);
        QFETCH(int, tail);
        QCOMPARE(DraftComparison::sameEnds(a, b), std::make_pair(head, tail));
    }

    void projectSummaryByName()
    {
        const Sheet a = draft({{"", "砖墙", "一层", "2", "2", "m2", ""},
                               {"", "抹灰", "一层", "5", "5", "m2", ""},
                               {"", "砖墙", "二层", "3", "3", "m2", ""}});
        const Sheet b = draft({{"", "抹灰", "", "1", "1", "m2", ""}, {"", "楼梯", "", "4", "4", "m2", ""}});
        const Sheet grid = ProjectSummary::build({{QStringLiteral("土建.Fac"), &a}, {QStringLiteral("装饰.Fac"), &b}},
                                                 SummaryReports::Grouping::ByName);
        QCOMPARE(grid.text(5, 0), QStringLiteral("土建.Fac"));
        QCOMPARE(grid.text(6, 0), QStringLiteral("装饰.Fac"));
        QCOMPARE(grid.text(7, 0), QStringLiteral("合计"));
        // In the order the one-draft summaries give, the first draft's lines first.
        QCOMPARE(column(grid, 2), (QStringList{"抹灰", "砖墙", "楼梯"}));
        QCOMPARE(column(grid, 5), (QStringList{"5", "5", ""}));
        QCOMPARE(column(grid, 6), (QStringList{"1", "", "4"}));
        QCOMPARE(column(grid, 7), (QStringList{"6", "5", "4"}));
        QCOMPARE(ProjectSummary::sourceRows(a, SummaryReports::Grouping::ByName, QStringLiteral("砖墙")),
                 (QVector<int>{1, 3}));
    }
};

CALVEX_TEST(DraftComparisonTest)
#include "DraftComparisonTest.moc"

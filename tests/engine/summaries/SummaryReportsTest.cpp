// Classified summary, summary items, direct cost, auto filter and chapter index on small sheets.
#include "support/TestRegistry.h"

#include "engine/reports/AutoFilter.h"
#include "engine/reports/ChapterIndex.h"
#include "engine/reports/SummaryReports.h"
#include "engine/sheet/SheetHost.h"

#include <QTest>

using namespace calvex;
using namespace calvex::SummaryReports;

namespace {
// A 12-column sheet from rows of {code, name, part, formula, quantity, unit, price, total, kind}.
Sheet makeSheet(const QList<QStringList> &rows)
{
    Sheet s(12, int(rows.size()) + 1);
    const int cols[] = {1, 2, 3, 5, 6, 7, 8, 9, 11};
    for (int r = 0; r < rows.size(); ++r)
        for (int i = 0; i < rows[r].size() && i < 9; ++i)
            s.setText(cols[i], r + 1, rows[r][i]);
    return s;
}

QStringList column(const Sheet &report, int c)
{
    QStringList list;
    for (int r = 1; r < report.rowCount(); ++r)
        list << report.text(c, r);
    return list;
}
} // namespace

class SummaryReportsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void classifiedByName()
    {
        const Sheet s = makeSheet({
            {"1-1", "A", "一层", "", "2.5", "m3"},
            {"1-2", "B", "一层", "", "3", "m2"},
            {"", "a", "", "", "9", ""},                   // letter case makes another group
            {"1-3", "A", "二层", "", "1.25", "m"},        // last occurrence supplies code and unit
            {"", "A", "", "SUB", "", "", "", "", "SUB"},  // SUB rows are not collected
            {"", "Ａ", "", "", "1", ""},                  // full width is another group
            {"", "C", "", "", "0.12345", ""},
            {"", "C", "", "", "abc", ""},                 // not a number: 0
        });
        const Sheet report = classifiedSummary(s, Grouping::ByName);
        QCOMPARE(report.text(2, 0), QStringLiteral("项目名称"));
        QCOMPARE(column(report, 2), (QStringList{"B", "a", "A", "Ａ", "C"}));
        QCOMPARE(column(report, 5), (QStringList{"3", "9", "3.75", "1", "0.123"}));
        QCOMPARE(column(report, 1), (QStringList{"1-2", "", "1-3", "", ""}));
        QCOMPARE(column(report, 4), (QStringList{"m2", "", "m", "", ""}));
        QCOMPARE(column(report, 3), (QStringList{"", "", "", "", ""})); // part only by part
    }

    void classifiedByCodeAndPart()
    {
        const Sheet s = makeSheet({
            {"*", "第一章", "", "", "", ""},
            {"1-1", "墙", "一层", "", "2", "m3"},
            {"1-1", "墙", "二层", "", "3", "m3"},
            {"1-2", "SUJ行", "一层", "", "4", "", "", "", "SUJ"},
            {"", "小计", "一层", "SUB", "", "", "", "", "SUB"},
        });
        Sheet byCode = classifiedSummary(s, Grouping::ByCode);
        QCOMPARE(column(byCode, 1), (QStringList{"*", "1-1", "1-2"}));
        QCOMPARE(column(byCode, 5), (QStringList{"0", "5", "4"}));

        Sheet byPart = classifiedSummary(s, Grouping::ByPart);
        QCOMPARE(column(byPart, 3), (QStringList{"二层", "一层"})); // SUJ row collected, SUB row not
        QCOMPARE(column(byPart, 5), (QStringList{"3", "6"}));
        QCOMPARE(column(byPart, 2), (QStringList{"墙", "SUJ行"}));

        sortByName(byPart);
        QCOMPARE(column(byPart, 2), (QStringList{"SUJ行", "墙"}));
        QCOMPARE(column(byPart, 3), (QStringList{"一层", "二层"})); // whole rows move
    }

    void summaryItems()
    {
        const Sheet s = makeSheet({
            {"", "基础", "", "SUB\r\n一层=12.5\n二层=3\nx", "", "\nm3\nm3", "", "", "SUB"},
            {"", "空", "", "SUB", "", "", "", "", "SUB"},
            {"", "名称", "", "SUN\nA=1\na=2", "", "\nm", "", "", "SUN"},
            {"1-1", "统筹", "一层", "SUJ", "7", "t", "", "", "SUJ"},
        });
        Sheet sub = SummaryReports::summaryItems(s, SubtotalKind::SUB);
        QCOMPARE(column(sub, 1), (QStringList{"!", "", "", "", "!"}));
        QCOMPARE(column(sub, 2), (QStringList{"基础", "一层", "二层", "", "空"}));
        QCOMPARE(column(sub, 4), (QStringList{"", "m3", "m3", "", ""}));
        QCOMPARE(column(sub, 5), (QStringList{"", "12.5", "3", "", ""}));

        Sheet sun = SummaryReports::summaryItems(s, SubtotalKind::SUN);
        QCOMPARE(column(sun, 5), (QStringList{"", "1", "1"})); // names compared without letter case
        QCOMPARE(column(sun, 4), (QStringList{"", "m", ""}));

        Sheet suj = SummaryReports::summaryItems(s, SubtotalKind::SUJ);
        QCOMPARE(suj.rowCount(), 2);
        QCOMPARE(column(suj, 3), QStringList{"一层"});
        QCOMPARE(column(suj, 5), QStringList{"7"});
    }

    void directCost()
    {
        const Sheet s = makeSheet({
            {"*", "第一章", "", "", "", "", "", ""},
            {"1-1", "墙", "", "", "2", "m3", "10", "0.004"},
            {"1-2", "板", "", "", "3", "m2", "5", "0.004"},
            {"*", "带价章节", "", "", "", "", "", "99"}, // listed, never totalled
            {"1-3", "", "", "", "", "", "", "100"},       // pruned: no name and no quantity
            {"", "无价", "", "", "1", "", "", ""},        // not priced: skipped
            {"1-4", "柱", "", "", "1", "", "", "0.004"},
            {"1-5", "梁", "", "", "1", "", "", "n/a"},
        });
        const DirectCost dc = SummaryReports::directCost(s);
        QCOMPARE(column(dc.report, 2), (QStringList{"第一章", "墙", "板", "带价章节", "柱", "梁", "合   计"}));
        QCOMPARE(dc.report.text(6, dc.report.rowCount() - 1), QStringLiteral("0.00")); // rounded each time
        QCOMPARE(dc.unreadableRows, QList<int>{8});
        QCOMPARE(dc.report.text(5, 2), QStringLiteral("10"));

        const DirectCost empty = SummaryReports::directCost(Sheet(12, 3));
        QCOMPARE(column(empty.report, 6), QStringList{"0.00"});
    }

    void autoFilter()
    {
        Sheet s = makeSheet({{"", "墙"}, {"", "Wall"}, {"", "wall"}, {"", ""}, {"", "板"}});
        QCOMPARE(AutoFilter::values(s, 2).size(), 4); // (全部显示), 墙, Wall (once), 板
        QCOMPARE(AutoFilter::values(s, 3), QStringList{"(全部显示)"});

        RecordingHost host;
        QVERIFY(!AutoFilter::apply(s, 2, QStringLiteral("  "), &host));
        QCOMPARE(host.messages, QStringList{"请先选择“筛选内容”"});

        QVERIFY(AutoFilter::apply(s, 2, QStringLiteral("wall"), &host));
        QList<bool> hidden;
        for (int r = 1; r < s.rowCount(); ++r)
            hidden << s.rowHidden(r);
        QCOMPARE(hidden, (QList<bool>{true, true, false, true, true}));
        QVERIFY(!s.rowHidden(0));

        AutoFilter::apply(s, 2, QStringLiteral("wall "), &host); // trailing blank matches nothing
        for (int r = 1; r < s.rowCount(); ++r)
            QVERIFY(s.rowHidden(r));
        AutoFilter::showAll(s, &host);
        for (int r = 1; r < s.rowCount(); ++r)
            QVERIFY(!s.rowHidden(r));
    }

    void chapterIndex()
    {
        const Sheet s = makeSheet({
            {"*", "第一章"},
            {"", "A", "", "SUB", "", "", "", "", "SUB"},
            {"*", ""},
            {"", "B", "", "SUB", "", "", "", "", "SUB"},
            {"", "A", "", "SUB", "", "", "", "", "SUB"},
        });
        QCOMPARE(ChapterIndex::entries(s, ChapterIndex::Kind::Chapters), QStringList{"第一章"});
        QCOMPARE(ChapterIndex::entries(s, ChapterIndex::Kind::SUB), (QStringList{"A", "B", "A"}));
        QCOMPARE(ChapterIndex::rowOf(s, ChapterIndex::Kind::SUB, QStringLiteral("A")), 2);
        QCOMPARE(ChapterIndex::rowOf(s, ChapterIndex::Kind::SUB, QStringLiteral("B")), 4);
        QCOMPARE(ChapterIndex::rowOf(s, ChapterIndex::Kind::SUN, QStringLiteral("A")), -1);
    }
};

CALVEX_TEST(SummaryReportsTest)
#include "SummaryReportsTest.moc"

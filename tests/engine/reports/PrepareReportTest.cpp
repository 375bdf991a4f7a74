// PrepareReport: the print copy of a sheet rewritten by the print options, the selected-rows variant,
// the print range, row heights and font, status and progress; the print colours and report format.
#include "support/TestRegistry.h"

#include "engine/config/ReportFormat.h"
#include "engine/config/Settings.h"
#include "engine/reports/ApplyReportFormat.h"
#include "engine/reports/PrepareReport.h"
#include "engine/reports/ReportColors.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetDocument.h"
#include "engine/sheet/SheetHost.h"

#include <QTest>

#include <algorithm>

using namespace calvex;

namespace {

// Separator between the lines of a multi-line formula or unit cell; summaryRow joins lines with
// it, and bodyRows turns it into "/" so a whole row fits one comparison string.
const QString kCrLf = QStringLiteral("\r\n");

// Records status texts and progress calls in order.
class TraceHost : public RecordingHost {
public:
    // Forwards to RecordingHost first so its own record still happens, then appends to trace so
    // statusAndProgress can check status texts and progress calls in one ordered list.
    void status(int panel, const QString &text) override
    {
        RecordingHost::status(panel, text);
        trace << QStringLiteral("status %1 %2").arg(panel).arg(text);
    }
    // Records the maximum it is given; statusAndProgress expects 50 for the sample, the template's
    // row count rather than the four rows laid out.
    void progressBegin(int maximum) override { trace << QStringLiteral("begin %1").arg(maximum); }
    void progressEnd() override { trace << QStringLiteral("end"); }
    QStringList trace;
};

// One row's texts in the order layOut writes them; an empty kind makes an ordinary row, while the
// tests put "SUB", "SUN" or "SUJ" in kind for summary rows.
struct Line {
    QString code, name, part, formula, unit, kind;
};

// A new sheet (50 data rows, more when more are given) with the given rows from row 1 on; cells laid
// out without evaluation.
void layOut(SheetDocument &doc, const QList<Line> &rows)
{
    // The template brings the header in row 0, whose texts later tests read back, for example
    // "计算公式" and "项目名称".
    doc.applyNewSheetTemplate();
    Sheet &s = doc.sheet();
    s.beginUpdate();
    // Grows only when the rows do not fit below the header: n rows need n + 1 rows counting row 0.
    // With 151 rows and a template of 51, the count becomes 152.
    if (s.rowCount() <= rows.size())
        s.setRowCount(int(rows.size()) + 1);
    for (int i = 0; i < rows.size(); ++i) {
        const Line &r = rows[i];
        s.setText(Col::Code, i + 1, r.code);
        s.setText(Col::Name, i + 1, r.name);
        s.setText(Col::Part, i + 1, r.part);
        s.setText(Col::Formula, i + 1, r.formula);
        s.setText(Col::Unit, i + 1, r.unit);
        s.setText(Col::Kind, i + 1, r.kind);
    }
    s.endUpdate();
}

// The print range's body rows as "code|name|part|formula|unit" (line breaks shown as "/").
QStringList bodyRows(const Sheet &g, const PreparedReport &rep)
{
    QStringList out;
    // Starts at 1 to skip the header and stops at lastRow, so a report with lastRow 0 gives an
    // empty list.
    for (int r = 1; r <= rep.lastRow; ++r) {
        QStringList cells;
        for (int c : {Col::Code, Col::Name, Col::Part, Col::Formula, Col::Unit})
            cells << QString(g.text(c, r)).replace(kCrLf, QStringLiteral("/"));
        out << cells.join(u'|');
    }
    return out;
}

// A summary row of `kind` whose formula has `lines` lines: the word, then "k1=1" ... with units.
Line summaryRow(const QString &kind, int lines)
{
    // Units starts with one empty entry for the line that holds only the kind word, so formula
    // line i and unit line i stay paired: lines = 3 gives "SUB\r\nk1=1\r\nk2=2" and
    // "\r\nu1\r\nu2".
    QStringList formula{kind}, units{QString()};
    for (int i = 1; i < lines; ++i) {
        formula << QStringLiteral("k%1=%1").arg(i);
        units << QStringLiteral("u%1").arg(i);
    }
    // The part text differs by kind; split rows are expected to carry it back with the kind in
    // brackets, such as "部位汇总(SUB)".
    return {QString(), QStringLiteral("汇总"), kind == QLatin1String("SUB") ? QStringLiteral("部位汇总") : QStringLiteral("名称汇总"),
            formula.join(kCrLf), units.join(kCrLf), kind};
}

// The sample: an ordinary row with a code, one without, a SUB row and a SUN row with a code.
QList<Line> sample()
{
    // The summary rows follow summaryRow's shape: the kind word on the first formula line, then
    // one line per item with a matching unit line.
    return {
        {QStringLiteral("1-1"), QStringLiteral("墙"), QStringLiteral("一层"), QStringLiteral("2*3"), QStringLiteral("m3"), {}},
        {QString(), QStringLiteral("板"), QStringLiteral("二层"), QStringLiteral("4/2"), QStringLiteral("m2"), {}},
        {QString(), QStringLiteral("小计"), QStringLiteral("部位汇总"), QStringLiteral("SUB\r\n一层=6\r\n二层=2"), QStringLiteral("\r\nm3\r\nm2"), QStringLiteral("SUB")},
        {QStringLiteral("2-1"), QStringLiteral("合计"), QStringLiteral("名称汇总"), QStringLiteral("SUN\r\n墙=6"), QStringLiteral("\r\nm3"), QStringLiteral("SUN")},
    };
}

} // namespace

class PrepareReportTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Outside brackets "*" prints as "×" and "/" as "÷"; text in [...] stays as typed, an unclosed
    // "[" protects the rest of the formula, and a lone "]" protects nothing.
    void printRepFormula_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("printed");
        QTest::newRow("remark kept") << "3*4/2[长*宽]" << "3×4÷2[长*宽]";
        QTest::newRow("two remarks") << "a/b[x/y]*2[c*d]/3" << "a÷b[x/y]×2[c*d]÷3";
        QTest::newRow("open remark to the end") << "2*3[长*宽" << "2×3[长*宽";
        QTest::newRow("closing bracket alone") << "2*3]*4" << "2×3]×4";
        QTest::newRow("nothing to change") << "1+2" << "1+2";
    }
    void printRepFormula()
    {
        QFETCH(QString, formula);
        QFETCH(QString, printed);
        // Qualified so the free function is called; unqualified, lookup inside the class would
        // find this slot of the same name.
        QCOMPARE(calvex::printRepFormula(formula), printed);
    }

    // The print options on the sample sheet.
    void options_data()
    {
        QTest::addColumn<int>("printRep");
        QTest::addColumn<int>("printDeh");
        QTest::addColumn<int>("printSUB");
        QTest::addColumn<int>("splitRow");
        QTest::addColumn<QStringList>("rows");
        const QString r1 = QStringLiteral("1-1|墙|一层|2*3|m3");
        const QString r2 = QStringLiteral("|板|二层|4/2|m2");
        const QString r3 = QStringLiteral("|小计|部位汇总|SUB/一层=6/二层=2|/m3/m2");
        const QString r4 = QStringLiteral("2-1|合计|名称汇总|SUN/墙=6|/m3");
        // With every option at 0 all four sample rows print exactly as laid out.
        QTest::newRow("defaults") << 0 << 0 << 0 << 0 << QStringList{r1, r2, r3, r4};
        QTest::newRow("PrintRep") << 1 << 0 << 0 << 0
                                  << QStringList{QStringLiteral("1-1|墙|一层|2×3|m3"), QStringLiteral("|板|二层|4÷2|m2"), r3, r4};
        // Rows 2 and 3 have no code, so PrintDeh keeps rows 1 and 4; PrintSUB 1 keeps only
        // summaries, -1 only ordinary rows, and both filters together leave row 4.
        QTest::newRow("PrintDeh") << 0 << 1 << 0 << 0 << QStringList{r1, r4};
        QTest::newRow("PrintSUB 1") << 0 << 0 << 1 << 0 << QStringList{r3, r4};
        QTest::newRow("PrintSUB -1") << 0 << 0 << -1 << 0 << QStringList{r1, r2};
        QTest::newRow("PrintDeh and PrintSUB 1") << 0 << 1 << 1 << 0 << QStringList{r4};
        // Each summary becomes one row per line after the kind word, coded "!", its part suffixed
        // with the kind and its unit taken from the same line; a SUB with three lines gives two
        // rows.
        QTest::newRow("split every summary") << 0 << 0 << 0 << 1
                                             << QStringList{r1, r2, QStringLiteral("!|小计|部位汇总(SUB)|一层=6|m3"),
                                                            QStringLiteral("!|小计|部位汇总(SUB)|二层=2|m2"),
                                                            QStringLiteral("!|合计|名称汇总(SUN)|墙=6|m3")};
    }
    void options()
    {
        QFETCH(int, printRep);
        QFETCH(int, printDeh);
        QFETCH(int, printSUB);
        QFETCH(int, splitRow);
        QFETCH(QStringList, rows);
        SheetDocument doc;
        layOut(doc, sample());
        Settings settings;
        settings.printRep = printRep;
        settings.printDeh = printDeh;
        settings.printSUB = printSUB;
        settings.printSUBSplitRow = splitRow;
        // A copy of the source taken before the call, so the loop below can show that
        // PrepareReport writes only into grid.
        Sheet before = doc.sheet();
        Sheet grid;
        // No host is given, so nothing receives status or progress calls.
        const PreparedReport rep = PrepareReport(doc.sheet(), grid, settings, nullptr);
        QVERIFY2(rep.copied, qPrintable(rep.message));
        QCOMPARE(bodyRows(grid, rep), rows);
        QVERIFY(rep.printable());
        // The sheet itself is left as it was.
        for (int r = 0; r < before.rowCount(); ++r)
            for (int c = 0; c < before.colCount(); ++c)
                QCOMPARE(doc.sheet().text(c, r), before.text(c, r));
    }

    // Rows 2 and 3 lack codes and so does every empty template row after row 5; PrintDeh removes
    // them all, leaving the header and three rows, hence rowCount 4.
    void deletionsWithMergedCells()
    {
        // Merged cells take the sheet's own row deletion; the rows kept are the same.
        SheetDocument doc;
        QList<Line> rows = sample();
        rows << Line{QStringLiteral("9-9"), QStringLiteral("末"), {}, QStringLiteral("1"), {}, {}};
        layOut(doc, rows);
        // The merge over rows 5 and 6 spans a kept row and a removed one; the merge over rows 2
        // and 3 covers only removed rows.
        doc.sheet().addMerge({Col::Remark, 5, Col::Remark, 6});
        doc.sheet().addMerge({Col::Remark, 2, Col::Remark, 3});
        Settings settings;
        settings.printDeh = 1;
        Sheet grid;
        const PreparedReport rep = PrepareReport(doc.sheet(), grid, settings, nullptr);
        QCOMPARE(bodyRows(grid, rep), (QStringList{QStringLiteral("1-1|墙|一层|2*3|m3"), QStringLiteral("2-1|合计|名称汇总|SUN/墙=6|/m3"),
                                                   QStringLiteral("9-9|末||1|")}));
        QCOMPARE(grid.rowCount(), 4);
    }

    // The only row has no code, so PrintDeh removes every body row: lastRow is 0 and the report is
    // not printable.
    void nothingPrintableWithoutCodes()
    {
        SheetDocument doc;
        layOut(doc, {{QString(), QStringLiteral("墙"), {}, QStringLiteral("1+1"), {}, {}}});
        Settings settings;
        settings.printDeh = 1;
        Sheet grid;
        const PreparedReport rep = PrepareReport(doc.sheet(), grid, settings, nullptr);
        QCOMPARE(rep.lastRow, 0);
        QVERIFY(!rep.printable());
        QCOMPARE(grid.text(Col::Formula, 0), QStringLiteral("计算公式")); // the header row stays
    }

    // Long summary rows are split, short ones only when forced.
    void splitThresholds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("splitRow");
        QTest::addColumn<int>("printedRows");
        // A SUB splits when it has more than 31 lines and a SUN when it has more than 21, the same
        // thresholds the expected count in manySplits uses. A split prints lines - 1 rows because
        // the kind-word line is dropped: 40 lines give 39.
        QTest::newRow("SUB 40 lines") << "SUB" << 40 << 0 << 39;
        QTest::newRow("SUB 32 lines") << "SUB" << 32 << 0 << 31;
        QTest::newRow("SUB 31 lines") << "SUB" << 31 << 0 << 1;
        QTest::newRow("SUB 10 lines") << "SUB" << 10 << 0 << 1;
        QTest::newRow("SUB 10 lines forced") << "SUB" << 10 << 1 << 9;
        QTest::newRow("SUN 22 lines") << "SUN" << 22 << 0 << 21;
        QTest::newRow("SUN 21 lines") << "SUN" << 21 << 0 << 1;
        QTest::newRow("SUN 5 lines forced") << "SUN" << 5 << 1 << 4;
    }
    void splitThresholds()
    {
        QFETCH(QString, kind);
        QFETCH(int, lines);
        QFETCH(int, splitRow);
        QFETCH(int, printedRows);
        SheetDocument doc;
        const Line after{QStringLiteral("3-1"), QStringLiteral("后"), QStringLiteral("三层"), QStringLiteral("1"), {}, {}};
        layOut(doc, {summaryRow(kind, lines), after});
        Settings settings;
        settings.printSUBSplitRow = splitRow;
        Sheet grid;
        const PreparedReport rep = PrepareReport(doc.sheet(), grid, settings, nullptr);
        // lastRow counts the printed summary rows plus the single row that follows them.
        QCOMPARE(rep.lastRow, printedRows + 1);
        QCOMPARE(grid.text(Col::Code, rep.lastRow), QStringLiteral("3-1")); // the row after follows
        if (printedRows == 1) {
            // An unsplit summary keeps its formula cell unchanged, line breaks included.
            QCOMPARE(grid.text(Col::Formula, 1), doc.sheet().text(Col::Formula, 1));
            return;
        }
        const QString part = kind == QLatin1String("SUB") ? QStringLiteral("部位汇总(SUB)") : QStringLiteral("名称汇总(SUN)");
        for (int i = 1; i <= printedRows; ++i) {
            QCOMPARE(grid.text(Col::Code, i), QStringLiteral("!"));
            QCOMPARE(grid.text(Col::Part, i), part);
            QCOMPARE(grid.text(Col::Name, i), QStringLiteral("汇总"));
            QCOMPARE(grid.text(Col::Formula, i), QStringLiteral("k%1=%1").arg(i));
            QCOMPARE(grid.text(Col::Unit, i), QStringLiteral("u%1").arg(i));
        }
    }

    // Many summaries of one to forty lines among ordinary rows: split in one pass, or one at a time
    // where merged cells must move with the rows, the printed rows are the same.
    void manySplitsWithAndWithoutMergedCells_data()
    {
        QTest::addColumn<int>("splitRow");
        QTest::newRow("long summaries") << 0;
        QTest::newRow("every summary") << 1;
    }
    void manySplitsWithAndWithoutMergedCells()
    {
        QFETCH(int, splitRow);
        QList<Line> rows;
        int expected = 0;
        // Summaries fall on every third row, alternating SUN and SUB, so each count pairs with one
        // kind: 1 SUN, 2 SUB, 5 SUN, 33 SUB, 23 SUN, 40 SUB. Only 33, 23 and 40 exceed their
        // thresholds.
        const int lineCounts[] = {1, 2, 5, 33, 23, 40};
        for (int i = 0; i < 150; ++i) {
            // Two of every three rows are ordinary, giving 100 ordinary rows and 50 summaries.
            if (i % 3) {
                rows << Line{QStringLiteral("1-%1").arg(i), QStringLiteral("项%1").arg(i), QStringLiteral("一层"),
                             QStringLiteral("%1*2").arg(i), QStringLiteral("m3"), {}};
                ++expected;
                continue;
            }
            const QString kind = i % 2 ? QStringLiteral("SUB") : QStringLiteral("SUN");
            const int lines = lineCounts[(i / 3) % 6];
            rows << summaryRow(kind, lines);
            const bool split = splitRow == 1 || lines > (kind == QLatin1String("SUB") ? 31 : 21);
            // An unsplit summary counts as one row; a forced split of a one-line summary adds
            // lines - 1 = 0, so the test expects no row printed for it.
            expected += split ? lines - 1 : 1;
        }
        rows << Line{QStringLiteral("9-9"), QStringLiteral("末"), {}, QStringLiteral("1"), {}, {}};
        ++expected;
        Settings settings;
        settings.printSUBSplitRow = splitRow;

        SheetDocument plain;
        layOut(plain, rows);
        Sheet grid;
        const PreparedReport rep = PrepareReport(plain.sheet(), grid, settings, nullptr);
        const QStringList printed = bodyRows(grid, rep);
        QCOMPARE(printed.size(), expected);
        QCOMPARE(printed.last(), QStringLiteral("9-9|末||1|"));
        // After the splits, no spare rows remain beyond the print range.
        QCOMPARE(grid.rowCount(), rep.lastRow + 1);

        SheetDocument merged;
        layOut(merged, rows);
        merged.sheet().addMerge({Col::Name, 0, Col::Part, 0}); // in the title row, away from the summaries
        Sheet mergedGrid;
        const PreparedReport mergedRep = PrepareReport(merged.sheet(), mergedGrid, settings, nullptr);
        QCOMPARE(printed, bodyRows(mergedGrid, mergedRep));
        // Row heights must also come out the same on both paths, not only the texts.
        for (int r = 0; r < grid.rowCount(); ++r)
            QCOMPARE(grid.rowHeight(r), mergedGrid.rowHeight(r));
    }

    // Merged cells below a split summary move down with their rows; one above stays where it is.
    void mergedCellsBelowASplitSummaryMoveWithTheirRows()
    {
        SheetDocument doc;
        const Line after{QStringLiteral("3-1"), QStringLiteral("后"), QStringLiteral("三层"), QStringLiteral("1"), {}, {}};
        const Line last{QStringLiteral("3-2"), QStringLiteral("末"), QStringLiteral("三层"), QStringLiteral("2"), {}, {}};
        // Rows: 1 ordinary, 2 a five-line SUB, 3 to 5 ordinary. The split turns row 2 into rows 2
        // to 5, so old rows 3, 4 and 5 become 6, 7 and 8.
        layOut(doc, {after, summaryRow(QStringLiteral("SUB"), 5), after, last, last});
        Sheet &s = doc.sheet();
        s.setText(Col::Remark, 1, QStringLiteral("上"));
        s.setText(Col::Remark, 3, QStringLiteral("并"));
        s.setText(Col::Remark, 5, QStringLiteral("下"));
        s.addMerge({Col::Name, 1, Col::Part, 1});         // above the summary
        s.addMerge({Col::Remark, 3, Col::Remark, 4});     // the two rows after the summary
        s.addMerge({Col::Name, 5, Col::Part, 5});         // across columns, further down
        Settings settings;
        settings.printSUBSplitRow = 1; // the summary of 5 lines gives 4 rows: 3 more
        Sheet grid;
        const PreparedReport rep = PrepareReport(s, grid, settings, nullptr);
        // Old row 3 moved down by the 3 extra rows, bringing its remark along.
        QCOMPARE(grid.text(Col::Code, 6), QStringLiteral("3-1"));
        QCOMPARE(grid.text(Col::Remark, 6), QStringLiteral("并"));
        QCOMPARE(grid.text(Col::Remark, 8), QStringLiteral("下"));
        QList<CellRange> merges(grid.mergedRanges().begin(), grid.mergedRanges().end());
        // Sorted by top row so the comparison does not depend on the order mergedRanges returns.
        std::sort(merges.begin(), merges.end(), [](const CellRange &a, const CellRange &b) { return a.top < b.top; });
        // The merge on row 1 stays put; the Remark merge over rows 3 to 4 becomes 6 to 7, and the
        // row 5 merge becomes row 8.
        QCOMPARE(merges, (QList<CellRange>{{Col::Name, 1, Col::Part, 1}, {Col::Remark, 6, Col::Remark, 7},
                                           {Col::Name, 8, Col::Part, 8}}));
        QCOMPARE(rep.lastRow, 8);
    }

    void splitLinesNamedLikeSummariesStay()
    {
        // A part called "SUB..." makes a line holding "SUB"; it is a line of the summary, not a summary.
        SheetDocument doc;
        // The second formula line begins with "SUB" because its part is named "SUB层"; only the
        // first line, holding just the kind word, may be dropped.
        layOut(doc, {{QString(), QStringLiteral("小计"), QStringLiteral("部位汇总"), QStringLiteral("SUB\r\nSUB层=5\r\n二层=2"),
                      QStringLiteral("\r\nm3\r\nm2"), QStringLiteral("SUB")}});
        Settings settings;
        settings.printSUBSplitRow = 1;
        Sheet grid;
        const PreparedReport rep = PrepareReport(doc.sheet(), grid, settings, nullptr);
        QCOMPARE(bodyRows(grid, rep), (QStringList{QStringLiteral("!|小计|部位汇总(SUB)|SUB层=5|m3"),
                                                   QStringLiteral("!|小计|部位汇总(SUB)|二层=2|m2")}));
    }

    void selectedRows_data()
    {
        QTest::addColumn<int>("printDeh");
        QTest::addColumn<int>("printSUB");
        QTest::newRow("defaults") << 0 << 0;
        QTest::newRow("PrintDeh") << 1 << 0;
        QTest::newRow("PrintSUB 1") << 0 << 1;
        QTest::newRow("PrintSUB -1") << 0 << -1;
    }
    // Rows 5 to 8 include rows without codes and a SUB row, yet every case expects all four: the
    // filters leave this variant's output unchanged.
    void selectedRows()
    {
        QFETCH(int, printDeh);
        QFETCH(int, printSUB);
        QList<Line> rows;
        for (int i = 1; i <= 12; ++i)
            rows << Line{i % 2 ? QStringLiteral("1-%1").arg(i) : QString(), QStringLiteral("项%1").arg(i), {},
                        QStringLiteral("%1*2").arg(i), {}, i == 6 ? QStringLiteral("SUB") : QString()};
        SheetDocument doc;
        layOut(doc, rows);
        Settings settings;
        settings.printDeh = printDeh;
        settings.printSUB = printSUB;
        Sheet grid;
        // Rows 5 through 8 become rows 1 to 4 of the copy, under the template header in row 0.
        const PreparedReport rep = PrepareReportRows(doc.sheet(), 5, 8, grid, settings, nullptr);
        QCOMPARE(rep.lastRow, 4);
        QCOMPARE(grid.text(Col::Name, 0), QStringLiteral("项目名称"));
        for (int i = 1; i <= 4; ++i)
            QCOMPARE(grid.text(Col::Name, i), QStringLiteral("项%1").arg(i + 4));
    }

    void printRangeEndsAtLastNonEmptyRow()
    {
        SheetDocument doc;
        // Row 1 has a code and row 4 only a unit; rows 2 and 3 are empty.
        layOut(doc, {{QStringLiteral("1"), {}, {}, {}, {}, {}}, {}, {QString(), {}, {}, {}, {}, {}},
                     {QString(), {}, {}, {}, QStringLiteral("m"), {}}});
        doc.sheet().setCellColor(Col::Quantity, 10, 0x0000FFFF); // a colour alone is no content
        Sheet grid;
        const PreparedReport rep = PrepareReport(doc.sheet(), grid, Settings{}, nullptr);
        // Row 10 carries only a colour, so the range still ends at row 4.
        QCOMPARE(rep.lastRow, 4); // empty rows in between stay
        // With no options set no rows are removed, so the copy keeps the source's row count.
        QCOMPARE(grid.rowCount(), doc.sheet().rowCount());
    }

    void rowHeightsFontAndCopy_data()
    {
        QTest::addColumn<int>("rowHigh");
        QTest::addColumn<int>("header");
        QTest::addColumn<int>("body");
        // At 19 the header and body heights differ from the setting, while 25 and 15 are used as
        // given for both.
        QTest::newRow("default 19") << 19 << 23 << 21;
        QTest::newRow("25") << 25 << 25 << 25;
        QTest::newRow("15") << 15 << 15 << 15;
    }
    void rowHeightsFontAndCopy()
    {
        QFETCH(int, rowHigh);
        QFETCH(int, header);
        QFETCH(int, body);
        SheetDocument doc;
        layOut(doc, sample());
        doc.sheet().setColWidth(Col::Formula, 333);
        doc.sheet().setColHidden(Col::Remark, true);
        Settings settings;
        settings.rowHigh = rowHigh;
        settings.fontName = QStringLiteral("黑体");
        settings.fontSize = 12;
        Sheet grid;
        const PreparedReport rep = PrepareReport(doc.sheet(), grid, settings, nullptr);
        QCOMPARE(grid.rowHeight(0), header);
        for (int r = 1; r <= rep.lastRow; ++r)
            QCOMPARE(grid.rowHeight(r), body);
        QCOMPARE(grid.defaultStyle().fontName, QStringLiteral("黑体"));
        // The expected heights are the point sizes times 4/3, negated: 12 gives -16 here, and 10.5
        // gives -14 in reportFormat.
        QCOMPARE(grid.defaultStyle().fontHeight, -16);
        // Widths, hidden columns and the header string come with the copy.
        QCOMPARE(grid.colWidth(Col::Formula), 333);
        // Remark is hidden because the source hid it; the other three are expected hidden in the
        // copy as well.
        for (int c : {int(Col::UnitPrice), int(Col::TotalPrice), int(Col::Kind), int(Col::Remark)})
            QVERIFY(grid.colHidden(c));
        // Row 0's text in the Kind column is compared verbatim against the template's header
        // string.
        QCOMPARE(grid.text(Col::Kind, 0), QStringLiteral("|||工程量计算表|0|0|0|0.######"));
    }

    void statusAndProgress()
    {
        SheetDocument doc;
        layOut(doc, sample());
        Settings settings;
        settings.printRep = 1;
        TraceHost host;
        Sheet grid;
        PrepareReport(doc.sheet(), grid, settings, &host);
        // The status is set before progress begins and cleared with an empty text after progress
        // ends, in that order.
        QCOMPARE(host.trace, (QStringList{QStringLiteral("status 1 正在准备报表"), QStringLiteral("begin 50"),
                                          QStringLiteral("end"), QStringLiteral("status 1 ")}));
        // The copy must not be left inside an update bracket once preparation returns.
        QVERIFY(!grid.isUpdating());
    }

    void printColors_data()
    {
        QTest::addColumn<QString>("printColor");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<quint32>("expected");
        const Settings s;
        const quint32 own = 0x00123456;
        // With PrintColor "0" every cell reports the window colour whatever it holds.
        QTest::newRow("PrintColor 0") << "0" << 2 << 1 << quint32(WinColor::Window);
        QTest::newRow("own colour kept") << "1" << 2 << 1 << own;
        // Columns 4 and 6 print white even though row 1 gave them the same own colour that column
        // 2 keeps.
        QTest::newRow("variable cell white") << "1" << 4 << 1 << quint32(WinColor::Window);
        QTest::newRow("quantity cell white") << "1" << 6 << 1 << quint32(WinColor::Window);
        QTest::newRow("chapter row") << "1" << 2 << 2 << s.colorChapter;
        QTest::newRow("chapter row, quantity") << "1" << 6 << 2 << s.colorChapter;
        // A chapter row colours its cells but not column 0.
        QTest::newRow("chapter row, row number") << "1" << 0 << 2 << quint32(WinColor::Window);
        QTest::newRow("! row") << "1" << 3 << 3 << s.colorSUB;
        QTest::newRow("SUN row") << "1" << 5 << 4 << s.colorSUN;
        // Row 5 has both a "*" code and the SUJ kind; the SUJ colour is expected.
        QTest::newRow("chapter with SUJ: SUJ wins") << "1" << 5 << 5 << s.colorSUJ;
        QTest::newRow("SUN row, PrintColor 0") << "0" << 5 << 4 << quint32(WinColor::Window);
    }
    void printColors()
    {
        QFETCH(QString, printColor);
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(quint32, expected);
        SheetDocument doc;
        // Row 1 empty, row 2 coded "*", row 3 coded "!", row 4 of kind SUN, row 5 coded "*" with
        // kind SUJ.
        layOut(doc, {{}, {QStringLiteral("*"), {}, {}, {}, {}, {}}, {QStringLiteral("!"), {}, {}, {}, {}, {}},
                     {{}, {}, {}, {}, {}, QStringLiteral("SUN")}, {QStringLiteral("*"), {}, {}, {}, {}, QStringLiteral("SUJ")}});
        for (int c : {2, 4, 6})
            doc.sheet().setCellColor(c, 1, 0x00123456);
        Settings settings;
        settings.printColor = printColor;
        QCOMPARE(reportCellColor(doc.sheet(), col, row, settings), expected);
    }

    void reportFormat()
    {
        SheetDocument doc;
        layOut(doc, sample());
        ReportFormat f;
        f.contentFont = QStringLiteral("楷体");
        f.contentSize = 10.5;
        f.headFont = QStringLiteral("黑体");
        f.headSize = 12;
        f.headRowHeight = 30;
        f.contentHeight = 24;
        Sheet &g = doc.sheet();
        // The format is applied to the document's own sheet, not a print copy.
        ApplyReportFormat(g, f);
        QCOMPARE(g.defaultStyle().fontName, QStringLiteral("楷体"));
        // Content size 10.5 gives -14 and head size 12 gives -16, the same 4/3 scaling as the
        // print font.
        QCOMPARE(g.defaultStyle().fontHeight, -14);
        const CellStyle &head = g.styles().style(g.row(0).style);
        QVERIFY(head.mask & StyleMask::Font);
        QCOMPARE(head.fontName, QStringLiteral("黑体"));
        QCOMPARE(head.fontHeight, -16);
        QCOMPARE(g.rowHeight(0), 30);
        QCOMPARE(g.rowHeight(1), 24);
        // The content height reaches the last row as well as row 1.
        QCOMPARE(g.rowHeight(g.rowCount() - 1), 24);
    }
};

CALVEX_TEST(PrepareReportTest)
#include "PrepareReportTest.moc"

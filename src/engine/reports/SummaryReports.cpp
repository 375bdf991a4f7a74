#include "engine/reports/SummaryReports.h"

#include "engine/calc/NumberFormat.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetHost.h"
#include "engine/util/NumberText.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace calvex::SummaryReports {

Sheet reportGrid(const QVector<GridColumn> &columns)
{
    const int count = int(columns.size());
    Sheet grid(count, 1);
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    grid.setRowHeight(0, 20);
    for (int c = 0; c < count; ++c) {
        grid.setText(c, 0, QString::fromUtf8(columns[c].title));
        grid.setColWidth(c, columns[c].width);
        if (columns[c].alignSet || columns[c].wrap) {
            CellStyle style = grid.defaultStyle();
            style.horzAlign = columns[c].align;
            if (columns[c].wrap)
                style.options |= CellOption::WrapText;
            style.mask = StyleMask::Alignment;
            grid.columnRef(c).style = grid.styles().intern(style);
        }
    }
    grid.setCurrent(1, 0);
    return grid;
}

namespace {

// Progress of one pass over `count` rows.
struct Progress {
    SheetHost *host;
    Progress(SheetHost *h, int maximum) : host(h) { if (host) host->progressBegin(maximum); }
    void step(int pos) { if (host) host->progressStep(pos); }
    ~Progress() { if (host) host->progressEnd(); }
};

int appendRow(Sheet &report)
{
    report.setRowCount(report.rowCount() + 1);
    return report.rowCount() - 1;
}

QStringList splitLines(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

} // namespace

Sheet summaryGrid()
{
    return reportGrid({
        {"序号", 30, HorzAlign::General, false, false},  {"定额编号", 70, HorzAlign::General, false, false},
        {"项目名称", 200, HorzAlign::Left, true, true},  {"部位", 100, HorzAlign::Left, true, false},
        {"单位", 40, HorzAlign::Center, true, false},    {"数量", 70, HorzAlign::Right, true, false},
        {"备注", 70, HorzAlign::General, false, false},
    });
}

Sheet directCostGrid()
{
    return reportGrid({
        {"序号", 30, HorzAlign::General, false, false},  {"定额编号", 70, HorzAlign::General, false, false},
        {"项目名称", 200, HorzAlign::Left, true, true},  {"单位", 40, HorzAlign::Center, true, false},
        {"数量", 70, HorzAlign::Right, true, false},     {"基价", 70, HorzAlign::Right, true, false},
        {"合价", 70, HorzAlign::Right, true, false},
    });
}

Sheet classifiedSummary(const Sheet &sheet, Grouping grouping, SheetHost *host)
{
    Sheet report = summaryGrid();
    const int keyCol = grouping == Grouping::ByName ? Col::Name : grouping == Grouping::ByCode ? Col::Code : Col::Part;
    report.beginUpdate();
    Progress progress(host, sheet.rowCount() - 1);

    // Collect the rows that carry a key; each key keeps its last occurrence, in the order of those.
    QHash<QString, int> lastRow;
    QList<int> rows;
    for (int r = 1; r < sheet.rowCount(); ++r) {
        progress.step(r);
        if (grouping != Grouping::ByCode && (RowKinds::isSUN(sheet, r) || RowKinds::isSUB(sheet, r)))
            continue;
        const QString key = sheet.text(keyCol, r);
        if (key.isEmpty())
            continue;
        rows << r;
        lastRow.insert(key, r);
    }
    // Totals over every sheet row of the key, whatever its kind.
    QHash<QString, long double> totals;
    for (int r = 1; r < sheet.rowCount(); ++r) {
        const QString key = sheet.text(keyCol, r);
        auto it = lastRow.constFind(key);
        if (it != lastRow.constEnd())
            totals[key] += numberOr(sheet.text(Col::Quantity, r), 0.0L);
    }
    for (int r : rows) {
        const QString key = sheet.text(keyCol, r);
        if (lastRow.value(key) != r)
            continue;
        const int out = appendRow(report);
        report.setText(1, out, sheet.text(Col::Code, r));
        report.setText(2, out, sheet.text(Col::Name, r));
        if (grouping == Grouping::ByPart)
            report.setText(3, out, sheet.text(Col::Part, r));
        report.setText(4, out, sheet.text(Col::Unit, r));
        report.setText(5, out, NumberFormat::format(QStringLiteral("0.###"), totals.value(key)));
    }
    if (report.rowCount() > 1)
        report.setCurrent(1, 1);
    report.endUpdate();
    return report;
}

void sortByName(Sheet &report)
{
    if (report.rowCount() <= 2)
        return;
    std::vector<Row> rows;
    for (int r = 1; r < report.rowCount(); ++r)
        rows.push_back(report.row(r));
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        auto name = [](const Row &row) { return row.cells.size() > 2 ? row.cells[2].text : QString(); };
        return name(a).localeAwareCompare(name(b)) < 0;
    });
    report.beginUpdate();
    for (int r = 1; r < report.rowCount(); ++r)
        report.rowRef(r) = rows[size_t(r - 1)];
    report.endUpdate();
}

Sheet summaryItems(const Sheet &sheet, SubtotalKind kind, SheetHost *host)
{
    Sheet report = summaryGrid();
    report.beginUpdate();
    Progress progress(host, sheet.rowCount() - 1);
    for (int r = 1; r < sheet.rowCount(); ++r) {
        progress.step(r);
        if (kind == SubtotalKind::SUJ) {
            if (!RowKinds::isSUJ(sheet, r))
                continue;
            const int out = appendRow(report);
            const int from[] = {Col::Code, Col::Name, Col::Part, Col::Unit, Col::Quantity, Col::Remark};
            for (int i = 0; i < 6; ++i)
                report.setText(i + 1, out, sheet.text(from[i], r));
            continue;
        }
        if (kind == SubtotalKind::SUB ? !RowKinds::isSUB(sheet, r) : !RowKinds::isSUN(sheet, r))
            continue;
        const int heading = appendRow(report);
        report.setText(1, heading, QStringLiteral("!"));
        report.setText(2, heading, sheet.text(Col::Name, r));

        QStringList lines = splitLines(sheet.text(Col::Formula, r));
        QStringList units = splitLines(sheet.text(Col::Unit, r));
        lines.removeFirst();
        units.removeFirst();
        auto nameOf = [](const QString &line) {
            const qsizetype eq = line.indexOf(u'=');
            return eq < 0 ? QString() : line.left(eq);
        };
        for (int i = 0; i < lines.size(); ++i) {
            const int out = appendRow(report);
            const QString name = nameOf(lines[i]);
            report.setText(2, out, name);
            if (i < units.size())
                report.setText(4, out, units[i]);
            // The value of the first line that carries this name.
            for (const QString &line : std::as_const(lines)) {
                const qsizetype eq = line.indexOf(u'=');
                if (eq >= 0 && line.left(eq).compare(name, Qt::CaseInsensitive) == 0) {
                    report.setText(5, out, line.mid(eq + 1));
                    break;
                }
            }
        }
    }
    report.endUpdate();
    return report;
}

DirectCost directCost(const Sheet &sheet, SheetHost *host)
{
    DirectCost result{directCostGrid(), {}};
    Sheet &report = result.report;
    report.beginUpdate();
    QList<int> sourceRows; // sheet row of each report row
    {
        Progress progress(host, sheet.rowCount() - 1);
        for (int r = 1; r < sheet.rowCount(); ++r) {
            progress.step(r);
            const QString total = sheet.text(Col::TotalPrice, r);
            if (total.isEmpty() && !RowKinds::isChapter(sheet, r))
                continue;
            const int out = appendRow(report);
            sourceRows << r;
            report.setText(1, out, sheet.text(Col::Code, r));
            report.setText(2, out, sheet.text(Col::Name, r));
            report.setText(3, out, sheet.text(Col::Unit, r));
            report.setText(4, out, sheet.text(Col::Quantity, r));
            report.setText(5, out, sheet.text(Col::UnitPrice, r));
            report.setText(6, out, total);
        }
    }
    // Rows without item name and quantity go, chapter headings stay.
    for (int r = report.rowCount() - 1; r >= 1; --r) {
        if (report.text(1, r) == QLatin1String("*"))
            continue;
        if (report.text(2, r).isEmpty() && report.text(4, r).isEmpty()) {
            report.deleteRows(r, 1);
            sourceRows.removeAt(r - 1);
        }
    }
    // The running total is rounded to two decimals after every addition.
    const int totalRow = appendRow(report);
    report.setText(2, totalRow, QStringLiteral("合   计"));
    report.setText(6, totalRow, QStringLiteral("0.00"));
    for (int r = 1; r < totalRow; ++r) {
        if (report.text(1, r) == QLatin1String("*"))
            continue;
        const auto price = parseNumber(report.text(6, r));
        if (!price)
            result.unreadableRows << sourceRows[r - 1];
        const long double sum = numberOr(report.text(6, totalRow), 0.0L) + price.value_or(0.0L);
        report.setText(6, totalRow, NumberFormat::format(QStringLiteral("0.00"), sum));
    }
    report.endUpdate();
    return result;
}

} // namespace calvex::SummaryReports

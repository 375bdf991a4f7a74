#include "engine/compare/ProjectSummary.h"

#include "engine/calc/NumberFormat.h"
#include "engine/sheet/RowKinds.h"
#include "engine/util/NumberText.h"

#include <QHash>

namespace calvex {

namespace {
using SummaryReports::Grouping;

// The column of a summary report that holds the key of grouping.
int reportKeyColumn(Grouping grouping)
{
    return grouping == Grouping::ByName ? 2 : grouping == Grouping::ByCode ? 1 : 3;
}

int sheetKeyColumn(Grouping grouping)
{
    return grouping == Grouping::ByName ? Col::Name : grouping == Grouping::ByCode ? Col::Code : Col::Part;
}

QString quantity(long double value)
{
    return NumberFormat::format(QStringLiteral("0.###"), value);
}
} // namespace

Sheet ProjectSummary::build(const QVector<Draft> &drafts, Grouping grouping, SheetHost *host)
{
    QVector<SummaryReports::GridColumn> columns = {
        {"序号", 34, HorzAlign::Center, true, false},   {"定额编号", 70, HorzAlign::General, false, false},
        {"项目名称", 180, HorzAlign::Left, true, true}, {"部位", 90, HorzAlign::Left, true, false},
        {"单位", 40, HorzAlign::Center, true, false},
    };
    // The headings are set below: a draft's title is not a literal.
    for (int i = 0; i <= drafts.size(); ++i)
        columns.append({"", 80, HorzAlign::Right, true, false});
    Sheet grid = SummaryReports::reportGrid(columns);
    for (int i = 0; i < drafts.size(); ++i)
        grid.setText(kFirstDraftColumn + i, 0, drafts[i].title);
    const int totalColumn = kFirstDraftColumn + int(drafts.size());
    grid.setText(totalColumn, 0, QStringLiteral("合计"));

    const int keyColumn = reportKeyColumn(grouping);
    QHash<QString, int> lineOf;
    QVector<QVector<long double>> amounts;
    QVector<QVector<bool>> present; // whether the draft has the line at all
    grid.beginUpdate();
    for (int d = 0; d < drafts.size(); ++d) {
        const Sheet one = SummaryReports::classifiedSummary(*drafts[d].sheet, grouping, host);
        for (int r = 1; r < one.rowCount(); ++r) {
            const QString key = one.text(keyColumn, r);
            auto it = lineOf.constFind(key);
            if (it == lineOf.constEnd()) {
                grid.setRowCount(grid.rowCount() + 1);
                const int row = grid.rowCount() - 1;
                it = lineOf.insert(key, row);
                grid.setText(0, row, QString::number(row));
                for (int c = 1; c <= 4; ++c)
                    grid.setText(c, row, one.text(c, r));
                amounts.append(QVector<long double>(drafts.size(), 0));
                present.append(QVector<bool>(drafts.size(), false));
            }
            amounts[*it - 1][d] += numberOr(one.text(5, r), 0.0L);
            present[*it - 1][d] = true;
        }
    }
    for (int row = 1; row < grid.rowCount(); ++row) {
        long double total = 0;
        for (int d = 0; d < drafts.size(); ++d) {
            const long double v = amounts[row - 1][d];
            total += v;
            // A draft without the line leaves its cell empty rather than showing a 0 it never had.
            grid.setText(kFirstDraftColumn + d, row, present[row - 1][d] ? quantity(v) : QString());
        }
        grid.setText(totalColumn, row, quantity(total));
    }
    if (grid.rowCount() > 1)
        grid.setCurrent(1, 1);
    grid.endUpdate();
    return grid;
}

QString ProjectSummary::lineKey(const Sheet &summary, int row, Grouping grouping)
{
    return summary.text(reportKeyColumn(grouping), row);
}

QVector<int> ProjectSummary::sourceRows(const Sheet &draft, Grouping grouping, const QString &key)
{
    QVector<int> rows;
    const int column = sheetKeyColumn(grouping);
    for (int r = draft.fixedRows(); r < draft.rowCount(); ++r) {
        if (grouping != Grouping::ByCode && (RowKinds::isSUN(draft, r) || RowKinds::isSUB(draft, r)))
            continue;
        if (!key.isEmpty() && draft.text(column, r) == key)
            rows.append(r);
    }
    return rows;
}

} // namespace calvex

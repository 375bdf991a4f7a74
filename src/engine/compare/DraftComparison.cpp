/*
 * Compares a sent draft sheet with its audited version row by row and renders the result as report
 * grids. compare picks each sheet's quantity rows, keys them by code, name and part, lets
 * RowAlignment pair the keys, and fills one ComparisonLine per aligned pair with texts and parsed
 * quantities from both sides and a status. byItem folds those lines into per-item totals. lineGrid
 * and itemGrid turn the lines or items into report sheets, and lineGrid colours rows by status.
 * sameEnds gives the common head and tail of two texts.
 */
#include "engine/compare/DraftComparison.h"

#include "engine/calc/NumberFormat.h"
#include "engine/compare/RowAlignment.h"
#include "engine/reports/SummaryReports.h"
#include "engine/sheet/RowKinds.h"
#include "engine/util/NumberText.h"

#include <QHash>

namespace calvex {

namespace {
bool isQuantityRow(const Sheet &s, int row)
{
    // Subtotal rows are left out; chapter rows count when they hold text and are marked as
    // chapters later.
    if (RowKinds::isSubtotal(s, row))
        return false;
    // A row that holds only a unit does not count.
    for (int c : {Col::Code, Col::Name, Col::Part, Col::Formula, Col::Quantity})
        if (!s.text(c, row).trimmed().isEmpty())
            return true;
    return false;
}

QString rowKey(const Sheet &s, int row)
{
    // The 0x1f separator keeps fields apart, so code "A" with name "BC" differs from code "AB"
    // with name "C". Unit and formula are not part of the key, so rows still pair when their
    // formulas differ.
    return s.text(Col::Code, row).trimmed() + u'\x1f' + s.text(Col::Name, row).trimmed() + u'\x1f'
         + s.text(Col::Part, row).trimmed();
}

struct Rows {
    QVector<int> rows;
    QVector<QString> keys;
};

Rows quantityRows(const Sheet &s)
{
    Rows out;
    // Rows above fixedRows() are header rows and are skipped.
    for (int r = s.fixedRows(); r < s.rowCount(); ++r) {
        if (!isQuantityRow(s, r))
            continue;
        out.rows.append(r);
        out.keys.append(rowKey(s, r));
    }
    return out;
}
} // namespace

quint32 DraftComparison::statusColour(ComparisonStatus status)
{
    // Pale enough for black text, distinct in print too (Windows colours, 0x00BBGGRR).
    switch (status) {
    case ComparisonStatus::Changed:
        return 0x0099EEFF; // light yellow
    case ComparisonStatus::Added:
        return 0x00C8F0C8; // light green
    case ComparisonStatus::Deleted:
        return 0x00C8C8FF; // light red
    case ComparisonStatus::Same:
        break;
    }
    // 0 stands for no colour; lineGrid colours a row only when this is nonzero.
    return 0;
}

QString DraftComparison::statusText(ComparisonStatus status)
{
    switch (status) {
    case ComparisonStatus::Same:
        return QStringLiteral("相同");
    case ComparisonStatus::Changed:
        return QStringLiteral("修改");
    case ComparisonStatus::Added:
        return QStringLiteral("新增");
    case ComparisonStatus::Deleted:
        return QStringLiteral("删除");
    }
    return QString();
}

QVector<ComparisonLine> DraftComparison::compare(const Sheet &sent, const Sheet &audited)
{
    const Rows left = quantityRows(sent);
    const Rows right = quantityRows(audited);
    // Each aligned line holds an index into left, right or both, with -1 for a side that has no
    // row.
    const QVector<RowAlignment::Line> aligned = RowAlignment::align(left.keys, right.keys);
    QVector<ComparisonLine> lines;
    lines.reserve(aligned.size());
    for (const RowAlignment::Line &a : aligned) {
        ComparisonLine line;
        line.sentRow = a.left >= 0 ? left.rows[a.left] : -1;
        line.auditedRow = a.right >= 0 ? right.rows[a.right] : -1;
        // The audited side names the line where it has the row.
        const Sheet &named = line.auditedRow >= 0 ? audited : sent;
        const int row = line.auditedRow >= 0 ? line.auditedRow : line.sentRow;
        line.chapter = RowKinds::isChapter(named, row);
        line.code = named.text(Col::Code, row);
        line.name = named.text(Col::Name, row);
        line.part = named.text(Col::Part, row);
        line.unit = named.text(Col::Unit, row);
        if (line.sentRow >= 0) {
            line.sentFormula = sent.text(Col::Formula, line.sentRow);
            // Quantity text that is not a number reads as 0.
            line.sentQuantity = numberOr(sent.text(Col::Quantity, line.sentRow), 0.0L);
        }
        if (line.auditedRow >= 0) {
            line.auditedFormula = audited.text(Col::Formula, line.auditedRow);
            line.auditedQuantity = numberOr(audited.text(Col::Quantity, line.auditedRow), 0.0L);
        }
        // One-sided lines are added or deleted. Paired lines are changed when the formula text,
        // the quantity text or the unit differs; quantities are compared as text, so "1" and "1.0"
        // count as changed. Other lines keep the status ComparisonLine starts with.
        if (line.sentRow < 0)
            line.status = ComparisonStatus::Added;
        else if (line.auditedRow < 0)
            line.status = ComparisonStatus::Deleted;
        else if (line.sentFormula != line.auditedFormula
                 || sent.text(Col::Quantity, line.sentRow) != audited.text(Col::Quantity, line.auditedRow)
                 || sent.text(Col::Unit, line.sentRow) != line.unit)
            line.status = ComparisonStatus::Changed;
        lines.append(line);
    }
    return lines;
}

QVector<ComparisonItem> DraftComparison::byItem(const QVector<ComparisonLine> &lines)
{
    QVector<ComparisonItem> items;
    // Maps each code, name and unit key to its position in items, so items keep the order of their
    // first line.
    QHash<QString, int> index;
    for (const ComparisonLine &l : lines) {
        if (l.chapter)
            continue;
        // Part is not in the key, so rows of one item in different parts add up, while a different
        // unit makes a separate item.
        const QString key = l.code.trimmed() + u'\x1f' + l.name.trimmed() + u'\x1f' + l.unit.trimmed();
        auto it = index.constFind(key);
        if (it == index.constEnd()) {
            it = index.insert(key, int(items.size()));
            items.append({l.code.trimmed(), l.name.trimmed(), l.unit.trimmed()});
        }
        // Both sides are summed whatever the line's status.
        items[*it].sent += l.sentQuantity;
        items[*it].audited += l.auditedQuantity;
    }
    return items;
}

QString DraftComparison::plain(long double value)
{
    return NumberFormat::format(QStringLiteral("0.######"), value);
}

QString DraftComparison::rate(long double sent, long double audited)
{
    // No rate when the sent quantity is 0; otherwise sent 100 and audited 110 give "10.00%".
    if (sent == 0)
        return QString();
    return NumberFormat::format(QStringLiteral("0.00"), (audited - sent) / sent * 100) + u'%';
}

Sheet DraftComparison::lineGrid(const QVector<ComparisonLine> &lines, bool onlyDiff)
{
    using SummaryReports::GridColumn;
    // Eleven columns, matching the eleven texts that fill each row.
    Sheet grid = SummaryReports::reportGrid({
        {"序号", 34, HorzAlign::Center, true, false},       {"定额编号", 70, HorzAlign::General, false, false},
        {"项目名称", 130, HorzAlign::Left, true, true},     {"部位", 70, HorzAlign::Left, true, true},
        {"单位", 36, HorzAlign::Center, true, false},       {"送审计算公式", 170, HorzAlign::Left, true, true},
        {"送审数量", 70, HorzAlign::Right, true, false},    {"审定计算公式", 170, HorzAlign::Left, true, true},
        {"审定数量", 70, HorzAlign::Right, true, false},    {"增减", 70, HorzAlign::Right, true, false},
        {"状态", 40, HorzAlign::Center, true, false},
    });
    grid.beginUpdate();
    int number = 0;
    for (const ComparisonLine &l : lines) {
        // With onlyDiff, unchanged lines are skipped, and the numbering counts only the lines
        // shown.
        if (onlyDiff && l.status == ComparisonStatus::Same)
            continue;
        grid.setRowCount(grid.rowCount() + 1);
        const int r = grid.rowCount() - 1;
        // Chapter lines show no quantities or change, and a side without a row leaves its quantity
        // blank.
        const QString texts[11] = {
            QString::number(++number),
            l.code,
            l.name,
            l.part,
            l.unit,
            l.sentFormula,
            l.chapter || l.sentRow < 0 ? QString() : plain(l.sentQuantity),
            l.auditedFormula,
            l.chapter || l.auditedRow < 0 ? QString() : plain(l.auditedQuantity),
            l.chapter ? QString() : plain(l.change()),
            statusText(l.status),
        };
        for (int c = 0; c < 11; ++c)
            grid.setText(c, r, texts[c]);
        // statusColour gives 0 for Same, so those rows stay uncoloured; column 0 (序号) is never
        // coloured.
        if (const quint32 colour = statusColour(l.status))
            for (int c = 1; c < 11; ++c)
                grid.setCellColor(c, r, colour);
    }
    grid.endUpdate();
    return grid;
}

Sheet DraftComparison::itemGrid(const QVector<ComparisonItem> &items)
{
    Sheet grid = SummaryReports::reportGrid({
        {"序号", 34, HorzAlign::Center, true, false},    {"定额编号", 70, HorzAlign::General, false, false},
        {"项目名称", 200, HorzAlign::Left, true, true},  {"单位", 40, HorzAlign::Center, true, false},
        {"送审数量", 80, HorzAlign::Right, true, false}, {"审定数量", 80, HorzAlign::Right, true, false},
        {"增减", 80, HorzAlign::Right, true, false},     {"增减率", 70, HorzAlign::Right, true, false},
    });
    grid.beginUpdate();
    long double sent = 0, audited = 0;
    // Adds one row and fills it from texts in column order.
    auto append = [&grid](const QStringList &texts) {
        grid.setRowCount(grid.rowCount() + 1);
        for (int c = 0; c < texts.size(); ++c)
            grid.setText(c, grid.rowCount() - 1, texts[c]);
    };
    int number = 0;
    for (const ComparisonItem &i : items) {
        append({QString::number(++number), i.code, i.name, i.unit, plain(i.sent), plain(i.audited),
                plain(i.audited - i.sent), rate(i.sent, i.audited)});
        sent += i.sent;
        audited += i.audited;
    }
    // The 合计 row sums all items, and its rate comes from those totals rather than from the item
    // rates.
    append({QString(), QString(), QStringLiteral("合计"), QString(), plain(sent), plain(audited), plain(audited - sent),
            rate(sent, audited)});
    grid.endUpdate();
    return grid;
}

std::pair<int, int> DraftComparison::sameEnds(const QString &a, const QString &b)
{
    // Returns the length of the common prefix and of the common suffix, the suffix bounded so it
    // never overlaps the prefix.
    const int shorter = int(std::min(a.size(), b.size()));
    int head = 0;
    while (head < shorter && a[head] == b[head])
        ++head;
    int tail = 0;
    // Example: "abcXdef" and "abcYYdef" give head 3 and tail 3; "aa" and "aaa" give head 2 and
    // tail 0, because shorter − head is 0.
    while (tail < shorter - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    return {head, tail};
}

} // namespace calvex

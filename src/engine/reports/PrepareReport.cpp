#include "engine/reports/PrepareReport.h"

#include "engine/config/Settings.h"
#include "engine/gridfile/TZcGridFile.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/Sheet.h"
#include "engine/sheet/SheetHost.h"

#include <QRegularExpression>
#include <functional>

namespace calvex {

namespace {

constexpr int kSubSplitAbove = 31;   // SUB formulas of more lines are always split
constexpr int kSunSplitAbove = 21;   // SUN formulas likewise
constexpr int kDefaultRowHigh = 19;  // RowHigh at its default prints 23 / 21 pixels
constexpr int kDefaultHeaderHeight = 23;
constexpr int kDefaultBodyHeight = 21;

QStringList lines(const QString &text)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList list = text.split(breaks);
    if (!list.isEmpty() && list.last().isEmpty())
        list.removeLast(); // a closing line break ends the last line, it starts no new one
    return list;
}

// Step 2: the whole sheet into the report grid through the record stream.
bool copySheet(Sheet &sheet, Sheet &printGrid, QString *message)
{
    TZcGridFile out(sheet);
    const QByteArray stream = out.SaveToBytes(true);
    if (stream.isEmpty()) {
        *message = out.errorString();
        return false;
    }
    TZcGridFile in(printGrid);
    const TZcLoadResult result = in.LoadFromStreamBytes(stream);
    if (!result.ok()) {
        *message = result.message;
        return false;
    }
    return true;
}

// Deletes every data row for which `drop` holds. Without merged cells the kept rows are moved up in
// one pass, so that thousands of deletions stay cheap; with merged cells each run of dropped rows is
// deleted through the sheet, which keeps the merges in step.
void deleteRows(Sheet &g, const std::function<bool(int)> &drop)
{
    if (!g.mergedRanges().empty()) {
        for (int r = g.rowCount() - 1; r >= 1; --r) {
            if (!drop(r))
                continue;
            int top = r;
            while (top > 1 && drop(top - 1))
                --top;
            g.deleteRows(top, r - top + 1);
            r = top;
        }
        return;
    }
    int kept = 1;
    for (int r = 1; r < g.rowCount(); ++r) {
        if (drop(r))
            continue;
        if (kept != r)
            std::swap(g.rowRef(kept), g.rowRef(r));
        ++kept;
    }
    g.setRowCount(kept);
    g.setCurrent(g.currentCol(), std::min(g.currentRow(), kept - 1));
}

// Step 7 for one kind of summary row: each summary row to split gives way to one row per line of its
// formula after the first (the summary's own line), marked "!" and named after the summary.
void splitSummaryRows(Sheet &g, const QString &word, int splitAbove, const QString &partText, bool always)
{
    struct Split {
        int row;
        QStringList formula, units;
        QString name;
    };
    const auto fill = [&](int row, const Split &split, int line) {
        g.setText(Col::Formula, row, split.formula[line]);
        if (line < split.units.size())
            g.setText(Col::Unit, row, split.units[line]);
        g.setText(Col::Part, row, partText);
        g.setText(Col::Name, row, split.name);
        g.setText(Col::Code, row, QStringLiteral("!"));
    };
    std::vector<Split> splits;
    for (int r = 1; r < g.rowCount(); ++r) {
        const QString formula = g.text(Col::Formula, r);
        if (!formula.contains(word))
            continue;
        QStringList formulaLines = lines(formula);
        if (formulaLines.size() <= splitAbove && !always)
            continue;
        splits.push_back({r, std::move(formulaLines), lines(g.text(Col::Unit, r)), g.text(Col::Name, r)});
    }
    if (splits.empty())
        return;

    if (!g.mergedRanges().empty()) {
        // Merged cells take the sheet's own insertions and deletions, one summary at a time.
        int shift = 0; // rows the summaries above have added or taken
        for (const Split &split : splits) {
            const int r = split.row + shift;
            const int added = int(split.formula.size()) - 1;
            if (added > 0)
                g.insertRows(r + 1, added);
            for (int i = 1; i <= added; ++i)
                fill(r + i, split, i);
            g.deleteRows(r, 1);
            shift += added - 1;
        }
        return;
    }

    // Without merged cells the rows are laid out anew in one pass, so that thousands of summaries
    // split stay cheap.
    std::vector<Row> rows;
    rows.reserve(size_t(g.rowCount()));
    Row fresh;
    fresh.height = g.defaultRowHeight();
    std::vector<int> firstLineRow; // where each summary's lines begin
    size_t next = 0;
    for (int r = 0; r < g.rowCount(); ++r) {
        if (next < splits.size() && splits[next].row == r) {
            firstLineRow.push_back(int(rows.size()));
            rows.insert(rows.end(), size_t(splits[next].formula.size() - 1), fresh);
            ++next;
        } else {
            rows.push_back(std::move(g.rowRef(r)));
        }
    }
    g.setRowCount(int(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r)
        g.rowRef(int(r)) = std::move(rows[r]);
    for (size_t k = 0; k < splits.size(); ++k)
        for (int i = 1; i < splits[k].formula.size(); ++i)
            fill(firstLineRow[k] + i - 1, splits[k], i);
    g.setCurrent(g.currentCol(), std::min(g.currentRow(), g.rowCount() - 1));
}

bool rowIsEmpty(const Sheet &g, int r)
{
    for (int c = 0; c < g.colCount(); ++c)
        if (!g.text(c, r).isEmpty())
            return false;
    return true;
}

PreparedReport prepare(Sheet &sheet, Sheet &g, const Settings &settings, SheetHost *host, int firstRow,
                       int lastRow, bool selected)
{
    PreparedReport result;
    // 1. Status text, updates of the report grid suspended.
    if (host) {
        host->status(1, QStringLiteral("正在准备报表"));
        host->repaintNow();
    }
    g.beginUpdate();
    struct Finish {
        Sheet &g;
        SheetHost *host;
        bool progress = false;
        ~Finish()
        {
            // 10. Progress hidden, updates resumed, status cleared.
            if (host && progress)
                host->progressEnd();
            g.endUpdate();
            if (host)
                host->status(1, QString());
        }
    } finish{g, host};

    // 2. The copy.
    if (!copySheet(sheet, g, &result.message)) {
        result.copied = false;
        return result;
    }
    if (selected) {
        const int last = std::min(lastRow, g.rowCount() - 1);
        if (last + 1 < g.rowCount())
            g.deleteRows(last + 1, g.rowCount() - last - 1);
        const int first = std::max(firstRow, 1);
        if (first > 1)
            g.deleteRows(1, std::min(first, g.rowCount()) - 1);
    }

    // 3. Progress over the sheet's rows.
    if (host) {
        host->progressBegin(sheet.rowCount() - 1);
        finish.progress = true;
    }

    // 4. × and ÷ in the formulas.
    if (settings.printRep == 1) {
        for (int r = 1; r < g.rowCount(); ++r) {
            const QString formula = g.text(Col::Formula, r);
            if (!formula.isEmpty() && !formula.startsWith(QLatin1String("SUB")) && !formula.startsWith(QLatin1String("SUN")))
                g.setText(Col::Formula, r, printRepFormula(formula));
            if (host)
                host->progressStep(r);
        }
    }

    if (!selected) {
        // 5. Only rows with a quota code.
        if (settings.printDeh == 1)
            deleteRows(g, [&](int r) { return g.text(Col::Code, r).trimmed().isEmpty(); });
        // 6. Only, or no, summary rows.
        if (settings.printSUB == 1)
            deleteRows(g, [&](int r) { return !RowKinds::isSUB(g, r) && !RowKinds::isSUN(g, r); });
        else if (settings.printSUB == -1)
            deleteRows(g, [&](int r) { return RowKinds::isSUB(g, r) || RowKinds::isSUN(g, r); });
    }

    // 7. Long summary rows, or all of them, one printed row per line.
    const bool always = settings.printSUBSplitRow == 1;
    splitSummaryRows(g, QStringLiteral("SUB"), kSubSplitAbove, QStringLiteral("部位汇总(SUB)"), always);
    splitSummaryRows(g, QStringLiteral("SUN"), kSunSplitAbove, QStringLiteral("名称汇总(SUN)"), always);

    // 8. The print range ends at the last non-empty row.
    int last = g.rowCount() - 1;
    while (last > 0 && rowIsEmpty(g, last))
        --last;
    result.lastRow = std::max(0, last);

    // 9. Row heights and font of the sheet.
    const bool defaultHigh = settings.rowHigh == kDefaultRowHigh;
    const int headerHeight = defaultHigh ? kDefaultHeaderHeight : settings.rowHigh;
    const int bodyHeight = defaultHigh ? kDefaultBodyHeight : settings.rowHigh;
    g.setDefaultRowHeight(bodyHeight);
    for (int r = 0; r < g.rowCount(); ++r)
        g.setRowHeight(r, r == 0 ? headerHeight : bodyHeight);
    g.defaultStyle().fontName = settings.fontName;
    g.defaultStyle().fontHeight = CellStyle::heightFromPoints(settings.fontSize);
    return result;
}

} // namespace

QString printRepFormula(const QString &formula)
{
    QString out = formula;
    bool inRemark = false;
    for (QChar &c : out) {
        if (inRemark) {
            if (c == u']')
                inRemark = false;
        } else if (c == u'[') {
            inRemark = true;
        } else if (c == u'*') {
            c = QChar(0x00D7); // ×
        } else if (c == u'/') {
            c = QChar(0x00F7); // ÷
        }
    }
    return out;
}

PreparedReport PrepareReport(Sheet &sheet, Sheet &printGrid, const Settings &settings, SheetHost *host)
{
    return prepare(sheet, printGrid, settings, host, 1, sheet.rowCount() - 1, false);
}

PreparedReport PrepareReportRows(Sheet &sheet, int firstRow, int lastRow, Sheet &printGrid,
                                 const Settings &settings, SheetHost *host)
{
    return prepare(sheet, printGrid, settings, host, firstRow, lastRow, true);
}

} // namespace calvex

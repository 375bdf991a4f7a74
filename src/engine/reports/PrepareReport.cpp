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

// Step 7 for one kind of summary row.
void splitSummaryRows(Sheet &g, const QString &word, int splitAbove, const QString &partText, bool always)
{
    for (int r = 1; r < g.rowCount(); ++r) {
        const QString formula = g.text(Col::Formula, r);
        if (!formula.contains(word))
            continue;
        const QStringList formulaLines = lines(formula);
        if (formulaLines.size() <= splitAbove && !always)
            continue;
        const QStringList unitLines = lines(g.text(Col::Unit, r));
        const QString name = g.text(Col::Name, r);
        const int added = int(formulaLines.size()) - 1;
        if (added > 0)
            g.insertRows(r + 1, added);
        for (int i = 1; i < formulaLines.size(); ++i) {
            const int row = r + i;
            g.setText(Col::Formula, row, formulaLines[i]);
            if (i < unitLines.size())
                g.setText(Col::Unit, row, unitLines[i]);
            g.setText(Col::Part, row, partText);
            g.setText(Col::Name, row, name);
            g.setText(Col::Code, row, QStringLiteral("!"));
        }
        g.deleteRows(r, 1);
        // Go on after the rows just made: they are lines of this summary, not summaries of their own.
        r += added - 1;
    }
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

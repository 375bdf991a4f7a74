#include "engine/sheet/SelectionStats.h"
#include "engine/calc/NumberFormat.h"
#include "engine/util/NumberText.h"

namespace calvex {

SelectionStats computeSelectionStats(const Sheet &sheet, const QList<CellRange> &ranges)
{
    constexpr long double kNotANumber = -888;
    SelectionStats st;
    for (const CellRange &range : ranges) {
        if (range.isEmpty())
            continue;
        st.cellCount += range.width() * range.height();
        const int bottom = std::min(range.bottom, sheet.rowCount() - 1);
        const int right = std::min(range.right, sheet.colCount() - 1);
        for (int r = std::max(0, range.top); r <= bottom; ++r) {
            for (int c = std::max(0, range.left); c <= right; ++c) {
                const Cell *cell = sheet.cell(c, r);
                if (!cell || cell->text.isEmpty())
                    continue;
                const long double v = numberOr(cell->text, kNotANumber);
                if (v != kNotANumber) {
                    st.sum += v;
                    ++st.numericCount;
                }
            }
        }
    }
    return st;
}

} // namespace calvex

namespace calvex {

QString selectionStatusText(const SelectionStats &stats, QString *dragSumText)
{
    if (stats.sum > 0) {
        const QString sum = NumberFormat::format(QStringLiteral("0.###"), stats.sum);
        if (dragSumText)
            *dragSumText = sum;
        return QStringLiteral("求和: %1  平均值: %2  计数: %3")
            .arg(sum, NumberFormat::format(QStringLiteral("0.###"), stats.average()))
            .arg(stats.cellCount);
    }
    return QStringLiteral("计数: %1").arg(stats.cellCount);
}

} // namespace calvex

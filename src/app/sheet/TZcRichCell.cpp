#include "app/sheet/TZcRichCell.h"

#include "engine/config/Settings.h"
#include "grid/GridColors.h"

namespace calvex {

QList<QPair<int, int>> TZcRichCell::remarkRuns(const QString &text)
{
    QList<QPair<int, int>> runs;
    const int n = int(text.size());
    int pos = 0;
    for (;;) {
        const int open = int(text.indexOf(QLatin1Char('['), pos));
        if (open < 0 || open >= n - 1)
            break;
        const int close = int(text.indexOf(QLatin1Char(']'), open + 1));
        const int end = close < 0 ? n - 1 : close;
        runs << qMakePair(open, end - open + 1);
        pos = end + 1;
    }
    return runs;
}

QList<QTextLayout::FormatRange> TZcRichCell::textFormats(const QString &text) const
{
    QList<QTextLayout::FormatRange> formats;
    const QColor note = winColorToQColor(Settings::running().colorNote);
    for (const auto &run : remarkRuns(text)) {
        QTextLayout::FormatRange range;
        range.start = run.first;
        range.length = run.second;
        range.format.setForeground(note);
        formats << range;
    }
    return formats;
}

} // namespace calvex

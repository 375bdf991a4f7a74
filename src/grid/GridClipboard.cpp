#include "grid/GridClipboard.h"

namespace calvex {

static QString quoted(const QString &cell)
{
    if (!cell.contains(QLatin1Char('\t')) && !cell.contains(QLatin1Char('\n')) && !cell.contains(QLatin1Char('\r'))
        && !cell.startsWith(QLatin1Char('"')))
        return cell;
    QString out = cell;
    out.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString GridClipboard::toText(const QList<QStringList> &rows)
{
    QString out;
    for (const QStringList &row : rows) {
        for (int i = 0; i < row.size(); ++i) {
            if (i)
                out += QLatin1Char('\t');
            out += quoted(row[i]);
        }
        out += QLatin1String("\r\n");
    }
    return out;
}

QList<QStringList> GridClipboard::fromText(const QString &text)
{
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool rowOpen = false;
    while (i < n) {
        rowOpen = true;
        // A quoted cell: only when the closing quote is followed by a separator or the end.
        if (text[i] == QLatin1Char('"') && cell.isEmpty()) {
            QString value;
            qsizetype j = i + 1;
            bool closed = false;
            while (j < n) {
                if (text[j] == QLatin1Char('"')) {
                    if (j + 1 < n && text[j + 1] == QLatin1Char('"')) {
                        value += QLatin1Char('"');
                        j += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                value += text[j++];
            }
            const qsizetype after = j + 1;
            if (closed && (after >= n || text[after] == QLatin1Char('\t') || text[after] == QLatin1Char('\n')
                           || text[after] == QLatin1Char('\r'))) {
                cell = value;
                i = after;
                if (i >= n)
                    break;
                // fall through to the separator handling below
            }
        }
        const QChar ch = text[i];
        if (ch == QLatin1Char('\t')) {
            row << cell;
            cell.clear();
            ++i;
        } else if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            row << cell;
            cell.clear();
            rows << row;
            row.clear();
            rowOpen = false;
            if (ch == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            ++i;
        } else {
            cell += ch;
            ++i;
        }
    }
    if (rowOpen) {
        row << cell;
        rows << row;
    }
    return rows;
}

} // namespace calvex

#pragma once
// GridClipboard: cell blocks as plain text, tab between cells and a line break between rows, the
// form spreadsheets exchange. A cell holding a tab, a line break or a leading double quote is written
// in double quotes with inner quotes doubled, and read back the same way.
#include <QList>
#include <QString>
#include <QStringList>

namespace calvex {

class GridClipboard {
public:
    static QString toText(const QList<QStringList> &rows);
    static QList<QStringList> fromText(const QString &text);
};

} // namespace calvex

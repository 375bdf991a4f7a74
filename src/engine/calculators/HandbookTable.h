#pragma once
// One table of the steel and hardware handbook as the window shows it: the grid's size, its fixed
// header rows, the cell texts (header rows included), merged header ranges, column widths in
// pixels, the formula line under the grid, and, for tables with market-price columns, which columns
// the unit-price button reads and writes. Column 0 is the narrow row-header column and holds no text.
#include <QString>
#include <QStringList>
#include <QVector>

namespace calvex {

struct HandbookTable {
    struct Span {
        int row = 0;
        int column = 0;
        int rowSpan = 1;
        int columnSpan = 1;
    };

    int rows = 0;
    int columns = 0;
    int fixedRows = 1;
    QVector<QStringList> cells; // rows x columns
    QVector<int> widths;        // one per column
    QVector<Span> spans;
    QVector<bool> leftAligned;  // per column; the others are centred
    QString formula;
    bool sumEnabled = false;
    int weightColumn = -1;      // theoretical weight, read by the unit-price button
    int priceColumn = -1;       // market price typed by the user
    int unitPriceColumn = -1;   // written by the unit-price button

    void resize(int rowCount, int columnCount)
    {
        rows = rowCount;
        columns = columnCount;
        cells = QVector<QStringList>(rowCount);
        for (QStringList &row : cells)
            for (int c = 0; c < columnCount; ++c)
                row.append(QString());
        widths = QVector<int>(columnCount, 64);
        leftAligned = QVector<bool>(columnCount, false);
        if (columnCount > 0)
            widths[0] = 20;
    }
    QString text(int row, int column) const { return cells.value(row).value(column); }
    void setText(int row, int column, const QString &value) { cells[row][column] = value; }
};

} // namespace calvex

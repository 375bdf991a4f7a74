#pragma once
// The plain string grid the calculator windows show their tables in: a fixed number of cells, the
// first rows (and column 0) drawn as fixed header cells that cannot be edited, merged ranges,
// column widths in pixels, and editable text cells. Cell (row, column) addresses the grid as a
// whole, header rows included, so code reads the table the way it is drawn.
#include <QTableWidget>

namespace calvex {

class CalcStringGrid : public QTableWidget
{
    Q_OBJECT
public:
    explicit CalcStringGrid(QWidget *parent = nullptr);

    static constexpr int kRowHeight = 20;

    // Empties the grid and gives it rows x columns cells with fixedRows header rows and
    // fixedColumns header columns.
    void reset(int rows, int columns, int fixedRows, int fixedColumns = 1);
    int fixedRowCount() const { return m_fixedRows; }
    int fixedColumnCount() const { return m_fixedColumns; }

    QString cellText(int row, int column) const;
    void setCellText(int row, int column, const QString &text);
    void setCellAlignment(int row, int column, Qt::Alignment alignment);
    void merge(int row, int column, int rowSpan, int columnSpan);

private:
    int m_fixedRows = 0;
    int m_fixedColumns = 0;
};

} // namespace calvex

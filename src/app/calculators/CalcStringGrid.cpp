#include "app/calculators/CalcStringGrid.h"

#include <QHeaderView>

namespace calvex {

CalcStringGrid::CalcStringGrid(QWidget *parent)
    : QTableWidget(parent)
{
    // Narrow cell padding, so that texts fit the pixel widths the tables are laid out for.
    setStyleSheet(QStringLiteral("QTableWidget { gridline-color: silver; } QTableWidget::item { padding: 0px 1px; }"));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(4);
    verticalHeader()->setMinimumSectionSize(4);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    setContextMenuPolicy(Qt::NoContextMenu);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false); // texts with line breaks still show on several lines
    setTextElideMode(Qt::ElideNone);
}

void CalcStringGrid::reset(int rows, int columns, int fixedRows, int fixedColumns)
{
    clearSpans();
    clear();
    setRowCount(0);
    setColumnCount(0);
    setRowCount(rows);
    setColumnCount(columns);
    m_fixedRows = fixedRows;
    m_fixedColumns = fixedColumns;
    const QBrush face = palette().brush(QPalette::Button);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            auto *item = new QTableWidgetItem;
            if (r < fixedRows || c < fixedColumns) {
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(face);
                item->setTextAlignment(Qt::AlignCenter);
            } else {
                item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            }
            setItem(r, c, item);
        }
    for (int r = 0; r < rows; ++r)
        setRowHeight(r, kRowHeight);
}

QString CalcStringGrid::cellText(int row, int column) const
{
    const QTableWidgetItem *it = item(row, column);
    return it ? it->text() : QString();
}

void CalcStringGrid::setCellText(int row, int column, const QString &text)
{
    if (QTableWidgetItem *it = item(row, column))
        it->setText(text);
}

void CalcStringGrid::setCellAlignment(int row, int column, Qt::Alignment alignment)
{
    if (QTableWidgetItem *it = item(row, column))
        it->setTextAlignment(alignment);
}

void CalcStringGrid::merge(int row, int column, int rowSpan, int columnSpan)
{
    setSpan(row, column, rowSpan, columnSpan);
}

} // namespace calvex

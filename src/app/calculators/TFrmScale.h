#pragma once
// The steel and hardware handbook: a modeless, single-instance reference window with a tree of 21
// categories and, for the chosen one, its table and formula line. Choosing a category rebuilds the
// table from scratch (edits made in a table are lost); choosing the root hides the table and shows
// the about panel. The unit-price button is offered on the tables with market-price columns and
// fills each row's unit price from its weight and the price typed beside it.
#include "engine/calculators/HandbookTable.h"

#include <QPointer>
#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace calvex {

class CalcStringGrid;

class TFrmScale : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmScale(QWidget *parent = nullptr);

    // Shows the one window, creating it when there is none and restoring it otherwise.
    static void showCalculator(QWidget *mainWindow);
    static TFrmScale *instance();

    QTreeWidget *TreeView1 = nullptr;
    CalcStringGrid *asgrid = nullptr;
    QLabel *Lblgs = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QPushButton *BtnSum = nullptr;
    QPushButton *BtnExit = nullptr;

private:
    void TreeView1Change(QTreeWidgetItem *node);
    void BtnSumClick();
    void buildTable(const HandbookTable &table);

    HandbookTable m_table;
    static QPointer<TFrmScale> s_instance;
};

} // namespace calvex

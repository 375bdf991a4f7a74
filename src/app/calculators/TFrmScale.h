#pragma once
// The steel and hardware handbook: a modeless, single-instance reference window with a tree of 21
// categories and, for the chosen one, its table and formula line. Choosing a category rebuilds the
// table from scratch and puts back what the user typed into it earlier (kept per category while the
// window is open); choosing the root hides the table and shows the about panel. The unit-price button is offered on the tables with market-price columns and
// fills each row's unit price from its weight and the price typed beside it. 写入计算稿 writes the
// chosen size's unit weight times a length asked for into the active sheet.
#include "app/calc/ActiveSheetLink.h"
#include "engine/calculators/HandbookTable.h"

#include <QHash>
#include <QPair>
#include <QPointer>
#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace calvex {

class CalcStringGrid;
class DraftButton;

class TFrmScale : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmScale(QWidget *parent = nullptr);

    // Shows the one window, creating it when there is none and restoring it otherwise.
    static void showCalculator(QWidget *mainWindow, const ActiveSheetLink &link = {});
    // The sheet 写入计算稿 writes into.
    void setSheetLink(const ActiveSheetLink &link);
    static TFrmScale *instance();

    QTreeWidget *TreeView1 = nullptr;
    CalcStringGrid *asgrid = nullptr;
    QLabel *Lblgs = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QPushButton *BtnSum = nullptr;
    QPushButton *BtnExit = nullptr;
    DraftButton *BtnDraft = nullptr;

protected:
    // Asks for the length (or, for a weight per m2, the area) to write; false when cancelled.
    virtual bool askAmount(bool perArea, QString *amount);

private:
    void TreeView1Change(QTreeWidgetItem *node);
    void BtnSumClick();
    // Writes length × the chosen size's unit weight into the active sheet.
    void BtnDraftClick();
    void buildTable(const HandbookTable &table);
    // Remembers the cells of the shown table that differ from the built table.
    void keepEdits();

    HandbookTable m_table;
    int m_category = -1; // index of the table shown, -1 for the about panel
    QHash<int, QHash<QPair<int, int>, QString>> m_edits;
    static QPointer<TFrmScale> s_instance;
};

} // namespace calvex

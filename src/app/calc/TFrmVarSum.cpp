#include "app/calc/TFrmVarSum.h"

#include "app/shell/ToolWindows.h"
#include "engine/calc/FormulaLibrary.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetDocument.h"
#include "grid/SheetGrid.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace calvex {

QPointer<TFrmVarSum> TFrmVarSum::s_instance;

TFrmVarSum::TFrmVarSum(const ActiveSheetLink &link, QWidget *parent)
    : QWidget(parent, ToolWindows::ownedFlags()), m_link(link)
{
    setObjectName(QStringLiteral("FrmVarSum"));
    setWindowTitle(QStringLiteral("变量列表"));
    resize(520, 400);

    PageControl1 = new QTabWidget(this);
    GridVar = new QTableWidget(0, 5);
    GridVar->setObjectName(QStringLiteral("GridVar"));
    GridVar->setHorizontalHeaderLabels({QStringLiteral("项目名称"), QStringLiteral("变量名"), QStringLiteral("个数"),
                                        QStringLiteral("合计"), QStringLiteral("单位")});
    GridVar->verticalHeader()->setDefaultSectionSize(19);
    GridVar->setColumnWidth(ColName, 180);
    GridVar->setColumnWidth(ColVariable, 70);
    GridVar->setColumnWidth(ColCount, 50);
    GridVar->setColumnWidth(ColTotal, 90);
    GridVar->setColumnWidth(ColUnit, 50);
    GridVar->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridVar->setSelectionMode(QAbstractItemView::ExtendedSelection);
    GridVar->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PageControl1->addTab(GridVar, QStringLiteral("变量汇总"));

    BtnSelectAll = new QPushButton(QStringLiteral("全选"), this);
    BtnInsert = new QPushButton(QStringLiteral("插入计算稿(&I)"), this);
    BtnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BtnSelectAll);
    buttons->addStretch();
    buttons->addWidget(BtnInsert);
    buttons->addWidget(BtnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);

    connect(BtnSelectAll, &QPushButton::clicked, this, &TFrmVarSum::BtnSelectAllClick);
    connect(BtnInsert, &QPushButton::clicked, this, &TFrmVarSum::BtnInsertClick);
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);
}

TFrmVarSum *TFrmVarSum::showFor(QWidget *mainWindow, const ActiveSheetLink &link)
{
    if (s_instance) {
        ToolWindows::restore(s_instance);
        return s_instance;
    }
    auto *window = new TFrmVarSum(link, mainWindow);
    window->setAttribute(Qt::WA_DeleteOnClose);
    s_instance = window;
    if (const ActiveSheet active = link.active(); active.isValid())
        window->fill(active.document->sheet());
    window->show();
    return window;
}

void TFrmVarSum::fill(const Sheet &sheet)
{
    const QList<FormulaLibrary::VariableSummary> rows = FormulaLibrary::summariseVariables(sheet);
    const QColor shaded = palette().color(QPalette::ToolTipBase);
    GridVar->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const FormulaLibrary::VariableSummary &v = rows[r];
        const QString texts[] = {v.itemName, v.variable, v.count, v.total, v.unit};
        for (int c = ColName; c <= ColUnit; ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            const Qt::Alignment horizontal = c == ColName ? Qt::AlignLeft : c == ColTotal ? Qt::AlignRight : Qt::AlignHCenter;
            item->setTextAlignment(horizontal | Qt::AlignVCenter);
            if (c == ColVariable || c == ColCount || c == ColTotal)
                item->setBackground(shaded);
            GridVar->setItem(r, c, item);
        }
    }
}

void TFrmVarSum::BtnSelectAllClick()
{
    GridVar->selectAll();
}

void TFrmVarSum::BtnInsertClick()
{
    const ActiveSheet active = m_link.active();
    SheetGrid *grid = active.grid;
    if (!grid || !grid->sheet())
        return;
    QList<int> rows;
    for (const QModelIndex &index : GridVar->selectionModel()->selectedRows())
        rows << index.row();
    if (rows.isEmpty())
        return;
    std::sort(rows.begin(), rows.end());
    Sheet &sheet = *grid->sheet();
    const int at = std::clamp(grid->selectionRange().top, sheet.fixedRows(), sheet.rowCount());
    // From the last chosen row up, each at the same place: they end up in list order.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        auto text = [&](int c) { return GridVar->item(*it, c) ? GridVar->item(*it, c)->text() : QString(); };
        grid->insertRows(at, 1);
        sheet.setText(Col::Name, at, text(ColName));
        sheet.setText(Col::Formula, at, QStringLiteral("sum(") + text(ColVariable) + QStringLiteral(")"));
        sheet.setText(Col::Unit, at, text(ColUnit));
    }
}

void TFrmVarSum::closeEvent(QCloseEvent *event)
{
    if (s_instance == this)
        s_instance = nullptr;
    QWidget::closeEvent(event);
}

} // namespace calvex

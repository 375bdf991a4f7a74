#include "app/calc/TFrmSign.h"

#include "app/calc/EditorInsertion.h"
#include "app/shell/ToolWindows.h"
#include "engine/calc/FormulaLibrary.h"
#include "grid/SheetGrid.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace calvex {

QPointer<TFrmSign> TFrmSign::s_instance;

namespace {

// Symbol cells: the symbol right-aligned, 2 pixels from the right and 2 from the top.
class SymbolCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->fillRect(option.rect, selected ? option.palette.color(QPalette::Highlight)
                                                : option.palette.color(QPalette::Base));
        painter->setPen(selected ? option.palette.color(QPalette::HighlightedText) : option.palette.color(QPalette::Text));
        painter->setFont(option.font);
        painter->drawText(option.rect.adjusted(0, 2, -2, 0), Qt::AlignRight | Qt::AlignTop,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }
};

} // namespace

TFrmSign::TFrmSign(const ActiveSheetLink &link, QWidget *parent)
    : QWidget(parent, ToolWindows::paletteFlags(Qt::WindowDoesNotAcceptFocus)), m_link(link)
{
    setObjectName(QStringLiteral("FrmSign"));
    setWindowTitle(QStringLiteral("符号"));
    setAttribute(Qt::WA_ShowWithoutActivating);

    PageControl1 = new QTabWidget(this);
    PageControl1->setFocusPolicy(Qt::NoFocus);

    GridSign = new QTableWidget(kRows, kCols);
    GridSign->setObjectName(QStringLiteral("GridSign"));
    GridSign->horizontalHeader()->hide();
    GridSign->verticalHeader()->hide();
    GridSign->horizontalHeader()->setMinimumSectionSize(kCellSize);
    GridSign->verticalHeader()->setMinimumSectionSize(kCellSize);
    GridSign->horizontalHeader()->setDefaultSectionSize(kCellSize);
    GridSign->verticalHeader()->setDefaultSectionSize(kCellSize);
    GridSign->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    GridSign->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    GridSign->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GridSign->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    GridSign->setSelectionMode(QAbstractItemView::SingleSelection);
    GridSign->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridSign->setItemDelegate(new SymbolCellDelegate(GridSign));
    QFont symbolFont = GridSign->font();
    symbolFont.setPixelSize(kSymbolPixels);
    GridSign->setFont(symbolFont);
    const QStringList &symbols = FormulaLibrary::symbolTable();
    for (int i = 0; i < symbols.size() && i < kRows * kCols; ++i) {
        auto *item = new QTableWidgetItem(symbols[i]);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        GridSign->setItem(i / kCols, i % kCols, item);
    }
    const int frame = 2 * GridSign->frameWidth();
    GridSign->setFixedSize(kCols * kCellSize + frame, kRows * kCellSize + frame);

    ListSpecial = new QListWidget;
    ListSpecial->setObjectName(QStringLiteral("ListSpecial"));
    for (const FormulaLibrary::SpecialSymbol &s : FormulaLibrary::specialSymbols())
        ListSpecial->addItem(s.name);

    PageControl1->addTab(GridSign, QStringLiteral("符号(&S)"));
    PageControl1->addTab(ListSpecial, QStringLiteral("特殊符号(&P)"));

    LblCurrent = new QLabel(QStringLiteral("当前符号："), this);
    LblSign = new QLabel(this);
    LblSign->setObjectName(QStringLiteral("LblSign"));
    LblSign->setFont(symbolFont);
    LblSign->setMinimumWidth(60);
    BtnInsert = new QPushButton(QStringLiteral("插入(&I)"), this);
    BtnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    for (QWidget *w : std::initializer_list<QWidget *>{GridSign, ListSpecial, BtnInsert, BtnClose})
        w->setFocusPolicy(Qt::NoFocus);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(LblCurrent);
    bottom->addWidget(LblSign);
    bottom->addStretch();
    bottom->addWidget(BtnInsert);
    bottom->addWidget(BtnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(PageControl1);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(GridSign, &QTableWidget::cellClicked, this, &TFrmSign::GridSignSelectCell);
    connect(GridSign, &QTableWidget::currentCellChanged, this,
            [this](int row, int col) { GridSignSelectCell(row, col); });
    connect(ListSpecial, &QListWidget::itemClicked, this, &TFrmSign::ListSpecialClick);
    connect(ListSpecial, &QListWidget::currentRowChanged, this, &TFrmSign::ListSpecialClick);
    connect(BtnInsert, &QPushButton::clicked, this, &TFrmSign::BtnInsertClick);
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);
}

TFrmSign *TFrmSign::showFor(QWidget *mainWindow, const ActiveSheetLink &link)
{
    if (s_instance) {
        ToolWindows::restore(s_instance, false); // it never takes the focus
        return s_instance;
    }
    auto *window = new TFrmSign(link, mainWindow);
    window->setAttribute(Qt::WA_DeleteOnClose);
    s_instance = window;
    window->adjustSize();
    ToolWindows::moveIntoWorkspace(window, mainWindow);
    window->show();
    return window;
}

void TFrmSign::setCurrentSymbol(const QString &symbol)
{
    m_symbol = symbol;
    LblSign->setText(symbol);
}

void TFrmSign::GridSignSelectCell(int row, int col)
{
    if (const QTableWidgetItem *item = GridSign->item(row, col))
        setCurrentSymbol(item->text());
}

void TFrmSign::ListSpecialClick()
{
    const int row = ListSpecial->currentRow();
    const auto &special = FormulaLibrary::specialSymbols();
    if (row >= 0 && row < special.size())
        setCurrentSymbol(special[row].symbol);
}

void TFrmSign::BtnInsertClick()
{
    const ActiveSheet active = m_link.active();
    SheetGrid *grid = active.grid;
    if (!grid || !grid->sheet() || m_symbol.isEmpty())
        return;
    if (EditorInsertion::insertAtCaret(*grid, m_symbol))
        return;
    const int col = grid->currentCol(), row = grid->currentRow();
    if (grid->sheet()->isValid(col, row) && grid->sheet()->isDataCell(col, row))
        grid->putCellValue(col, row, m_symbol);
}

void TFrmSign::closeEvent(QCloseEvent *event)
{
    if (s_instance == this)
        s_instance = nullptr;
    QWidget::closeEvent(event);
}

} // namespace calvex

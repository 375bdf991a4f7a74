#include "app/calc/TPageFun.h"

#include "engine/calc/FormulaLibrary.h"
#include "engine/config/ProgramFolder.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetDocument.h"
#include "grid/SheetGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

namespace calvex {

namespace {

const QColor kSeparator(220, 142, 14);
const QColor kSelection(0, 0, 128);
constexpr int kTextLeft = 2, kTextTop = 3;

// The rows as the lists draw them: odd rows white, even rows (the heading is row 0) on the tool-tip
// colour, a separator along the bottom, the selected row navy with white text.
class FormulaRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        const QColor background = selected ? kSelection
            : index.row() % 2 ? QColor(Qt::white) : option.palette.color(QPalette::ToolTipBase);
        painter->save();
        painter->fillRect(r, background);
        painter->setFont(option.font);
        painter->setPen(selected ? Qt::white : Qt::black);
        const QFontMetrics fm(option.font);
        painter->drawText(QPoint(r.left() + kTextLeft, r.top() + kTextTop + fm.ascent()),
                          index.data(Qt::DisplayRole).toString());
        painter->setPen(kSeparator);
        painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        if (selected && (option.state & QStyle::State_HasFocus)) {
            QStyleOptionFocusRect focus;
            focus.rect = r.adjusted(0, 0, 0, -1);
            focus.state = option.state;
            focus.backgroundColor = background;
            if (const QWidget *w = option.widget)
                w->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, w);
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), TPageFun::kItemHeight};
    }
};

} // namespace

TPageFun::TPageFun(QWidget *parent)
    : QTabWidget(parent)
{
    setObjectName(QStringLiteral("PageFun"));
    LBxFun = makeList(QStringLiteral("LBxFun"));
    LBxVar = makeList(QStringLiteral("LBxVar"));
    ListCustom = makeList(QStringLiteral("ListCustom"));
    addTab(LBxFun, QStringLiteral("系统函数"));
    addTab(LBxVar, QStringLiteral("工程变量"));
    addTab(ListCustom, QStringLiteral("自定义变量"));
    LBxFun->addItems(FormulaLibrary::functionItems());
    connect(LBxFun, &QListWidget::itemDoubleClicked, this, &TPageFun::LBxFunDblClick);
    connect(LBxVar, &QListWidget::itemDoubleClicked, this, &TPageFun::LBxVarDblClick);
    connect(ListCustom, &QListWidget::itemDoubleClicked, this, &TPageFun::ListCustomDblClick);
    connect(qApp, &QApplication::focusChanged, this, &TPageFun::focusChanged);
    hide();
}

TPageFun::~TPageFun() = default;

QListWidget *TPageFun::makeList(const QString &objectName)
{
    auto *list = new QListWidget(this);
    list->setObjectName(objectName);
    list->setItemDelegate(new FormulaRowDelegate(list));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setUniformItemSizes(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->installEventFilter(this);
    return list;
}

void TPageFun::attach(SheetGrid *grid, SheetDocument *document)
{
    m_grid = grid;
    m_document = document;
}

QString TPageFun::formulaFile() const
{
    return m_formulaFile.isEmpty() ? programFile(QStringLiteral("Formula.dat")) : m_formulaFile;
}

void TPageFun::popupUnder(int col, int row)
{
    if (!m_grid || !m_grid->sheet())
        return;
    m_grid->ensureVisible(col, row);
    const QRect cell = m_grid->cellRect(col, row);
    QPoint topLeft = m_grid->viewport()->mapToGlobal(QPoint(cell.left(), cell.top() + cell.height() + kGapBelowCell));
    if (parentWidget())
        topLeft = parentWidget()->mapFromGlobal(topLeft);
    setGeometry(topLeft.x(), topLeft.y(), cell.width() + kExtraWidth, kHeight);
    show();
    raise();
    // A pop-up focus change: the cell editor keeps its text and stays open underneath.
    if (QWidget *list = currentWidget())
        list->setFocus(Qt::PopupFocusReason);
}

void TPageFun::rebuildLists()
{
    LBxVar->clear();
    if (m_document)
        LBxVar->addItems(FormulaLibrary::variableItems(m_document->sheet()));
    ListCustom->clear();
    ListCustom->addItems(FormulaLibrary::customItems(formulaFile()));
}

bool TPageFun::contains(const QWidget *widget) const
{
    return widget && (widget == this || isAncestorOf(widget));
}

void TPageFun::focusChanged(QWidget *old, QWidget *now)
{
    if (m_hiding || !isVisible())
        return;
    if (contains(now) && !contains(old)) {
        rebuildLists();
        return;
    }
    // A window that loses activation takes the focus nowhere; the panel keeps it for its return.
    if (contains(old) && now && !contains(now)) {
        m_hiding = true;
        hide();
        focusSheet();
        m_hiding = false;
    }
}

void TPageFun::focusSheet()
{
    if (!m_grid)
        return;
    if (QLineEdit *editor = m_grid->isEditing() ? m_grid->editorLineEdit() : nullptr)
        editor->setFocus(Qt::OtherFocusReason);
    else
        m_grid->setFocus(Qt::OtherFocusReason);
}

void TPageFun::hidePanel()
{
    m_hiding = true;
    if (contains(QApplication::focusWidget()))
        focusSheet();
    hide();
    m_hiding = false;
}

bool TPageFun::eventFilter(QObject *watched, QEvent *event)
{
    auto *list = qobject_cast<QListWidget *>(watched);
    if (list && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (list->currentItem() && list->currentItem()->isSelected())
                chooseItem(list, list->currentRow());
            return true;
        case Qt::Key_Escape:
            hidePanel();
            return true;
        default:
            break;
        }
    }
    return QTabWidget::eventFilter(watched, event);
}

void TPageFun::keyPressEvent(QKeyEvent *event)
{
    QTabWidget::keyPressEvent(event);
    event->accept();
}

void TPageFun::LBxFunDblClick() { chooseItem(LBxFun, LBxFun->currentRow()); }
void TPageFun::LBxVarDblClick() { chooseItem(LBxVar, LBxVar->currentRow()); }
void TPageFun::ListCustomDblClick() { chooseItem(ListCustom, ListCustom->currentRow()); }

void TPageFun::chooseItem(QListWidget *list, int index)
{
    if (!list || index < 0 || index >= list->count())
        return;
    const QString item = list->item(index)->text();
    if (FormulaLibrary::isHeading(item))
        return;
    SheetGrid *grid = m_grid;
    if (!grid || !grid->sheet())
        return;
    if (!grid->isEditing() && !grid->openEditor()) {
        hidePanel();
        return;
    }

    QString inserted;
    if (list == ListCustom) {
        const FormulaLibrary::Entry entry = FormulaLibrary::parseEntry(item);
        Sheet &sheet = *grid->sheet();
        const int row = grid->editRow();
        if (sheet.text(Col::Name, row).trimmed().isEmpty())
            sheet.setText(Col::Name, row, entry.name);
        if (sheet.text(Col::Variable, row).trimmed().isEmpty())
            sheet.setText(Col::Variable, row, entry.code);
        inserted = entry.formula;
    } else {
        inserted = FormulaLibrary::insertionText(item);
    }

    // The rules run by the writes above may have closed the editor; then the formula has nowhere to go.
    QLineEdit *editor = grid->isEditing() ? grid->editorLineEdit() : nullptr;
    if (editor)
        editor->setText(FormulaLibrary::appendToEditor(editor->text(), inserted));
    hidePanel();
    if (!editor)
        return;
    grid->commitEditor();
    if (list != LBxFun)
        grid->openEditor();
}

} // namespace calvex

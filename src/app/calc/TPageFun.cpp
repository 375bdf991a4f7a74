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
#include <QTabBar>
#include <QTimer>
#include <algorithm>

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

    // At least kItemHeight, and tall enough for the text below its 3-pixel top margin with the
    // descenders and the separator line ("SUMJ" must not read "SUMI"); as wide as the text, so that
    // long library entries can be scrolled to.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QFontMetrics fm(option.font);
        const QString text = index.data(Qt::DisplayRole).toString();
        return {kTextLeft + fm.horizontalAdvance(text) + 4,
                std::max(TPageFun::kItemHeight, kTextTop + fm.height() + 2)};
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
    // A click on a tab gives the focus to the nearest widget that takes it by click. Without the
    // tabs taking it (the panel's policy is its tab bar's), that is the document's frame in the main
    // window's workspace, and the focus would leave the panel (closing it and committing the
    // half-typed formula). The tabs pass it on to the list shown.
    setFocusPolicy(Qt::ClickFocus);
    connect(this, &QTabWidget::currentChanged, this, [this] {
        if (isVisible())
            focusCurrentList();
    });
    hide();
}

TPageFun::~TPageFun()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void TPageFun::showEvent(QShowEvent *event)
{
    QTabWidget::showEvent(event);
    // Ctrl+Tab belongs to the panel while it is open: the workspace of the main window catches it for
    // the whole application (to switch documents) before any widget sees it, so the panel asks first.
    qApp->installEventFilter(this);
}

void TPageFun::hideEvent(QHideEvent *event)
{
    qApp->removeEventFilter(this);
    QTabWidget::hideEvent(event);
}

QListWidget *TPageFun::makeList(const QString &objectName)
{
    auto *list = new QListWidget(this);
    list->setObjectName(objectName);
    list->setItemDelegate(new FormulaRowDelegate(list));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setUniformItemSizes(false); // rows differ in width: each keeps its own for the scroll bar
    list->setMouseTracking(true);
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
    // Kept inside the window: under the lowest rows it opens above the cell instead, and it moves
    // left rather than reach past the right edge.
    if (const QWidget *area = parentWidget()) {
        const QPoint cellTop = area->mapFromGlobal(m_grid->viewport()->mapToGlobal(cell.topLeft()));
        if (topLeft.y() + kHeight > area->height())
            topLeft.setY(std::max(0, cellTop.y() - kGapBelowCell - kHeight));
        const int width = cell.width() + kExtraWidth;
        if (topLeft.x() + width > area->width())
            topLeft.setX(std::max(0, area->width() - width));
    }
    setGeometry(topLeft.x(), topLeft.y(), cell.width() + kExtraWidth, kHeight);
    show();
    raise();
    focusCurrentList();
}

void TPageFun::focusCurrentList()
{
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
    // Entries wider than the panel can be read whole in their tool tip.
    for (QListWidget *list : {LBxVar, ListCustom})
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setToolTip(list->item(i)->text());
}

bool TPageFun::contains(const QWidget *widget) const
{
    return widget && (widget == this || isAncestorOf(widget));
}

void TPageFun::focusChanged(QWidget *old, QWidget *now)
{
    if (m_hiding || !isVisible())
        return;
    if (contains(now) && !contains(old))
        rebuildLists();
    // A click on the panel outside its lists (a tab) parks the focus on the tabs: it goes on to the
    // list shown, so that the keys work there.
    if (now == this || now == tabBar()) {
        // Once the click is over (a focus change made inside this one does not hold).
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && (QApplication::focusWidget() == this || QApplication::focusWidget() == tabBar()))
                focusCurrentList();
        });
        return;
    }
    if (contains(now))
        return;
    // A page of the panel that was hidden (its tab switched) lets the focus fall outside: that is
    // no leaving, the new page takes it.
    if (contains(old) && now && !contains(now) && !old->isVisible()) {
        focusCurrentList();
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
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return QTabWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Ctrl+Tab and Ctrl+Shift+Tab switch the tabs; nothing else (the document windows) may take them.
    const bool tabSwitch = (key->modifiers() & Qt::ControlModifier)
        && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab);
    if (tabSwitch && watched->isWidgetType() && contains(static_cast<QWidget *>(watched))) {
        if (type == QEvent::KeyPress) {
            const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            setCurrentIndex((currentIndex() + (back ? count() - 1 : 1)) % count());
        }
        event->accept();
        return true;
    }
    auto *list = qobject_cast<QListWidget *>(watched);
    if (list && type == QEvent::KeyPress && indexOf(list) >= 0) {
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

/*
 * A dialog for editing a quota catalogue. The left tree holds book, chapter and section nodes, and
 * each node carries its own item rows as data. The right table shows the rows of the one node in
 * m_shown, and keepItems copies the table back into that node before anything reads node data.
 * catalogue() flattens the tree in preorder (a node, its items, then its children), and lineOf and
 * nodeOfLine translate between tree positions and line indices in that order. Every move and drag
 * is done on such a catalogue through QuotaCatalogue and then rebuilt into the tree by fillTree.
 * Open, new and import go through confirmDiscard while there are unsaved edits.
 */
#include "app/quota/TFrmDekMake.h"

#include "app/shell/FileDialogs.h"
#include "app/shell/MessageBoxes.h"
#include "engine/excel/WorkbookFile.h"

#include "app/quota/QuotaImportDialog.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QSet>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QTreeWidgetItemIterator>
#include <QGridLayout>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace calvex {

namespace {
// Both roles sit on column 0 of a node. kKindRole holds the QuotaLine::Kind as an int, and
// kItemsRole holds a QVariantList of four-string rows.
constexpr int kKindRole = Qt::UserRole + 1;
constexpr int kItemsRole = Qt::UserRole + 2;

QuotaLine::Kind kindOf(const QTreeWidgetItem *item)
{
    return QuotaLine::Kind(item->data(0, kKindRole).toInt());
}

// Every node is editable so its title can be renamed in place; such renames reach the window
// through the tree's itemChanged signal.
QTreeWidgetItem *makeNode(QuotaLine::Kind kind, const QString &title)
{
    auto *item = new QTreeWidgetItem({title});
    item->setData(0, kKindRole, int(kind));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

// A section's items are kept in the node as rows of four texts.
QList<QStringList> itemsOf(const QTreeWidgetItem *section)
{
    // A node that was never given items has an invalid QVariant here, which converts to an empty
    // list, so this returns no rows.
    QList<QStringList> out;
    for (const QVariant &v : section->data(0, kItemsRole).toList())
        out << v.toStringList();
    return out;
}

// Replaces the whole list. Callers that add rows, such as flush in fillTree, pass the old rows
// plus the new ones.
void setItems(QTreeWidgetItem *section, const QList<QStringList> &rows)
{
    QVariantList list;
    for (const QStringList &r : rows)
        list << r;
    section->setData(0, kItemsRole, list);
}

// A drag from the tree or the item table carries the catalogue line it moves.
const QString kLineFormat = QStringLiteral("application/x-calvex-quota-line");

// The line is stored as decimal text. A negative line, meaning the lookup found nothing, leaves
// the format off, so every receiver refuses the drag.
QMimeData *withLine(QMimeData *data, int line)
{
    if (data && line >= 0)
        data->setData(kLineFormat, QByteArray::number(line));
    return data;
}

// Returns -1 when there is no data, no line format, or text that is not an integer. Both views
// treat -1 as a drag that carries no catalogue line.
int lineIn(const QMimeData *data)
{
    bool ok = false;
    const int line = data && data->hasFormat(kLineFormat) ? data->data(kLineFormat).toInt(&ok) : -1;
    return ok ? line : -1;
}

// The tree of books, chapters and sections: its nodes drag within it, and it takes item rows dropped
// from the table. Every drop goes through the window's move, which refuses what does not fit.
class LevelTree : public QTreeWidget
{
public:
    // Maps the dragged node to its catalogue line; the window sets it to lineOf(node, -1).
    std::function<int(QTreeWidgetItem *)> lineOfNode;
    // place: a QuotaCatalogue::Place, -1 for a drop beside every node.
    std::function<bool(int line, QTreeWidgetItem *target, int place, bool dryRun)> drop;

    // Dragging and dropping happen in the same view with move as the default. Single selection
    // means a drag holds one item, which is all mimeData can describe.
    explicit LevelTree(QWidget *parent) : QTreeWidget(parent)
    {
        setDragEnabled(true);
        setAcceptDrops(true);
        viewport()->setAcceptDrops(true);
        setDropIndicatorShown(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        setDefaultDropAction(Qt::MoveAction);
        setSelectionMode(QAbstractItemView::SingleSelection);
    }

protected:
    // Turns Qt's drop indicator into a QuotaCatalogue::Place. A drop on empty viewport space gives
    // -1, which dropLine accepts only for item rows.
    int place() const
    {
        switch (dropIndicatorPosition()) {
        case AboveItem:
            return int(QuotaCatalogue::Place::Before);
        case BelowItem:
            return int(QuotaCatalogue::Place::After);
        case OnItem:
            return int(QuotaCatalogue::Place::Into);
        default:
            return -1;
        }
    }
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override
    {
        QMimeData *data = QTreeWidget::mimeData(items);
        // A line is attached only when exactly one item is dragged.
        return items.size() == 1 && lineOfNode ? withLine(data, lineOfNode(items.first())) : data;
    }
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        // Refuses anything without a catalogue line, including drags from other programs and from
        // the main window's quota tree.
        if (lineIn(event->mimeData()) < 0) {
            event->ignore();
            return;
        }
        QTreeWidget::dragEnterEvent(event);
        event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        // The base call must come first, because place() reads the indicator position that this
        // call updates.
        QTreeWidget::dragMoveEvent(event); // the drop indicator
        QTreeWidgetItem *target = itemAt(event->position().toPoint());
        // A dry run asks the window whether the move would succeed, so the cursor already shows a
        // refused drop while the drag hovers.
        if (drop && drop(lineIn(event->mimeData()), target, place(), true))
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dropEvent(QDropEvent *event) override
    {
        // QTreeWidget::dropEvent is bypassed so Qt never moves items by itself. These calls do the
        // cleanup that the base method would have done.
        stopAutoScroll();
        setState(QAbstractItemView::NoState);
        QTreeWidgetItem *target = itemAt(event->position().toPoint());
        const int line = lineIn(event->mimeData());
        const int where = place();
        viewport()->update();
        if (drop && drop(line, target, where, false)) {
            // The window has rebuilt the tree; nothing is left for the drag's source to remove.
            event->setDropAction(Qt::CopyAction);
            event->accept();
        } else {
            event->ignore();
        }
    }
};

// The items of the shown section; a row drags out onto a section of the tree, or onto another row to
// stand above it (below it on the row's lower half; at the end below the last row).
class ItemTable : public QTableWidget
{
public:
    // Maps a table row to its catalogue line; it gives -1 while no node is shown.
    std::function<int(int row)> lineOfRow;
    // row -1: after the last row.
    std::function<bool(int line, int row, bool after, bool dryRun)> drop;

    ItemTable(int rows, int cols, QWidget *parent) : QTableWidget(rows, cols, parent)
    {
        setDragEnabled(true);
        setAcceptDrops(true);
        viewport()->setAcceptDrops(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        setDefaultDropAction(Qt::MoveAction);
        setDropIndicatorShown(true);
    }

protected:
    // The row is -1 below the last row, and `after` is set when the pointer is in the row's lower
    // half. Example: a row at viewport y 44 with height 22 has its middle at 55, so a pointer at y
    // 60 gives after = true.
    bool dropAt(QDropEvent *event, bool dryRun)
    {
        const QPoint pos = event->position().toPoint();
        const int row = rowAt(pos.y());
        const bool after = row >= 0 && pos.y() > rowViewportPosition(row) + rowHeight(row) / 2;
        return drop && drop(lineIn(event->mimeData()), row, after, dryRun);
    }
    void dragEnterEvent(QDragEnterEvent *event) override
    {
        if (lineIn(event->mimeData()) < 0) {
            event->ignore();
            return;
        }
        QTableWidget::dragEnterEvent(event);
        event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent *event) override
    {
        // The base call runs first for the drop indicator and auto-scroll; the dry run then
        // decides whether the drop is accepted.
        QTableWidget::dragMoveEvent(event);
        if (dropAt(event, true))
            event->acceptProposedAction();
        else
            event->ignore();
    }
    // As in the tree, Qt's own row moving is bypassed; the move is made on the catalogue and the
    // window refills the table.
    void dropEvent(QDropEvent *event) override
    {
        stopAutoScroll();
        setState(QAbstractItemView::NoState);
        viewport()->update();
        if (dropAt(event, false)) {
            event->setDropAction(Qt::CopyAction); // the window has moved it already
            event->accept();
        } else {
            event->ignore();
        }
    }
    QMimeData *mimeData(const QList<QTableWidgetItem *> &items) const override
    {
        QMimeData *data = QTableWidget::mimeData(items);
        // Only the row of the first item in the list is carried, so a drag of several cells or
        // rows moves one row.
        return !items.isEmpty() && lineOfRow ? withLine(data, lineOfRow(items.first()->row())) : data;
    }
};
} // namespace

// Builds the widgets and wires the tree's and the table's drag hooks into the window's catalogue
// moves.
TFrmDekMake::TFrmDekMake(std::function<void(const QString &)> setDefault, QWidget *parent)
    : QDialog(parent), m_setDefault(std::move(setDefault))
{
    setObjectName(QStringLiteral("FrmDekMake"));
    setWindowTitle(QStringLiteral("定额库维护"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    auto *tree = new LevelTree(this);
    TreeLevels = tree;
    TreeLevels->setHeaderLabel(QStringLiteral("册 / 章 / 节"));
    TreeLevels->setMinimumWidth(220);
    auto *table = new ItemTable(0, 4, this);
    GridItems = table;
    tree->lineOfNode = [this](QTreeWidgetItem *node) { return lineOf(node, -1); };
    tree->drop = [this](int line, QTreeWidgetItem *target, int where, bool dryRun) {
        return dropLine(line, target, where, dryRun);
    };
    // With nothing shown this returns -1, so a drag started from an empty table carries no line.
    table->lineOfRow = [this](int row) { return m_shown ? lineOf(m_shown, row) : -1; };
    // A drop below the last row uses the shown node's own line with Into. A drop on a row uses
    // that row's line with Before or After, chosen by which half of the row the pointer is on.
    table->drop = [this](int line, int row, bool after, bool dryRun) {
        if (!m_shown || line < 0)
            return false;
        const int section = lineOf(m_shown, -1);
        const int target = row < 0 ? section : lineOf(m_shown, row);
        const auto place = row < 0 ? QuotaCatalogue::Place::Into
                                   : after ? QuotaCatalogue::Place::After : QuotaCatalogue::Place::Before;
        if (target < 0)
            return false;
        // The dry run works on a copy and checks that the line exists before calling move, because
        // the dragged line may not exist in this catalogue.
        if (dryRun) {
            QuotaCatalogue c = catalogue();
            return line < c.lines.size() && c.move(line, target, place) >= 0;
        }
        // The real drop goes through applyMove, which rebuilds the tree and shows the refusal text
        // in LblHint when move returns a negative value.
        return applyMove(line, [&](QuotaCatalogue &c) { return c.move(line, target, place); },
                         QStringLiteral("不能移到这里：子目只能放在节下"));
    };
    GridItems->setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("单位"),
                                          QStringLiteral("基价")});
    GridItems->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    GridItems->setColumnWidth(0, 90);
    GridItems->setColumnWidth(2, 60);
    GridItems->setColumnWidth(3, 90);
    GridItems->verticalHeader()->setDefaultSectionSize(22);
    TxtFind = new QLineEdit(this);
    TxtFind->setMinimumWidth(160);
    TxtFind->setPlaceholderText(QStringLiteral("按编号或名称查找"));
    LblHint = new QLabel(this);
    LblHint->setStyleSheet(QStringLiteral("color: #c00000"));
    LblHint->setWordWrap(true);

    // Buttons are not auto-default, so pressing Enter in the find box or a table cell does not
    // click the first button of the dialog.
    auto button = [this](const QString &text, auto slot) {
        auto *b = new QPushButton(text, this);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    auto *files = new QHBoxLayout;
    // New starts from an empty catalogue with no path, which also disables the set-as-default
    // button.
    files->addWidget(button(QStringLiteral("新建(&N)"), [this] {
        if (confirmDiscard())
            setCatalogue({}, QString());
    }));
    files->addWidget(button(QStringLiteral("打开(&O)…"), [this] {
        if (!confirmDiscard())
            return;
        const QString p = FileDialogs::open(this, QStringLiteral("打开定额库"), QFileInfo(m_path).absolutePath(),
                                            QStringLiteral("定额库文件(*.DEK)|*.DEK"));
        if (!p.isEmpty())
            openFile(p);
    }));
    files->addWidget(button(QStringLiteral("保存(&S)"), [this] { save(); }));
    files->addWidget(button(QStringLiteral("另存为(&A)…"), [this] {
        const QString p = FileDialogs::save(this, QStringLiteral("定额库另存为"), m_path,
                                            QStringLiteral("定额库文件(*.DEK)|*.DEK"), QStringLiteral("DEK"));
        if (!p.isEmpty())
            saveTo(p);
    }));
    // Import first asks about unsaved edits, then the file, then the column mapping dialog, and
    // reads the sheet only if that dialog is accepted.
    files->addWidget(button(QStringLiteral("从Excel导入(&I)…"), [this] {
        if (!confirmDiscard())
            return;
        const QString p = FileDialogs::open(this, QStringLiteral("从Excel导入"), QString(),
                                            QStringLiteral("Excel文件(*.xls;*.xlsx)|*.xls;*.xlsx"));
        if (p.isEmpty())
            return;
        QuotaImportDialog d(p, this);
        if (d.exec() == QDialog::Accepted)
            importWorkbook(p, d.map(), d.sheetIndex());
    }));
    files->addWidget(button(QStringLiteral("导出Excel(&E)…"), [this] {
        const QString p = FileDialogs::save(this, QStringLiteral("导出Excel"), QString(),
                                            QStringLiteral("Excel文件(*.xlsx)|*.xlsx"), QStringLiteral("xlsx"));
        if (!p.isEmpty())
            exportWorkbook(p);
    }));
    // Enabled only while the catalogue has a path; setCatalogue and saveTo switch it.
    BtnDefault = button(QStringLiteral("设为默认定额库(&D)"), [this] {
        if (!m_path.isEmpty() && m_setDefault)
            m_setDefault(m_path);
    });
    BtnDefault->setEnabled(false);
    files->addWidget(BtnDefault);
    files->addStretch();

    // Two rows of three keep the tree's side narrow.
    auto *levels = new QGridLayout;
    // Each add button asks for a title through ask, which drops blank input, then places the node
    // through addTitle.
    levels->addWidget(button(QStringLiteral("加册"), [this] { ask(QStringLiteral("册名"), [this](const QString &t) { addTitle(QuotaLine::Book, t); }); }), 0, 0);
    levels->addWidget(button(QStringLiteral("加章"), [this] { ask(QStringLiteral("章名"), [this](const QString &t) { addTitle(QuotaLine::Chapter, t); }); }), 0, 1);
    levels->addWidget(button(QStringLiteral("加节"), [this] { ask(QStringLiteral("节名"), [this](const QString &t) { addTitle(QuotaLine::Section, t); }); }), 0, 2);
    // Deletes the current node together with every node and item row under it.
    BtnDelete = button(QStringLiteral("删除"), [this] {
        QTreeWidgetItem *item = TreeLevels->currentItem();
        if (!item)
            return;
        // A title with anything under it takes all of that along: asked first.
        keepItems();
        const int items = int(itemsOf(item).size());
        if ((item->childCount() > 0 || items > 0)
            && !MessageBoxes::question(this, QStringLiteral("删除“%1”及其下的全部内容吗？").arg(item->text(0))))
            return;
        // m_shown is cleared before the delete. Otherwise showSection's keepItems would write into
        // the deleted item.
        if (item == m_shown || item->isSelected())
            m_shown = nullptr;
        delete item;
        setModified(true);
        // Shows whatever node Qt has made current after the delete, or an empty table if there is
        // none.
        showSection(TreeLevels->currentItem());
    });
    levels->addWidget(BtnDelete, 1, 0);
    BtnUp = button(QStringLiteral("上移"), [this] { moveCurrent(true); });
    BtnDown = button(QStringLiteral("下移"), [this] { moveCurrent(false); });
    levels->addWidget(BtnUp, 1, 1);
    levels->addWidget(BtnDown, 1, 2);
    auto *itemButtons = new QHBoxLayout;
    itemButtons->addWidget(button(QStringLiteral("添加子目"), [this] {
        // Rows can be added only to a section. A book or chapter shown for its stray rows refuses
        // new ones.
        if (!m_shown || kindOf(m_shown) != QuotaLine::Section) {
            LblHint->setText(QStringLiteral("请先选择一节"));
            return;
        }
        const int row = GridItems->rowCount();
        GridItems->insertRow(row);
        for (int c = 0; c < 4; ++c)
            GridItems->setItem(row, c, new QTableWidgetItem);
        GridItems->setCurrentCell(row, 0);
        setModified(true);
    }));
    // After removing the row, keepItems writes the shortened row list back into the shown node.
    itemButtons->addWidget(button(QStringLiteral("删除子目"), [this] {
        if (GridItems->currentRow() < 0)
            return;
        GridItems->removeRow(GridItems->currentRow());
        keepItems();
        setModified(true);
    }));
    itemButtons->addStretch();
    itemButtons->addWidget(TxtFind);
    itemButtons->addWidget(button(QStringLiteral("查找(&F)"), [this] {
        if (!find(TxtFind->text()))
            LblHint->setText(QStringLiteral("没有找到“%1”").arg(TxtFind->text()));
    }));

    auto *body = new QSplitter(Qt::Horizontal, this);
    body->setChildrenCollapsible(false);
    auto *leftSide = new QWidget(body), *rightSide = new QWidget(body);
    auto *left = new QVBoxLayout(leftSide);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(TreeLevels, 1);
    left->addLayout(levels);
    auto *right = new QVBoxLayout(rightSide);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(GridItems, 1);
    right->addLayout(itemButtons);
    body->addWidget(leftSide);
    body->addWidget(rightSide);
    body->setStretchFactor(1, 1);
    body->setSizes({280, 600});
    LblGuide = new QLabel(this);
    LblGuide->setStyleSheet(QStringLiteral("color: #606060"));
    LblGuide->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(files);
    layout->addWidget(body, 1);
    layout->addWidget(LblHint);
    layout->addWidget(LblGuide);

    // showSection first saves the table into the previously shown node, then loads the new one.
    connect(TreeLevels, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *now) { showSection(now); });
    // Every cell edit is copied into the shown node at once, so the node data always matches the
    // table.
    connect(GridItems, &QTableWidget::itemChanged, this, [this] {
        keepItems();
        setModified(true);
    });
    // A title renamed in place (the items kept in a node change it only when they really change).
    connect(TreeLevels, &QTreeWidget::itemChanged, this, [this] {
        // fillTree sets m_filling, so rebuilding the tree does not mark the catalogue modified.
        if (!m_filling)
            setModified(true);
    });
    resize(900, 560);
    updateGuide();
}

// Modal. setDefault is called with the current path only when the set-as-default button is
// clicked.
void TFrmDekMake::execute(QWidget *parent, std::function<void(const QString &)> setDefault)
{
    TFrmDekMake dialog(std::move(setDefault), parent);
    dialog.exec();
}

// The text is trimmed. A cancelled dialog or blank text never calls done.
void TFrmDekMake::ask(const QString &title, std::function<void(const QString &)> done)
{
    QInputDialog d(this);
    d.setWindowTitle(title);
    d.setLabelText(title + QStringLiteral("："));
    d.setOkButtonText(QStringLiteral("确定"));
    d.setCancelButtonText(QStringLiteral("取消"));
    if (d.exec() == QDialog::Accepted && !d.textValue().trimmed().isEmpty())
        done(d.textValue().trimmed());
}

// The code compares kinds by level, with a lower value being the level above. The walk climbs from
// the current node until it reaches a node of a lower kind, and the new node is appended there.
// Example: adding a chapter while a section is current skips the section and its chapter, and the
// new chapter goes last under their book.
QTreeWidgetItem *TFrmDekMake::addTitle(QuotaLine::Kind kind, const QString &title)
{
    QTreeWidgetItem *node = makeNode(kind, title);
    // Under the nearest node of the level above, after the current node's own branch.
    QTreeWidgetItem *at = TreeLevels->currentItem();
    while (at && kindOf(at) >= kind)
        at = at->parent();
    // A book always goes on top. A chapter or section with no fitting ancestor also goes to the
    // top level.
    if (kind == QuotaLine::Book || !at)
        TreeLevels->addTopLevelItem(node);
    else
        at->addChild(node);
    // The parent is expanded so the new node can be seen when it becomes current.
    if (node->parent())
        node->parent()->setExpanded(true);
    TreeLevels->setCurrentItem(node);
    setModified(true);
    return node;
}

// keepItems runs first so edits of the old node are kept before m_shown changes.
void TFrmDekMake::showSection(QTreeWidgetItem *node)
{
    keepItems();
    // A section's items; a chapter or book shows the items it holds outside any section (to be moved).
    m_shown = node && (kindOf(node) == QuotaLine::Section || !itemsOf(node).isEmpty()) ? node : nullptr;
    updateGuide();
    // Signals are blocked while the table is refilled. An itemChanged here would run keepItems and
    // write a half-filled table into the node that was just set.
    const QSignalBlocker quiet(GridItems);
    GridItems->setRowCount(0);
    if (!m_shown)
        return;
    for (const QStringList &r : itemsOf(m_shown)) {
        const int row = GridItems->rowCount();
        GridItems->insertRow(row);
        for (int c = 0; c < 4; ++c)
            GridItems->setItem(row, c, new QTableWidgetItem(r.value(c)));
    }
}

// Cells are trimmed and missing cells count as empty. The node is written only when the rows
// differ, so merely viewing a node never marks it modified.
void TFrmDekMake::keepItems()
{
    if (!m_shown)
        return;
    QList<QStringList> rows;
    for (int r = 0; r < GridItems->rowCount(); ++r) {
        QStringList texts;
        for (int c = 0; c < 4; ++c)
            texts << (GridItems->item(r, c) ? GridItems->item(r, c)->text().trimmed() : QString());
        rows << texts;
    }
    if (rows != itemsOf(m_shown))
        setItems(m_shown, rows);
}

// The const_cast lets keepItems store pending table edits, so the snapshot includes them. Example:
// book B, chapter C and section S with two items give the lines B, C, S, item, item.
QuotaCatalogue TFrmDekMake::catalogue() const
{
    const_cast<TFrmDekMake *>(this)->keepItems();
    QuotaCatalogue c;
    std::function<void(const QTreeWidgetItem *)> walk = [&](const QTreeWidgetItem *node) {
        c.lines.append({kindOf(node), {}, node->text(0), {}, {}});
        for (const QStringList &r : itemsOf(node))
            c.lines.append({QuotaLine::Item, r.value(0), r.value(1), r.value(2), r.value(3)});
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    for (int i = 0; i < TreeLevels->topLevelItemCount(); ++i)
        walk(TreeLevels->topLevelItem(i));
    return c;
}

void TFrmDekMake::setCatalogue(const QuotaCatalogue &c, const QString &path)
{
    // Loading resets the modified flag after the fill, whatever the fill did.
    fillTree(c);
    TreeLevels->expandToDepth(0);
    m_path = path;
    BtnDefault->setEnabled(!path.isEmpty());
    m_modified = false;
    showTitle();
    LblHint->clear();
    // The first section's items at once, rather than an empty table.
    QTreeWidgetItemIterator it(TreeLevels);
    while (*it && kindOf(*it) != QuotaLine::Section)
        ++it;
    if (*it) {
        for (QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent())
            p->setExpanded(true);
        TreeLevels->setCurrentItem(*it);
    }
    updateGuide();
}

void TFrmDekMake::fillTree(const QuotaCatalogue &c)
{
    // m_shown is cleared before clear() deletes every item, so nothing later writes into a freed
    // node.
    m_shown = nullptr;
    const QScopedValueRollback<bool> filling(m_filling, true);
    TreeLevels->clear();
    {
        const QSignalBlocker quiet(GridItems);
        GridItems->setRowCount(0);
    }
    QTreeWidgetItem *book = nullptr, *chapter = nullptr, *section = nullptr;
    QList<QStringList> items;
    // Items before any section are kept under the chapter or book above them (an untitled book when
    // there is none), shown there and named by the check before saving, so nothing is lost.
    auto flush = [&] {
        if (items.isEmpty())
            return;
        // The nearest open level takes the rows: the section if there is one, else the chapter,
        // else the book.
        QTreeWidgetItem *owner = section ? section : chapter ? chapter : book;
        if (!owner) {
            owner = book = makeNode(QuotaLine::Book, QString());
            TreeLevels->addTopLevelItem(book);
        }
        setItems(owner, itemsOf(owner) + items);
        items.clear();
    };
    for (const QuotaLine &l : c.lines) {
        if (l.kind == QuotaLine::Item) {
            items << QStringList{l.code, l.name, l.unit, l.price};
            continue;
        }
        flush();
        QTreeWidgetItem *node = makeNode(l.kind, l.name);
        if (l.kind == QuotaLine::Book) {
            TreeLevels->addTopLevelItem(node);
            book = node;
            chapter = section = nullptr;
        } else if (l.kind == QuotaLine::Chapter) {
            // A chapter with no book before it gets an untitled book to hold it.
            if (!book) {
                book = makeNode(QuotaLine::Book, QString());
                TreeLevels->addTopLevelItem(book);
            }
            book->addChild(node);
            chapter = node;
            section = nullptr;
        } else {
            // A section goes under the current chapter, else the book, else the top level.
            QTreeWidgetItem *owner = chapter ? chapter : book;
            if (owner)
                owner->addChild(node);
            else
                TreeLevels->addTopLevelItem(node);
            section = node;
        }
    }
    // The last flush stores item lines that come after the final title.
    flush();
}

// On a load error the message goes to LblHint and the current catalogue stays as it was.
bool TFrmDekMake::openFile(const QString &path)
{
    QuotaCatalogue c;
    QString error;
    if (!QuotaCatalogue::load(path, &c, &error)) {
        LblHint->setText(error);
        return false;
    }
    setCatalogue(c, path);
    return true;
}

// Problems come from QuotaCatalogue::check. Errors block the save and show at most five of them.
// Warnings, also at most five, only ask for confirmation. The path, the default button and the
// modified flag change only after a successful write.
bool TFrmDekMake::saveTo(const QString &path)
{
    const QuotaCatalogue c = catalogue();
    QStringList errors, warnings;
    for (const QuotaCatalogue::Problem &p : c.check())
        (p.warning ? warnings : errors) << p.text;
    if (!errors.isEmpty()) {
        LblHint->setText(errors.mid(0, 5).join(u'\n'));
        return false;
    }
    if (!warnings.isEmpty()
        && !MessageBoxes::question(this, warnings.mid(0, 5).join(u'\n') + QStringLiteral("\n仍然保存吗？")))
        return false;
    QString error;
    if (!c.save(path, &error)) {
        LblHint->setText(error);
        return false;
    }
    m_path = path;
    BtnDefault->setEnabled(true);
    m_modified = false;
    showTitle();
    LblHint->clear();
    return true;
}

// The sheet is read before the column map is checked, so a read error is reported first. Both the
// code and the name column must be greater than zero.
bool TFrmDekMake::importWorkbook(const QString &path, const QuotaCatalogue::ExcelMap &map, int sheetIndex)
{
    Sheet worksheet;
    QString error;
    if (!WorkbookFile::read(path, sheetIndex, worksheet, &error)) {
        LblHint->setText(error);
        return false;
    }
    if (map.code <= 0 || map.name <= 0) {
        LblHint->setText(QStringLiteral("请指定编号列和名称列"));
        return false;
    }
    setCatalogue(QuotaCatalogue::fromWorksheet(worksheet, map), QString());
    // An import has no path, so it is marked modified and leaving the dialog asks to save it.
    setModified(true); // not saved anywhere yet
    return true;
}

bool TFrmDekMake::exportWorkbook(const QString &path)
{
    QString error;
    // Exports the current snapshot, including unsaved table edits, since catalogue() calls
    // keepItems.
    if (WorkbookFile::write(catalogue().worksheet(), QStringLiteral("定额库"), path, &error))
        return true;
    LblHint->setText(error);
    return false;
}

// Finds the first row in preorder, and by row within a node, whose code contains the text ignoring
// case, or whose name contains it with case. Making the node current refills the table through
// showSection before the row is selected, so the order of these two calls matters.
bool TFrmDekMake::find(const QString &text)
{
    const QString needle = text.trimmed();
    if (needle.isEmpty())
        return false;
    keepItems();
    QList<QTreeWidgetItem *> nodes;
    std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *node) {
        nodes << node;
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    for (int i = 0; i < TreeLevels->topLevelItemCount(); ++i)
        walk(TreeLevels->topLevelItem(i));
    for (QTreeWidgetItem *node : nodes) {
        const QList<QStringList> rows = itemsOf(node);
        for (int r = 0; r < rows.size(); ++r) {
            if (rows[r].value(0).contains(needle, Qt::CaseInsensitive) || rows[r].value(1).contains(needle)) {
                TreeLevels->setCurrentItem(node);
                GridItems->setCurrentCell(r, 0);
                return true;
            }
        }
    }
    return false;
}

void TFrmDekMake::updateGuide()
{
    // The guide text depends on whether the tree is empty and whether a node is shown; it is
    // cleared while rows are shown, and an empty guide is hidden.
    if (TreeLevels->topLevelItemCount() == 0)
        LblGuide->setText(QStringLiteral("先用“加册”“加章”“加节”建立目录，再选中一节添加子目；也可以打开定额库或从Excel导入。"));
    else if (!m_shown)
        LblGuide->setText(QStringLiteral("选中一节，右边列出它的子目。册、章、节可以在目录中拖动，或用“上移”“下移”排列；子目行可以拖到另一行前后或另一节上。"));
    else
        LblGuide->clear();
    LblGuide->setVisible(!LblGuide->text().isEmpty());
}

// updateGuide runs even when the flag does not change, because callers use this after structural
// changes that can change the guide text.
void TFrmDekMake::setModified(bool modified)
{
    updateGuide();
    if (m_modified == modified)
        return;
    m_modified = modified;
    showTitle();
}

void TFrmDekMake::showTitle()
{
    QString title = QStringLiteral("定额库维护");
    if (!m_path.isEmpty())
        title += QStringLiteral(" - ") + m_path;
    if (m_modified)
        title += QStringLiteral(" *");
    setWindowTitle(title);
}

// Without a path this asks for one first. A cancelled dialog or a failed saveTo leaves the
// modified flag set.
void TFrmDekMake::save()
{
    if (!m_path.isEmpty()) {
        saveTo(m_path);
        return;
    }
    const QString p = FileDialogs::save(this, QStringLiteral("保存定额库"), QString(),
                                        QStringLiteral("定额库文件(*.DEK)|*.DEK"), QStringLiteral("DEK"));
    if (!p.isEmpty())
        saveTo(p);
}

// Yes saves, and counts as done only if the save cleared m_modified, so a cancelled file dialog or
// a blocked check keeps the edits. No discards them. Cancel or closing the box returns false.
bool TFrmDekMake::confirmDiscard()
{
    if (!m_modified)
        return true;
    switch (MessageBoxes::questionYesNoCancel(this, QStringLiteral("定额库已修改，是否保存？"))) {
    case QMessageBox::Yes:
        save();
        return !m_modified;
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

// Escape and the close button go through confirmDiscard too.
void TFrmDekMake::reject()
{
    if (confirmDiscard())
        QDialog::reject();
}

int TFrmDekMake::lineOf(const QTreeWidgetItem *node, int row) const
{
    if (!node)
        return -1;
    // keepItems makes the shown node's row count match what catalogue() would write.
    const_cast<TFrmDekMake *>(this)->keepItems();
    // The order catalogue() writes: a node, its items, then its children.
    int line = 0;
    int found = -1;
    std::function<bool(const QTreeWidgetItem *)> walk = [&](const QTreeWidgetItem *n) {
        if (n == node) {
            found = row < 0 ? line : (row < itemsOf(n).size() ? line + 1 + row : -1);
            return true;
        }
        line += 1 + int(itemsOf(n).size());
        for (int i = 0; i < n->childCount(); ++i)
            if (walk(n->child(i)))
                return true;
        return false;
    };
    for (int i = 0; i < TreeLevels->topLevelItemCount(); ++i)
        if (walk(TreeLevels->topLevelItem(i)))
            break;
    return found;
}

// The inverse of lineOf. *row becomes -1 for a node's own line and the item index otherwise.
// Example: in the tree above, target 3 gives C with row 1. row must not be null, and when nothing
// matches it is left unchanged and null is returned.
QTreeWidgetItem *TFrmDekMake::nodeOfLine(int target, int *row) const
{
    int line = 0;
    QTreeWidgetItem *found = nullptr;
    std::function<bool(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *n) {
        const int items = int(itemsOf(n).size());
        if (target >= line && target <= line + items) {
            found = n;
            *row = target - line - 1;
            return true;
        }
        line += 1 + items;
        for (int i = 0; i < n->childCount(); ++i)
            if (walk(n->child(i)))
                return true;
        return false;
    };
    for (int i = 0; i < TreeLevels->topLevelItemCount(); ++i)
        if (walk(TreeLevels->topLevelItem(i)))
            break;
    return found;
}

// op works on a fresh snapshot and returns the new catalogue's line to select, or a negative value
// to refuse the move.
bool TFrmDekMake::applyMove(int line, const std::function<int(QuotaCatalogue &)> &op, const QString &refusal)
{
    if (line < 0)
        return false;
    QuotaCatalogue c = catalogue();
    const QVector<QuotaLine> before = c.lines;
    const int at = op(c);
    if (at < 0) {
        LblHint->setText(refusal);
        return false;
    }
    LblHint->clear();
    // A result whose lines match in kind, name and code is treated as a drop in place: nothing is
    // rebuilt and nothing is marked modified.
    if (c.lines.size() == before.size()) {
        bool same = true;
        for (int i = 0; same && i < before.size(); ++i)
            same = before[i].kind == c.lines[i].kind && before[i].name == c.lines[i].name
                   && before[i].code == c.lines[i].code;
        if (same)
            return true; // dropped where it was
    }
    // The open branches stay open: they are known by their path of titles.
    const auto pathOf = [](const QTreeWidgetItem *n) {
        QStringList parts;
        for (; n; n = n->parent())
            parts.prepend(QString::number(kindOf(n)) + n->text(0));
        return parts.join(u'\n');
    };
    QSet<QString> open;
    std::function<void(QTreeWidgetItem *)> collect = [&](QTreeWidgetItem *n) {
        if (n->isExpanded())
            open.insert(pathOf(n));
        for (int i = 0; i < n->childCount(); ++i)
            collect(n->child(i));
    };
    for (int i = 0; i < TreeLevels->topLevelItemCount(); ++i)
        collect(TreeLevels->topLevelItem(i));
    // fillTree replaces every item, so expansion is recorded beforehand and restored by path
    // afterwards.
    fillTree(c);
    std::function<void(QTreeWidgetItem *)> reopen = [&](QTreeWidgetItem *n) {
        n->setExpanded(open.contains(pathOf(n)));
        for (int i = 0; i < n->childCount(); ++i)
            reopen(n->child(i));
    };
    for (int i = 0; i < TreeLevels->topLevelItemCount(); ++i)
        reopen(TreeLevels->topLevelItem(i));
    int row = -1;
    // Selects the line op returned, expanding its ancestors. For an item line the table row is
    // selected after the node fills the table.
    if (QTreeWidgetItem *node = nodeOfLine(at, &row)) {
        for (QTreeWidgetItem *p = node->parent(); p; p = p->parent())
            p->setExpanded(true);
        TreeLevels->setCurrentItem(node);
        if (row >= 0)
            GridItems->setCurrentCell(row, 0);
    }
    setModified(true);
    return true;
}

// Both the node's row and the target node are turned into lines of the current snapshot; a target
// with no line makes the move refused.
bool TFrmDekMake::moveTo(QTreeWidgetItem *node, int row, QTreeWidgetItem *target, QuotaCatalogue::Place place)
{
    const int line = lineOf(node, row), onto = lineOf(target, -1);
    return applyMove(line, [&](QuotaCatalogue &c) { return onto < 0 ? -1 : c.move(line, onto, place); },
                     QStringLiteral("不能移到这里：子目只能放在节下，节放在章或册下，章放在册下"));
}

// Moves the current node among its siblings. The refusal message depends on the direction, for a
// node already first or last.
bool TFrmDekMake::moveCurrent(bool up)
{
    const int line = lineOf(TreeLevels->currentItem(), -1);
    return applyMove(line, [&](QuotaCatalogue &c) { return up ? c.moveUp(line) : c.moveDown(line); },
                     up ? QStringLiteral("已是同级的第一个") : QStringLiteral("已是同级的最后一个"));
}

// A null target or a missing line refuses the drop early, so nothing is built for an empty tree
// spot.
bool TFrmDekMake::dropLine(int line, QTreeWidgetItem *target, int where, bool dryRun)
{
    const int onto = lineOf(target, -1);
    if (line < 0 || onto < 0)
        return false;
    QuotaCatalogue c = catalogue();
    if (line >= c.lines.size())
        return false;
    // An item row lands in the section it is dropped on; a node goes into the node it is dropped on, or
    // beside it above or below.
    if (c.lines[line].kind == QuotaLine::Item)
        where = int(QuotaCatalogue::Place::Into);
    else if (where < 0)
        return false;
    const auto place = QuotaCatalogue::Place(where);
    // The dry run moves the copy that was just built, so the tree is left alone while a drag only
    // hovers.
    if (dryRun)
        return c.move(line, onto, place) >= 0;
    return applyMove(line, [&](QuotaCatalogue &m) { return m.move(line, onto, place); },
                     QStringLiteral("不能移到这里：子目只能放在节下，节放在章或册下，章放在册下"));
}

} // namespace calvex

#include "app/quota/QuotaLibraryPanel.h"

#include "app/quota/QuotaFindDialog.h"
#include "app/shell/FileDialogs.h"
#include "app/shell/MessageBoxes.h"
#include "app/shell/TFrmMain.h"
#include "app/sheet/TFrmChild.h"
#include "engine/config/IniFile.h"
#include "engine/config/ProgramFolder.h"
#include "engine/config/Settings.h"
#include "engine/quota/QuotaApply.h"
#include "engine/sheet/RowKinds.h"
#include "grid/SheetGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QTreeWidget>

namespace calvex {

namespace {

QIcon nodeIcon(int image)
{
    static const QIcon icons[3] = {
        QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon),
        QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon),
        QApplication::style()->standardIcon(QStyle::SP_FileIcon),
    };
    return icons[std::clamp(image, 0, 2)];
}

// A tree item showing one QuotaNode; its picture follows the node's state, so expanding, filling
// and collapsing never have to touch the pictures of thousands of items.
class QuotaItem : public QTreeWidgetItem {
public:
    explicit QuotaItem(QuotaNode *node)
        : QTreeWidgetItem(QStringList{node->text}, QTreeWidgetItem::UserType), m_node(node)
    {
    }
    QVariant data(int column, int role) const override
    {
        if (column == 0 && role == Qt::DecorationRole)
            return nodeIcon(quotaNodeImage(*m_node));
        if (column == 0 && role == QuotaLibraryPanel::kNodeRole)
            return QVariant::fromValue(quintptr(m_node));
        return QTreeWidgetItem::data(column, role);
    }
    QuotaNode *node() const { return m_node; }

private:
    QuotaNode *m_node;
};

// Every row of the tree is the same height.
class FixedHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(QuotaLibraryPanel::kItemHeight);
        return size;
    }
};

// Keeps the cell editor open while a message about its text is on screen, so that the user can
// correct the text afterwards (the editor otherwise commits when it loses the focus).
class KeepEditorOpen : public QObject {
public:
    explicit KeepEditorOpen(SheetGrid *grid)
    {
        for (QObject *o : {static_cast<QObject *>(grid->editorWidget()), static_cast<QObject *>(grid->editorLineEdit())})
            if (o) {
                o->installEventFilter(this);
                m_watched << o;
            }
    }
    ~KeepEditorOpen() override
    {
        for (QObject *o : std::as_const(m_watched))
            if (o)
                o->removeEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override { return event->type() == QEvent::FocusOut; }

private:
    QList<QPointer<QObject>> m_watched;
};

} // namespace

// What the tree reports while it loads or searches goes to the window. Messages of the search come in
// plain boxes. The progress bar is repainted at most every 50 ms: a repaint per library row would cost
// more than the load itself.
class QuotaLibraryPanel::PanelHost : public SheetHost {
public:
    PanelHost(TFrmChild *child, bool plainMessages) : m_child(child), m_plain(plainMessages) {}
    void message(const QString &text) override
    {
        if (m_plain)
            MessageBoxes::plain(m_child, text);
        else
            m_child->message(text);
    }
    bool question(const QString &text) override { return m_child->question(text); }
    void status(int panel, const QString &text) override { m_child->status(panel, text); }
    void repaintNow() override { m_child->repaintNow(); }
    void progressBegin(int maximum) override
    {
        m_child->progressBegin(maximum);
        m_sinceStep.start();
    }
    void progressStep(int position) override
    {
        if (m_sinceStep.elapsed() < 50)
            return;
        m_child->progressStep(position);
        m_sinceStep.restart();
    }
    void progressEnd() override { m_child->progressEnd(); }

private:
    TFrmChild *m_child;
    bool m_plain;
    QElapsedTimer m_sinceStep;
};

QuotaLibraryPanel::QuotaLibraryPanel(TFrmChild *child)
    : QObject(child), m_child(child), m_tree(std::make_unique<QuotaTree>()),
      m_loadHost(std::make_unique<PanelHost>(child, false)), m_searchHost(std::make_unique<PanelHost>(child, true))
{
    m_treeView = child->TreeViewDe;
    m_grid = child->EGrid;
    m_gridViewport = child->EGrid->viewport();
    setObjectName(QStringLiteral("QuotaLibraryPanel"));
    QStyle *style = QApplication::style();

    child->ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    child->ToolBar1->setIconSize(QSize(16, 16));
    child->TlBtnOpen->setText(QStringLiteral("打开(&O)"));
    child->TlBtnOpen->setToolTip(QStringLiteral("打开定额库"));
    child->TlBtnOpen->setIcon(style->standardIcon(QStyle::SP_DialogOpenButton));
    child->TlBtnSave->setText(QString());
    child->TlBtnSave->setToolTip(QStringLiteral("将当前打开的定额库，设为默认定额库。下次打开此窗口默认为此定额库"));
    child->TlBtnSave->setIcon(style->standardIcon(QStyle::SP_DialogSaveButton));
    child->TlBtnExit->setText(QStringLiteral("退出(&X)"));
    child->TlBtnExit->setToolTip(QStringLiteral("退出"));
    child->TlBtnExit->setIcon(style->standardIcon(QStyle::SP_DialogCloseButton));
    for (QAction *a : {child->TlBtnOpen, child->TlBtnSave, child->TlBtnExit})
        a->setStatusTip(a->toolTip());
    connect(child->TlBtnOpen, &QAction::triggered, this, &QuotaLibraryPanel::TlBtnOpenClick);
    connect(child->TlBtnSave, &QAction::triggered, this, &QuotaLibraryPanel::TlBtnSaveClick);
    connect(child->TlBtnExit, &QAction::triggered, this, &QuotaLibraryPanel::TlBtnExitClick);

    QTreeWidget *tv = child->TreeViewDe;
    tv->setIndentation(kIndent);
    tv->setUniformRowHeights(true);
    tv->setItemDelegate(new FixedHeightDelegate(tv));
    tv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tv->setSelectionMode(QAbstractItemView::SingleSelection);
    tv->setDragEnabled(true);
    tv->setDragDropMode(QAbstractItemView::DragOnly);
    tv->setDefaultDropAction(Qt::CopyAction);
    connect(tv, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        if (m_syncing)
            return;
        if (QuotaNode *node = nodeOf(item))
            node->expanded = true;
        TreeViewDeExpanding(item);
    });
    connect(tv, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem *item) {
        if (QuotaNode *node = nodeOf(item); node && !m_syncing)
            node->expanded = false;
    });
    connect(tv, &QTreeWidget::itemDoubleClicked, this, [this] { TreeViewDeDblClick(); });

    PopupMenu2 = new QMenu(tv);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    F1 = PopupMenu2->addAction(QStringLiteral("模糊查找(&F)"));
    F1->setObjectName(QStringLiteral("F1"));
    F1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    F1->setShortcutContext(Qt::WidgetShortcut);
    C2 = PopupMenu2->addAction(QStringLiteral("清除查找节点(&C)"));
    C2->setObjectName(QStringLiteral("C2"));
    E1 = PopupMenu2->addAction(QStringLiteral("全部展开(&E)"));
    E1->setObjectName(QStringLiteral("E1"));
    S1 = PopupMenu2->addAction(QStringLiteral("全部收缩(&S)"));
    S1->setObjectName(QStringLiteral("S1"));
    tv->addAction(F1); // Ctrl+T while the tree has the focus
    connect(F1, &QAction::triggered, this, &QuotaLibraryPanel::F1Click);
    connect(C2, &QAction::triggered, this, &QuotaLibraryPanel::C2Click);
    connect(E1, &QAction::triggered, this, &QuotaLibraryPanel::E1Click);
    connect(S1, &QAction::triggered, this, &QuotaLibraryPanel::S1Click);
    tv->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tv, &QWidget::customContextMenuRequested, this,
            [this, tv](const QPoint &pos) { PopupMenu2->popup(tv->viewport()->mapToGlobal(pos)); });

    FindDialog1 = new QuotaFindDialog(child);
    connect(FindDialog1, &QuotaFindDialog::find, this, &QuotaLibraryPanel::FindDialog1Find);

    child->EGrid->viewport()->setAcceptDrops(true);
    child->EGrid->viewport()->installEventFilter(this);
    connect(child->RzSplitter1, &QSplitter::splitterMoved, this, [this] {
        if (const int w = m_child->RzSplitter1->sizes().value(0); w > 0)
            m_formerWidth = w;
    });
}

QuotaLibraryPanel::~QuotaLibraryPanel()
{
    // The items point at the tree's nodes: let them go first.
    if (m_treeView)
        m_treeView->clear();
}

QString QuotaLibraryPanel::libraryFilter()
{
    return QStringLiteral("定额库(*.DEK)|*.DEK");
}

QString QuotaLibraryPanel::libraryDialogTitle()
{
    return QStringLiteral("打开定额库");
}

QuotaNode *QuotaLibraryPanel::nodeOf(const QTreeWidgetItem *item) const
{
    return item ? reinterpret_cast<QuotaNode *>(item->data(0, kNodeRole).value<quintptr>()) : nullptr;
}

QTreeWidgetItem *QuotaLibraryPanel::makeItem(QuotaNode &node) const
{
    auto *item = new QuotaItem(&node);
    QList<QTreeWidgetItem *> children;
    children.reserve(int(node.children.size()));
    for (const auto &c : node.children)
        children << makeItem(*c);
    item->addChildren(children);
    return item;
}

void QuotaLibraryPanel::syncExpansion(QTreeWidgetItem *item)
{
    const QuotaNode *node = nodeOf(item);
    if (!node || !node->expanded)
        return; // the items below a collapsed node keep their state until it is shown
    m_syncing = true;
    item->setExpanded(true);
    m_syncing = false;
    for (int i = 0; i < item->childCount(); ++i)
        syncExpansion(item->child(i));
}

void QuotaLibraryPanel::rebuildItems()
{
    QTreeWidget *tv = m_child->TreeViewDe;
    tv->setUpdatesEnabled(false);
    tv->clear();
    QList<QTreeWidgetItem *> tops;
    for (const auto &root : m_tree->roots())
        tops << makeItem(*root);
    tv->addTopLevelItems(tops);
    for (QTreeWidgetItem *top : std::as_const(tops))
        syncExpansion(top);
    tv->setUpdatesEnabled(true);
}

bool QuotaLibraryPanel::topItemIsSearch() const
{
    const QTreeWidgetItem *top = m_child->TreeViewDe->topLevelItem(0);
    return top && top->text(0).contains(QStringLiteral("查找定额"));
}

// Library ----------------------------------------------------------------------------------------

void QuotaLibraryPanel::loadLibrary(const QString &path)
{
    // The old items must not outlive nodes the load may replace.
    m_child->TreeViewDe->clear();
    m_tree->loadLibrary(path, m_loadHost.get());
    rebuildItems();
    // "正在加载…" stands only while the library loads.
    if (TFrmMain *main = m_child->mainWindow(); main && main->statusText(1).startsWith(QStringLiteral("正在加载")))
        main->showActivePosition();
}

void QuotaLibraryPanel::reloadLibrary(const QString &path)
{
    m_child->TreeViewDe->clear();
    m_tree = std::make_unique<QuotaTree>();
    loadLibrary(path);
}

void QuotaLibraryPanel::TlBtnOpenClick()
{
    QString folder = QFileInfo(m_tree->libraryPath()).absolutePath();
    if (m_tree->libraryPath().isEmpty())
        folder = workingFolder();
    const QString path = FileDialogs::open(m_child, libraryDialogTitle(), folder, libraryFilter());
    if (path.isEmpty())
        return;
    reloadLibrary(path);
}

void QuotaLibraryPanel::TlBtnSaveClick()
{
    const QString path = m_tree->libraryPath();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    IniFile(configFilePath()).writeString(systemSectionWrite(), QStringLiteral("DEK"), path);
    Settings::running().dek = path; // windows opened from now on load it too
}

void QuotaLibraryPanel::TlBtnExitClick()
{
    collapsePane();
}

// Pane -------------------------------------------------------------------------------------------

bool QuotaLibraryPanel::paneOpen() const
{
    return m_child->RzSplitter1->sizes().value(0) > 0;
}

void QuotaLibraryPanel::openPane()
{
    QSplitter *sp = m_child->RzSplitter1;
    const QList<int> sizes = sp->sizes();
    int total = 0;
    for (int s : sizes)
        total += s;
    if (total <= 0)
        total = sp->width();
    sp->setSizes({m_formerWidth, std::max(total - m_formerWidth, 1)});
}

void QuotaLibraryPanel::collapsePane()
{
    QSplitter *sp = m_child->RzSplitter1;
    const QList<int> sizes = sp->sizes();
    if (sizes.value(0) > 0)
        m_formerWidth = sizes.value(0);
    sp->setSizes({0, sizes.value(0) + sizes.value(1)});
}

QIcon QuotaLibraryPanel::paneImage(int index)
{
    QStyle *style = QApplication::style();
    return style->standardIcon(index == kImagePaneOpen ? QStyle::SP_FileDialogDetailedView
                                                       : QStyle::SP_FileDialogListView);
}

void QuotaLibraryPanel::MenDekClick(TFrmChild *child, const QList<QAction *> &actions)
{
    if (!child || !child->Quota)
        return;
    QuotaLibraryPanel *panel = child->Quota;
    if (panel->paneOpen())
        panel->collapsePane();
    else
        panel->openPane();
    const int image = panel->paneOpen() ? kImagePaneOpen : kImagePaneClosed;
    for (QAction *a : actions)
        if (a) {
            a->setIcon(paneImage(image));
            a->setProperty("imageIndex", image);
        }
}

// Tree -------------------------------------------------------------------------------------------

int QuotaLibraryPanel::TreeViewDeGetImageIndex(const QuotaNode &node)
{
    return quotaNodeImage(node);
}

void QuotaLibraryPanel::TreeViewDeExpanding(QTreeWidgetItem *item)
{
    QuotaNode *node = nodeOf(item);
    if (!node || node->level() != 2 || !node->placeholderRow())
        return;
    QTreeWidget *tv = m_child->TreeViewDe;
    tv->setUpdatesEnabled(false);
    qDeleteAll(item->takeChildren());
    m_tree->fillSection(*node);
    QList<QTreeWidgetItem *> children;
    children.reserve(int(node->children.size()));
    for (const auto &c : node->children)
        children << makeItem(*c);
    item->addChildren(children);
    tv->setUpdatesEnabled(true);
}

// An application goes into the sheet's history as one undo step, the row's evaluation included: undo
// takes the 合价 back with the price, and redo brings both again.
QuotaApply::StepWriter QuotaLibraryPanel::stepWriter() const
{
    SheetGrid *grid = m_child->EGrid;
    return [grid](const QuotaApply::Step &step, const std::function<void()> &settle) {
        std::vector<CellEdit> edits;
        for (const QuotaApply::CellText &c : step.cells)
            edits.push_back({c.col, c.row, QString(), c.text});
        grid->putCellValues(edits, step.insertAt, settle);
    };
}

void QuotaLibraryPanel::TreeViewDeDblClick()
{
    QTreeWidgetItem *item = m_child->TreeViewDe->currentItem();
    const QuotaNode *node = item && item->isSelected() ? nodeOf(item) : nullptr;
    const int row = QuotaApply::doubleClick(m_child->document(), node, stepWriter());
    if (row >= 0)
        m_child->EGrid->autoSizeRows(row, row);
}

// Search and the context menu --------------------------------------------------------------------

void QuotaLibraryPanel::F1Click()
{
    FindDialog1->show();
    FindDialog1->raise();
    FindDialog1->activateWindow();
    FindDialog1->EdtFind->setFocus();
    FindDialog1->EdtFind->selectAll();
}

void QuotaLibraryPanel::FindDialog1Find(const QString &text)
{
    QTreeWidget *tv = m_child->TreeViewDe;
    tv->setUpdatesEnabled(false);
    if (topItemIsSearch())
        delete tv->takeTopLevelItem(0); // before the tree drops the node it shows
    m_tree->search(text, m_searchHost.get());
    QTreeWidgetItem *top = makeItem(*m_tree->roots().front());
    tv->insertTopLevelItem(0, top);
    syncExpansion(top);
    tv->setUpdatesEnabled(true);
    FindDialog1->close();
}

void QuotaLibraryPanel::C2Click()
{
    if (topItemIsSearch())
        delete m_child->TreeViewDe->takeTopLevelItem(0);
    m_tree->clearSearch(m_searchHost.get());
}

void QuotaLibraryPanel::E1Click()
{
    QTreeWidget *tv = m_child->TreeViewDe;
    tv->clear();
    m_tree->expandAll();
    rebuildItems();
}

void QuotaLibraryPanel::S1Click()
{
    QTreeWidget *tv = m_child->TreeViewDe;
    tv->setUpdatesEnabled(false);
    m_tree->collapseAll();
    m_syncing = true;
    tv->collapseAll();
    m_syncing = false;
    tv->setUpdatesEnabled(true);
}

// Sheet side -------------------------------------------------------------------------------------

bool QuotaLibraryPanel::EGridDragOver(QObject *source) const
{
    return source && source == m_child->TreeViewDe;
}

bool QuotaLibraryPanel::EGridDragDrop(QObject *source, const QPoint &viewportPos)
{
    if (!EGridDragOver(source))
        return false;
    QTreeWidgetItem *item = m_child->TreeViewDe->currentItem();
    const QuotaNode *node = item && item->isSelected() ? nodeOf(item) : nullptr;
    int col = 0, row = 0;
    SheetGrid *grid = m_child->EGrid;
    if (!node || !grid->cellAt(viewportPos, col, row))
        return false;
    if (const CellRange *merged = grid->sheet()->mergeAt(col, row))
        row = merged->top;
    const bool applied = QuotaApply::drop(m_child->document(), node, row, stepWriter());
    if (applied)
        grid->autoSizeRows(row, row);
    grid->setFocus();
    return applied;
}

bool QuotaLibraryPanel::EGridEditKeyDown(int col, int row, QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    SheetGrid *grid = m_child->EGrid;
    QLineEdit *editor = grid->editorLineEdit();
    if (col != Col::Code || !editor || m_child->TreeViewDe->topLevelItemCount() == 0)
        return false;
    const QString code = editor->text();
    if (code == QLatin1String("*"))
        return false;
    bool found = false;
    {
        KeepEditorOpen keep(grid);
        found = QuotaApply::lookupCode(m_child->document(), *m_tree, row, code, stepWriter());
    }
    if (found)
        return false; // Enter goes on and stores the code
    if (grid->editorLineEdit() == editor) {
        editor->setFocus();
        editor->selectAll();
    }
    return true;
}

bool QuotaLibraryPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (m_gridViewport && watched == m_gridViewport.data()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *e = static_cast<QDragMoveEvent *>(event);
            if (EGridDragOver(e->source())) {
                e->setDropAction(Qt::CopyAction);
                e->accept();
            } else {
                e->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto *e = static_cast<QDropEvent *>(event);
            if (EGridDragDrop(e->source(), e->position().toPoint())) {
                e->setDropAction(Qt::CopyAction); // the tree keeps its node
                e->accept();
            } else {
                e->ignore();
            }
            return true;
        }
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace calvex

#pragma once
// QuotaLibraryPanel: the quota library panel of a document window. It keeps the window's QuotaTree
// and mirrors it into the tree view TreeViewDe: book, chapter and section items at load time, the
// items of a section when it is first expanded, the search node on top. It answers the panel's tool
// bar (open another library, set it as the default, close the pane), the tree's context menu
// PopupMenu2 (name search through FindDialog1, clearing it, expand all, collapse all), and applies
// items to the sheet: double-click, drag and drop onto EGrid (from this window's tree only, through
// the grid's undoable cell input, one undo step per cell) and the code lookup on Enter in the code
// column.
//
// The pane toggles between collapsed and its former width (215 pixels the first time); MenDek and
// TBbtnDek show image 22 while it is open and image 15 while it is closed.
#include "engine/quota/QuotaApply.h"
#include "engine/quota/QuotaTree.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <memory>

class QAction;
class QKeyEvent;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace calvex {

class QuotaFindDialog;
class SheetGrid;
class TFrmChild;

class QuotaLibraryPanel : public QObject {
    Q_OBJECT
public:
    static constexpr int kItemHeight = 18;
    static constexpr int kIndent = 19;
    static constexpr int kImagePaneOpen = 22;
    static constexpr int kImagePaneClosed = 15;
    // The item data role holding the QuotaNode an item shows.
    static constexpr int kNodeRole = Qt::UserRole + 1;

    explicit QuotaLibraryPanel(TFrmChild *child);
    ~QuotaLibraryPanel() override;

    QuotaTree &tree() { return *m_tree; }
    QuotaNode *nodeOf(const QTreeWidgetItem *item) const;

    // Loads the library (the window's FormShow passes the configured one). The tree keeps what it had.
    void loadLibrary(const QString &path);
    // Starts over with another library: the old tree goes, the sample book is on top again.
    void reloadLibrary(const QString &path);

    // Panel tool bar
    void TlBtnOpenClick();
    void TlBtnSaveClick();
    void TlBtnExitClick();

    // The pane: open at its former width or collapsed.
    bool paneOpen() const;
    void openPane();
    void collapsePane();
    // Toggles the pane of `child` and gives the main window's item and button their image.
    static void MenDekClick(TFrmChild *child, const QList<QAction *> &actions);
    // The picture of image `index` of the main window's list where this panel uses one (15, 22).
    static QIcon paneImage(int index);

    // Tree events
    void TreeViewDeExpanding(QTreeWidgetItem *item);
    void TreeViewDeDblClick();
    static int TreeViewDeGetImageIndex(const QuotaNode &node);

    // PopupMenu2
    QMenu *PopupMenu2 = nullptr;
    QAction *F1 = nullptr, *C2 = nullptr, *E1 = nullptr, *S1 = nullptr;
    QuotaFindDialog *FindDialog1 = nullptr;
    void F1Click();
    void FindDialog1Find(const QString &text);
    void C2Click();
    void E1Click();
    void S1Click();

    // Sheet side
    bool EGridDragOver(QObject *source) const;
    // Applies the selected node to the row under the viewport position; false when nothing happened.
    bool EGridDragDrop(QObject *source, const QPoint &viewportPos);
    // Enter in the code column's editor; true when the key is swallowed (code not found).
    bool EGridEditKeyDown(int col, int row, QKeyEvent *event);

    // File filter and title of the library dialog.
    static QString libraryFilter();
    static QString libraryDialogTitle();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class PanelHost;
    QTreeWidgetItem *makeItem(QuotaNode &node) const;
    void rebuildItems();
    void syncExpansion(QTreeWidgetItem *item);
    bool topItemIsSearch() const;
    QuotaApply::StepWriter stepWriter() const;

    TFrmChild *m_child;
    // The window's controls go before this object does.
    QPointer<QTreeWidget> m_treeView;
    QPointer<SheetGrid> m_grid;
    // The grid's viewport, whose drag and drop events this object filters. The filter compares
    // against this pointer only: while the window is destroyed the viewport still sends events after
    // the grid's own destructor has run, so the grid must not be called from the filter to find it.
    QPointer<QWidget> m_gridViewport;
    std::unique_ptr<QuotaTree> m_tree;
    std::unique_ptr<PanelHost> m_loadHost, m_searchHost;
    int m_formerWidth = 215;
    bool m_syncing = false;
};

} // namespace calvex

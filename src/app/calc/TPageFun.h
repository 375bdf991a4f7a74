#pragma once
// TPageFun: the "=" panel of a document window — three owner-drawn lists under the formula cell being
// edited: the system functions (LBxFun), the sheet's variables (LBxVar) and the user's formula library
// (ListCustom, from Formula.dat or the built-in entries).
//
// Rules it follows:
// - popupUnder() places it under the cell (left edge at the cell's, 6 px below its bottom, the cell's
//   width + 20), above the cell where the window has no room below, and focuses the active tab's
//   list without closing the cell editor. Switching tabs (click, Ctrl+Tab) keeps it open: a click
//   on a tab leaves the focus inside the panel, and Ctrl+Tab is the panel's while it is open, never
//   the main window's switch between documents.
// - Each time the focus enters it from outside, LBxVar is rebuilt from the sheet and ListCustom is
//   reloaded. When the focus leaves it for another widget, it hides and the sheet gets the focus back.
// - Double-click, Enter or Space chooses the selected item; headings do nothing. A function is
//   appended to the editor's trimmed text and committed; a variable likewise, then the editor opens
//   again at the end; a library entry also fills an empty item name and variable of the row.
#include <QPointer>
#include <QTabWidget>

class QListWidget;

namespace calvex {

class SheetDocument;
class SheetGrid;

class TPageFun : public QTabWidget {
    Q_OBJECT
public:
    static constexpr int kGapBelowCell = 6;
    static constexpr int kExtraWidth = 20;
    static constexpr int kHeight = 220;
    static constexpr int kItemHeight = 18;

    explicit TPageFun(QWidget *parent = nullptr);
    ~TPageFun() override;

    // The sheet the panel edits; the grid must be the one showing the document's sheet.
    void attach(SheetGrid *grid, SheetDocument *document);
    // Formula.dat by default; the library file read each time the panel gets the focus.
    void setFormulaFile(const QString &path) { m_formulaFile = path; }
    QString formulaFile() const;

    // Shows the panel under (col, row) and gives it the focus.
    void popupUnder(int col, int row);

    QListWidget *LBxFun = nullptr;
    QListWidget *LBxVar = nullptr;
    QListWidget *ListCustom = nullptr;

    // Rebuilds LBxVar from the sheet and reloads ListCustom (done when the panel gets the focus).
    void rebuildLists();
    // Chooses item `index` of `list` as a double-click would.
    void chooseItem(QListWidget *list, int index);

    void LBxFunDblClick();
    void LBxVarDblClick();
    void ListCustomDblClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // Keys the lists leave alone stop here: they must not reach the sheet underneath.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QListWidget *makeList(const QString &objectName);
    bool contains(const QWidget *widget) const;
    void focusChanged(QWidget *old, QWidget *now);
    // Hides the panel and gives the focus back to the sheet (its editor while one is open).
    void hidePanel();
    void focusSheet();
    void focusCurrentList();

    QPointer<SheetGrid> m_grid;
    SheetDocument *m_document = nullptr;
    QString m_formulaFile;
    bool m_hiding = false;
};

} // namespace calvex

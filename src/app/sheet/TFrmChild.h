#pragma once
// TFrmChild: the document window. It owns the document (SheetDocument: the sheet and its
// value-changed rules), the calculation engine attached to it, and the controls: the splitter
// RzSplitter1 whose left pane (the quota panel) starts collapsed, the sheet grid EGrid on the right,
// the unit drop-down CBoxUnit, and the hidden report grid PGrid and quota table EtvGrid.
//
// It answers the grid's questions by the sheet's rules: row colours by row kind (chapter "*", "!",
// SUB, SUJ, SUN, in that order of precedence, whole row but the number column), the quantity column
// read-only, the unit column edited with CBoxUnit (an empty choice leaves the cell), and it writes the
// status texts of the current cell and of a selection dragged with the left button. The row count it
// shows follows every change of the rows (undo and redo included) while it is the active window;
// "输入状态" stands only while a cell editor is open. For the engine it
// is the SheetHost: messages, questions, status, progress and the cursor go to the window and the
// main window.
#include "engine/sheet/SheetDocument.h"
#include "engine/sheet/SheetHost.h"
#include "grid/GridEventHandler.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QLineEdit;
class QMenu;
class QSplitter;
class QTimer;
class QToolBar;
class QTreeWidget;

namespace calvex {

class QuotaLibraryPanel;
class SheetCalculator;
class SheetGrid;
class TPageFun;
class TFrmMain;
class TZcRichCell;

class TFrmChild : public QWidget, public SheetHost, public GridEventHandler {
    Q_OBJECT
public:
    static constexpr int kQuotaPaneWidth = 215;
    static constexpr int kSplitterBar = 7;

    explicit TFrmChild(TFrmMain *mainWindow, QWidget *parent = nullptr);
    ~TFrmChild() override;

    // The 54 units of CBoxUnit, in order.
    static const QStringList &unitItems();

    // The document's identity: the full path of its file, or "未命名文件" and a number. The window
    // title shows it with the marks of the document's state (updateTitle).
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    // A file that was read only in part: marked in the title until it is saved, and its first save
    // asks before the file is replaced.
    bool isDamaged() const { return m_damaged; }
    void setDamaged(bool damaged);
    static QString damagedMark();
    // Modified, or text typed into the open editor that is not in its cell yet.
    bool hasUnsavedChanges() const;
    // The window title (and so the Window menu entry): the caption, the damaged mark, and " *" while
    // there are unsaved changes. The one place that composes it.
    void updateTitle();

    SheetDocument &document() { return *m_document; }
    SheetCalculator &calculator() { return *m_calculator; }
    TFrmMain *mainWindow() const { return m_main; }

    // Controls
    QSplitter *RzSplitter1 = nullptr;
    QWidget *QuotaPanel = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QAction *TlBtnOpen = nullptr, *TlBtnSave = nullptr, *TlBtnExit = nullptr;
    QTreeWidget *TreeViewDe = nullptr;
    SheetGrid *EtvGrid = nullptr;
    QLineEdit *TxtClipboard = nullptr;
    SheetGrid *EGrid = nullptr;
    SheetGrid *PGrid = nullptr;
    QComboBox *CBoxUnit = nullptr;
    QTimer *TimerAutoSave = nullptr;
    QMenu *PopupMenu1 = nullptr; // the sheet's context menu
    QAction *PmenDExcel = nullptr;
    QuotaLibraryPanel *Quota = nullptr; // the quota library panel's logic
    TPageFun *PageFun = nullptr;        // the "=" panel under the formula cell
    Sheet &quotaTable() { return *m_quotaTable; }
    Sheet &reportSheet() { return *m_reportSheet; }

    // Gives every data cell of the formula column the rich cell class.
    void SetRichFormulaCells();

    // Form handlers
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    // Removes the companion file of the document (caption + "~").
    void FormDestroy();
    // Auto-save: the timer's tick (asks first when SaveHint is 1) and the save itself.
    void TimerAutoSaveTimer();
    bool AutoSave();
    // Set when the main window has already asked this window (closing the frame).
    void setCloseQueryAnswered(bool answered) { m_closeQueryAnswered = answered; }
    // The window has agreed to close and is on its way out (its frame is deleted a moment later):
    // it no longer counts as an open document.
    bool isClosing() const { return m_closing; }

    // Grid event handlers
    void EGridCellGetColor(int col, int row, quint32 &color);
    bool EGridCellCanEdit(int col, int row);
    QWidget *EGridGetCellEditor(int col, int row);
    bool EGridEditorSaveCell(int col, int row, QString &text);
    void EGridCurrentChanged(int col, int row);
    // Panel 1 := the current cell and the row count of this document.
    void showPosition();
    void EGridSelectionChange(bool leftButtonDown);
    void EGridColWidthChange(int col);
    void EGridRowHeightChange(int row);

    // SheetHost
    void message(const QString &text) override;
    bool question(const QString &text) override;
    void status(int panel, const QString &text) override;
    QString statusText(int panel) const override;
    void repaintNow() override;
    void trimWorkingSet() override;
    void progressBegin(int maximum) override;
    void progressStep(int position) override;
    void progressEnd() override;
    void setCurrentCell(int col, int row) override;
    // A failed row opens the formula diagnosis window (when the settings ask for it).
    void openDiagnosis(int row, const QString &formula) override;

    // GridEventHandler
    void cellGetColor(int col, int row, quint32 &color) override { EGridCellGetColor(col, row, color); }
    bool cellCanEdit(int col, int row) override { return EGridCellCanEdit(col, row); }
    QWidget *getCellEditor(int col, int row) override { return EGridGetCellEditor(col, row); }
    bool editorSaveCell(int col, int row, QString &text) override { return EGridEditorSaveCell(col, row, text); }
    bool editKeyDown(int col, int row, QKeyEvent *event) override;
    bool canEditAcceptKey(int col, int row, QChar key) override;
    // Enter without a direction goes where MoveCursor says.
    void moveCurrent(MoveDirection direction, int &col, int &row) override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    class RowCountWatch;
    QString positionText(int col, int row) const;
    // Rows came or went: the position text follows once the change is over.
    void rowCountChanged();
    TFrmMain *m_main = nullptr;
    std::unique_ptr<SheetDocument> m_document;
    std::unique_ptr<SheetCalculator> m_calculator;
    std::unique_ptr<Sheet> m_quotaTable, m_reportSheet;
    std::shared_ptr<TZcRichCell> m_richCell;
    std::unique_ptr<RowCountWatch> m_rowCountWatch;
    bool m_positionPending = false;
    bool m_shown = false;
    bool m_closeQueryAnswered = false;
    bool m_closing = false;
    QString m_caption;
    bool m_damaged = false;
};

} // namespace calvex

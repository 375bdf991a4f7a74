#pragma once
// TFrmMain: the multiple-document main window: menus, the tool bar TBarOrd, the status bar with its
// five panels and the progress bar over it, and the command table that binds every menu item and
// tool button to its handler. Document commands are enabled only while a document window is open
// (UpdateCommandStates); forwarding commands act on the active document window.
//
// Every command of the table exists with its caption and shortcut. A command whose part of the
// program is not built yet says so plainly when chosen (NotAvailable) instead of pretending.
// Items and buttons are found by their names (action("MenNew")), so shortcuts from the configuration
// and the parts that arrive later address them the same way.
#include "engine/sheet/SheetHost.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QToolBar;

namespace calvex {

struct ActiveDocumentLink;
struct DraftWindowsLink;
struct ActiveSheetLink;
class RecoveryController;
class TFrmChild;

// It is also the SheetHost of the tool windows that outlive document windows (messages, status,
// progress go to this window).
class TFrmMain : public QMainWindow, public SheetHost {
    Q_OBJECT
public:
    // arguments: the command line without the program name (the first names a document to open).
    explicit TFrmMain(const QStringList &arguments = {}, QWidget *parent = nullptr);
    ~TFrmMain() override;

    static const QString &notAvailableText();

    // Controls
    QMdiArea *MdiArea = nullptr;
    QToolBar *TBarOrd = nullptr;
    QProgressBar *ProgressBars = nullptr;
    QMenu *MenItemFile = nullptr, *MenItemEdit = nullptr, *MenItemTools = nullptr, *MenItemData = nullptr,
          *MenItemWin = nullptr, *MenItemHelp = nullptr, *S1 = nullptr;
    QLabel *statusPanel(int panel) const;

    // A menu item or tool button by its name; nullptr when there is none.
    QAction *action(const QString &name) const;
    QStringList menuItemNames() const;
    QStringList toolButtonNames() const;

    // Operations used by the other parts of the program. The document commands are enabled while a
    // document window is open (windows that have agreed to close do not count); `closing`: one more
    // window, not marked yet, is about to close.
    void UpdateCommandStates(bool closing = false);
    void PlayProgress(int milliseconds);
    static void TrimWorkingSet();
    void setStatusText(int panel, const QString &text);
    // Panel 1 := the position in the active document; with no document left, the position and
    // selection panels are emptied.
    void showActivePosition();
    QString statusText(int panel) const override;
    void progressBegin(int maximum) override;
    void progressStep(int position) override;
    void progressEnd() override;

    // SheetHost
    void message(const QString &text) override;
    bool question(const QString &text) override;
    void status(int panel, const QString &text) override { setStatusText(panel, text); }
    void repaintNow() override;
    void trimWorkingSet() override { TrimWorkingSet(); }
    void setCurrentCell(int col, int row) override;

    // What the summary, filter and chapter windows reach the active document through.
    ActiveDocumentLink documentLink();
    // What the formula aids (symbols, keypad, variable list, document check) reach it through.
    ActiveSheetLink sheetLink();
    // What the windows across drafts (审核对比, 工程汇总) reach the open documents through.
    DraftWindowsLink draftsLink();

    // Recovery snapshots of the document windows (this window owns it).
    RecoveryController &recovery() const { return *m_recovery; }

    TFrmChild *activeChild() const;
    // The open document windows (not those on their way out).
    QList<TFrmChild *> documentWindows() const;
    // A new document window holding a new sheet, captioned "未命名文件" and the next number.
    TFrmChild *NewDocument();
    // Puts a document window into the frame (maximised, shown) and returns its frame.
    QMdiSubWindow *addDocumentWindow(TFrmChild *child);
    // The Open dialog, and the save commands of the active document window (false: cancelled or failed).
    void OpenDocument();
    bool SaveDocument();
    bool SaveDocumentAs();
    int untitledCount = 0;

    // Form handlers
    void FormCreate();
    void FormShow();
    void FormActivate();
    bool FormCloseQuery();
    void FormClose();

    // The recent-file entries of the File menu (between its two separators above 退出).
    void LoadRecentFiles();
    void SaveRecentFiles();
    void setRecentFiles(const QStringList &paths);
    QStringList recentFiles() const { return m_recentFiles; }

    // Command handlers (the ones built so far; the rest say they are not available).
    void MenNewClick();
    void MenCloseClick();
    void MenExitClick();
    void MenUndoClick();
    void MenRedoClick();
    void MenCutClick();
    void MenCopyClick();
    void MenPauseClick();
    void MenEditCellClick();
    void MenRefurbishClick();
    void MenEarthworkClick();
    void MenPegClick();
    void MenTheoryClick();
    void MenTSFClick();
    void MenSZCalcClick();
    void MenShortClick();
    void MenStayOnTopClick();
    void MenHorizontalClick();
    void MenVerticalClick();
    void MenCascadeClick();
    void MenArrangeClick();
    void MenWebClick();
    void QQContentClick();
    void MenOptionClick();
    void MenPropertiesClick();
    void MenDekClick();
    void NotAvailable();

    int stayOnTopTag() const { return m_stayOnTopTag; }
    // Applies the [ShortCut] codes of the configuration file to their menu items.
    void LoadShortcuts();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void bind(const QString &name, const std::function<void()> &handler);
    void runCommand(const QString &name);
    void rebuildWindowMenu();
    void placeProgressBar();
    void tile(bool horizontal);

    QStringList m_arguments;
    QHash<QString, QAction *> m_actions;          // menu items
    QHash<QString, QAction *> m_buttons;          // tool buttons
    QStringList m_menuOrder, m_buttonOrder;
    QHash<QString, std::function<void()>> m_handlers;
    QLabel *m_panels[5] = {};
    QString m_stateWord;                          // panel 0 while a hint is shown
    bool m_showingHint = false;
    QAction *m_recentTop = nullptr, *m_recentBottom = nullptr;
    QList<QAction *> m_recentActions;
    QStringList m_recentFiles;
    QList<QAction *> m_windowListActions;
    int m_stayOnTopTag = 0;
    bool m_shown = false;
    bool m_closing = false;
    RecoveryController *m_recovery = nullptr;
};

} // namespace calvex

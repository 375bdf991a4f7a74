#include "app/shell/DocumentLifecycle.h"

#include "app/sheet/TFrmChild.h"
#include "app/shell/FileDialogs.h"
#include "app/shell/MessageBoxes.h"
#include "app/shell/TFrmMain.h"
#include "engine/calc/SheetCalculator.h"
#include "engine/config/ProgramFolder.h"
#include "engine/config/RecentFiles.h"
#include "engine/config/Settings.h"
#include "engine/sheet/DocumentFiles.h"
#include "engine/sheet/ProjectHeader.h"
#include "grid/SheetGrid.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include <exception>

namespace calvex {

namespace {

bool isDocumentPath(const QString &caption)
{
    const QFileInfo info(caption);
    return info.isAbsolute() && info.isFile();
}

// Brings a document window to the front: its frame restored when minimised and made the active one,
// the main window raised.
void activate(TFrmMain &main, TFrmChild *child)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(child->parentWidget())) {
        if (sub->isMinimized())
            sub->showNormal();
        main.MdiArea->setActiveSubWindow(sub);
    }
    if (main.isMinimized())
        main.showNormal();
    main.raise();
    main.activateWindow();
}

// Auto-save ticks take turns. While one window's tick runs (its question, its dialog, its save) or any
// other modal window is open, a tick that comes waits; the waiting windows go in order once the way is
// clear. So questions never stack up, and none appears over another dialog.
class AutoSaveTurns {
public:
    // True when `child` may run its tick now; otherwise it waits (its timer stays stopped).
    static bool begin(TFrmChild &child)
    {
        if (running() || QApplication::activeModalWidget()) {
            if (!waiting().contains(&child))
                waiting() << &child;
            retryLater();
            return false;
        }
        running() = true;
        return true;
    }
    static void end()
    {
        running() = false;
        if (!waiting().isEmpty())
            QTimer::singleShot(0, QCoreApplication::instance(), &AutoSaveTurns::next);
    }

private:
    static bool &running()
    {
        static bool flag = false;
        return flag;
    }
    static QList<QPointer<TFrmChild>> &waiting()
    {
        static QList<QPointer<TFrmChild>> list;
        return list;
    }
    static void retryLater() { QTimer::singleShot(500, QCoreApplication::instance(), &AutoSaveTurns::next); }
    static void next()
    {
        waiting().removeAll(nullptr); // closed while waiting
        if (waiting().isEmpty() || running())
            return;
        if (QApplication::activeModalWidget()) {
            retryLater();
            return;
        }
        TFrmChild *child = waiting().takeFirst();
        child->TimerAutoSaveTimer();
    }
};

void playProgress(TFrmChild &child, int milliseconds)
{
    if (TFrmMain *main = child.mainWindow())
        main->PlayProgress(milliseconds);
}

void addRecent(TFrmChild &child, const QString &path)
{
    if (TFrmMain *main = child.mainWindow())
        DocumentLifecycle::AddRecentFile(*main, path);
}

QString saveFolder()
{
    return workingFolder();
}

// Every save first stores the text of an open cell editor in its cell, so that an edit in progress
// is saved (and counted as a change).
void commitOpenEditor(TFrmChild &child)
{
    if (child.EGrid->isEditing())
        child.EGrid->commitEditor();
}

// Auto-save leaves the user where they were typing: the editor is committed for the save and opened
// again afterwards on the same cell with the caret where it stood.
class EditorPause {
public:
    explicit EditorPause(SheetGrid &grid) : m_grid(grid), m_editing(grid.isEditing())
    {
        if (!m_editing)
            return;
        if (QLineEdit *line = grid.editorLineEdit())
            m_caret = line->cursorPosition();
        m_col = grid.editCol();
        m_row = grid.editRow();
        grid.commitEditor();
    }
    ~EditorPause()
    {
        if (!m_editing)
            return;
        m_grid.setCurrentCell(m_col, m_row);
        m_grid.openEditor();
        if (QLineEdit *line = m_grid.editorLineEdit(); line && m_caret >= 0)
            line->setCursorPosition(m_caret);
    }

private:
    SheetGrid &m_grid;
    bool m_editing;
    int m_caret = -1, m_col = 0, m_row = 0;
};

} // namespace

QString DocumentLifecycle::fileFilter()
{
    return QStringLiteral("Calvex工程量计算稿文件(*.Fac)|*.Fac");
}

QString DocumentLifecycle::autoSaveFilter()
{
    return QStringLiteral("工程量计算稿文件(*.Fac)|*.Fac");
}

QString DocumentLifecycle::alreadyOpenText()
{
    return QStringLiteral("此文件当前已打开,已为你激活此文件的窗口");
}

QString DocumentLifecycle::missingFileText(const QString &path)
{
    return QStringLiteral("文件：") + path + QStringLiteral("\n\n不存存，请检查文件路径是否正确。");
}

QString DocumentLifecycle::closeQuestionText(const QString &caption)
{
    return QStringLiteral("Calvex工程量计算稿文件：\n\n") + caption + QStringLiteral("\n\n内容已被更改,在关闭前保存此文件吗?");
}

bool DocumentLifecycle::isSaved(const TFrmChild &child)
{
    return isDocumentPath(child.caption());
}

TFrmChild *DocumentLifecycle::findOpen(TFrmMain &main, const QString &path)
{
    for (TFrmChild *child : main.documentWindows())
        if (child->caption() == path)
            return child;
    return nullptr;
}

// Opening ------------------------------------------------------------------------------------------

// The one way a document reaches a window: the sheet read from `readFrom` into a new window captioned
// `caption`. A file opened by the user goes into the recent list and starts unmodified; a recovery
// snapshot opens the same way (quantity format, row heights, rich cells) but stays out of the list and
// starts modified, its file not being where the caption says.
enum class OpenKind { File, Snapshot };
static TFrmChild *openInWindow(TFrmMain &main, const QString &readFrom, const QString &caption, int progressMs,
                               bool plainMessages, OpenKind kind)
{
    auto *child = new TFrmChild(&main);
    child->setCaption(caption);
    // The reader's message is shown once the outcome is known, over the main window.
    RecordingHost reader;
    const DocumentFiles::OpenOutcome outcome = DocumentFiles::openInto(child->document(), readFrom, &reader);
    for (const QString &text : reader.messages) {
        if (plainMessages)
            MessageBoxes::plain(&main, text);
        else
            MessageBoxes::information(&main, text);
    }
    if (outcome == DocumentFiles::OpenOutcome::Unreadable) {
        // Nothing could be read: no window is bound to the path, so no later save can replace the
        // unreadable file by an empty sheet.
        delete child;
        return nullptr;
    }
    // A snapshot read in part says so in its message; the file at the caption is not the damaged one.
    const bool damaged = kind == OpenKind::File && outcome == DocumentFiles::OpenOutcome::Damaged;
    child->setDamaged(damaged);
    child->SetRichFormulaCells();
    // Files keep no heights for rows made elsewhere (the CLI, other programs): let every row show
    // its lines, as typing into it would.
    child->EGrid->growRowsToContents();
    child->EGrid->setCurrentCell(1, 1);
    main.addDocumentWindow(child);
    child->EGridCurrentChanged(child->EGrid->currentCol(), child->EGrid->currentRow());
    main.UpdateCommandStates();
    // A damaged file is no file to come back to from the list.
    if (kind == OpenKind::File && !damaged)
        DocumentLifecycle::AddRecentFile(main, caption);
    if (progressMs > 0)
        main.PlayProgress(progressMs);
    // After the window is shown: showing it gives the document the default format first.
    child->document().quantityFormat = ProjectHeader::read(child->document().sheet()).quantityFormat;
    child->document().modified = kind == OpenKind::Snapshot ? 1 : 0;
    TFrmMain::TrimWorkingSet();
    return child;
}

static TFrmChild *openPathWith(TFrmMain &main, const QString &path, int progressMs, bool plainMessages)
{
    return openInWindow(main, path, path, progressMs, plainMessages, OpenKind::File);
}

TFrmChild *DocumentLifecycle::openSnapshot(TFrmMain &main, const QString &snapshotPath, const QString &caption)
{
    return openInWindow(main, snapshotPath, caption, 0, false, OpenKind::Snapshot);
}

TFrmChild *DocumentLifecycle::openPath(TFrmMain &main, const QString &path, int progressMs)
{
    return openPathWith(main, path, progressMs, false);
}

void DocumentLifecycle::OpenDocument(TFrmMain &main)
{
    const QString path = FileDialogs::open(&main, QStringLiteral("打开"), saveFolder(), fileFilter());
    if (path.isEmpty())
        return;
    if (TFrmChild *open = findOpen(main, path)) {
        activate(main, open);
        MessageBoxes::information(&main, alreadyOpenText());
        return;
    }
    openPath(main, path, 120);
}

void DocumentLifecycle::RecentFileClick(TFrmMain &main, const QString &caption)
{
    const QString path = caption.mid(2);
    if (!QFileInfo::exists(path)) {
        MessageBoxes::information(&main, missingFileText(path));
        return;
    }
    if (TFrmChild *open = findOpen(main, path)) {
        activate(main, open);
        MessageBoxes::information(&main, alreadyOpenText());
        return;
    }
    openPath(main, path, 200);
}

void DocumentLifecycle::openFromCommandLine(TFrmMain &main, const QStringList &arguments)
{
    if (arguments.isEmpty() || arguments.constFirst().isEmpty())
        return;
    const QFileInfo info(arguments.constFirst());
    if (!info.isFile())
        return;
    // The caption must be the full path: it is what later saves write to.
    openPathWith(main, info.absoluteFilePath(), 0, true);
}

// Saving -------------------------------------------------------------------------------------------

QString DocumentLifecycle::boundElsewhereText(const QString &path)
{
    return QStringLiteral("文件：\n\n") + path
        + QStringLiteral("\n\n已在另一个窗口中打开，不能保存到此文件（两个窗口会互相覆盖）。请另选文件名，或先关闭那个窗口。");
}

QString DocumentLifecycle::replaceDamagedText(const QString &path)
{
    return QStringLiteral("文件：\n\n") + path
        + QStringLiteral("\n\n已损坏，打开时只读取了部分内容。保存将用现在窗口中的内容替换此文件，"
                         "原文件会先复制到“备份工程”文件夹保留。\n\n要保存吗？");
}

QString DocumentLifecycle::damagedBackupFailedText(const QString &path)
{
    return QStringLiteral("无法备份已损坏的原文件：\n\n") + path + QStringLiteral("\n\n文件没有保存。");
}

TFrmChild *DocumentLifecycle::boundWindow(TFrmMain &main, const QString &path, const TFrmChild *except)
{
    const QFileInfo target(path);
    for (TFrmChild *child : main.documentWindows()) {
        if (child == except)
            continue;
        if (child->caption() == path)
            return child;
        // The same file under another spelling of its path (a link, "..").
        const QFileInfo bound(child->caption());
        if (target.exists() && bound.exists() && bound.canonicalFilePath() == target.canonicalFilePath())
            return child;
    }
    return nullptr;
}

bool DocumentLifecycle::saveTo(TFrmChild &child, const QString &path)
{
    const QString previous = child.caption();
    TFrmMain *main = child.mainWindow();
    if (previous != path && main) {
        // Two windows saving to one file would overwrite each other at every save.
        if (TFrmChild *other = boundWindow(*main, path, &child)) {
            MessageBoxes::information(&child, boundElsewhereText(other->caption()));
            return false;
        }
    }
    if (child.isDamaged() && previous == path) {
        // What was read replaces the damaged file only when the user agrees, and the file as it
        // was is kept first.
        if (!MessageBoxes::question(&child, replaceDamagedText(path)))
            return false;
        if (DocumentFiles::backupDamagedOriginal(path).isEmpty()) {
            MessageBoxes::information(&child, damagedBackupFailedText(path));
            return false;
        }
    }
    if (!DocumentFiles::SaveGridToFile(child.document().sheet(), path, Settings::running(), &child))
        return false;
    if (previous != path) {
        // The companion belongs to the window's file; the old one would be left behind otherwise.
        if (QFileInfo(previous).isAbsolute())
            DocumentFiles::removeCompanion(previous);
        child.setCaption(path);
    }
    child.setDamaged(false);
    child.document().modified = 0;
    return true;
}

void DocumentLifecycle::AddRecentFile(TFrmMain &main, const QString &path)
{
    try {
        QStringList paths = main.recentFiles();
        addRecentFile(paths, path);
        main.setRecentFiles(paths);
    } catch (const std::exception &) {
        MessageBoxes::information(&main, QStringLiteral("程序发生导常,代码:001"));
    }
}

bool DocumentLifecycle::SaveDocument(TFrmMain &main)
{
    TFrmChild *child = main.activeChild();
    if (!child)
        return false;
    commitOpenEditor(*child);
    if (isSaved(*child)) {
        if (!saveTo(*child, child->caption()))
            return false;
        main.PlayProgress(120);
        return true;
    }
    const QString path = FileDialogs::save(&main, QStringLiteral("保存文件"), saveFolder(), fileFilter(),
                                           QStringLiteral("Fac"));
    if (path.isEmpty())
        return false;
    if (Settings::running().recalc == QLatin1String("1"))
        child->calculator().OptimisedRecalc();
    if (!saveTo(*child, path))
        return false;
    AddRecentFile(main, path);
    main.PlayProgress(120);
    // In the sheet only: it reaches the file with the next save.
    DocumentFiles::setProjectNameFromFile(child->document().sheet(), path);
    return true;
}

bool DocumentLifecycle::SaveDocumentAs(TFrmMain &main)
{
    TFrmChild *child = main.activeChild();
    if (!child)
        return false;
    commitOpenEditor(*child);
    const QString path = FileDialogs::save(&main, QStringLiteral("另存为"), saveFolder(), fileFilter(),
                                           QStringLiteral("Fac"));
    if (path.isEmpty() || !saveTo(*child, path))
        return false;
    AddRecentFile(main, path);
    main.PlayProgress(120);
    MessageBoxes::information(&main, QStringLiteral("新文件") + path + QStringLiteral("保存成功"));
    return true;
}

// Document window side -----------------------------------------------------------------------------

QString DocumentLifecycle::autoSaveQuestionTitle(const TFrmChild &child)
{
    return QStringLiteral("提示 - ") + child.caption();
}

void DocumentLifecycle::TimerAutoSaveTimer(TFrmChild &child)
{
    // One tick at a time: the timer waits until the save and its questions are over.
    child.TimerAutoSave->stop();
    if (!AutoSaveTurns::begin(child))
        return;
    // Whatever the tick asks (the question, the save dialog of an untitled document, a damaged
    // file's question) is about the window the user then sees in front; a silent save leaves the
    // windows as they are.
    const bool asks = Settings::running().saveHint == 1 || !isSaved(child) || child.isDamaged();
    if (TFrmMain *main = child.mainWindow(); main && asks)
        activate(*main, &child);
    if (Settings::running().saveHint != 1
        || MessageBoxes::questionWhileTyping(&child, QStringLiteral("提醒：现在需要立即保存您的工作成果吗？"),
                                             autoSaveQuestionTitle(child)))
        AutoSave(child);
    if (child.TimerAutoSave->interval() > 0) // never set up (SaveTime 0): it must not spin
        child.TimerAutoSave->start();
    AutoSaveTurns::end();
}

bool DocumentLifecycle::AutoSave(TFrmChild &child)
{
    const EditorPause pause(*child.EGrid);
    return saveToOwnOrChosenFile(child);
}

bool DocumentLifecycle::saveToOwnOrChosenFile(TFrmChild &child)
{
    QString path = child.caption();
    if (!isSaved(child)) {
        path = FileDialogs::save(&child, QStringLiteral("保存文件"), saveFolder(), autoSaveFilter(), QStringLiteral("Fac"));
        if (path.isEmpty())
            return false;
    }
    if (!saveTo(child, path))
        return false;
    addRecent(child, path);
    playProgress(child, 200);
    return true;
}

bool DocumentLifecycle::FormCloseQuery(TFrmChild &child)
{
    // Text typed into the open editor is a change as much as a committed one.
    if (!child.hasUnsavedChanges())
        return true;
    const QString caption = child.caption();
    switch (MessageBoxes::questionYesNoCancel(&child, closeQuestionText(caption))) {
    case QMessageBox::No:
        return true;
    case QMessageBox::Yes:
        break;
    default:
        return false;
    }
    commitOpenEditor(child);
    // A failed save keeps the window open: closing it would lose the changes.
    return saveToOwnOrChosenFile(child);
}

void DocumentLifecycle::FormDestroy(TFrmChild &child)
{
    const QString caption = child.caption();
    if (QFileInfo(caption).isAbsolute())
        DocumentFiles::removeCompanion(caption);
}

} // namespace calvex

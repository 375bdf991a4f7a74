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

#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <exception>

namespace calvex {

namespace {

bool isDocumentPath(const QString &caption)
{
    const QFileInfo info(caption);
    return info.isAbsolute() && info.isFile();
}

void activate(TFrmMain &main, TFrmChild *child)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(child->parentWidget()))
        main.MdiArea->setActiveSubWindow(sub);
    main.raise();
    main.activateWindow();
}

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
    return Settings::running().filePath;
}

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
    return isDocumentPath(child.windowTitle());
}

TFrmChild *DocumentLifecycle::findOpen(TFrmMain &main, const QString &path)
{
    for (TFrmChild *child : main.documentWindows())
        if (child->windowTitle() == path)
            return child;
    return nullptr;
}

// Opening ------------------------------------------------------------------------------------------

static TFrmChild *openPathWith(TFrmMain &main, const QString &path, int progressMs, bool plainMessages)
{
    auto *child = new TFrmChild(&main);
    child->setWindowTitle(path);
    // The reader's message is shown once the outcome is known, over the main window.
    RecordingHost reader;
    const bool read = DocumentFiles::openInto(child->document(), path, &reader);
    for (const QString &text : reader.messages) {
        if (plainMessages)
            MessageBoxes::plain(&main, text);
        else
            MessageBoxes::information(&main, text);
    }
    if (!read) {
        // Nothing could be read: no window is bound to the path, so no later save can replace the
        // unreadable file by an empty sheet.
        delete child;
        return nullptr;
    }
    child->SetRichFormulaCells();
    // Files keep no heights for rows made elsewhere (the CLI, other programs): let every row show
    // its lines, as typing into it would.
    child->EGrid->growRowsToContents();
    child->EGrid->setCurrentCell(1, 1);
    main.addDocumentWindow(child);
    child->EGridCurrentChanged(child->EGrid->currentCol(), child->EGrid->currentRow());
    main.UpdateCommandStates();
    DocumentLifecycle::AddRecentFile(main, path);
    if (progressMs > 0)
        main.PlayProgress(progressMs);
    child->document().quantityFormat = ProjectHeader::read(child->document().sheet()).quantityFormat;
    child->document().modified = 0;
    TFrmMain::TrimWorkingSet();
    return child;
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

bool DocumentLifecycle::saveTo(TFrmChild &child, const QString &path)
{
    const QString previous = child.windowTitle();
    if (!DocumentFiles::SaveGridToFile(child.document().sheet(), path, Settings::running(), &child))
        return false;
    if (previous != path) {
        // The companion belongs to the window's file; the old one would be left behind otherwise.
        if (QFileInfo(previous).isAbsolute())
            DocumentFiles::removeCompanion(previous);
        child.setWindowTitle(path);
    }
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
    if (isSaved(*child)) {
        if (!saveTo(*child, child->windowTitle()))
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
    const QString path = FileDialogs::save(&main, QStringLiteral("另存为"), programFolder(), fileFilter(),
                                           QStringLiteral("Fac"));
    if (path.isEmpty() || !saveTo(*child, path))
        return false;
    AddRecentFile(main, path);
    main.PlayProgress(120);
    MessageBoxes::information(&main, QStringLiteral("新文件") + path + QStringLiteral("保存成功"));
    return true;
}

// Document window side -----------------------------------------------------------------------------

void DocumentLifecycle::TimerAutoSaveTimer(TFrmChild &child)
{
    // One tick at a time: the timer waits until the save and its questions are over.
    child.TimerAutoSave->stop();
    if (Settings::running().saveHint != 1
        || MessageBoxes::question(&child, QStringLiteral("提醒：现在需要立即保存您的工作成果吗？")))
        AutoSave(child);
    child.TimerAutoSave->start();
}

bool DocumentLifecycle::AutoSave(TFrmChild &child)
{
    if (!isSaved(child)) {
        const QString path = FileDialogs::save(&child, QStringLiteral("保存文件"), saveFolder(), autoSaveFilter(),
                                               QStringLiteral("Fac"));
        if (path.isEmpty() || !saveTo(child, path))
            return false;
        addRecent(child, path);
        playProgress(child, 200);
        return true;
    }
    SheetGrid *grid = child.EGrid;
    const bool editing = grid->isEditing();
    int caret = -1, col = 0, row = 0;
    if (editing) {
        if (QLineEdit *line = grid->editorLineEdit())
            caret = line->cursorPosition();
        col = grid->editCol();
        row = grid->editRow();
        grid->commitEditor();
    }
    const QString path = child.windowTitle();
    const bool saved = saveTo(child, path);
    if (saved) {
        addRecent(child, path);
        playProgress(child, 200);
    }
    if (editing) {
        grid->setCurrentCell(col, row);
        grid->openEditor();
        if (QLineEdit *line = grid->editorLineEdit(); line && caret >= 0)
            line->setCursorPosition(caret);
    }
    return saved;
}

bool DocumentLifecycle::FormCloseQuery(TFrmChild &child)
{
    if (child.document().modified != 1)
        return true;
    const QString caption = child.windowTitle();
    switch (MessageBoxes::questionYesNoCancel(&child, closeQuestionText(caption))) {
    case QMessageBox::No:
        return true;
    case QMessageBox::Yes:
        break;
    default:
        return false;
    }
    QString path = caption;
    if (!isSaved(child)) {
        path = FileDialogs::save(&child, QStringLiteral("保存文件"), saveFolder(), autoSaveFilter(),
                                 QStringLiteral("Fac"));
        if (path.isEmpty())
            return false;
    }
    // A failed save keeps the window open: closing it would lose the changes.
    if (!saveTo(child, path))
        return false;
    addRecent(child, path);
    playProgress(child, 200);
    return true;
}

void DocumentLifecycle::FormDestroy(TFrmChild &child)
{
    const QString caption = child.windowTitle();
    if (QFileInfo(caption).isAbsolute())
        DocumentFiles::removeCompanion(caption);
}

} // namespace calvex

#pragma once
// DocumentLifecycle: how documents come and go in the main window — new, open (dialog, recent list,
// command line), save, save as, the recent-file list, auto-save, the close question and the removal
// of the companion file.
//
// A document window's caption is its identity: the full path of its file, or "未命名文件" and a number.
// A window counts as saved when its caption names an existing file. Every save goes through the safe
// protocol of DocumentFiles::SaveGridToFile; when it fails the command stops there, so the window keeps
// its caption and its unsaved mark and no failed save ever looks like a successful one.
#include <QString>
#include <QStringList>

namespace calvex {

class TFrmChild;
class TFrmMain;

class DocumentLifecycle {
public:
    static QString fileFilter();      // "Calvex工程量计算稿文件(*.Fac)|*.Fac"
    static QString autoSaveFilter();  // the document window's own save dialog
    static QString alreadyOpenText(); // "此文件当前已打开,已为你激活此文件的窗口"
    static QString missingFileText(const QString &path);
    static QString closeQuestionText(const QString &caption);
    static QString boundElsewhereText(const QString &path);
    static QString replaceDamagedText(const QString &path);
    static QString damagedBackupFailedText(const QString &path);

    // True when the caption names an existing file (an absolute path: a bare "未命名文件1" never does).
    static bool isSaved(const TFrmChild &child);
    // The window whose caption equals `path` exactly (letter case included), or nullptr.
    static TFrmChild *findOpen(TFrmMain &main, const QString &path);
    // A window other than `except` bound to the file `path`: the same caption, or the same file
    // reached by another path. Saving there is refused.
    static TFrmChild *boundWindow(TFrmMain &main, const QString &path, const TFrmChild *except);

    // Opens `path` in a new window: load, rich formula cells, command states, recent list, progress
    // bar for `progressMs` (none when 0), quantity format from the header. Nothing is recalculated.
    // A file of which nothing can be read shows the reader's message and opens no window; one read
    // only in part opens marked as damaged and stays out of the recent list.
    static TFrmChild *openPath(TFrmMain &main, const QString &path, int progressMs);
    // Opens a recovery snapshot in a new window captioned `caption`, the same way a file opens, then
    // marks it modified (it is saved nowhere yet). Stays out of the recent list; nullptr when nothing
    // could be read.
    static TFrmChild *openSnapshot(TFrmMain &main, const QString &snapshotPath, const QString &caption);
    static void OpenDocument(TFrmMain &main);
    // `caption` is the menu entry's caption: position digit, blank, path.
    static void RecentFileClick(TFrmMain &main, const QString &caption);
    // The first argument, when it names an existing file, is opened without the progress animation;
    // the reader's error goes to a plain message box and start-up carries on.
    static void openFromCommandLine(TFrmMain &main, const QStringList &arguments);

    // Save commands of the active window; false when cancelled or failed.
    static bool SaveDocument(TFrmMain &main);
    static bool SaveDocumentAs(TFrmMain &main);
    static void AddRecentFile(TFrmMain &main, const QString &path);

    // Document window side. A tick brings its window to the front and asks (SaveHint 1) in a box
    // titled with the document's caption that typing cannot answer; ticks of several windows take
    // turns, one question at a time.
    static QString autoSaveQuestionTitle(const TFrmChild &child);
    static void TimerAutoSaveTimer(TFrmChild &child);
    static bool AutoSave(TFrmChild &child);
    static bool FormCloseQuery(TFrmChild &child);
    static void FormDestroy(TFrmChild &child);

private:
    // Safe save of the window to `path`; on success the caption becomes `path` (the companion of a
    // previous path is removed) and the document is unmodified. Refused (false) when another window
    // is bound to `path`; a damaged file is replaced only after the user agrees and a copy of it as it
    // was is in the backup folder.
    static bool saveTo(TFrmChild &child, const QString &path);
    // Saves to the window's own file, or to one the user chooses when it has none yet (then added to
    // the recent files); false when the choice was cancelled or the save failed.
    static bool saveToOwnOrChosenFile(TFrmChild &child);
};

} // namespace calvex

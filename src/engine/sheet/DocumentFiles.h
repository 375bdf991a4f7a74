#pragma once
// DocumentFiles: how a calculation sheet reaches its *.Fac file and back.
//
// Saving is safe: the sheet is written to the companion file P + "~" first, which is then copied over
// P, each file replaced whole (FileReplacer), so a failed write leaves P as it was; afterwards a
// time-stamped copy goes to the backup folder when backups are on. Opening loads the file, gives the
// formula column its rich cells again and takes the quantity format from the project header string;
// it never recalculates.
#include <QDateTime>
#include <QString>

namespace calvex {

class Sheet;
class SheetDocument;
class SheetHost;
class TZcGridFile;
struct Settings;

namespace DocumentFiles {

QString companionPath(const QString &path); // P + "~"
QString saveFailedMessage();                // "对不起，保存文件突发异常…异常代码：10001"
// The same with the cause ("磁盘已满") on a line of its own.
QString saveFailedMessage(const QString &cause);
// The cause of a failed SaveToFile: what the disk said, or why the sheet could not be written.
QString saveFailedCause(const TZcGridFile &file);

// The safe-save protocol with backup. On failure the message goes to the host and false is returned.
bool SaveGridToFile(Sheet &sheet, const QString &path, const Settings &settings, SheetHost *host,
                    const QString &backupFolder = QString(), const QDateTime &now = QDateTime::currentDateTime());
// Copies `path` into the backup folder ("备份工程" in the program folder unless given) as
// name + yyyyMMddHHmmss + ".Fac"; only when CreateBak is 1. Failures are silent.
bool CreateBackup(const QString &path, const Settings &settings, const QString &backupFolder = QString(),
                  const QDateTime &now = QDateTime::currentDateTime());
QString backupFileName(const QString &path, const QDateTime &now);

// What opening a file gave: nothing (unreadable: no sheet in it), a part (damaged: the reader stopped
// at a fault after the sheet began), or the whole sheet.
enum class OpenOutcome { Unreadable, Damaged, Whole };
// The common part of opening: load, rich formula cells, quantity format from field 7. A reader
// message goes to the host; the part read stays loaded.
OpenOutcome openInto(SheetDocument &doc, const QString &path, SheetHost *host);
// Before a damaged file is replaced by what was read of it: a copy of the file as it is on disk goes
// to the backup folder as name + "-损坏原件-" + yyyyMMddHHmmss + ".Fac", whatever CreateBak says.
// Returns the copy's path, or an empty string when it could not be made.
QString backupDamagedOriginal(const QString &path, const QString &backupFolder = QString(),
                              const QDateTime &now = QDateTime::currentDateTime());
// Gives every data cell of the formula column the text-box cell type.
void SetRichFormulaCells(Sheet &sheet);
// After the first save: an empty field 0 of the project header string (工程名称) := the file name
// without its last four characters (the ".Fac"). A name the user gave the project is kept.
void setProjectNameFromFile(Sheet &sheet, const QString &path);
// Removes the companion file (when the document window goes away).
void removeCompanion(const QString &path);

} // namespace DocumentFiles
} // namespace calvex

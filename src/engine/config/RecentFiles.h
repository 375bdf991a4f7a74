#pragma once
// RecentFiles: the [File] section, the recent-file list of the File menu. Keys "File0" .. "File9"
// hold full document paths, File0 the most recent. Reading keeps each entry's key number (the menu
// numbers an entry by it until the list is next changed); writing stores the list from File0 on and
// writes nothing at all for an empty list, so keys beyond the list keep what they held.
#include <QList>
#include <QString>
#include <QStringList>

namespace calvex {

constexpr int RecentFileLimit = 10;

struct RecentFile {
    int key;        // k of "File<k>"
    QString path;
};

inline QString recentFilesSection() { return QStringLiteral("File"); }

// The non-empty entries of File0..File9, in key order.
QList<RecentFile> LoadRecentFiles(const QString &iniPath);
// Writes File0.. from `paths` (at most ten). Nothing is written for an empty list. False when a key
// could not be written.
bool SaveRecentFiles(const QStringList &paths, const QString &iniPath);

// The menu caption of entry `position` (0-based): "1 path" .. "9 path", then "0 path" for the tenth.
QString recentFileCaption(int position, const QString &path);
// Puts `path` at the top of the list: an entry equal to it (letter case included) moves up,
// otherwise a new entry is added and the oldest dropped beyond ten.
void addRecentFile(QStringList &paths, const QString &path);

} // namespace calvex

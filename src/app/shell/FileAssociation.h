#pragma once
// FileAssociation: which program opens a document type. On Windows in the registry's classes of the
// current user (FileAssociationWin.cpp); elsewhere kept the freedesktop way under the user's data
// folder (XDG_DATA_HOME, ~/.local/share):
//   mime/packages/calvex-<ext>.xml      the MIME type application/x-calvex-<ext>, glob *.<ext>
//                                       (case-insensitive, so *.Fac too), comment = description
//   applications/calvex-<ext>.desktop   the desktop entry: Name = type name, Comment = description,
//                                       Exec = the open command, Icon, MimeType, and the extension
//                                       and content type as X-Calvex-Extension / X-Calvex-ContentType
// An open command is written the Windows way, "\"program\" \"%1\""; the desktop entry holds it as
// Exec="program" %f and reading turns it back, so that commands compare as before (lower-cased).
// Nothing is written when the extension or the command is empty; a folder or file that cannot be
// written makes the write stop and report false. Reading gives empty strings for what is absent.
#include <QString>

namespace calvex {

struct FileAssociationInfo {
    QString typeName;
    QString contentType;
    QString description;
    QString command;
};

FileAssociationInfo ReadFileAssociation(const QString &extension);
// icon: a picture file, or "program,index" as Windows writes it (index 1 = the document icon, which
// is then written as a PNG beside the desktop entry).
bool WriteFileAssociation(const QString &extension, const QString &typeName, const QString &description,
                          const QString &icon, const QString &command, const QString &contentType);

// "\"exePath\" \"%1\"": the command a double-click on a document should run.
QString expectedOpenCommand(const QString &exePath);
// The check at start-up: rewrites the ".fac" association when its stored command, lower-cased,
// differs from the expected one (also when none is stored). When the user has none and the system's
// data folders (a package) already open the type with the expected command, nothing is written.
// True when it was rewritten.
bool CheckFileAssociation(const QString &exePath);
// Tells the desktop that associations changed: SHChangeNotify on Windows; elsewhere
// update-mime-database, update-desktop-database and xdg-mime when installed (nothing happens
// without them).
void NotifyAssociationsChanged();

#ifndef Q_OS_WIN
// Where the files above live (for tests and the notification).
QString associationDataFolder();
QString mimeTypeForExtension(const QString &extension);
#endif

} // namespace calvex

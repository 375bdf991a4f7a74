#pragma once
// ProgramFolder: the folder that holds what lives "beside the executable": ZorqConfig.ini,
// Formula.dat and the backup folder "备份工程". The environment variable CALVEX_HOME wins (the folder
// is created when missing). An installed program (the executable in <prefix>/bin with its shipped
// data in <prefix>/share/calvex) uses the user's data folder (~/.local/share/Calvex), even where it
// could write beside itself. A program run from its build folder uses the executable's folder when it
// may write there, otherwise the user's data folder. Folders are created on demand. Every such path
// goes through programFolder()/programFile() so that the choice is made in one place.
#include <QString>

namespace calvex {

// Absolute path of the program folder, without a trailing separator.
QString programFolder();

// The file or folder called `name` inside the program folder.
QString programFile(const QString &name);

// The configuration file, programFile("ZorqConfig.ini").
QString configFilePath();

// The rule itself: `override` when not empty (created when missing), else `userData` when
// `executable` is an installed program's folder, else `executable` when the program may write there,
// else `userData` (created when missing).
QString resolveProgramFolder(const QString &override, const QString &executable, const QString &userData);

// The shipped read-only data (demo quota library, Formula.dat defaults) of a program installed in
// `executable` = <prefix>/bin: <prefix>/share/calvex when that folder exists, else empty (a program
// run from its build folder).
QString installedDataFolder(const QString &executable);

// The first start of an installed program: when `configPath` does not exist yet, writes it with the
// shipped demo library (in `dataFolder`) as the default quota library DEK, so that the quota panel has
// something to show. Nothing happens when the file exists or no demo library is shipped. True when
// the file was written.
bool writeFirstStartConfig(const QString &configPath, const QString &dataFolder);

// Where documents go until the user chooses a FilePath: the user's documents folder, or the home
// folder when there is none. Never the program folder (hidden for an installed program, and holding
// the configuration, backups and recovery snapshots rather than the user's drafts).
QString documentsFolder();

// The executable's own folder (empty when it cannot be found).
QString executableFolder();

} // namespace calvex

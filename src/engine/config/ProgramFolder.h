#pragma once
// ProgramFolder: the folder that holds what lives "beside the executable": ZorqConfig.ini,
// Formula.dat and the backup folder "备份工程". The environment variable CALVEX_HOME wins (the folder
// is created when missing); otherwise the executable's folder when the program may write there;
// otherwise the user's data folder (~/.local/share/Calvex), created on demand. Every such path goes
// through programFolder()/programFile() so that the choice is made in one place.
#include <QString>

namespace calvex {

// Absolute path of the program folder, without a trailing separator.
QString programFolder();

// The file or folder called `name` inside the program folder.
QString programFile(const QString &name);

// The configuration file, programFile("ZorqConfig.ini").
QString configFilePath();

// The rule itself: `override` when not empty (created when missing), else `executable` when the
// program may write there, else `userData` (created when missing).
QString resolveProgramFolder(const QString &override, const QString &executable, const QString &userData);

// The executable's own folder (empty when it cannot be found).
QString executableFolder();

} // namespace calvex

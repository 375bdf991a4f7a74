#pragma once
// DesktopShortcut: a launcher for the program in the user's desktop folder. On Windows a shell link
// "<name>.lnk" (target the program, working folder the program's folder, description "工程量、钢筋计算",
// the program's first icon). Elsewhere a desktop entry named
// "<name>.desktop" whose Exec runs the program, working folder the program's folder, comment
// "工程量、钢筋计算", the program icon. An existing file of that name is replaced. The entry is
// marked executable so that file managers start it without asking.
#include <QString>

namespace calvex {

// The user's desktop folder (created when missing; on Windows the shell's desktop directory).
QString desktopFolder();
// Writes the shortcut; returns its path, or an empty string when it could not be written.
QString CreateDesktopShortcut(const QString &exePath, const QString &name);

} // namespace calvex

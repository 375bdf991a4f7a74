/*
 * Writes a launcher file into the user's desktop folder on builds other than Windows.
 * CreateDesktopShortcut gets the folder from desktopFolder and saves the program icon as a PNG
 * under the user's data folder. It then builds the [Desktop Entry] text, writes it over any
 * existing file through FileReplacer, and adds execute permission.
 */
#include "app/shell/DesktopShortcut.h"

#include "app/shell/AppIcons.h"
#include "engine/util/FileReplacer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef Q_OS_WIN
// The freedesktop stand-in; the Windows build writes a shell link (DesktopShortcutWin.cpp).

namespace calvex {

namespace {

QString quoted(const QString &arg)
{
    QString out = QStringLiteral("\"");
    for (QChar c : arg) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            out += QLatin1Char('%');
        out += c;
    }
    return out + QLatin1Char('"');
}

// Runs after quoted, so the backslashes quoted added are doubled again: an exe path containing $
// reaches the file as \\$.
QString escaped(const QString &value)
{
    QString v = value;
    v.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    v.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return v;
}

} // namespace

QString desktopFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/Desktop");
    // The result of mkpath is ignored; a folder that cannot be created only shows up as a failed
    // write.
    QDir().mkpath(folder);
    return folder;
}

QString CreateDesktopShortcut(const QString &exePath, const QString &name)
{
    const QString folder = desktopFolder();
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".desktop");
    const QString icon = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/icons/hicolor/64x64/apps/calvex.png");
    // An Icon line is added only when the PNG was written, so the entry never names a missing
    // picture.
    const bool haveIcon = AppIcons::writePng(AppIcons::programIcon(), icon);

    QString entry;
    entry += QStringLiteral("[Desktop Entry]\n");
    entry += QStringLiteral("Type=Application\n");
    entry += QStringLiteral("Name=") + escaped(name) + QLatin1Char('\n');
    entry += QStringLiteral("Comment=工程量、钢筋计算\n");
    entry += QStringLiteral("Exec=") + escaped(quoted(QFileInfo(exePath).absoluteFilePath())) + QLatin1Char('\n');
    entry += QStringLiteral("Path=") + escaped(QFileInfo(exePath).absolutePath()) + QLatin1Char('\n');
    if (haveIcon)
        entry += QStringLiteral("Icon=") + escaped(icon) + QLatin1Char('\n');
    entry += QStringLiteral("Terminal=false\n");

    // Any write failure gives an empty path, and setPermissions is then never reached.
    if (!FileReplacer::replace(path, entry.toUtf8()).ok())
        return QString();
    // Adds owner execute bits to the permissions the file already has rather than replacing them.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
    return path;
}

} // namespace calvex

#endif // Q_OS_WIN

#include "engine/config/RecentFiles.h"

#include "engine/config/IniFile.h"

namespace calvex {

namespace {

QString fileKey(int k)
{
    return QStringLiteral("File%1").arg(k);
}

} // namespace

QList<RecentFile> LoadRecentFiles(const QString &iniPath)
{
    QList<RecentFile> files;
    const IniFile ini(iniPath);
    for (int k = 0; k < RecentFileLimit; ++k) {
        const QString path = ini.readString(recentFilesSection(), fileKey(k));
        if (!path.isEmpty())
            files.append({k, path});
    }
    return files;
}

bool SaveRecentFiles(const QStringList &paths, const QString &iniPath)
{
    IniFile ini(iniPath);
    bool ok = true;
    for (int i = 0; i < paths.size() && i < RecentFileLimit; ++i)
        ok = ini.writeString(recentFilesSection(), fileKey(i), paths.at(i)) && ok;
    return ok;
}

QString recentFileCaption(int position, const QString &path)
{
    return QString::number((position + 1) % 10) + QLatin1Char(' ') + path;
}

void addRecentFile(QStringList &paths, const QString &path)
{
    const qsizetype at = paths.indexOf(path);
    if (at >= 0) {
        paths.move(at, 0);
        return;
    }
    while (paths.size() >= RecentFileLimit)
        paths.removeLast();
    paths.prepend(path);
}

} // namespace calvex

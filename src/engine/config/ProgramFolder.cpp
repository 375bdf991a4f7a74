#include "engine/config/ProgramFolder.h"

#include "engine/config/IniFile.h"
#include "engine/config/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace calvex {

namespace {

// A folder is usable when it exists (or can be made) and the program may create files in it.
bool usableFolder(const QString &path, bool create)
{
    if (path.isEmpty())
        return false;
    QFileInfo info(path);
    if (!info.exists() && create)
        QDir().mkpath(path);
    info.refresh();
    return info.isDir() && info.isWritable();
}

} // namespace

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without an application object (some tools and tests) ask the system for the running image.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    return self.exists() ? QFileInfo(self.canonicalFilePath()).absolutePath() : QString();
}

QString resolveProgramFolder(const QString &override, const QString &executable, const QString &userData)
{
    if (!override.isEmpty()) {
        usableFolder(override, true);
        return QDir::cleanPath(QDir(override).absolutePath());
    }
    if (installedDataFolder(executable).isEmpty() && usableFolder(executable, false))
        return QDir::cleanPath(QDir(executable).absolutePath());
    usableFolder(userData, true);
    return QDir::cleanPath(QDir(userData).absolutePath());
}

QString installedDataFolder(const QString &executable)
{
    if (executable.isEmpty())
        return QString();
    const QDir bin(executable);
    if (bin.dirName() != QLatin1String("bin"))
        return QString();
    const QString data = QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("../share/calvex")));
    return QFileInfo(data).isDir() ? data : QString();
}

bool writeFirstStartConfig(const QString &configPath, const QString &dataFolder)
{
    const QString demo = dataFolder + QStringLiteral("/demo-quota.DEK");
    if (dataFolder.isEmpty() || QFileInfo::exists(configPath) || !QFileInfo(demo).isFile())
        return false;
    return IniFile(configPath).writeString(systemSectionWrite(), QStringLiteral("DEK"), demo);
}

QString programFolder()
{
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return resolveProgramFolder(qEnvironmentVariable("CALVEX_HOME"), executableFolder(),
                                data + QStringLiteral("/Calvex"));
}

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return QDir::cleanPath(documents);
    return QDir::homePath();
}

QString programFile(const QString &name)
{
    return programFolder() + QLatin1Char('/') + name;
}

QString configFilePath()
{
    return programFile(QStringLiteral("ZorqConfig.ini"));
}

} // namespace calvex

#include "engine/util/FileErrorText.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

namespace calvex::FileErrorText {

QString readFailed(const QString &path, const QFileDevice *file)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return QStringLiteral("文件不存在：%1").arg(shown);
    if (info.isDir())
        return QStringLiteral("“%1”是文件夹，不是文件。").arg(shown);
    if (!info.isReadable() || (file && file->error() == QFileDevice::PermissionsError))
        return QStringLiteral("没有权限读取文件：%1").arg(shown);
    return QStringLiteral("无法读取文件：%1").arg(shown);
}

QString writeFailed(const QString &path, const QFileDevice *file)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("“%1”是文件夹，不能作为文件写入。").arg(shown);
    if (file && file->error() == QFileDevice::ResourceError)
        return QStringLiteral("磁盘已满，无法写入文件：%1").arg(shown);
    const QFileInfo folder(info.absolutePath());
    if (!folder.exists())
        return QStringLiteral("文件夹不存在：%1").arg(QDir::toNativeSeparators(info.absolutePath()));
    if ((info.exists() && !info.isWritable()) || !folder.isWritable()
        || (file && file->error() == QFileDevice::PermissionsError))
        return QStringLiteral("没有权限写入文件：%1").arg(shown);
    return QStringLiteral("无法写入文件：%1").arg(shown);
}

} // namespace calvex::FileErrorText

#include "engine/util/FileErrorText.h"

#include "engine/util/FileReplacer.h"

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

QString writeFailed(const QString &path, const WriteResult &result)
{
    const QString shown = QDir::toNativeSeparators(path);
    switch (result.fault) {
    case WriteFault::IsFolder:
        return QStringLiteral("“%1”是文件夹，不能作为文件写入。").arg(shown);
    case WriteFault::NotRegularFile:
        return QStringLiteral("“%1”不是普通文件，不能作为文件写入。").arg(shown);
    case WriteFault::NoPath:
        return QStringLiteral("文件夹不存在：%1").arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    case WriteFault::None:
    case WriteFault::WriterFailed:
        return QStringLiteral("无法写入文件：%1").arg(shown);
    case WriteFault::Other:
        return QStringLiteral("无法写入文件：%1（%2）").arg(shown, result.cause());
    default:
        return QStringLiteral("%1，无法写入文件：%2").arg(result.cause(), shown);
    }
}

} // namespace calvex::FileErrorText

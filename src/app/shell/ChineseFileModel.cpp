#include "app/shell/ChineseFileModel.h"

#include <QDateTime>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QFileSystemModel>

namespace calvex {

namespace {

enum Column { Name, Size, Kind, Modified };

QString sizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" 字节");
    const char *units[] = {"KB", "MB", "GB", "TB"};
    double value = double(bytes) / 1024;
    int unit = 0;
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    return QString::number(value, 'f', value < 10 ? 1 : 0) + u' ' + QLatin1String(units[unit]);
}

} // namespace

ChineseFileModel::ChineseFileModel(QObject *parent) : QIdentityProxyModel(parent) {}

QString ChineseFileModel::dateText(const QDateTime &time)
{
    return time.isValid() ? time.toString(QStringLiteral("yyyy/MM/dd HH:mm")) : QString();
}

QString ChineseFileModel::kindText(bool isFolder, const QString &suffix)
{
    if (isFolder)
        return QStringLiteral("文件夹");
    return suffix.isEmpty() ? QStringLiteral("文件") : suffix.toUpper() + QStringLiteral(" 文件");
}

QVariant ChineseFileModel::data(const QModelIndex &index, int role) const
{
    const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
    if (!files || !index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole) || index.column() == Name)
        return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const bool folder = files->isDir(source);
    switch (index.column()) {
    case Size:
        return folder ? QString() : sizeText(files->size(source));
    case Kind:
        return kindText(folder, files->fileInfo(source).suffix());
    case Modified:
        return dateText(files->lastModified(source));
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

QVariant ChineseFileModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        switch (section) {
        case Name: return QStringLiteral("名称");
        case Size: return QStringLiteral("大小");
        case Kind: return QStringLiteral("类型");
        case Modified: return QStringLiteral("修改日期");
        default: break;
        }
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}

void ChineseFileModel::localise(QFileDialog *dialog)
{
    if (!dialog || dialog->proxyModel())
        return;
    dialog->setProxyModel(new ChineseFileModel(dialog));
    // The detail view's date column as wide as a whole date and time: Qt's default cuts it short.
    if (auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView"))) {
        const QFontMetrics metrics(details->font());
        const int wanted = metrics.horizontalAdvance(dateText(QDateTime(QDate(2026, 12, 28), QTime(20, 58)))) + 24;
        if (details->header()->sectionSize(Modified) < wanted)
            details->header()->resizeSection(Modified, wanted);
    }
}

} // namespace calvex

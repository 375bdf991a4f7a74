#pragma once
// ChineseFileModel: what the open and save dialogs show of a folder, in Chinese throughout. It sits
// between the dialog and Qt's file-system model and rewrites only the texts Qt's own catalogue leaves
// English or gets wrong: the column titles (名称, 大小, 类型, 修改日期), the kind of an entry (文件夹,
// "FAC 文件", 文件) and the modification time as a Chinese date (2024/12/13 09:05). Everything else —
// names, icons, sorting, what a click chooses — is the file-system model's own.
//
// localise() gives a dialog this model; QtDialogTexts does it for every file dialog the program
// opens, the static QFileDialog functions included.
#include <QIdentityProxyModel>

class QFileDialog;

namespace calvex {

class ChineseFileModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit ChineseFileModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    static QString dateText(const QDateTime &time);
    // The kind of an entry: 文件夹 for a folder, the suffix in capitals and 文件 for a file.
    static QString kindText(bool isFolder, const QString &suffix);

    // Puts the model under the dialog's views (once; a dialog with one already keeps it).
    static void localise(QFileDialog *dialog);
};

} // namespace calvex

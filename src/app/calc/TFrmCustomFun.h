#pragma once
// 自定义变量: the editor of the user's formula library Formula.dat in the program folder. A table of
// entries (变量名, 项目名称, 计算公式, 说明) edited in place; add, delete, move up and down; 恢复系统默认 puts
// the five built-in entries back. 保存 checks every entry (the first problem is shown and its row
// selected) and writes the file safely; the "=" panel shows the entries the next time it opens. Closing
// with entries changed since they were read or saved asks whether to save them.
#include "engine/calc/CustomFormulas.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace calvex {

class TFrmCustomFun : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmCustomFun(const QString &path, QWidget *parent = nullptr);
    static void execute(QWidget *parent);

    QVector<CustomFormulas::Entry> entries() const;
    void setEntries(const QVector<CustomFormulas::Entry> &entries);
    // Checks and writes the entries; false (with the reason shown) when they cannot be written.
    bool save();
    bool isModified() const;
    void reject() override;

    QTableWidget *GridFun = nullptr;
    QLabel *LblHint = nullptr;
    QPushButton *BtnAdd = nullptr, *BtnDelete = nullptr, *BtnUp = nullptr, *BtnDown = nullptr;
    QPushButton *BtnDefault = nullptr, *BtnSave = nullptr;

private:
    void moveRow(int step);
    QString m_path;
    QVector<CustomFormulas::Entry> m_saved; // as read or last written
};

} // namespace calvex

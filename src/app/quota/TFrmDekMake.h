#pragma once
// 定额库维护: the editor of quota libraries (*.DEK). The books, chapters and sections as a tree on the
// left, the items of the chosen section as a table on the right (编号, 名称, 单位, 基价). New, open, save,
// save as; import from a workbook with mapped columns and export back; find by code or name; the checks
// run before saving (errors stop it, a duplicate code asks); a saved library can be made the default,
// which loads it at once into the open sheet windows' quota panels.
#include "engine/quota/QuotaCatalogue.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace calvex {

class TFrmDekMake : public QDialog
{
    Q_OBJECT
public:
    // setDefault makes a saved library the default and loads it into the open windows.
    explicit TFrmDekMake(std::function<void(const QString &)> setDefault, QWidget *parent = nullptr);
    static void execute(QWidget *parent, std::function<void(const QString &)> setDefault);

    // The library as the tree and the table hold it.
    QuotaCatalogue catalogue() const;
    void setCatalogue(const QuotaCatalogue &catalogue, const QString &path);
    const QString &path() const { return m_path; }
    bool openFile(const QString &path);
    // Checks and writes the library to path; false with the reason shown when refused or not written.
    bool saveTo(const QString &path);
    bool importWorkbook(const QString &path, const QuotaCatalogue::ExcelMap &map, int sheetIndex);
    bool exportWorkbook(const QString &path);
    // Selects the first item whose code or name contains text; false when there is none.
    bool find(const QString &text);
    // Adds a title of kind under the current node (or beside it at its own level); returns it.
    QTreeWidgetItem *addTitle(QuotaLine::Kind kind, const QString &title);

    QTreeWidget *TreeLevels = nullptr;
    QTableWidget *GridItems = nullptr;
    QLineEdit *TxtFind = nullptr;
    QLabel *LblHint = nullptr;
    QPushButton *BtnDefault = nullptr;

private:
    void showSection(QTreeWidgetItem *section);
    void keepItems(); // the table's rows back into the section shown
    void ask(const QString &title, std::function<void(const QString &)> done);

    QString m_path;
    QTreeWidgetItem *m_shown = nullptr;
    std::function<void(const QString &)> m_setDefault;
};

} // namespace calvex

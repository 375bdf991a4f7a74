#pragma once
// 定额库维护: the editor of quota libraries (*.DEK). The books, chapters and sections as a tree on the
// left, the items of the chosen section as a table on the right (编号, 名称, 单位, 基价). New, open, save,
// save as; import from a workbook with mapped columns and export back; find by code or name; the checks
// run before saving (errors stop it, a duplicate code asks); a saved library can be made the default,
// which loads it at once into the open sheet windows' quota panels. Books, chapters and sections move by
// dragging them in the tree or with 上移 / 下移 among their siblings; an item row dragged in the table
// moves above or below another row, dragged onto a section of the tree it moves there. Unsaved changes are marked in the title and asked about before they are
// dropped.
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

    // Moves a node of the tree, or item row `row` of node (row >= 0), as the catalogue's move does;
    // false with the reason in the hint when the move is refused. The moved node (or the section
    // holding the moved item, with the item's row current) is selected afterwards.
    bool moveTo(QTreeWidgetItem *node, int row, QTreeWidgetItem *target, QuotaCatalogue::Place place);
    // 上移 / 下移: the current node among its siblings of its own kind.
    bool moveCurrent(bool up);
    bool isModified() const { return m_modified; }

    QTreeWidget *TreeLevels = nullptr;
    QTableWidget *GridItems = nullptr;
    QLineEdit *TxtFind = nullptr;
    QLabel *LblHint = nullptr;
    QLabel *LblGuide = nullptr; // how to begin, while the library is empty
    QPushButton *BtnDefault = nullptr;
    QPushButton *BtnDelete = nullptr;
    QPushButton *BtnUp = nullptr;
    QPushButton *BtnDown = nullptr;

    void reject() override; // closing asks about unsaved changes first

private:
    void showSection(QTreeWidgetItem *section);
    void keepItems(); // the table's rows back into the section shown
    void ask(const QString &title, std::function<void(const QString &)> done);
    void fillTree(const QuotaCatalogue &catalogue);
    // The line of the catalogue a node (row -1) or one of its item rows stands for, and back.
    int lineOf(const QTreeWidgetItem *node, int row) const;
    QTreeWidgetItem *nodeOfLine(int line, int *row) const;
    void setModified(bool modified);
    void showTitle();
    void updateGuide();
    // Before unsaved changes are dropped: saves, drops or keeps them (false: the user stays).
    bool confirmDiscard();
    void save();
    // Runs op on the catalogue and shows the result, the moved line (op's answer) selected; -1 refused.
    bool applyMove(int line, const std::function<int(QuotaCatalogue &)> &op, const QString &refusal);
    // A drop of the line a drag carries onto target at where (a QuotaCatalogue::Place, -1 beside all
    // nodes; an item always goes into the section it is dropped on); dryRun only says whether it would
    // be taken.
    bool dropLine(int line, QTreeWidgetItem *target, int where, bool dryRun);

    QString m_path;
    QTreeWidgetItem *m_shown = nullptr;
    bool m_modified = false;
    bool m_filling = false;
    std::function<void(const QString &)> m_setDefault;
};

} // namespace calvex

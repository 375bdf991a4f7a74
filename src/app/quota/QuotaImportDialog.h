#pragma once
// 从Excel导入 of 定额库维护: the worksheet, the columns of 编号, 名称, 单位 and 基价, the first data row and
// the book's title, with a preview of what the import makes of each row. Rows with a code are items;
// rows without are titles whose level (册, 章, 节) is read from their wording and can be changed in the
// preview's 级别 column before importing.
#include "engine/quota/QuotaCatalogue.h"
#include "engine/sheet/Sheet.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableWidget;

namespace calvex {

class QuotaImportDialog : public QDialog
{
    Q_OBJECT
public:
    explicit QuotaImportDialog(const QString &path, QWidget *parent = nullptr);

    QuotaCatalogue::ExcelMap map() const;
    int sheetIndex() const;
    // The preview row of worksheet row r, -1 when it is not shown.
    int previewRow(int worksheetRow) const;

    static constexpr int kLevelColumn = 1;

    QComboBox *CBoxSheet = nullptr;
    QComboBox *CBoxCode = nullptr;
    QComboBox *CBoxName = nullptr;
    QComboBox *CBoxUnit = nullptr;
    QComboBox *CBoxPrice = nullptr;
    QSpinBox *SpinStart = nullptr;
    QLineEdit *TxtBook = nullptr;
    QTableWidget *GridPreview = nullptr;
    QLabel *LblHint = nullptr;

private:
    void loadSheet();
    void showPreview();

    QString m_path;
    Sheet m_worksheet{0, 0};
    QList<int> m_rows; // worksheet row of each preview row
    QHash<int, QuotaLine::Kind> m_levels;
};

} // namespace calvex

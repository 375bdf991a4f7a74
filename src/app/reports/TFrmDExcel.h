#pragma once
// TFrmDExcel: the modal dialog "导入EXCEL" of the sheet's context menu (导入Excel). The user opens a
// workbook, picks one of its first ten worksheets ("Sheet1" … "Sheet10" stand for their positions),
// sees it in the preview grid ExcelGrid, names in the mapping grid XGrid the worksheet column (a
// capital letter) of each sheet field, and chooses the start and end row.
//
// Rules: loading a worksheet sets the end row to the preview's last row; a worksheet that cannot be
// read is reported and leaves the preview empty. The preview holds the worksheet's rows up to the
// largest end row (30000), the most an import can take. The mapping cells take the pick list "A" … "N" or a
// typed capital letter A-Z, which replaces the cell's letter; every other typed key, backspace
// included, is dropped. "导入" with no letter at all says so and stays open; otherwise the rows are
// inserted below the sheet's current row by ExcelImport (progress in the dialog's own bar), the sheet
// is recalculated whole, the document window repainted and the dialog closed.
#include "engine/sheet/Sheet.h"
#include "grid/GridEventHandler.h"

#include <QDialog>
#include <QPointer>
#include <array>
#include <memory>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace calvex {

class SheetCalculator;
class SheetDocument;
class SheetGrid;
class TFrmChild;

class TFrmDExcel : public QDialog, private GridEventHandler {
    Q_OBJECT
public:
    static constexpr int kSheetChoices = 10;
    static constexpr int kMaxStartRow = 10000;
    static constexpr int kMaxEndRow = 30000;

    // documentWindow is repainted after an import (the sheet grid when null).
    TFrmDExcel(SheetDocument &doc, SheetCalculator &calculator, SheetGrid *sheetGrid,
               QWidget *documentWindow = nullptr, QWidget *parent = nullptr);
    ~TFrmDExcel() override;

    // PmenDExcel: runs the dialog on a document window.
    static void execute(TFrmChild *child);
    static QString openFilters();

    QLineEdit *TxtFileName = nullptr;
    QPushButton *BtnOpenFile = nullptr;
    QComboBox *CBoxSheet = nullptr;
    QSpinBox *RzSpinStart = nullptr;
    QSpinBox *RzSpinEnd = nullptr;
    SheetGrid *ExcelGrid = nullptr;
    SheetGrid *XGrid = nullptr;
    QComboBox *CBoxLetter = nullptr; // the pick-list editor of the mapping cells
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *BtnImport = nullptr;
    QPushButton *BtnCancel = nullptr;

    void BtnOpenFileClick();
    void CBoxSheetChange();
    void BtnImportClick();

    // Loads worksheet CBoxSheet into the preview; false (after the message) when it could not be read.
    bool loadFile(const QString &path);
    QString fileName() const { return m_fileName; }
    const Sheet &preview() const { return m_preview; }
    // The mapping letters in the order of ExcelImport::fieldNames().
    std::array<QString, 7> letters() const;
    // Rows inserted by the last import (-1: none ran).
    int importedRows() const { return m_imported; }

private:
    // XGrid's answers: only the letter cells are edited, with the pick list and the key filter.
    bool cellCanEdit(int col, int row) override;
    QWidget *getCellEditor(int col, int row) override;
    bool editKeyDown(int col, int row, QKeyEvent *event) override;
    bool canEditAcceptKey(int col, int row, QChar key) override;

    void showPreview();

    SheetDocument &m_doc;
    SheetCalculator &m_calculator;
    QPointer<SheetGrid> m_sheetGrid;
    QPointer<QWidget> m_documentWindow;
    Sheet m_preview{0, 0};
    Sheet m_mapping;
    std::unique_ptr<GridEventHandler> m_previewHandler;
    QString m_fileName;
    int m_imported = -1;
};

} // namespace calvex

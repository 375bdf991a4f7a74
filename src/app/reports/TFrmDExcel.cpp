#include "app/reports/TFrmDExcel.h"

#include "app/shell/MessageBoxes.h"
#include "app/sheet/TFrmChild.h"
#include "engine/calc/SheetCalculator.h"
#include "engine/excel/ExcelImport.h"
#include "engine/excel/WorkbookFile.h"
#include "engine/sheet/SheetDocument.h"
#include "engine/sheet/SheetHost.h"
#include "grid/SheetGrid.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace calvex {

namespace {

constexpr int kLetterCol = 1;

// The preview only shows the worksheet.
class ReadOnlyCells : public GridEventHandler {
public:
    bool cellCanEdit(int, int) override { return false; }
};

// Spreadsheet column name of a preview column (1 = A, 27 = AA).
QString columnName(int col)
{
    QString name;
    for (int n = col; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

// The document's host for the time of one import: the progress of the insertion goes to the
// dialog's bar, everything else (and the recalculation that follows) to the document's own host.
class ImportHost : public SheetHost {
public:
    ImportHost(SheetHost *inner, QProgressBar *bar) : m_inner(inner), m_bar(bar) {}
    void message(const QString &text) override { if (m_inner) m_inner->message(text); }
    bool question(const QString &text) override { return m_inner && m_inner->question(text); }
    void status(int panel, const QString &text) override { if (m_inner) m_inner->status(panel, text); }
    QString statusText(int panel) const override { return m_inner ? m_inner->statusText(panel) : QString(); }
    void repaintNow() override { if (m_inner) m_inner->repaintNow(); }
    void trimWorkingSet() override { if (m_inner) m_inner->trimWorkingSet(); }
    void openDiagnosis(int row, const QString &formula) override { if (m_inner) m_inner->openDiagnosis(row, formula); }
    void setCurrentCell(int col, int row) override { if (m_inner) m_inner->setCurrentCell(col, row); }
    void progressBegin(int maximum) override
    {
        if (m_inserting) {
            m_bar->setRange(0, std::max(maximum, 1));
            m_bar->setValue(0);
        } else if (m_inner) {
            m_inner->progressBegin(maximum);
        }
    }
    void progressStep(int position) override
    {
        if (m_inserting)
            m_bar->setValue(position);
        else if (m_inner)
            m_inner->progressStep(position);
    }
    void progressEnd() override
    {
        if (m_inserting)
            m_inserting = false;
        else if (m_inner)
            m_inner->progressEnd();
    }

private:
    SheetHost *m_inner;
    QProgressBar *m_bar;
    bool m_inserting = true;
};

} // namespace

TFrmDExcel::TFrmDExcel(SheetDocument &doc, SheetCalculator &calculator, SheetGrid *sheetGrid,
                       QWidget *documentWindow, QWidget *parent)
    : QDialog(parent), m_doc(doc), m_calculator(calculator), m_sheetGrid(sheetGrid),
      m_documentWindow(documentWindow), m_mapping(2, ExcelImport::kFields + 1),
      m_previewHandler(std::make_unique<ReadOnlyCells>())
{
    setObjectName(QStringLiteral("FrmDExcel"));
    setWindowTitle(QStringLiteral("导入EXCEL"));
    QFont dialogFont(QStringLiteral("宋体"));
    dialogFont.setPixelSize(12);
    setFont(dialogFont);

    auto *fileLabel = new QLabel(QStringLiteral("EXCEL文件："), this);
    TxtFileName = new QLineEdit(this);
    TxtFileName->setObjectName(QStringLiteral("TxtFileName"));
    TxtFileName->setReadOnly(true);
    BtnOpenFile = new QPushButton(QStringLiteral("打开文件"), this);
    BtnOpenFile->setObjectName(QStringLiteral("BtnOpenFile"));

    auto *sheetLabel = new QLabel(QStringLiteral("工 作 表："), this);
    CBoxSheet = new QComboBox(this);
    CBoxSheet->setObjectName(QStringLiteral("CBoxSheet"));
    for (int i = 1; i <= kSheetChoices; ++i)
        CBoxSheet->addItem(QStringLiteral("Sheet%1").arg(i));
    CBoxSheet->setCurrentIndex(0);

    auto *startLabel = new QLabel(QStringLiteral("开始行："), this);
    RzSpinStart = new QSpinBox(this);
    RzSpinStart->setObjectName(QStringLiteral("RzSpinStart"));
    RzSpinStart->setRange(1, kMaxStartRow);
    RzSpinStart->setValue(1);
    auto *endLabel = new QLabel(QStringLiteral("结束行："), this);
    RzSpinEnd = new QSpinBox(this);
    RzSpinEnd->setObjectName(QStringLiteral("RzSpinEnd"));
    RzSpinEnd->setRange(1, kMaxEndRow);
    RzSpinEnd->setValue(1);
    for (QSpinBox *spin : {RzSpinStart, RzSpinEnd})
        spin->setMinimumWidth(80);

    ExcelGrid = new SheetGrid(this);
    ExcelGrid->setObjectName(QStringLiteral("ExcelGrid"));
    ExcelGrid->setGridFont(QStringLiteral("宋体"), 9);
    ExcelGrid->setEventHandler(m_previewHandler.get());
    ExcelGrid->setRowMoving(false);
    // Cells of several lines show every line, as in the worksheet (rows grow once the file is read).
    ExcelGrid->setAutoRowHeight(true);
    ExcelGrid->setSheet(&m_preview);

    // The mapping: field names in the fixed column, a letter cell beside each.
    m_mapping.setFixedRows(1);
    m_mapping.setFixedCols(1);
    m_mapping.setColWidth(0, 72);
    m_mapping.setColWidth(kLetterCol, 90);
    m_mapping.setText(kLetterCol, 0, QStringLiteral("列对应标题"));
    for (int f = 0; f < ExcelImport::kFields; ++f)
        m_mapping.setText(0, f + 1, ExcelImport::fieldNames()[f]);
    m_mapping.setCurrent(kLetterCol, 1);
    XGrid = new SheetGrid(this);
    XGrid->setObjectName(QStringLiteral("XGrid"));
    XGrid->setGridFont(QStringLiteral("宋体"), 9);
    XGrid->setFixedRowShowNumbers(false);
    XGrid->setFixedColShowNumbers(false);
    XGrid->setRowMoving(false);
    XGrid->setRowSizing(false);
    XGrid->setColSizing(false);
    XGrid->setEventHandler(this);
    XGrid->setSheet(&m_mapping);
    // Eight rows and two columns always fit: no scroll bars.
    XGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    XGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    XGrid->setFixedWidth(72 + 90 + 2 * XGrid->frameWidth() + 2);

    CBoxLetter = new QComboBox(XGrid->viewport());
    CBoxLetter->setObjectName(QStringLiteral("CBoxLetter"));
    CBoxLetter->setEditable(true);
    CBoxLetter->setInsertPolicy(QComboBox::NoInsert);
    CBoxLetter->addItems(ExcelImport::pickList());
    CBoxLetter->setMaxVisibleItems(14);
    // Keeps out what no key event brings (an input method's text): one capital letter or nothing.
    CBoxLetter->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Z]?")), CBoxLetter));
    CBoxLetter->setCurrentIndex(-1);
    CBoxLetter->hide();
    // A letter picked from the list is taken at once.
    connect(CBoxLetter, &QComboBox::activated, this, [this] { XGrid->commitEditor(); });

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedHeight(16);
    ProgressBar1->hide();
    BtnImport = new QPushButton(QStringLiteral("导入"), this);
    BtnImport->setObjectName(QStringLiteral("BtnImport"));
    BtnImport->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));

    auto *top = new QGridLayout;
    top->addWidget(fileLabel, 0, 0);
    top->addWidget(TxtFileName, 0, 1, 1, 5);
    top->addWidget(BtnOpenFile, 0, 6);
    top->addWidget(sheetLabel, 1, 0);
    top->addWidget(CBoxSheet, 1, 1);
    top->addWidget(startLabel, 1, 2, Qt::AlignRight);
    top->addWidget(RzSpinStart, 1, 3);
    top->addWidget(endLabel, 1, 4, Qt::AlignRight);
    top->addWidget(RzSpinEnd, 1, 5);
    top->setColumnStretch(1, 1);

    auto *grids = new QHBoxLayout;
    grids->addWidget(ExcelGrid, 1);
    grids->addWidget(XGrid);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(ProgressBar1, 1);
    bottom->addStretch();
    bottom->addWidget(BtnImport);
    bottom->addWidget(BtnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grids, 1);
    layout->addLayout(bottom);
    resize(760, 460);

    connect(BtnOpenFile, &QPushButton::clicked, this, &TFrmDExcel::BtnOpenFileClick);
    connect(CBoxSheet, &QComboBox::currentIndexChanged, this, &TFrmDExcel::CBoxSheetChange);
    connect(BtnImport, &QPushButton::clicked, this, &TFrmDExcel::BtnImportClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmDExcel::~TFrmDExcel()
{
    // The grids listen to sheets of this dialog; detach them before the sheets go.
    ExcelGrid->setSheet(nullptr);
    XGrid->setSheet(nullptr);
}

void TFrmDExcel::execute(TFrmChild *child)
{
    if (!child)
        return;
    TFrmDExcel dialog(child->document(), child->calculator(), child->EGrid, child, child);
    dialog.exec();
}

QString TFrmDExcel::openFilters()
{
    return QStringLiteral("Excel文件(*.xls *.xlsx);;Excel文件(*.xls);;Excel文件(*.xlsx)");
}

void TFrmDExcel::BtnOpenFileClick()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("打开"), QFileInfo(m_fileName).absolutePath(),
                                                      openFilters());
    if (!path.isEmpty())
        loadFile(path);
}

void TFrmDExcel::CBoxSheetChange()
{
    if (!m_fileName.isEmpty())
        loadFile(m_fileName);
}

bool TFrmDExcel::loadFile(const QString &path)
{
    m_fileName = path;
    TxtFileName->setText(QDir::toNativeSeparators(path));
    QString error, notice;
    // Read straight into the preview (a failed read leaves it as it was, so it is emptied then), and
    // only as far as the last end row the dialog takes: rows below could never be imported. The grid
    // is told once, at the end.
    m_preview.beginUpdate();
    const bool ok = WorkbookFile::read(path, CBoxSheet->currentIndex(), m_preview, &error, kMaxEndRow - 1, &notice);
    if (!ok)
        m_preview = Sheet(0, 0);
    m_preview.endUpdate();
    showPreview();
    RzSpinEnd->setValue(std::max(1, m_preview.rowCount() - 1));
    if (!ok)
        MessageBoxes::information(this, error.isEmpty() ? QStringLiteral("无法读取文件：%1").arg(path) : error);
    else if (!notice.isEmpty())
        MessageBoxes::information(this, notice);
    return ok;
}

void TFrmDExcel::showPreview()
{
    // The worksheet's own column letters over the columns, as the mapping names them.
    m_preview.beginUpdate();
    for (int c = m_preview.fixedCols(); c < m_preview.colCount(); ++c)
        m_preview.setText(c, 0, columnName(c));
    if (m_preview.colCount() > 0)
        m_preview.setColWidth(0, 40);
    m_preview.endUpdate();
    ExcelGrid->growRowsToContents();
    ExcelGrid->setCurrentCell(1, 1);
    ExcelGrid->scrollToRow(1);
}

std::array<QString, ExcelImport::kFields> TFrmDExcel::letters() const
{
    std::array<QString, ExcelImport::kFields> out;
    for (int f = 0; f < ExcelImport::kFields; ++f)
        out[size_t(f)] = m_mapping.text(kLetterCol, f + 1);
    return out;
}

void TFrmDExcel::BtnImportClick()
{
    XGrid->commitEditor();
    ExcelImportRequest request;
    request.letters = letters();
    if (!ExcelImport::hasMapping(request.letters)) {
        MessageBoxes::information(this, ExcelImport::noMappingMessage());
        return;
    }
    request.startRow = RzSpinStart->value();
    request.endRow = RzSpinEnd->value();
    request.belowRow = m_sheetGrid ? m_sheetGrid->currentRow() : m_doc.sheet().currentRow();

    ProgressBar1->show();
    SheetHost *own = m_doc.host();
    ImportHost host(own, ProgressBar1);
    m_doc.setHost(&host);
    m_imported = ExcelImport::run(m_doc, m_calculator, m_preview, request);
    m_doc.setHost(own);

    if (m_sheetGrid) {
        // The sheet's rows moved under the recorded inputs; undoing one now would hit the wrong row.
        m_sheetGrid->commandHistory()->clear();
        m_sheetGrid->viewport()->update();
    }
    if (m_documentWindow)
        m_documentWindow->update();
    accept();
}

// XGrid --------------------------------------------------------------------------------------------

bool TFrmDExcel::cellCanEdit(int col, int row)
{
    return col == kLetterCol && row >= 1;
}

QWidget *TFrmDExcel::getCellEditor(int, int)
{
    CBoxLetter->setCurrentIndex(-1);
    return CBoxLetter;
}

bool TFrmDExcel::editKeyDown(int, int, QKeyEvent *event)
{
    if (event->key() == Qt::Key_Backspace)
        return true; // dropped like every other key that is not a capital letter
    const QString text = event->text();
    if (text.size() == 1 && ExcelImport::acceptsKey(text[0]) && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (QLineEdit *edit = XGrid->editorLineEdit())
            edit->setText(text); // a cell names one column: the new letter replaces the old
        return true;
    }
    return false;
}

bool TFrmDExcel::canEditAcceptKey(int, int, QChar key)
{
    return ExcelImport::acceptsKey(key);
}

} // namespace calvex

#include "app/quota/QuotaImportDialog.h"

#include "engine/excel/WorkbookFile.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace calvex {

namespace {
constexpr int kSheetChoices = 10;

// (无) and the letters A-Z; index i is column i (1 = A), as the map counts them.
QComboBox *letterBox(int column, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->addItem(QStringLiteral("(无)"));
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        box->addItem(QString(QChar(c)));
    box->setCurrentIndex(column);
    return box;
}

const QString kLevelNames[] = {QStringLiteral("册"), QStringLiteral("章"), QStringLiteral("节")};
} // namespace

QuotaImportDialog::QuotaImportDialog(const QString &path, QWidget *parent) : QDialog(parent), m_path(path)
{
    setObjectName(QStringLiteral("FrmDekImport"));
    setWindowTitle(QStringLiteral("从Excel导入 - ") + QFileInfo(path).fileName());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    CBoxSheet = new QComboBox(this);
    for (int i = 1; i <= kSheetChoices; ++i)
        CBoxSheet->addItem(QStringLiteral("Sheet%1").arg(i));
    CBoxCode = letterBox(1, this);
    CBoxName = letterBox(2, this);
    CBoxUnit = letterBox(3, this);
    CBoxPrice = letterBox(4, this);
    SpinStart = new QSpinBox(this);
    SpinStart->setRange(1, 1000000);
    SpinStart->setValue(2);
    TxtBook = new QLineEdit(QFileInfo(path).completeBaseName(), this);
    TxtBook->setToolTip(QStringLiteral("工作表的第一个标题不是册时，用这个名称作为册名"));

    GridPreview = new QTableWidget(0, 6, this);
    GridPreview->setHorizontalHeaderLabels({QStringLiteral("行"), QStringLiteral("级别"), QStringLiteral("编号"),
                                            QStringLiteral("名称"), QStringLiteral("单位"), QStringLiteral("基价")});
    GridPreview->verticalHeader()->hide();
    GridPreview->verticalHeader()->setDefaultSectionSize(24);
    GridPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridPreview->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    GridPreview->setColumnWidth(0, 56);
    GridPreview->setColumnWidth(kLevelColumn, 72);
    GridPreview->setColumnWidth(2, 90);
    GridPreview->setColumnWidth(4, 60);
    GridPreview->setColumnWidth(5, 80);
    LblHint = new QLabel(QStringLiteral("没有编号的行是标题，级别按文字判断（黄色标出的没有级别字样，按节导入），可在“级别”列中修改。"), this);
    LblHint->setWordWrap(true);

    auto *fields = new QHBoxLayout;
    const QList<QPair<QString, QWidget *>> pairs = {
        {QStringLiteral("工作表"), CBoxSheet}, {QStringLiteral("编号列"), CBoxCode}, {QStringLiteral("名称列"), CBoxName},
        {QStringLiteral("单位列"), CBoxUnit},  {QStringLiteral("基价列"), CBoxPrice}, {QStringLiteral("起始行"), SpinStart}};
    for (const auto &[label, w] : pairs) {
        fields->addWidget(new QLabel(label + QStringLiteral("："), this));
        fields->addWidget(w);
    }
    fields->addStretch();
    auto *book = new QHBoxLayout;
    book->addWidget(new QLabel(QStringLiteral("册名："), this));
    book->addWidget(TxtBook, 1);

    auto *buttons = new QDialogButtonBox(this);
    auto *ok = buttons->addButton(QStringLiteral("导入"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (CBoxCode->currentIndex() == 0 || CBoxName->currentIndex() == 0) {
            LblHint->setText(QStringLiteral("请指定编号列和名称列"));
            return;
        }
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(book);
    layout->addWidget(GridPreview, 1);
    layout->addWidget(LblHint);
    layout->addWidget(buttons);

    connect(CBoxSheet, &QComboBox::currentIndexChanged, this, [this] {
        m_levels.clear(); // the rows of another worksheet
        loadSheet();
    });
    for (QComboBox *box : {CBoxCode, CBoxName, CBoxUnit, CBoxPrice})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { showPreview(); });
    connect(SpinStart, &QSpinBox::valueChanged, this, [this] { showPreview(); });
    resize(820, 560);
    loadSheet();
}

QuotaCatalogue::ExcelMap QuotaImportDialog::map() const
{
    QuotaCatalogue::ExcelMap m;
    m.code = CBoxCode->currentIndex();
    m.name = CBoxName->currentIndex();
    m.unit = CBoxUnit->currentIndex();
    m.price = CBoxPrice->currentIndex();
    m.startRow = SpinStart->value();
    m.bookTitle = TxtBook->text().trimmed();
    m.levels = m_levels;
    return m;
}

int QuotaImportDialog::sheetIndex() const
{
    return CBoxSheet->currentIndex();
}

int QuotaImportDialog::previewRow(int worksheetRow) const
{
    return int(m_rows.indexOf(worksheetRow));
}

void QuotaImportDialog::loadSheet()
{
    QString error;
    m_worksheet = Sheet(0, 0);
    if (!WorkbookFile::read(m_path, CBoxSheet->currentIndex(), m_worksheet, &error)) {
        m_worksheet = Sheet(0, 0);
        LblHint->setText(error);
    }
    showPreview();
}

void QuotaImportDialog::showPreview()
{
    // The rows as the import reads them (worksheet A1 at column 1, row 1).
    const auto cell = [this](int col, int row) { return col > 0 ? m_worksheet.text(col, row).trimmed() : QString(); };
    const QuotaCatalogue::ExcelMap m = map();
    GridPreview->setRowCount(0);
    m_rows.clear();
    for (int r = std::max(1, m.startRow); r < m_worksheet.rowCount(); ++r) {
        const QString code = cell(m.code, r), name = cell(m.name, r);
        if (code.isEmpty() && name.isEmpty())
            continue;
        const int row = GridPreview->rowCount();
        GridPreview->insertRow(row);
        m_rows << r;
        const QStringList texts = {QString::number(r), QString(), code, name,
                                   code.isEmpty() ? QString() : cell(m.unit, r),
                                   code.isEmpty() ? QString() : cell(m.price, r)};
        for (int c = 0; c < texts.size(); ++c)
            GridPreview->setItem(row, c, new QTableWidgetItem(texts[c]));
        if (!code.isEmpty()) {
            GridPreview->item(row, kLevelColumn)->setText(QStringLiteral("子目"));
            continue;
        }
        auto *level = new QComboBox(GridPreview);
        for (const QString &n : kLevelNames)
            level->addItem(n);
        level->setCurrentIndex(int(m_levels.value(r, QuotaCatalogue::levelOf(name))));
        connect(level, &QComboBox::currentIndexChanged, this, [this, r](int index) {
            m_levels.insert(r, QuotaLine::Kind(index));
        });
        GridPreview->setCellWidget(row, kLevelColumn, level);
        QFont bold = GridPreview->font();
        bold.setBold(true);
        GridPreview->item(row, 3)->setFont(bold);
        // A title without a level word is a section by guess: marked so the user can look at it.
        if (!QuotaCatalogue::namesLevel(name)) {
            GridPreview->item(row, 3)->setBackground(QColor(255, 243, 176));
            GridPreview->item(row, 3)->setToolTip(QStringLiteral("标题中没有册、章、节字样，按节导入；可在“级别”列中修改"));
        }
    }
}

} // namespace calvex

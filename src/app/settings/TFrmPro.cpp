#include "app/settings/TFrmPro.h"

#include "app/shell/MessageBoxes.h"
#include "engine/calc/SheetCalculator.h"
#include "engine/sheet/ProjectHeader.h"
#include "engine/sheet/RowKinds.h"
#include "engine/sheet/SheetDocument.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace calvex {

namespace {

// Sheet columns 1..10 as the column list names them.
const char *const kColumnTitles[] = {"定额编号", "项目名称", "部位", "变量", "计算公式",
                                     "数量",     "单位",     "基价", "合价", "备注"};
constexpr int kFirstListedColumn = Col::Code;
constexpr int kListedColumns = 10;

QString flag(const QCheckBox *box)
{
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

bool TFrmPro::execute(QWidget *parent, SheetDocument &document, const std::function<void()> &fullRecalc)
{
    TFrmPro dialog(parent, document, fullRecalc);
    return dialog.exec() == QDialog::Accepted;
}

bool TFrmPro::execute(QWidget *parent, SheetDocument &document, SheetCalculator &calculator)
{
    return execute(parent, document, [&calculator] { calculator.FullRecalc(); });
}

QStringList TFrmPro::formatPictures()
{
    return {QStringLiteral("0.######"), QStringLiteral("0.00"), QStringLiteral("0.000"), QStringLiteral("0.0000"),
            QStringLiteral("0.00000")};
}

TFrmPro::TFrmPro(QWidget *parent, SheetDocument &document, std::function<void()> fullRecalc)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint),
      m_doc(document), m_fullRecalc(std::move(fullRecalc))
{
    setWindowTitle(QStringLiteral("工程属性"));
    setFixedSize(367, 386);

    auto *tabs = new QTabWidget(this);
    auto *page = new QWidget;
    tabs->addTab(page, QStringLiteral("基本属性"));

    auto *info = new QGroupBox(QStringLiteral("工程信息"), page);
    txtname = new QLineEdit(info);
    txtjsdw = new QLineEdit(info);
    txtbzr = new QLineEdit(info);
    auto *infoFields = new QFormLayout;
    infoFields->setVerticalSpacing(5);
    infoFields->addRow(QStringLiteral("工程名称："), txtname);
    infoFields->addRow(QStringLiteral("建设单位："), txtjsdw);
    infoFields->addRow(QStringLiteral("编 制 人："), txtbzr);
    auto *infoLayout = new QVBoxLayout(info);
    infoLayout->addLayout(infoFields);

    auto *columns = new QGroupBox(QStringLiteral("显示(打印)列"), page);
    CheckListBox1 = new QListWidget(columns);
    CheckListBox1->setUniformItemSizes(true);
    for (const char *title : kColumnTitles) {
        auto *item = new QListWidgetItem(QString::fromUtf8(title), CheckListBox1);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    auto *columnsLayout = new QVBoxLayout(columns);
    columnsLayout->setContentsMargins(6, 6, 6, 6);
    columnsLayout->addWidget(CheckListBox1);

    auto *report = new QGroupBox(QStringLiteral("报表设置"), page);
    ComboBox1 = new QComboBox(report);
    ComboBox1->addItems({QStringLiteral("自动"), QStringLiteral("0.00"), QStringLiteral("0.000"),
                         QStringLiteral("0.0000"), QStringLiteral("0.00000")});
    txtcaption = new QLineEdit(report);
    CheckBox1 = new QCheckBox(QStringLiteral("打印建设单位"), report);
    CheckBox2 = new QCheckBox(QStringLiteral("打印编制人"), report);
    CheckBox3 = new QCheckBox(QStringLiteral("打印编制日期"), report);
    auto *reportLayout = new QFormLayout(report);
    reportLayout->setVerticalSpacing(6);
    reportLayout->addRow(QStringLiteral("小数位："), ComboBox1);
    reportLayout->addRow(QStringLiteral("报表标题："), txtcaption);
    reportLayout->addRow(CheckBox1);
    reportLayout->addRow(CheckBox2);
    reportLayout->addRow(CheckBox3);

    // Left the texts and report settings, right the column list at full height.
    auto *left = new QVBoxLayout;
    left->addWidget(info);
    left->addWidget(report, 1);
    columns->setFixedWidth(112);
    auto *pageLayout = new QHBoxLayout(page);
    pageLayout->setContentsMargins(6, 6, 6, 6);
    pageLayout->addLayout(left, 1);
    pageLayout->addWidget(columns);

    Btnok = new QPushButton(QStringLiteral("确定(&O)"), this);
    Btnok->setDefault(true);
    Btncancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Btnok);
    buttons->addWidget(Btncancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(tabs, 1);
    layout->addLayout(buttons);

    connect(Btnok, &QPushButton::clicked, this, &TFrmPro::BtnokClick);
    connect(Btncancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void TFrmPro::FormCreate()
{
    const Sheet &sheet = m_doc.sheet();
    const ProjectHeader header = ProjectHeader::read(sheet);
    txtname->setText(header.projectName);
    txtjsdw->setText(header.client);
    txtbzr->setText(header.preparedBy);
    txtcaption->setText(header.reportTitle);
    CheckBox1->setChecked(header.printClient == QLatin1String("1"));
    CheckBox2->setChecked(header.printPreparedBy == QLatin1String("1"));
    CheckBox3->setChecked(header.printDate == QLatin1String("1"));
    for (int i = 0; i < kListedColumns; ++i) {
        const int col = kFirstListedColumn + i;
        const bool visible = col < sheet.colCount() && !sheet.colHidden(col);
        CheckListBox1->item(i)->setCheckState(visible ? Qt::Checked : Qt::Unchecked);
    }
    const int index = int(formatPictures().indexOf(header.quantityFormat));
    ComboBox1->setCurrentIndex(index > 0 ? index : 0);
}

void TFrmPro::BtnokClick()
{
    // The header string keeps its fields apart with "|"; a field holding one would shift the rest.
    const std::pair<QLineEdit *, const char *> texts[] = {
        {txtname, "工程名称"}, {txtjsdw, "建设单位"}, {txtbzr, "编制人"}, {txtcaption, "报表标题"}};
    for (const auto &[edit, label] : texts) {
        if (edit->text().contains(u'|')) {
            MessageBoxes::information(
                this, QStringLiteral("\"%1\"中不能含有字符\"|\"，请修改后再确定。").arg(QString::fromUtf8(label)));
            edit->setFocus();
            edit->selectAll();
            return;
        }
    }

    Sheet &sheet = m_doc.sheet();
    const QString before = sheet.text(ProjectHeader::kCol, ProjectHeader::kRow);
    bool changed = false;

    // 1. The print flags.
    ProjectHeader header;
    header.projectName = txtname->text();
    header.client = txtjsdw->text();
    header.preparedBy = txtbzr->text();
    header.reportTitle = txtcaption->text();
    header.printClient = flag(CheckBox1);
    header.printPreparedBy = flag(CheckBox2);
    header.printDate = flag(CheckBox3);

    // 2. Column visibility: a hidden column is neither shown nor printed.
    for (int i = 0; i < kListedColumns; ++i) {
        const int col = kFirstListedColumn + i;
        if (col >= sheet.colCount())
            break;
        const bool hidden = CheckListBox1->item(i)->checkState() != Qt::Checked;
        if (sheet.colHidden(col) != hidden) {
            sheet.setColHidden(col, hidden);
            changed = true;
        }
    }

    // 3. A new quantity format re-formats every quantity.
    const QString picture = formatPictures().value(ComboBox1->currentIndex(), formatPictures().constFirst());
    if (picture != m_doc.quantityFormat) {
        m_doc.quantityFormat = picture;
        if (m_fullRecalc)
            m_fullRecalc();
        changed = true;
    }

    // 4. All eight fields.
    header.quantityFormat = m_doc.quantityFormat;
    header.write(sheet);
    if (changed || sheet.text(ProjectHeader::kCol, ProjectHeader::kRow) != before)
        m_doc.modified = 1;
    accept();
}

} // namespace calvex

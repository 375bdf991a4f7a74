#include "app/settings/TFrmsysset.h"

#include "app/settings/ColorPicker.h"
#include "app/shell/MessageBoxes.h"
#include "engine/config/ProgramFolder.h"
#include "engine/config/Settings.h"
#include "grid/SheetGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace calvex {

namespace {

constexpr int kPageItemHeight = 23;

// The page list draws its own entries: a fixed height, a filled bar for the chosen page.
class PageListDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), kPageItemHeight};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QPalette &pal = option.palette;
        const bool selected = option.state & QStyle::State_Selected;
        const QRect r = option.rect;
        p->save();
        p->fillRect(r, pal.color(QPalette::Base));
        if (selected) {
            const QRect bar = r.adjusted(2, 1, -2, -1);
            p->fillRect(bar, pal.color(QPalette::Highlight));
            p->fillRect(QRect(bar.left(), bar.top(), 3, bar.height()), pal.color(QPalette::Highlight).darker(140));
        }
        p->setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
        p->drawText(r.adjusted(12, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, index.data().toString());
        p->restore();
    }
};

QCheckBox *check(QWidget *parent, const QString &text, bool checked)
{
    auto *box = new QCheckBox(text, parent);
    box->setChecked(checked);
    return box;
}

QLineEdit *readOnlyField(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    return edit;
}

QPushButton *browseButton(QWidget *parent)
{
    auto *button = new QPushButton(QStringLiteral("..."), parent);
    button->setFixedWidth(28);
    return button;
}

} // namespace

bool TFrmsysset::execute(QWidget *parent, const ApplyToActiveSheet &applyToActiveSheet)
{
    TFrmsysset dialog(parent, configFilePath(), Settings::running());
    dialog.setApplyToActiveSheet(applyToActiveSheet);
    return dialog.exec() == QDialog::Accepted;
}

void TFrmsysset::applyToGrid(SheetGrid &grid, const SheetLook &look)
{
    grid.setGridFont(look.fontName, look.fontSize);
    grid.resetRowHeights(look.rowHeight); // the rows too, grown where the font or their lines need it
    grid.setFixedRowHeight(look.rowHeight);
}

TFrmsysset::TFrmsysset(QWidget *parent, const QString &iniPath, Settings &running)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint),
      m_iniPath(iniPath), m_running(running)
{
    setWindowTitle(QStringLiteral("选项"));
    setFixedSize(520, 421);

    ListBoxOption = new QListWidget(this);
    ListBoxOption->setItemDelegate(new PageListDelegate(ListBoxOption));
    ListBoxOption->addItems({QStringLiteral("常规"), QStringLiteral("表格设置"), QStringLiteral("打印选项")});
    ListBoxOption->setFixedWidth(100);
    ListBoxOption->setUniformItemSizes(true);

    PageControl1 = new QStackedWidget(this);
    PageControl1->addWidget(buildGeneralPage());
    PageControl1->addWidget(buildTablePage());
    PageControl1->addWidget(buildPrintPage());

    BtnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    BtnOK->setDefault(true);
    Btncancel = new QPushButton(QStringLiteral("取消(&C)"), this);

    auto *body = new QHBoxLayout;
    body->setSpacing(8);
    body->addWidget(ListBoxOption);
    body->addWidget(PageControl1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(Btncancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    connect(ListBoxOption, &QListWidget::currentRowChanged, this, &TFrmsysset::ListBoxOptionClick);
    connect(BtnOpen, &QPushButton::clicked, this, &TFrmsysset::BtnOpenClick);
    connect(BtnClearDek, &QPushButton::clicked, txtname, &QLineEdit::clear);
    connect(txtname, &QLineEdit::textChanged, this,
            [this](const QString &text) { BtnClearDek->setEnabled(!text.isEmpty()); });
    connect(BtnPath, &QPushButton::clicked, this, &TFrmsysset::BtnPathClick);
    connect(BtnFont, &QPushButton::clicked, this, &TFrmsysset::BtnFontClick);
    connect(ChBPrintSUB, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            ChBNOPrintSUB->setChecked(false);
    });
    connect(ChBNOPrintSUB, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            ChBPrintSUB->setChecked(false);
    });
    connect(BtnOK, &QPushButton::clicked, this, &TFrmsysset::BtnOKClick);
    connect(Btncancel, &QPushButton::clicked, this, &QDialog::reject);

    // Opening: the first page, and the controls as the file has them.
    ListBoxOption->setCurrentRow(0);
    PageControl1->setCurrentIndex(0);
    load(OptionsValues::read(m_iniPath));
}

QWidget *TFrmsysset::buildGeneralPage()
{
    auto *page = new QWidget;
    page->setWindowTitle(QStringLiteral("常规"));

    auto *save = new QGroupBox(QStringLiteral("保存"), page);
    ChkBoxAutoSave = check(save, QStringLiteral("自动保存"), false);
    RzSpinSveTime = new QSpinBox(save);
    RzSpinSveTime->setRange(0, SettingsLimits::MaxSaveTime);
    RzSpinSveTime->setValue(10);
    RzSpinSveTime->setFixedWidth(60);
    ChkBoxHint = check(save, QStringLiteral("自动保存时，弹出提示是否保存窗口"), false);
    auto *interval = new QHBoxLayout;
    interval->addWidget(ChkBoxAutoSave);
    interval->addSpacing(8);
    interval->addWidget(new QLabel(QStringLiteral("每隔:"), save));
    interval->addWidget(RzSpinSveTime);
    interval->addWidget(new QLabel(QStringLiteral("分钟,程序自动保存一次"), save));
    interval->addStretch();
    auto *saveLayout = new QVBoxLayout(save);
    saveLayout->setSpacing(4);
    saveLayout->addLayout(interval);
    saveLayout->addWidget(ChkBoxHint);

    auto *general = new QGroupBox(QStringLiteral("综合"), page);
    txtname = readOnlyField(general);
    BtnOpen = browseButton(general);
    // The library field is filled only by browsing; this takes it back to none.
    BtnClearDek = new QPushButton(QStringLiteral("清除"), general);
    BtnClearDek->setFixedWidth(44);
    BtnClearDek->setToolTip(QStringLiteral("不使用默认的定额库"));
    BtnClearDek->setEnabled(false);
    TxtPath = readOnlyField(general);
    BtnPath = browseButton(general);
    CBoxMoveCurrent = new QComboBox(general);
    CBoxMoveCurrent->addItems({QStringLiteral("默认"), QStringLiteral("向下"), QStringLiteral("向右"),
                               QStringLiteral("向上"), QStringLiteral("向左")});
    CBoxMoveCurrent->setCurrentIndex(-1);
    CBoxMoveCurrent->setFixedWidth(90);
    ChBxBak = check(general, QStringLiteral("自动创建工程备份文件"), true);
    CbxRecalc = check(general, QStringLiteral("保存或打印时自动重算公式"), true);
    ChkBoxAutoSign = check(general, QStringLiteral("键盘在计算公式中输入*,/号时，自动转换为×,÷"), false);
    CBoxRealTimeCalc = check(general, QStringLiteral("实时计算(数据量大时，为了提高性能，可关闭此选项)"), true);
    ChkBoxErrorInduct = check(general, QStringLiteral("开启“计算公式错误感知”功能"), true);
    ChkBoxUnitAuto = check(general, QStringLiteral("输入\"单位\"时，更新相同项目名称行的单位"), false);

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(4);
    fields->setVerticalSpacing(4);
    fields->addWidget(new QLabel(QStringLiteral("默认的定额库："), general), 0, 0);
    fields->addWidget(txtname, 0, 1);
    fields->addWidget(BtnOpen, 0, 2);
    fields->addWidget(BtnClearDek, 0, 3);
    fields->addWidget(new QLabel(QStringLiteral("文件默认路径："), general), 1, 0);
    fields->addWidget(TxtPath, 1, 1);
    fields->addWidget(BtnPath, 1, 2);
    auto *move = new QHBoxLayout;
    move->addWidget(new QLabel(QStringLiteral("按Enter键移动方向："), general));
    move->addWidget(CBoxMoveCurrent);
    move->addStretch();
    auto *generalLayout = new QVBoxLayout(general);
    generalLayout->setSpacing(3);
    generalLayout->addLayout(fields);
    generalLayout->addLayout(move);
    for (QCheckBox *box : {ChBxBak, CbxRecalc, ChkBoxAutoSign, CBoxRealTimeCalc, ChkBoxErrorInduct, ChkBoxUnitAuto})
        generalLayout->addWidget(box);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(save);
    layout->addWidget(general);
    layout->addStretch();
    return page;
}

QWidget *TFrmsysset::buildTablePage()
{
    auto *page = new QWidget;
    page->setWindowTitle(QStringLiteral("表格"));

    auto *format = new QGroupBox(QStringLiteral("格式"), page);
    TxtFont = readOnlyField(format);
    TxtFont->setText(QStringLiteral("宋体"));
    TxtSize = readOnlyField(format);
    TxtSize->setText(QStringLiteral("9"));
    TxtSize->setFixedWidth(40);
    BtnFont = browseButton(format);
    SpEdit = new QSpinBox(format);
    SpEdit->setRange(SettingsLimits::MinRowHigh, SettingsLimits::MaxRowHigh);
    SpEdit->setValue(19);
    SpEdit->setFixedWidth(60);
    auto *font = new QHBoxLayout;
    font->setSpacing(4);
    font->addWidget(new QLabel(QStringLiteral("表格字体："), format));
    font->addWidget(TxtFont, 1);
    font->addSpacing(6);
    font->addWidget(new QLabel(QStringLiteral("表格字号："), format));
    font->addWidget(TxtSize);
    font->addWidget(new QLabel(QStringLiteral("号"), format));
    font->addWidget(BtnFont);
    auto *height = new QHBoxLayout;
    height->addWidget(new QLabel(QStringLiteral("表格默认行高(像素)："), format));
    height->addWidget(SpEdit);
    height->addStretch();
    auto *formatLayout = new QVBoxLayout(format);
    formatLayout->addLayout(font);
    formatLayout->addLayout(height);

    auto *colours = new QGroupBox(QStringLiteral("颜色"), page);
    auto *grid = new QGridLayout(colours);
    grid->setVerticalSpacing(5);
    const OptionsValues defaults;
    int row = 0;
    const auto picker = [&](const QString &label, const QString &hint, const QString &text) {
        auto *p = new ColorPicker(colours);
        p->setHint(hint);
        p->setColorText(text);
        auto *caption = new QLabel(label, colours);
        caption->setToolTip(hint);
        grid->addWidget(caption, row, 0);
        grid->addWidget(p, row, 1);
        ++row;
        return p;
    };
    NxColorBL = picker(QStringLiteral("变量列："), QStringLiteral("表格中“变量”列的颜色"), defaults.colorVariable);
    NxColorSL = picker(QStringLiteral("数量列："), QStringLiteral("表格中“数量”列的颜色"), defaults.colorAmount);
    NxColorZJ = picker(QStringLiteral("编号 *："), QStringLiteral("当定额编号中输入\"*\"时，此行的颜色"),
                       defaults.colorChapter);
    NxColorSUB = picker(QStringLiteral("SUB求和："), QStringLiteral("SUB部位汇总行的颜色"), defaults.colorSUB);
    NxColorSUN = picker(QStringLiteral("SUN求和："), QStringLiteral("SUN名称汇总行的颜色"), defaults.colorSUN);
    NxColorSUJ = picker(QStringLiteral("SUJ求和："), QStringLiteral("SUJ统筹小计行的颜色"), defaults.colorSUJ);
    NxColorNote = picker(QStringLiteral("注释[]："), QStringLiteral("[]注释文字的颜色"), defaults.colorNote);
    grid->setColumnStretch(1, 1);

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(format);
    layout->addWidget(colours);
    layout->addStretch();
    return page;
}

QWidget *TFrmsysset::buildPrintPage()
{
    auto *page = new QWidget;
    page->setWindowTitle(QStringLiteral("打印"));
    auto *options = new QGroupBox(QStringLiteral("选项"), page);
    ChBColor = check(options, QStringLiteral("打印表格背景颜色"), false);
    ChBPrintMul = check(options, QStringLiteral("打印时，自动将\"*、/\" 转换为\"×、÷\""), false);
    ChBPrintDeh = check(options, QStringLiteral("只打印有定额编号的项目"), false);
    ChBPrintSUB = check(options, QStringLiteral("只打印SUB、SUN汇总项"), false);
    ChBNOPrintSUB = check(options, QStringLiteral("不打印SUB、SUN汇总项"), false);
    ChBoxPrintSplitRow = check(options, QStringLiteral("打印时，强制分解SUB、SUN汇总项"), false);
    auto *optionsLayout = new QVBoxLayout(options);
    optionsLayout->setSpacing(6);
    for (QCheckBox *box : {ChBColor, ChBPrintMul, ChBPrintDeh, ChBPrintSUB, ChBNOPrintSUB, ChBoxPrintSplitRow})
        optionsLayout->addWidget(box);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(options);
    layout->addStretch();
    return page;
}

void TFrmsysset::load(const OptionsValues &v)
{
    ChkBoxAutoSave->setChecked(v.autoSave);
    RzSpinSveTime->setValue(v.saveInterval);
    ChkBoxHint->setChecked(v.saveHint);
    txtname->setText(v.dek);
    TxtPath->setText(v.filePath);
    CBoxMoveCurrent->setCurrentIndex(v.moveCursor >= 0 && v.moveCursor <= 4 ? v.moveCursor : -1);
    ChBxBak->setChecked(v.createBak);
    CbxRecalc->setChecked(v.recalc);
    ChkBoxAutoSign->setChecked(v.autoSign);
    CBoxRealTimeCalc->setChecked(v.realTimeCalc);
    ChkBoxErrorInduct->setChecked(v.errorInduct);
    ChkBoxUnitAuto->setChecked(v.fillUnit);
    TxtFont->setText(v.fontName);
    TxtSize->setText(v.fontSize);
    SpEdit->setValue(v.rowHigh);
    NxColorBL->setColorText(v.colorVariable);
    NxColorSL->setColorText(v.colorAmount);
    NxColorZJ->setColorText(v.colorChapter);
    NxColorSUB->setColorText(v.colorSUB);
    NxColorSUN->setColorText(v.colorSUN);
    NxColorSUJ->setColorText(v.colorSUJ);
    NxColorNote->setColorText(v.colorNote);
    ChBColor->setChecked(v.printColor);
    ChBPrintMul->setChecked(v.printRep);
    ChBPrintDeh->setChecked(v.printDeh);
    ChBPrintSUB->setChecked(v.printSUB == 1);
    ChBNOPrintSUB->setChecked(v.printSUB == -1);
    ChBoxPrintSplitRow->setChecked(v.printSUBSplitRow);
}

OptionsValues TFrmsysset::values() const
{
    OptionsValues v;
    v.autoSave = ChkBoxAutoSave->isChecked();
    v.saveInterval = RzSpinSveTime->value();
    v.saveHint = ChkBoxHint->isChecked();
    v.dek = txtname->text();
    v.filePath = TxtPath->text();
    v.moveCursor = CBoxMoveCurrent->currentIndex();
    v.createBak = ChBxBak->isChecked();
    v.recalc = CbxRecalc->isChecked();
    v.autoSign = ChkBoxAutoSign->isChecked();
    v.realTimeCalc = CBoxRealTimeCalc->isChecked();
    v.errorInduct = ChkBoxErrorInduct->isChecked();
    v.fillUnit = ChkBoxUnitAuto->isChecked();
    v.fontName = TxtFont->text();
    v.fontSize = TxtSize->text();
    v.rowHigh = SpEdit->value();
    v.colorVariable = NxColorBL->colorText();
    v.colorAmount = NxColorSL->colorText();
    v.colorChapter = NxColorZJ->colorText();
    v.colorSUB = NxColorSUB->colorText();
    v.colorSUN = NxColorSUN->colorText();
    v.colorSUJ = NxColorSUJ->colorText();
    v.colorNote = NxColorNote->colorText();
    v.printColor = ChBColor->isChecked();
    v.printRep = ChBPrintMul->isChecked();
    v.printDeh = ChBPrintDeh->isChecked();
    v.printSUB = ChBPrintSUB->isChecked() ? 1 : ChBNOPrintSUB->isChecked() ? -1 : 0;
    v.printSUBSplitRow = ChBoxPrintSplitRow->isChecked();
    return v;
}

void TFrmsysset::ListBoxOptionClick(int index)
{
    if (index >= 0 && index < PageControl1->count())
        PageControl1->setCurrentIndex(index);
}

bool TFrmsysset::chooseQuotaLibrary(QString *path)
{
    QFileDialog dialog(this, QStringLiteral("打开定额库"), QFileInfo(txtname->text()).absolutePath(),
                       QStringLiteral("定额库(*.DEK)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("DEK"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    *path = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
    return true;
}

bool TFrmsysset::chooseFolder(QString *folder)
{
    const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("请选择一个默认文件夹"), TxtPath->text());
    if (chosen.isEmpty())
        return false;
    *folder = QDir::toNativeSeparators(chosen);
    return true;
}

bool TFrmsysset::chooseFont(const QFont &initial, QFont *chosen)
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, this);
    if (ok)
        *chosen = font;
    return ok;
}

void TFrmsysset::BtnOpenClick()
{
    QString path;
    if (chooseQuotaLibrary(&path))
        txtname->setText(path);
}

void TFrmsysset::BtnPathClick()
{
    QString folder;
    if (chooseFolder(&folder))
        TxtPath->setText(folder);
}

void TFrmsysset::BtnFontClick()
{
    bool isNumber = false;
    const int size = TxtSize->text().toInt(&isNumber);
    QFont initial(TxtFont->text());
    initial.setPointSize(isNumber && size > 0 ? size : 9);
    QFont chosen;
    if (!chooseFont(initial, &chosen))
        return;
    TxtFont->setText(chosen.family());
    TxtSize->setText(QString::number(chosen.pointSize()));
}

void TFrmsysset::BtnOKClick()
{
    QStringList unsaved;
    const bool written = values().write(m_iniPath, m_running, documentsFolder(), &unsaved);
    if (!written) {
        // Texts the file cannot hold are named one by one; the other settings were saved.
        const QString path = QDir::toNativeSeparators(m_iniPath);
        const QString text = unsaved.isEmpty()
            ? QStringLiteral("选项无法写入配置文件“%1”，本次设置只在程序运行期间有效。").arg(path)
            : QStringLiteral("其余选项已保存到配置文件“%1”，以下设置没有保存，只在程序运行期间有效：\n%2")
                  .arg(path, unsaved.join(u'\n'));
        MessageBoxes::information(this, text);
    }
    if (m_apply)
        m_apply({m_running.fontName, m_running.fontSize, m_running.rowHigh});
    accept();
}

} // namespace calvex

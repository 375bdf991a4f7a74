#include "app/reports/TFrmPageSet.h"

#include "app/shell/MessageBoxes.h"
#include "engine/config/IniFile.h"
#include "engine/config/PageInfo.h"
#include "engine/config/ProgramFolder.h"
#include "engine/config/ReportFormat.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace calvex {

namespace {

QSpinBox *spin(QWidget *parent, const char *name, int minimum, int maximum, int value)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(minimum, maximum);
    s->setValue(value);
    return s;
}

QCheckBox *check(QWidget *parent, const char *name, const QString &text, bool checked)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(checked);
    return c;
}

QLineEdit *edit(QWidget *parent, const char *name, const QString &text)
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

// A size as the field holds it; a field that is no size gives the key's default.
double sizeOf(const QLineEdit *field, double fallback)
{
    bool ok = false;
    const double v = field->text().toDouble(&ok);
    return ok && v > 0 && v <= ReportFormat::MaxFontSize ? v : fallback;
}

bool defaultFontDialog(QFont &font, QWidget *parent)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, parent, QStringLiteral("字体"));
    if (ok)
        font = chosen;
    return ok;
}

} // namespace

TFrmPageSet::TFrmPageSet(QWidget *parent, const QString &configPath)
    : QDialog(parent), m_configPath(configPath.isEmpty() ? configFilePath() : configPath),
      m_chooseFont(defaultFontDialog)
{
    setObjectName(QStringLiteral("FrmPageSet"));
    setWindowTitle(QStringLiteral("页面设置"));
    setModal(true);
    const PageInfo page;
    const ReportFormat format;

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // " 页面 ": orientation, margins, centring.
    auto *tabPage = new QWidget(PageControl1);
    tabPage->setObjectName(QStringLiteral("TabSheetPage"));
    auto *orientation = new QGroupBox(QStringLiteral("方 向"), tabPage);
    RBtnPortrait = new QRadioButton(QStringLiteral("纵向"), orientation);
    RBtnPortrait->setObjectName(QStringLiteral("RBtnPortrait"));
    RBtnLandscape = new QRadioButton(QStringLiteral("横向"), orientation);
    RBtnLandscape->setObjectName(QStringLiteral("RBtnLandscape"));
    RBtnLandscape->setChecked(true);
    auto *orientationLayout = new QHBoxLayout(orientation);
    orientationLayout->addWidget(RBtnPortrait);
    orientationLayout->addWidget(RBtnLandscape);
    orientationLayout->addStretch();

    auto *margins = new QGroupBox(QStringLiteral("边  距"), tabPage);
    SpinUp = spin(margins, "SpinUp", 0, PageInfo::MaxMargin, page.up);
    SpinDown = spin(margins, "SpinDown", 0, PageInfo::MaxMargin, page.down);
    SpinLeft = spin(margins, "SpinLeft", 0, PageInfo::MaxMargin, page.left);
    SpinRight = spin(margins, "SpinRight", 0, PageInfo::MaxMargin, page.right);
    SpinHeader = spin(margins, "SpinHeader", 0, PageInfo::MaxMargin, page.header);
    SpinFooter = spin(margins, "SpinFooter", 0, PageInfo::MaxMargin, page.footer);
    auto *marginLayout = new QGridLayout(margins);
    const std::pair<const char *, QSpinBox *> marginFields[] = {
        {"上边距：", SpinUp}, {"下边距：", SpinDown}, {"左边距：", SpinLeft},
        {"右边距：", SpinRight}, {"页眉高：", SpinHeader}, {"页脚高：", SpinFooter}};
    for (int i = 0; i < 6; ++i) {
        marginLayout->addWidget(new QLabel(QString::fromUtf8(marginFields[i].first), margins), i / 2, (i % 2) * 2);
        marginLayout->addWidget(marginFields[i].second, i / 2, (i % 2) * 2 + 1);
    }
    ChBCenterHorz = check(tabPage, "ChBCenterHorz", QStringLiteral("水平居中"), false);
    ChBCenterVert = check(tabPage, "ChBCenterVert", QStringLiteral("垂直居中"), false);
    auto *centring = new QHBoxLayout;
    centring->addWidget(ChBCenterHorz);
    centring->addWidget(ChBCenterVert);
    centring->addStretch();
    auto *pageLayout = new QVBoxLayout(tabPage);
    pageLayout->addWidget(orientation);
    pageLayout->addWidget(margins);
    pageLayout->addLayout(centring);
    pageLayout->addStretch();
    PageControl1->addTab(tabPage, QStringLiteral(" 页面 "));

    // " 综合 ": borders, full page, line width, fonts, row heights.
    auto *tabGeneral = new QWidget(PageControl1);
    tabGeneral->setObjectName(QStringLiteral("TabSheetGeneral"));
    ChBBordersLine = check(tabGeneral, "ChBBordersLine", QStringLiteral("外边框线加粗"), true);
    ChBExtendPrint = check(tabGeneral, "ChBExtendPrint", QStringLiteral("表格满页打印"), true);
    SpinLineTwips = spin(tabGeneral, "SpinLineTwips", 1, PageInfo::MaxLineTwips, page.lineTwips);
    auto *lineRow = new QHBoxLayout;
    lineRow->addWidget(new QLabel(QStringLiteral("线条大小："), tabGeneral));
    lineRow->addWidget(SpinLineTwips);
    lineRow->addWidget(new QLabel(QStringLiteral("Twips"), tabGeneral));
    lineRow->addStretch();

    auto *sizeValidator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), this);
    auto *fonts = new QGridLayout;
    auto fontRow = [&](int row, const char *fontLabel, const char *sizeLabel, QLineEdit *&name, QLineEdit *&size,
                       QPushButton *&button, const char *nameId, const char *sizeId, const char *buttonId,
                       const QString &fontName, double fontSize) {
        name = edit(tabGeneral, nameId, fontName);
        size = edit(tabGeneral, sizeId, ReportFormat::sizeText(fontSize));
        size->setValidator(sizeValidator);
        size->setMaximumWidth(60);
        button = new QPushButton(QStringLiteral("改变"), tabGeneral);
        button->setObjectName(QString::fromLatin1(buttonId));
        fonts->addWidget(new QLabel(QString::fromUtf8(fontLabel), tabGeneral), row, 0);
        fonts->addWidget(name, row, 1);
        fonts->addWidget(new QLabel(QString::fromUtf8(sizeLabel), tabGeneral), row, 2);
        fonts->addWidget(size, row, 3);
        fonts->addWidget(button, row, 4);
        QLineEdit *n = name, *s = size;
        connect(button, &QPushButton::clicked, this, [this, n, s] { changeFont(n, s); });
    };
    fontRow(0, "标题字体：", "标题字号：", TxtCaptionFont, TxtCaptionSize, BtnCaptionFont, "TxtCaptionFont",
            "TxtCaptionSize", "BtnCaptionFont", format.captionFont, format.captionSize);
    fontRow(1, "表头字体：", "表头字号：", TxtHeadFont, TxtHeadSize, BtnHeadFont, "TxtHeadFont", "TxtHeadSize",
            "BtnHeadFont", format.headFont, format.headSize);
    fontRow(2, "内容字体：", "内容字号：", TxtContentFont, TxtContentSize, BtnContentFont, "TxtContentFont",
            "TxtContentSize", "BtnContentFont", format.contentFont, format.contentSize);

    SpinHeadRowHeight = spin(tabGeneral, "SpinHeadRowHeight", 1, ReportFormat::MaxRowHeight, format.headRowHeight);
    SpinContentHeight = spin(tabGeneral, "SpinContentHeight", 1, ReportFormat::MaxRowHeight, format.contentHeight);
    auto *heights = new QHBoxLayout;
    heights->addWidget(new QLabel(QStringLiteral("表头行高："), tabGeneral));
    heights->addWidget(SpinHeadRowHeight);
    heights->addSpacing(16);
    heights->addWidget(new QLabel(QStringLiteral("内容行高："), tabGeneral));
    heights->addWidget(SpinContentHeight);
    heights->addStretch();

    auto *generalLayout = new QVBoxLayout(tabGeneral);
    auto *checks = new QHBoxLayout;
    checks->addWidget(ChBBordersLine);
    checks->addWidget(ChBExtendPrint);
    checks->addStretch();
    generalLayout->addLayout(checks);
    generalLayout->addLayout(lineRow);
    generalLayout->addLayout(fonts);
    generalLayout->addLayout(heights);
    generalLayout->addStretch();
    PageControl1->addTab(tabGeneral, QStringLiteral(" 综合 "));

    BtnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    connect(BtnOK, &QPushButton::clicked, this, &TFrmPageSet::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFrmPageSet::BtnCancelClick);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);

    FormShow();
}

bool TFrmPageSet::execute(QWidget *parent, const QString &configPath)
{
    TFrmPageSet dialog(parent, configPath);
    return dialog.exec() == QDialog::Accepted;
}

void TFrmPageSet::FormShow()
{
    if (!IniFile(m_configPath).exists())
        return;
    const PageInfo page = PageInfo::read(m_configPath);
    (page.portrait() ? RBtnPortrait : RBtnLandscape)->setChecked(true);
    SpinUp->setValue(page.up);
    SpinDown->setValue(page.down);
    SpinLeft->setValue(page.left);
    SpinRight->setValue(page.right);
    SpinHeader->setValue(page.header);
    SpinFooter->setValue(page.footer);
    ChBCenterHorz->setChecked(page.centerHorzAlign == 1);
    ChBCenterVert->setChecked(page.centerVertAlign == 1);
    ChBBordersLine->setChecked(page.bordersLine != 0);
    ChBExtendPrint->setChecked(page.extendPrint != 0);
    SpinLineTwips->setValue(page.lineTwips);

    const ReportFormat format = ReportFormat::read(m_configPath);
    TxtCaptionFont->setText(format.captionFont);
    TxtCaptionSize->setText(ReportFormat::sizeText(format.captionSize));
    TxtHeadFont->setText(format.headFont);
    TxtHeadSize->setText(ReportFormat::sizeText(format.headSize));
    TxtContentFont->setText(format.contentFont);
    TxtContentSize->setText(ReportFormat::sizeText(format.contentSize));
    SpinHeadRowHeight->setValue(format.headRowHeight);
    SpinContentHeight->setValue(format.contentHeight);
}

void TFrmPageSet::changeFont(QLineEdit *name, QLineEdit *size)
{
    QFont font(name->text());
    font.setPointSizeF(sizeOf(size, 10));
    const QString shownFamily = QFontInfo(font).family();
    if (!m_chooseFont || !m_chooseFont(font, this))
        return;
    // A face the dialog shows for the stored name (a substitute) keeps the stored name.
    if (font.family() != shownFamily)
        name->setText(font.family());
    if (font.pointSizeF() > 0)
        size->setText(ReportFormat::sizeText(font.pointSizeF()));
}

void TFrmPageSet::BtnOKClick()
{
    PageInfo page;
    page.up = SpinUp->value();
    page.down = SpinDown->value();
    page.left = SpinLeft->value();
    page.right = SpinRight->value();
    page.header = SpinHeader->value();
    page.footer = SpinFooter->value();
    page.centerHorzAlign = ChBCenterHorz->isChecked() ? 1 : 0;
    page.centerVertAlign = ChBCenterVert->isChecked() ? 1 : 0;
    page.orientation = RBtnPortrait->isChecked() ? 1 : 0;
    page.bordersLine = ChBBordersLine->isChecked() ? 1 : 0;
    page.extendPrint = ChBExtendPrint->isChecked() ? 1 : 0;
    page.lineTwips = SpinLineTwips->value();

    const ReportFormat defaults;
    ReportFormat format;
    format.captionFont = TxtCaptionFont->text();
    format.captionSize = sizeOf(TxtCaptionSize, defaults.captionSize);
    format.headFont = TxtHeadFont->text();
    format.headSize = sizeOf(TxtHeadSize, defaults.headSize);
    format.contentFont = TxtContentFont->text();
    format.contentSize = sizeOf(TxtContentSize, defaults.contentSize);
    format.headRowHeight = SpinHeadRowHeight->value();
    format.contentHeight = SpinContentHeight->value();

    const bool pageWritten = page.write(m_configPath);
    const bool formatWritten = format.write(m_configPath);
    if (!pageWritten || !formatWritten) {
        MessageBoxes::information(this, QStringLiteral("页面设置无法写入配置文件：%1").arg(m_configPath));
        return;
    }
    accept();
}

void TFrmPageSet::BtnCancelClick()
{
    reject();
}

} // namespace calvex

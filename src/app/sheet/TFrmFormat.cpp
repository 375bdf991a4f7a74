#include "app/sheet/TFrmFormat.h"

#include "app/sheet/ColorBox.h"
#include "app/sheet/FontNameBox.h"
#include "app/sheet/SelectionFormat.h"
#include "engine/sheet/SheetDocument.h"
#include "grid/GridColors.h"
#include "grid/SheetGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace calvex {

namespace {

const QString kPreviewText = QStringLiteral("Calvex工程量计算稿");

QComboBox *listBox(QWidget *parent, const char *name, const QStringList &items, bool editable = false)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    box->setEditable(editable);
    if (editable)
        box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &text)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QLabel *previewLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(kPreviewText, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumSize(300, 64);
    label->setAutoFillBackground(true);
    label->setFrameShape(QFrame::Box);
    return label;
}

} // namespace

const QStringList &TFrmFormat::sizeItems()
{
    static const QStringList items = {"6", "8", "9", "10", "11", "12", "14", "16", "18",
                                      "20", "22", "24", "26", "28", "36", "48", "72"};
    return items;
}

TFrmFormat::TFrmFormat(SheetDocument &document, SheetGrid *grid, QWidget *parent)
    : QDialog(parent), m_document(document), m_grid(grid)
{
    setObjectName(QStringLiteral("FrmFormat"));
    setWindowTitle(QStringLiteral("单元格格式"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *fontPage = new QWidget(PageControl1);
    auto *generalPage = new QWidget(PageControl1);
    PageControl1->addTab(fontPage, QStringLiteral("字体"));
    PageControl1->addTab(generalPage, QStringLiteral("综合"));
    buildFontPage(fontPage);
    buildGeneralPage(generalPage);

    BtnOk = new QPushButton(QStringLiteral("确定"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setDefault(true);
    BtnClose = new QPushButton(QStringLiteral("取消"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    connect(BtnOk, &QPushButton::clicked, this, &TFrmFormat::BtnOkClick);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addLayout(buttons);

    loadFromCurrentCell();
}

void TFrmFormat::buildFontPage(QWidget *page)
{
    RzFontComboBox = new FontNameBox(page);
    RzFontComboBox->setObjectName(QStringLiteral("RzFontComboBox"));
    CBoxForm = listBox(page, "CBoxForm", {QStringLiteral("常规"), QStringLiteral("加粗"), QStringLiteral("倾斜")});
    CBoxSize = listBox(page, "CBoxSize", sizeItems(), true);
    CBoxLine = listBox(page, "CBoxLine", {QStringLiteral("无"), QStringLiteral("单下划线"), QStringLiteral("删除线")});
    NxColor = new ColorBox(0, page);
    NxColor->setObjectName(QStringLiteral("NxColor"));
    CkBoxStdFont = checkBox(page, "CkBoxStdFont", QStringLiteral("标准字体"));

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("字体："), page), 0, 0);
    grid->addWidget(RzFontComboBox, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("字  形："), page), 0, 2);
    grid->addWidget(CBoxForm, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("字号："), page), 1, 0);
    grid->addWidget(CBoxSize, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("下划线："), page), 1, 2);
    grid->addWidget(CBoxLine, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("颜色："), page), 2, 0);
    grid->addWidget(NxColor, 2, 1, Qt::AlignLeft);
    grid->addWidget(CkBoxStdFont, 2, 3);

    auto *group = new QGroupBox(QStringLiteral("预览"), page);
    LblFont = previewLabel(group, "LblFont");
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(LblFont);

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addWidget(group, 1);

    connect(RzFontComboBox, &FontNameBox::fontChosen, this, &TFrmFormat::RzFontComboBoxChange);
    connect(NxColor, &ColorBox::colorChanged, this, &TFrmFormat::NxColorChange);
    // Only a size chosen from the list is taken; typed text is not.
    connect(CBoxSize, &QComboBox::textActivated, this, &TFrmFormat::CBoxSizeSelect);
    connect(CBoxForm, &QComboBox::currentIndexChanged, this, &TFrmFormat::CBoxFormChange);
    connect(CBoxLine, &QComboBox::currentIndexChanged, this, &TFrmFormat::CBoxLineChange);
    connect(CkBoxStdFont, &QCheckBox::clicked, this, &TFrmFormat::CkBoxStdFontClick);
}

void TFrmFormat::buildGeneralPage(QWidget *page)
{
    CBoxLevel = listBox(page, "CBoxLevel", {QStringLiteral("默认"), QStringLiteral("居左"), QStringLiteral("居中"),
                                            QStringLiteral("居右")});
    CBoxUpr = listBox(page, "CBoxUpr", {QStringLiteral("默认"), QStringLiteral("靠上"), QStringLiteral("居中"),
                                        QStringLiteral("靠下")});
    NxBjColor = new ColorBox(WinColor::rgb(255, 255, 255), page);
    NxBjColor->setObjectName(QStringLiteral("NxBjColor"));
    CkBoxWrap = checkBox(page, "CkBoxWrap", QStringLiteral("自动换行"));
    CkBoxLock = checkBox(page, "CkBoxLock", QStringLiteral("锁定单元格"));
    LblFontSet = previewLabel(page, "LblFontSet");

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("水平对齐："), page), 0, 0);
    grid->addWidget(CBoxLevel, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("垂直对齐："), page), 1, 0);
    grid->addWidget(CBoxUpr, 1, 1);
    auto *background = new QGroupBox(QStringLiteral("背景颜色"), page);
    auto *backgroundLayout = new QHBoxLayout(background);
    backgroundLayout->addWidget(NxBjColor);
    backgroundLayout->addStretch();
    grid->addWidget(background, 0, 2, 2, 1);
    grid->addWidget(CkBoxWrap, 2, 0, 1, 2);
    grid->addWidget(CkBoxLock, 2, 2);

    auto *layout = new QVBoxLayout(page);
    layout->addLayout(grid);
    layout->addWidget(LblFontSet, 1);

    connect(CBoxLevel, &QComboBox::currentIndexChanged, this, &TFrmFormat::CBoxLevelChange);
    connect(CBoxUpr, &QComboBox::currentIndexChanged, this, &TFrmFormat::CBoxUprChange);
    connect(NxBjColor, &ColorBox::colorChanged, this, &TFrmFormat::NxBjColorChange);
}

void TFrmFormat::execute(SheetDocument *document, SheetGrid *grid, QWidget *parent)
{
    if (!document || !grid || !grid->sheet())
        return;
    TFrmFormat dialog(*document, grid, parent);
    dialog.exec();
}

void TFrmFormat::loadFromCurrentCell()
{
    const CellStyle style = m_grid->sheet()->resolvedStyle(m_grid->currentCol(), m_grid->currentRow());
    const QSignalBlocker b1(CBoxForm), b2(CBoxSize), b3(CBoxLine), b4(CkBoxWrap), b5(CkBoxLock);
    RzFontComboBox->setFontName(style.fontName);
    CBoxSize->setCurrentText(QString::number(style.fontPointSize()));
    NxColor->setColor(style.fontColor);
    int form = 0;
    if (style.fontStyle & FontStyle::Bold)
        form = 1;
    if (style.fontStyle & FontStyle::Italic)
        form = 2;
    CBoxForm->setCurrentIndex(form);
    int line = 0;
    if (style.fontStyle & FontStyle::Underline)
        line = 1;
    if (style.fontStyle & FontStyle::StrikeOut)
        line = 2;
    CBoxLine->setCurrentIndex(line);
    NxBjColor->setColor(style.background);
    CkBoxLock->setChecked(style.options & CellOption::Locked);
    CkBoxWrap->setChecked(style.options & CellOption::WrapText);
    m_fontName = style.fontName;
}

void TFrmFormat::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrmFormat::FormShow()
{
    // The previews from every box, then the font box shows "宋体" while the preview keeps the name.
    m_fontName = RzFontComboBox->fontName();
    m_color = NxColor->color();
    m_size = SelectionFormat::sizeFromText(CBoxSize->currentText());
    m_style = 0;
    CBoxLineChange();
    CBoxFormChange();
    NxBjColorChange(NxBjColor->color());
    CBoxLevelChange();
    CBoxUprChange();
    updateFontPreview();
    RzFontComboBox->setFontName(QStringLiteral("宋体"));
}

void TFrmFormat::updateFontPreview()
{
    QFont font(m_fontName);
    font.setPointSize(std::max(1, m_size));
    font.setBold(m_style & FontStyle::Bold);
    font.setItalic(m_style & FontStyle::Italic);
    font.setUnderline(m_style & FontStyle::Underline);
    font.setStrikeOut(m_style & FontStyle::StrikeOut);
    for (QLabel *label : {LblFont, LblFontSet}) {
        label->setFont(font);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, winColorToQColor(m_color, palette()));
        label->setPalette(pal);
    }
}

void TFrmFormat::RzFontComboBoxChange(const QString &name)
{
    m_fontName = name;
    updateFontPreview();
}

void TFrmFormat::NxColorChange(quint32 color)
{
    m_color = color;
    updateFontPreview();
}

void TFrmFormat::CBoxSizeSelect(const QString &text)
{
    m_size = SelectionFormat::sizeFromText(text);
    updateFontPreview();
}

void TFrmFormat::CBoxFormChange()
{
    switch (CBoxForm->currentIndex()) {
    case 0: m_style &= quint8(~(FontStyle::Bold | FontStyle::Italic)); break;
    case 1: m_style |= FontStyle::Bold; break;
    case 2: m_style |= FontStyle::Italic; break;
    default: break;
    }
    updateFontPreview();
}

void TFrmFormat::CBoxLineChange()
{
    m_style &= quint8(~(FontStyle::Underline | FontStyle::StrikeOut));
    if (CBoxLine->currentIndex() == 1)
        m_style |= FontStyle::Underline;
    else if (CBoxLine->currentIndex() == 2)
        m_style |= FontStyle::StrikeOut;
    updateFontPreview();
}

void TFrmFormat::CkBoxStdFontClick()
{
    {
        const QSignalBlocker b1(CBoxSize), b2(CBoxForm), b3(CBoxLine);
        RzFontComboBox->setFontName(QStringLiteral("宋体"));
        CBoxSize->setCurrentText(QStringLiteral("9"));
        CBoxForm->setCurrentIndex(0);
        CBoxLine->setCurrentIndex(0);
        NxColor->setColor(0);
    }
    m_fontName = QStringLiteral("宋体");
    m_size = 9;
    m_color = 0;
    m_style = 0;
    updateFontPreview();
}

void TFrmFormat::CBoxLevelChange()
{
    const Qt::Alignment vertical = LblFontSet->alignment() & Qt::AlignVertical_Mask;
    Qt::Alignment horizontal = Qt::AlignHCenter;
    if (CBoxLevel->currentIndex() == 1)
        horizontal = Qt::AlignLeft;
    else if (CBoxLevel->currentIndex() == 3)
        horizontal = Qt::AlignRight;
    LblFontSet->setAlignment(horizontal | vertical);
}

void TFrmFormat::CBoxUprChange()
{
    const Qt::Alignment horizontal = LblFontSet->alignment() & Qt::AlignHorizontal_Mask;
    Qt::Alignment vertical = Qt::AlignVCenter;
    if (CBoxUpr->currentIndex() == 1)
        vertical = Qt::AlignTop;
    else if (CBoxUpr->currentIndex() == 3)
        vertical = Qt::AlignBottom;
    LblFontSet->setAlignment(horizontal | vertical);
}

void TFrmFormat::NxBjColorChange(quint32 color)
{
    QPalette pal = LblFontSet->palette();
    pal.setColor(QPalette::Window, winColorToQColor(color, palette()));
    LblFontSet->setPalette(pal);
}

void TFrmFormat::BtnOkClick()
{
    const QString name = m_fontName;
    const int size = m_size;
    const quint32 color = m_color, background = NxBjColor->color();
    const quint8 fontStyle = m_style;
    const int level = CBoxLevel->currentIndex(), upr = CBoxUpr->currentIndex();
    const bool wrap = CkBoxWrap->isChecked(), lock = CkBoxLock->isChecked();
    constexpr quint8 groups = StyleMask::Font | StyleMask::Alignment | StyleMask::Background | StyleMask::Protection;
    SelectionFormat::apply(m_grid, groups, [&](CellStyle &s) {
        s.fontName = name;
        s.fontHeight = CellStyle::heightFromPoints(size);
        s.fontColor = color;
        s.fontStyle = fontStyle;
        if (level == 1)
            s.horzAlign = HorzAlign::Left;
        else if (level == 2)
            s.horzAlign = HorzAlign::Center;
        else if (level == 3)
            s.horzAlign = HorzAlign::Right;
        if (upr == 1)
            s.vertAlign = VertAlign::Top;
        else if (upr == 2)
            s.vertAlign = VertAlign::Center;
        else if (upr == 3)
            s.vertAlign = VertAlign::Bottom;
        s.background = background;
        s.options = wrap ? quint8(s.options | CellOption::WrapText) : quint8(s.options & ~CellOption::WrapText);
        s.options = lock ? quint8(s.options | CellOption::Locked) : quint8(s.options & ~CellOption::Locked);
    }, true, QStringLiteral("单元格格式"));
    m_document.modified = 1;
    accept();
}

} // namespace calvex

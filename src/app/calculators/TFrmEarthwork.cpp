#include "app/calculators/TFrmEarthwork.h"

#include "app/calculators/CalcWidgets.h"
#include "app/calculators/DraftButton.h"
#include "engine/calculators/CalcFormat.h"
#include "engine/calculators/EarthworkCalc.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace calvex {

namespace {
QLineEdit *addField(QGridLayout *grid, int row, int column, const QString &label, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setFixedWidth(100);
    QString name = label;
    edit->setAccessibleName(name.remove(QStringLiteral("：")));
    grid->addWidget(new QLabel(label, parent), row, column, Qt::AlignRight);
    grid->addWidget(edit, row, column + 1);
    return edit;
}
} // namespace

TFrmEarthwork::TFrmEarthwork(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("土方计算"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);

    auto *tabs = new QTabWidget(this);
    auto *page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("土方计算"));

    auto *group = new QGroupBox(QStringLiteral("土方参数"), page);
    auto *grid = new QGridLayout(group);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);

    // Left column: the pit.
    TxtWidth = addField(grid, 0, 0, QStringLiteral("工作面宽(m)："), group);
    TxtGDepth = addField(grid, 1, 0, QStringLiteral("挖土深度(m)："), group);
    TxtSDepth = addField(grid, 2, 0, QStringLiteral("湿土深度(m)："), group);
    TxtKLength = addField(grid, 3, 0, QStringLiteral("坑底长度(m)："), group);
    TxtKWith = addField(grid, 4, 0, QStringLiteral("坑底宽度(m)："), group);

    CBoxType = new QComboBox(group);
    CBoxType->addItems({QStringLiteral("一、二类土"), QStringLiteral("三类土"), QStringLiteral("四类土")});
    CBoxType->setCurrentIndex(-1);
    CBoxType->setFixedWidth(100);
    grid->addWidget(new QLabel(QStringLiteral("土 质 类 别："), group), 5, 0, Qt::AlignRight);
    grid->addWidget(CBoxType, 5, 1);

    CBoxConst = new QComboBox(group);
    CBoxConst->addItems({QStringLiteral("人工"), QStringLiteral("机施坑上"), QStringLiteral("机施坑内")});
    CBoxConst->setCurrentIndex(-1);
    CBoxConst->setFixedWidth(100);
    grid->addWidget(new QLabel(QStringLiteral("施 工 方 法："), group), 6, 0, Qt::AlignRight);
    grid->addWidget(CBoxConst, 6, 1);

    RBtnPower = new QRadioButton(QStringLiteral("方形"), group);
    RBtnRound = new QRadioButton(QStringLiteral("圆形"), group);
    RBtnPower->setChecked(true);
    auto *shapeGroup = new QButtonGroup(this);
    shapeGroup->addButton(RBtnPower);
    shapeGroup->addButton(RBtnRound);
    auto *shapeRow = new QHBoxLayout;
    shapeRow->addWidget(RBtnPower);
    shapeRow->addWidget(RBtnRound);
    shapeRow->addStretch();
    grid->addWidget(new QLabel(QStringLiteral("基坑类型："), group), 7, 0, Qt::AlignRight);
    grid->addLayout(shapeRow, 7, 1);

    TxtPI = addField(grid, 8, 0, QStringLiteral("坑底半径(m)："), group);
    CalcWidgets::setInputEnabled(TxtPI, false);

    // Right column: slope coefficients and results.
    grid->setColumnMinimumWidth(2, 16);
    auto *slopeHeading = new QLabel(QStringLiteral("土方四边放坡系数(K)"), group);
    grid->addWidget(slopeHeading, 0, 3, 1, 2, Qt::AlignCenter);
    TxtUp = addField(grid, 1, 3, QStringLiteral("上 边 系 数："), group);
    TxtDown = addField(grid, 2, 3, QStringLiteral("下 边 系 数："), group);
    TxtLeft = addField(grid, 3, 3, QStringLiteral("左 边 系 数："), group);
    TxtRight = addField(grid, 4, 3, QStringLiteral("右 边 系 数："), group);
    Txtbulk = addField(grid, 6, 3, QStringLiteral("土方体积(m3)："), group);
    TxtSbulk = addField(grid, 7, 3, QStringLiteral("湿土体积(m3)："), group);
    TxtGbulk = addField(grid, 8, 3, QStringLiteral("干土体积(m3)："), group);
    Txtbulk->setReadOnly(true);
    for (QLineEdit *result : {Txtbulk, TxtSbulk, TxtGbulk})
        CalcWidgets::setInfoTip(result);

    LblFormula = new QLabel(QStringLiteral("方形公式：V=(B+KH+2C)×(L+KH+2C)H+K^2H^3/3 \n"
                                           "圆形公式：V=πH/ 3[(R+C)^2+(R+C)×(R+C+KH)+(R+C+KH)^2]"),
                            page);
    LblFormula->setEnabled(false);

    LblHint = CalcWidgets::hintLabel(page);

    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(group);
    pageLayout->addWidget(LblFormula);
    pageLayout->addWidget(LblHint);

    BtnCalc = new QPushButton(QStringLiteral("计算(&S)"), this);
    BtnClear = new QPushButton(QStringLiteral("清除(&C)"), this);
    BtnCalc->setAutoDefault(false);
    BtnClear->setAutoDefault(false);
    BtnDraft = new DraftButton(this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnCalc);
    buttons->addWidget(BtnClear);
    buttons->addWidget(BtnDraft);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BtnCalc, &QPushButton::clicked, this, &TFrmEarthwork::BtnCalcClick);
    connect(BtnClear, &QPushButton::clicked, this, &TFrmEarthwork::BtnClearClick);
    connect(BtnDraft, &QPushButton::clicked, this, &TFrmEarthwork::BtnDraftClick);
    connect(CBoxType, &QComboBox::activated, this, &TFrmEarthwork::CBoxTypeChange);
    connect(CBoxConst, &QComboBox::activated, this, &TFrmEarthwork::CBoxConstChange);
    connect(TxtGDepth, &QLineEdit::textEdited, this, &TFrmEarthwork::TxtGDepthChange);
    connect(RBtnPower, &QRadioButton::clicked, this, &TFrmEarthwork::RBtnShapeClick);
    connect(RBtnRound, &QRadioButton::clicked, this, &TFrmEarthwork::RBtnShapeClick);
    // Enter in an input field computes, so the last value typed need not be followed by a click.
    for (QLineEdit *input : inputs())
        connect(input, &QLineEdit::returnPressed, this, &TFrmEarthwork::BtnCalcClick);
}

QList<QLineEdit *> TFrmEarthwork::inputs() const
{
    return {TxtWidth, TxtGDepth, TxtSDepth, TxtKLength, TxtKWith, TxtPI, TxtUp, TxtDown, TxtLeft, TxtRight};
}

void TFrmEarthwork::showCalculator(QWidget *mainWindow, const ActiveSheetLink &link)
{
    TFrmEarthwork dialog(mainWindow);
    dialog.setSheetLink(link);
    dialog.adjustSize();
    CalcWidgets::centreOnScreen(&dialog);
    dialog.exec();
}

void TFrmEarthwork::setSheetLink(const ActiveSheetLink &link)
{
    BtnDraft->setSheetLink(link);
}

void TFrmEarthwork::BtnCalcClick()
{
    compute();
}

void TFrmEarthwork::BtnDraftClick()
{
    EarthworkCalc::Input in;
    EarthworkCalc::Result r;
    if (compute(&in, &r))
        BtnDraft->write(EarthworkCalc::draftRows(in, r));
}

bool TFrmEarthwork::compute(EarthworkCalc::Input *used, EarthworkCalc::Result *result)
{
    // Every figure of the formulas is a length, a depth or a slope: none may be negative.
    const bool round = RBtnRound->isChecked();
    QString problem = CalcWidgets::checkFields({TxtWidth, TxtGDepth, TxtSDepth, TxtKLength, TxtKWith, TxtUp}, false);
    if (round) {
        const QString radius = CalcWidgets::checkFields({TxtPI}, false);
        if (problem.isEmpty())
            problem = radius;
    } else {
        CalcWidgets::setProblem(TxtPI, QString());
    }
    LblHint->setText(problem);
    if (!problem.isEmpty()) {
        for (QLineEdit *field : {Txtbulk, TxtSbulk, TxtGbulk})
            field->clear();
        return false;
    }
    EarthworkCalc::Input in;
    in.workingWidth = CalcFormat::readNumber(TxtWidth->text());
    in.depth = CalcFormat::readNumber(TxtGDepth->text());
    in.wetDepth = CalcFormat::readNumber(TxtSDepth->text());
    in.length = CalcFormat::readNumber(TxtKLength->text());
    in.width = CalcFormat::readNumber(TxtKWith->text());
    in.radius = CalcFormat::readNumber(TxtPI->text());
    in.slope = CalcFormat::readNumber(TxtUp->text());
    in.shape = round ? EarthworkCalc::Shape::Round : EarthworkCalc::Shape::Rectangular;
    const EarthworkCalc::Result r = EarthworkCalc::compute(in);
    Txtbulk->setText(r.volume);
    TxtSbulk->setText(r.wetVolume);
    TxtGbulk->setText(r.dryVolume);
    if (used)
        *used = in;
    if (result)
        *result = r;
    return true;
}

void TFrmEarthwork::BtnClearClick()
{
    for (QLineEdit *edit : {TxtWidth, TxtGDepth, TxtSDepth, TxtKLength, TxtKWith, TxtUp, TxtDown, TxtLeft, TxtRight,
                            Txtbulk, TxtSbulk, TxtGbulk})
        edit->clear();
    for (QLineEdit *input : inputs())
        CalcWidgets::setProblem(input, QString());
    LblHint->clear();
    CBoxType->setCurrentIndex(-1);
    CBoxConst->setCurrentIndex(-1);
}

void TFrmEarthwork::CBoxTypeChange()
{
    proposeSlope(TxtGDepth->text());
}

void TFrmEarthwork::CBoxConstChange()
{
    proposeSlope(TxtGDepth->text());
}

void TFrmEarthwork::TxtGDepthChange(const QString &text)
{
    proposeSlope(text);
}

void TFrmEarthwork::RBtnShapeClick()
{
    CalcWidgets::setInputEnabled(TxtPI, RBtnRound->isChecked());
}

void TFrmEarthwork::proposeSlope(const QString &depthText)
{
    const auto slope = EarthworkCalc::proposeSlope(CalcFormat::readNumber(depthText), CBoxType->currentIndex(),
                                                   CBoxConst->currentIndex());
    if (!slope)
        return;
    for (QLineEdit *edit : {TxtUp, TxtDown, TxtLeft, TxtRight})
        edit->setText(*slope);
}

} // namespace calvex

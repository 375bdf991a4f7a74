#include "app/calculators/TFrmSZCalc.h"

#include "app/calculators/CalcWidgets.h"
#include "app/calculators/DraftButton.h"
#include "app/shell/ToolWindows.h"
#include "engine/calculators/RoadCornerCalc.h"

#include <QButtonGroup>
#include <QEvent>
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

QPointer<TFrmSZCalc> TFrmSZCalc::s_instance;

TFrmSZCalc::TFrmSZCalc(QWidget *parent)
    : QWidget(parent, ToolWindows::ownedFlags(Qt::MSWindowsFixedSizeDialogHint))
{
    setWindowTitle(QStringLiteral("市政计算工具"));
    setFixedSize(422, 250);

    auto *tabs = new QTabWidget(this);
    auto *page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral(" 综合 "));

    auto *group = new QGroupBox(QStringLiteral("转角路口计算"), page);
    auto *grid = new QGridLayout(group);
    RadioButton1 = new QRadioButton(QStringLiteral("道路直交时"), group);
    RadioButton2 = new QRadioButton(QStringLiteral("道路斜交时"), group);
    RadioButton1->setChecked(true);
    auto *crossing = new QButtonGroup(this);
    crossing->addButton(RadioButton1);
    crossing->addButton(RadioButton2);
    auto *radios = new QHBoxLayout;
    radios->addWidget(RadioButton1);
    radios->addSpacing(24);
    radios->addWidget(RadioButton2);
    radios->addStretch();
    grid->addLayout(radios, 0, 0, 1, 5);

    TxtVar1 = new QLineEdit(group);
    TxtVar2 = new QLineEdit(group);
    TxtVar1->setAccessibleName(QStringLiteral("转角半径R"));
    TxtVar2->setAccessibleName(QStringLiteral("中心角a"));
    LblCS2 = new QLabel(QStringLiteral("中心角a："), group);
    grid->addWidget(new QLabel(QStringLiteral("转角半径R："), group), 1, 0, Qt::AlignRight);
    grid->addWidget(TxtVar1, 1, 1);
    grid->addWidget(LblCS2, 1, 2, Qt::AlignRight);
    grid->addWidget(TxtVar2, 1, 3);
    // The angle keeps its place while hidden, so nothing moves when the crossing changes.
    for (QWidget *w : {static_cast<QWidget *>(LblCS2), static_cast<QWidget *>(TxtVar2)}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }

    TxtMJ = new QLineEdit(group);
    TxtLD = new QLineEdit(group);
    for (QLineEdit *result : {TxtMJ, TxtLD}) {
        result->setReadOnly(true);
        CalcWidgets::setInfoTip(result);
    }
    grid->addWidget(new QLabel(QStringLiteral("每个转角的路口面积："), group), 2, 0, Qt::AlignRight);
    grid->addWidget(TxtMJ, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("m2"), group), 2, 2, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("转角转弯平侧石长度："), group), 3, 0, Qt::AlignRight);
    grid->addWidget(TxtLD, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("m"), group), 3, 2, Qt::AlignLeft);
    grid->setColumnStretch(4, 1);
    LblHint = CalcWidgets::hintLabel(group);
    grid->addWidget(LblHint, 4, 0, 1, 5);

    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(group);
    pageLayout->addStretch();

    Btncancel = new QPushButton(QStringLiteral("关闭&C)"), this);
    BtnDraft = new DraftButton(this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnDraft);
    buttons->addWidget(Btncancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(tabs);
    layout->addLayout(buttons);

    LblCS2->hide();
    TxtVar2->hide();
    TxtVar1->installEventFilter(this);
    TxtVar2->installEventFilter(this);
    connect(RadioButton1, &QRadioButton::clicked, this, &TFrmSZCalc::RadioButtonClick);
    connect(RadioButton2, &QRadioButton::clicked, this, &TFrmSZCalc::RadioButtonClick);
    connect(Btncancel, &QPushButton::clicked, this, &QWidget::close);
    connect(BtnDraft, &QPushButton::clicked, this, &TFrmSZCalc::BtnDraftClick);
}

void TFrmSZCalc::showCalculator(QWidget *mainWindow, const ActiveSheetLink &link)
{
    CalcWidgets::showSingle(s_instance, [mainWindow] { return new TFrmSZCalc(mainWindow); });
    s_instance->setSheetLink(link);
}

void TFrmSZCalc::setSheetLink(const ActiveSheetLink &link)
{
    BtnDraft->setSheetLink(link);
}

void TFrmSZCalc::BtnDraftClick()
{
    recalc();
    if (!LblHint->text().isEmpty())
        return;
    if (TxtVar1->text().trimmed().isEmpty()) {
        LblHint->setText(QStringLiteral("请输入转角半径R"));
        return;
    }
    BtnDraft->write(RoadCornerCalc::draftRows(RadioButton2->isChecked(), TxtVar1->text(), TxtVar2->text()));
}

TFrmSZCalc *TFrmSZCalc::instance()
{
    return s_instance;
}

bool TFrmSZCalc::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease && (watched == TxtVar1 || watched == TxtVar2))
        recalc();
    return QWidget::eventFilter(watched, event);
}

void TFrmSZCalc::RadioButtonClick()
{
    const bool oblique = RadioButton2->isChecked();
    LblCS2->setVisible(oblique);
    TxtVar2->setVisible(oblique);
    recalc();
}

void TFrmSZCalc::recalc()
{
    const bool oblique = RadioButton2->isChecked();
    QString problem = CalcWidgets::checkFields({TxtVar1}, false);
    if (oblique) {
        const QString angle = RoadCornerCalc::angleProblem(TxtVar2->text());
        CalcWidgets::setProblem(TxtVar2, angle);
        if (problem.isEmpty() && !angle.isEmpty())
            problem = TxtVar2->accessibleName() + QStringLiteral("：") + angle;
    } else {
        CalcWidgets::setProblem(TxtVar2, QString());
    }
    LblHint->setText(problem);
    if (!problem.isEmpty()) {
        TxtMJ->clear();
        TxtLD->clear();
        return;
    }
    TxtMJ->setText(RoadCornerCalc::area(oblique, TxtVar1->text(), TxtVar2->text()));
    TxtLD->setText(RoadCornerCalc::length(oblique, TxtVar1->text(), TxtVar2->text()));
}

} // namespace calvex

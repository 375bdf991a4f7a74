#include "app/calc/TFrmAddExp.h"

#include "engine/calc/FormulaLibrary.h"
#include "engine/sheet/RowKinds.h"
#include "grid/SheetGrid.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <set>

namespace calvex {

TFrmAddExp::TFrmAddExp(SheetGrid *grid, QWidget *parent)
    : QDialog(parent), m_grid(grid)
{
    setObjectName(QStringLiteral("FrmAddExp"));
    setWindowTitle(QStringLiteral("公式前后添加内容"));

    CkBoxBefore = new QCheckBox(QStringLiteral("前面"), this);
    CkBoxAfter = new QCheckBox(QStringLiteral("后面"), this);
    TxtBefore = new QLineEdit(this);
    TxtBefore->setObjectName(QStringLiteral("TxtBefore"));
    TxtAfter = new QLineEdit(this);
    TxtAfter->setObjectName(QStringLiteral("TxtAfter"));
    CkBoxRound = new QCheckBox(QStringLiteral("将原计算式用（）后，再添加前后内容"), this);
    CkBoxCurly = new QCheckBox(QStringLiteral("将原计算式用｛｝后，再添加前后内容"), this);
    BtnOK = new QPushButton(QStringLiteral("确定"), this);
    BtnOK->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);

    // A disabled field shows the button face.
    for (QLineEdit *field : {TxtBefore, TxtAfter}) {
        QPalette p = field->palette();
        p.setColor(QPalette::Disabled, QPalette::Base, p.color(QPalette::Active, QPalette::Button));
        field->setPalette(p);
        field->setMinimumWidth(240);
        field->setEnabled(false);
    }

    auto *fields = new QGridLayout;
    fields->addWidget(CkBoxBefore, 0, 0);
    fields->addWidget(TxtBefore, 0, 1);
    fields->addWidget(CkBoxAfter, 1, 0);
    fields->addWidget(TxtAfter, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(CkBoxRound);
    layout->addWidget(CkBoxCurly);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(CkBoxBefore, &QCheckBox::toggled, TxtBefore, &QLineEdit::setEnabled);
    connect(CkBoxAfter, &QCheckBox::toggled, TxtAfter, &QLineEdit::setEnabled);
    connect(CkBoxRound, &QCheckBox::toggled, this, [this](bool on) { if (on) CkBoxCurly->setChecked(false); });
    connect(CkBoxCurly, &QCheckBox::toggled, this, [this](bool on) { if (on) CkBoxRound->setChecked(false); });
    connect(BtnOK, &QPushButton::clicked, this, &TFrmAddExp::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmAddExp::run(QWidget *parent, SheetGrid *grid)
{
    TFrmAddExp dialog(grid, parent);
    dialog.exec();
}

void TFrmAddExp::BtnOKClick()
{
    apply();
    accept();
}

void TFrmAddExp::apply()
{
    SheetGrid *grid = m_grid;
    if (!grid || !grid->sheet())
        return;
    const Sheet &sheet = *grid->sheet();
    std::set<int> rows;
    for (const CellRange &range : grid->selection())
        for (int r = std::max(range.top, sheet.fixedRows()); r <= std::min(range.bottom, sheet.rowCount() - 1); ++r)
            rows.insert(r);
    const FormulaLibrary::Brackets brackets = CkBoxRound->isChecked() ? FormulaLibrary::Brackets::Round
        : CkBoxCurly->isChecked()                                     ? FormulaLibrary::Brackets::Curly
                                                                      : FormulaLibrary::Brackets::None;
    for (int r : rows) {
        if (!m_grid || r >= m_grid->sheet()->rowCount())
            break;
        const QString formula = m_grid->sheet()->text(Col::Formula, r);
        const QString changed = FormulaLibrary::addBeforeAfter(formula, CkBoxBefore->isChecked(), TxtBefore->text(),
                                                               CkBoxAfter->isChecked(), TxtAfter->text(), brackets);
        if (changed != formula)
            m_grid->putCellValue(Col::Formula, r, changed);
    }
}

} // namespace calvex

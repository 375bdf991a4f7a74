/*
 * Runs the component quantity window. Choosing a component in the list rebuilds its dimension
 * fields and result lines from ComponentCalc. Each edit of a field or of the location reruns
 * ComponentCalc::compute, then shows its values or marks the field it refuses. m_fields pairs each
 * field key with its edit, and field(), outcome() and recalc() all read it; m_resultValues holds
 * one label per result line, indexed like the outcome's values. Texts typed for a component are
 * kept in m_typed when another one is chosen. The draft button recomputes first and writes rows
 * only for an accepted outcome.
 */
#include "app/drafting/TFrmGjGcl.h"

#include "app/calculators/CalcWidgets.h"
#include "app/calculators/DraftButton.h"
#include "app/shell/ToolWindows.h"
#include "app/drafting/ComponentPicture.h"
#include "engine/calculators/ComponentCalc.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace calvex {

// QPointer goes null when the window is destroyed, so a deleted window counts as absent and
// showCalculator sees fresh as true.
QPointer<TFrmGjGcl> TFrmGjGcl::s_instance;

TFrmGjGcl::TFrmGjGcl(QWidget *parent)
    : QWidget(parent, ToolWindows::ownedFlags())
{
    setObjectName(QStringLiteral("FrmGjGcl"));
    setWindowTitle(QStringLiteral("构件算量"));

    LstComponent = new QListWidget(this);
    LstComponent->addItems(ComponentCalc::components());
    LstComponent->setFixedWidth(130);

    ImgComponent = new ComponentPicture(this);
    m_fieldsBox = new QGroupBox(QStringLiteral("尺寸 (m)"), this);
    m_fieldsLayout = new QFormLayout(m_fieldsBox);
    TxtPart = new QLineEdit(this);
    TxtPart->setAccessibleName(QStringLiteral("部位"));
    CBoxThickness = new QComboBox(this);
    // Entry 0 is a prompt with no data; the activated handler ignores index 0, so choosing it
    // leaves the t field as it is.
    CBoxThickness->addItem(QStringLiteral("选择墙厚…"));
    for (const auto &[name, thickness] : ComponentCalc::brickThicknesses())
        CBoxThickness->addItem(QStringLiteral("%1 (%2)").arg(name, thickness), thickness);
    LblHint = CalcWidgets::hintLabel(this);

    m_resultsBox = new QGroupBox(QStringLiteral("计算结果"), this);
    m_resultsLayout = new QGridLayout(m_resultsBox);

    auto *partRow = new QHBoxLayout;
    partRow->addWidget(new QLabel(QStringLiteral("部位："), this));
    partRow->addWidget(TxtPart);
    auto *right = new QVBoxLayout;
    right->addWidget(ImgComponent, 1);
    right->addWidget(m_fieldsBox);
    right->addWidget(CBoxThickness);
    right->addLayout(partRow);
    right->addWidget(LblHint);
    right->addWidget(m_resultsBox);

    auto *body = new QHBoxLayout;
    body->addWidget(LstComponent);
    body->addLayout(right, 1);

    BtnDraft = new DraftButton(this);
    auto *close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    close->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnDraft);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    connect(LstComponent, &QListWidget::currentRowChanged, this, &TFrmGjGcl::chooseComponent);
    connect(CBoxThickness, &QComboBox::activated, this, [this](int index) {
        // The preset is dropped when the current component has no field keyed t.
        if (QLineEdit *t = field(QStringLiteral("t")); t && index > 0)
            t->setText(CBoxThickness->itemData(index).toString());
    });
    connect(TxtPart, &QLineEdit::textChanged, this, &TFrmGjGcl::recalc);
    connect(BtnDraft, &QPushButton::clicked, this, &TFrmGjGcl::BtnDraftClick);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // With a non-empty list, selecting row 0 emits currentRowChanged, so the first component's
    // fields and result lines exist before the window is shown.
    LstComponent->setCurrentRow(0);
    resize(620, 600);
}

void TFrmGjGcl::showCalculator(QWidget *mainWindow, const ActiveSheetLink &link)
{
    // Taken before showSingle, so focus moves only for a window made by this call, and a reused
    // window keeps its focus.
    const bool fresh = !s_instance;
    CalcWidgets::showSingle(s_instance, [mainWindow] { return new TFrmGjGcl(mainWindow); });
    s_instance->setSheetLink(link);
    // A new window is ready for the first dimension.
    if (fresh && !s_instance->m_fields.isEmpty())
        s_instance->m_fields.first().second->setFocus();
}

TFrmGjGcl *TFrmGjGcl::instance()
{
    return s_instance;
}

void TFrmGjGcl::setSheetLink(const ActiveSheetLink &link)
{
    BtnDraft->setSheetLink(link);
}

QLineEdit *TFrmGjGcl::field(const QString &key) const
{
    for (const auto &[k, edit] : m_fields)
        if (k == key)
            return edit;
    return nullptr;
}

QString TFrmGjGcl::resultText(int i) const
{
    // An index out of range gives an empty string, the same as a result that is not shown.
    return i >= 0 && i < m_resultValues.size() ? m_resultValues[i]->text() : QString();
}

void TFrmGjGcl::chooseComponent(int index)
{
    // currentRowChanged sends -1 when the list has no current row; nothing is rebuilt then.
    if (index < 0)
        return;
    // Keep what was typed for the component left, so that coming back finds it again.
    if (!m_component.isEmpty())
        for (const auto &[key, edit] : m_fields)
            m_typed[m_component][key] = edit->text();
    m_component = LstComponent->item(index)->text();
    ImgComponent->setComponent(m_component);
    // removeRow deletes each row's label and edit, so the old fields are gone before the new ones
    // are added.
    while (m_fieldsLayout->rowCount() > 0)
        m_fieldsLayout->removeRow(0);
    m_fields.clear();
    for (const ToolField &f : ComponentCalc::fields(m_component)) {
        auto *edit = new QLineEdit(m_fieldsBox);
        edit->setAccessibleName(f.label);
        edit->setObjectName(QStringLiteral("Txt_") + f.key);
        // A text kept from an earlier visit to this component wins over the field's initial value.
        edit->setText(m_typed[m_component].value(f.key, f.initial));
        if (f.role == FieldRole::Optional)
            edit->setPlaceholderText(QStringLiteral("可不填"));
        connect(edit, &QLineEdit::textChanged, this, &TFrmGjGcl::recalc);
        m_fieldsLayout->addRow(f.label + QStringLiteral("："), edit);
        m_fields.append({f.key, edit});
    }
    // The presets only fit 砖墙. For other components the list is hidden but still sits in the tab
    // chain below.
    CBoxThickness->setVisible(m_component == QStringLiteral("砖墙"));
    // Tab runs from the list through the fields in their order, then the location and the buttons.
    QWidget *previous = LstComponent;
    for (const auto &[key, edit] : m_fields) {
        setTabOrder(previous, edit);
        previous = edit;
    }
    setTabOrder(previous, CBoxThickness);
    setTabOrder(CBoxThickness, TxtPart);
    setTabOrder(TxtPart, BtnDraft);
    // One result line per result of the component; filled by recalc.
    while (QLayoutItem *item = m_resultsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_resultValues.clear();
    // The result lines are laid out from a trial compute with every field set to 1. Its row names
    // and units label the lines and its values are discarded, so a result missing from that trial
    // gets no line.
    QHash<QString, QString> sample;
    for (const ToolField &f : ComponentCalc::fields(m_component))
        sample.insert(f.key, QStringLiteral("1"));
    const ToolOutcome shape = ComponentCalc::compute(m_component, sample);
    for (int i = 0; i < shape.rows.size(); ++i) {
        auto *value = new QLabel(m_resultsBox);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setMinimumWidth(120);
        value->setAccessibleName(shape.rows[i].name);
        m_resultsLayout->addWidget(new QLabel(shape.rows[i].name + QStringLiteral("："), m_resultsBox), i, 0, Qt::AlignRight);
        m_resultsLayout->addWidget(value, i, 1);
        m_resultsLayout->addWidget(new QLabel(shape.rows[i].unit, m_resultsBox), i, 2);
        m_resultValues.append(value);
    }
    // An empty stretching column after value, name and unit keeps those three at their natural
    // width.
    m_resultsLayout->setColumnStretch(3, 1);
    recalc();
}

ToolOutcome TFrmGjGcl::outcome() const
{
    QHash<QString, QString> texts;
    for (const auto &[key, edit] : m_fields)
        texts.insert(key, edit->text());
    // The location is trimmed before compute sees it, so leading and trailing spaces are dropped.
    return ComponentCalc::compute(m_component, texts, TxtPart->text().trimmed());
}

void TFrmGjGcl::recalc()
{
    const ToolOutcome out = outcome();
    for (const auto &[key, edit] : m_fields)
        CalcWidgets::setProblem(edit, key == out.problemField ? out.problem : QString());
    QString hint = out.problem;
    // The hint is prefixed with the field's label, read back from the accessible name set in
    // chooseComponent; a problem tied to no field is shown bare.
    for (const auto &[key, edit] : m_fields)
        if (key == out.problemField)
            hint = edit->accessibleName() + QStringLiteral("：") + out.problem;
    LblHint->setText(hint);
    for (int i = 0; i < m_resultValues.size(); ++i) {
        // A result that the input does not give (a term left out) is shown empty, as are all while refused.
        const bool shown = out.ok() && i < out.values.size();
        m_resultValues[i]->setText(shown ? ToolForm::show(out.values[i]) : QString());
        // rows and values share index i, so the tooltip gives the formula of the value shown.
        m_resultValues[i]->setToolTip(shown ? out.rows[i].formula : QString());
    }
}

void TFrmGjGcl::BtnDraftClick()
{
    // recalc runs first so that the marks and hint match what is refused or written; outcome is
    // then computed again from the same texts.
    recalc();
    const ToolOutcome out = outcome();
    // A refused outcome writes nothing, and the hint left by recalc tells why.
    if (out.ok())
        BtnDraft->write(out.rows);
}

} // namespace calvex

/*
 * Builds the soil conversion window: a region radio group, four volume fields and a 5×5 factor
 * grid with a header row and a header column. RadioGroup1Click writes a region's factor table into
 * the grid. Key releases in a field reach eventFilter, which calls convertFrom to rewrite the
 * other three fields from the grid row of that state. m_from and m_derived record the last
 * conversion. With them eventFilter can pass over a field that still shows a derived figure, and
 * BtnDraftClick can redo the conversion before writing it.
 */
#include "app/calculators/TFrmTSf.h"

#include "app/calculators/CalcStringGrid.h"
#include "app/calculators/CalcWidgets.h"
#include "app/calculators/DraftButton.h"
#include "app/shell/ToolWindows.h"
#include "engine/calculators/SoilConversion.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace calvex {

QPointer<TFrmTSf> TFrmTSf::s_instance;

TFrmTSf::TFrmTSf(QWidget *parent)
    : QWidget(parent, ToolWindows::ownedFlags(Qt::MSWindowsFixedSizeDialogHint))
{
    setWindowTitle(QStringLiteral("土石方体积折算"));
    setFixedSize(436, 285);

    auto *regionBox = new QGroupBox(QStringLiteral("区域"), this);
    auto *regionRow = new QHBoxLayout(regionBox);
    RadioGroup1 = new QButtonGroup(this);
    const QStringList regions = SoilConversion::regions();
    for (int i = 0; i < regions.size(); ++i) {
        auto *button = new QRadioButton(regions[i], regionBox);
        // Each button's id is its region index, which idClicked hands to RadioGroup1Click.
        RadioGroup1->addButton(button, i);
        regionRow->addWidget(button, 1);
    }
    RadioGroup1->button(0)->setChecked(true);

    auto *fields = new QGridLayout;
    auto addVolume = [&](int row, int column, const QString &label) {
        auto *edit = new QLineEdit(this);
        CalcWidgets::setInfoTip(edit);
        QString name = label;
        // The accessible name is the label without its full-width colon.
        edit->setAccessibleName(name.remove(QStringLiteral("：")));
        fields->addWidget(new QLabel(label, this), row, column, Qt::AlignRight);
        fields->addWidget(edit, row, column + 1);
        // The filter on each field routes its key releases to eventFilter.
        edit->installEventFilter(this);
        return edit;
    };
    TxtTMS = addVolume(0, 0, QStringLiteral("天然密实度体积："));
    TxtXF = addVolume(0, 2, QStringLiteral("虚方体积："));
    TxtHS = addVolume(1, 0, QStringLiteral("夯实后体积："));
    TxtST = addVolume(1, 2, QStringLiteral("松填体积："));

    FGrid = new CalcStringGrid(this);
    // Row 0 and column 0 hold headers; the four-by-four factors start at cell (1, 1).
    FGrid->reset(5, 5, 1, 1);
    FGrid->setColumnWidth(0, 30);
    const QStringList headers = {QStringLiteral("天然密实度体积"), QStringLiteral("虚方体积"),
                                 QStringLiteral("夯实体积"), QStringLiteral("松填体积")};
    for (int c = 1; c <= 4; ++c) {
        FGrid->setColumnWidth(c, 90);
        FGrid->setCellText(0, c, headers[c - 1]);
        for (int r = 1; r <= 4; ++r)
            FGrid->setCellAlignment(r, c, Qt::AlignRight | Qt::AlignVCenter);
    }
    FGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The size adds up the column widths (30 + 4 × 90 = 390) and five rows of kRowHeight, plus
    // both frames and one pixel, so every cell shows with the scroll bars off.
    FGrid->setFixedSize(30 + 4 * 90 + 2 * FGrid->frameWidth() + 1,
                        5 * CalcStringGrid::kRowHeight + 2 * FGrid->frameWidth() + 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->addWidget(regionBox);
    layout->addLayout(fields);
    layout->addWidget(new QLabel(QStringLiteral("定额规定土石方折算表："), this));
    layout->addWidget(FGrid, 0, Qt::AlignHCenter);
    LblHint = CalcWidgets::hintLabel(this);
    BtnDraft = new DraftButton(this);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(LblHint, 1);
    bottom->addWidget(BtnDraft);
    layout->addLayout(bottom);
    layout->addStretch();

    connect(RadioGroup1, &QButtonGroup::idClicked, this, &TFrmTSf::RadioGroup1Click);
    connect(BtnDraft, &QPushButton::clicked, this, &TFrmTSf::BtnDraftClick);
    // setChecked above does not emit idClicked, so the first region's table is loaded by a direct
    // call.
    RadioGroup1Click(0);
}

void TFrmTSf::showCalculator(QWidget *mainWindow, const ActiveSheetLink &link)
{
    CalcWidgets::showSingle(s_instance, [mainWindow] { return new TFrmTSf(mainWindow); });
    s_instance->setSheetLink(link);
}

void TFrmTSf::setSheetLink(const ActiveSheetLink &link)
{
    BtnDraft->setSheetLink(link);
}

void TFrmTSf::BtnDraftClick()
{
    // m_from is -1 until a field has been converted; an empty source field also gives nothing to
    // write.
    if (m_from < 0 || field(m_from)->text().trimmed().isEmpty()) {
        LblHint->setText(QStringLiteral("请先输入要折算的体积"));
        return;
    }
    // Convert again with the factors the grid holds now, so the sheet gets what the window shows.
    convertFrom(m_from);
    // convertFrom leaves the source field's problem in LblHint; a non-empty hint means the volume
    // was rejected and nothing is written.
    if (!LblHint->text().isEmpty())
        return;
    QStringList factors;
    // The factors come from the source state's grid row, one per state, including the cell for the
    // source state itself.
    for (int to = 0; to < SoilConversion::kStates; ++to)
        factors << FGrid->cellText(m_from + 1, to + 1);
    BtnDraft->write(SoilConversion::draftRows(m_from, field(m_from)->text(), factors));
}

TFrmTSf *TFrmTSf::instance()
{
    return s_instance;
}

bool TFrmTSf::eventFilter(QObject *watched, QEvent *event)
{
    // A field converts when it was the last source or its text differs from what the last
    // conversion wrote there. Example: typing 10 in TxtTMS converts with m_from set to Natural;
    // the Tab released in TxtXF finds it still equal to m_derived for Loose, so TxtTMS keeps its
    // 10.
    if (event->type() == QEvent::KeyRelease)
        for (int s = 0; s < SoilConversion::kStates; ++s)
            if (watched == field(s) && (s == m_from || field(s)->text() != m_derived[s]))
                convertFrom(s);
    return QWidget::eventFilter(watched, event);
}

void TFrmTSf::RadioGroup1Click(int region)
{
    // The table fills the factor cells one row and one column past the headers; values already in
    // the fields are not converted again until the next key release.
    const QVector<QStringList> table = SoilConversion::table(region);
    for (int r = 0; r < SoilConversion::kStates; ++r)
        for (int c = 0; c < SoilConversion::kStates; ++c)
            FGrid->setCellText(r + 1, c + 1, table[r][c]);
}

void TFrmTSf::convertFrom(int state)
{
    // The source holds typed text, so its own derived record is emptied.
    m_from = state;
    m_derived[state].clear();
    const QString volume = field(state)->text();
    const QString problem = CalcWidgets::checkFields({field(state)}, true);
    LblHint->setText(problem);
    for (int to : SoilConversion::targets(state)) {
        // Each target loses any red mark, since it now holds a derived figure or nothing.
        CalcWidgets::setProblem(field(to), QString());
        if (problem.isEmpty())
            field(to)->setText(SoilConversion::convert(volume, FGrid->cellText(state + 1, to + 1)));
        else
            field(to)->clear();
        // The written text is remembered so eventFilter can tell an untouched derived figure from
        // typing.
        m_derived[to] = field(to)->text();
    }
}

QLineEdit *TFrmTSf::field(int state) const
{
    // Any state other than the first three, including an out-of-range one, maps to TxtST.
    switch (state) {
    case SoilConversion::Natural: return TxtTMS;
    case SoilConversion::Loose: return TxtXF;
    case SoilConversion::Compacted: return TxtHS;
    default: return TxtST;
    }
}

} // namespace calvex
